// Application-wide shared state: the function mode and the flags every window and engine reads.
#pragma once

#include <QString>

// The mode string that selects what a shared window does ("DAZ", "GraphRet", "TranList", ...).
extern QString FuncMode;
// The professional edition: fixed for the run, off unless a build turns it on.
extern bool ProEdition;
// A dialog or run was cancelled or found nothing. Set by the routine that fails, never cleared by
// it; a caller that tests it clears it.
extern bool OpCancelled;
// While a window fills its controls its event handlers return at once.
extern bool InSetup;
// The portfolio the current window works on.
extern QString CurPfID;

// Back to the start-up values (for tests).
void resetAppState();
