#include "high/b.h"
#include "low/a.h"
#include "shell/x.h"
