// Shared state of the database subsystem.
#include "db/state.h"

#include "db/dbidentity.h"
#include "db/recordhelpers.h"
#include "platform/folders.h"

dao::Database TranDb;
dao::Recordset NameInfoTbl;
dao::Recordset PortfTbl;
dao::Recordset RepTitleTbl;
dao::Recordset MacroIDTbl;
dao::Recordset MacroFileTbl;
dao::Recordset ActiveIDXTbl;
dao::Recordset PfWorkRs;
dao::Recordset BalRs;
dao::Recordset TranRs;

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

namespace {
// Set by openCheckedFile() once the file has opened. CloseDB() leaves it on, so it tells that a
// database was held at some time, not that one is open now.
bool tranDbHeld = false;
}

bool tranDbEverHeld()
{
    return tranDbHeld;
}

void noteTranDbHeld()
{
    tranDbHeld = true;
}

// CloseDB() and resetDbState() both work from this list; a shared recordset left out of it would
// stay open after a close.
std::array<dao::Recordset *, 9> sharedRecordsets()
{
    return {&PortfTbl, &MacroIDTbl, &MacroFileTbl, &NameInfoTbl, &RepTitleTbl,
            &PfWorkRs, &BalRs,      &TranRs,       &ActiveIDXTbl};
}

void resetDbState()
{
    // The recordsets are let go before the database they were opened from is closed.
    for (dao::Recordset *rs : sharedRecordsets())
        *rs = dao::Recordset();
    TranDb.close();
    TranDb = dao::Database();
    tranDbHeld = false;
    DbIdentity::reset();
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
    MODULE1::recordWriteProbe() = {};
}

// DataDir must be set beforehand: while it is empty the result is "/vn.mdb", in the root folder.
QString defaultDbPath()
{
    return DataDir + QStringLiteral("/vn.mdb");
}

QString tmpDbPath()
{
    return Folders::userFile(QStringLiteral("{TMP}.MDB"));
}
