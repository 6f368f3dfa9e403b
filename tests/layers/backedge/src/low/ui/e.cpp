// A window of a lower row includes one of a higher row: a back edge.
#include "high/ui/v.h"
