#include "high/b.h"
#include "low/a.h"
#include <QString>
