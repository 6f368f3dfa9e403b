// Shared state of the database subsystem.
#include "db/state.h"

QString CurDbPath;
QString TgtDbPath;
QString LastDbDir;
QString DataDir;
QString WinDir;

bool PfNotFound = false;
QString CurPfName;
QString CurAcct;

bool DataChanged = false;
double GaugeStep = 0;
QString LastPfID;

void resetDbState()
{
    CurDbPath.clear();
    TgtDbPath.clear();
    LastDbDir.clear();
    DataDir.clear();
    WinDir.clear();
    PfNotFound = false;
    CurPfName.clear();
    CurAcct.clear();
    DataChanged = false;
    GaugeStep = 0;
    LastPfID.clear();
}
