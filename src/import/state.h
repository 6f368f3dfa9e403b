// Shared state of the user-defined import: the working layout of a test or run and the result of
// the definition check.
#pragma once

#include "import/importdefs.h"

// The definition on the Import window as numbers, taken just before a test or a run.
extern ImportDefs::ImpLayout ImportLayout;
// The last definition check passed.
extern bool ParamsOK;

// Back to the start-up values (for tests).
void resetImportState();
