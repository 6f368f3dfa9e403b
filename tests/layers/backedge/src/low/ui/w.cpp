// A window may include any layer.
#include "high/b.h"
#include "shell/x.h"
