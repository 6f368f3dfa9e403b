// A window may include the window folders of lower rows.
#include "high/ui/v.h"
#include "low/a.h"
#include "low/ui/w.h"
