// A window may include any core layer and its own folder.
#include "low/ui/w.h"
#include "high/b.h"
