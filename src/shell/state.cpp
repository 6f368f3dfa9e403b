// Application-wide shared state.
#include "shell/state.h"

QString FuncMode;
bool ProEdition = false;
bool OpCancelled = false;
bool InSetup = false;
QString CurPfID;

void resetAppState()
{
    FuncMode.clear();
    ProEdition = false;
    OpCancelled = false;
    InSetup = false;
    CurPfID.clear();
}
