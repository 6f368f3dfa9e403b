// Opening and closing the current transaction database with its shared table recordsets.
#include "db/commondb.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "platform/busy.h"
#include "platform/messages.h"
#include "shell/state.h"

#include <array>
#include <functional>

namespace MODULE1 {
namespace {
const QString NameInfo = QStringLiteral("NameInfo");
const QString Portf = QStringLiteral("Portf");
const QString RepTitle = QStringLiteral("RepTitle");
const QString MacroID = QStringLiteral("MacroID");
const QString MacroFile = QStringLiteral("MacroFile");
const QString ActiveIDX = QStringLiteral("ActiveIDX");

// The file and its three main tables; a failure is reported to the user and ends the open.
bool openMainTables()
{
    try {
        TranDb = dao::Database::open(CurDbPath, dao::Database::OpenMode::Exclusive);
        noteTranDbHeld();
        NameInfoTbl = TranDb.openTable(NameInfo);
        PortfTbl = TranDb.openTable(Portf);
        RepTitleTbl = TranDb.openTable(RepTitle);
        NameInfoTbl.setIndex(QStringLiteral("NameIDIndex"));
        PortfTbl.setIndex(QStringLiteral("PFIndeX"));
        return true;
    } catch (const dao::DaoError &error) {
        if (error.number() == dao::Err::InUse)
            Messages::show(error.text(), Messages::OkOnly, Messages::Exclamation);
        else
            Messages::show(QStringLiteral("Database ") + CurDbPath +
                               QStringLiteral(" is corrupt or is not a Varnolt database."),
                           Messages::OkOnly, Messages::Exclamation);
        OpCancelled = true;
        return false;
    }
}

// The group tables. A step that fails has the missing tables created and both reopened, and the
// open goes on with the next step; failures of that recovery reach the caller.
void openGroupTables()
{
    const std::array<std::function<void()>, 4> steps{
        [] { MacroIDTbl = TranDb.openTable(MacroID); },
        [] { MacroFileTbl = TranDb.openTable(MacroFile); },
        [] { MacroIDTbl.setIndex(QStringLiteral("MacroIDIndex")); },
        [] { MacroFileTbl.setIndex(QStringLiteral("MacroFileIndex")); },
    };
    for (const auto &step : steps) {
        try {
            step();
        } catch (const dao::DaoError &) {
            MODULE2::CreateMacroTbls();
            MacroIDTbl = TranDb.openTable(MacroID);
            MacroFileTbl = TranDb.openTable(MacroFile);
        }
    }
}

void openActiveIdx()
{
    if (!ProEdition)
        return;
    try {
        ActiveIDXTbl = TranDb.openTable(ActiveIDX);
    } catch (const dao::DaoError &) {
        MODULE2::CreateActiveIDX();
        ActiveIDXTbl = TranDb.openTable(ActiveIDX);
    }
}
} // namespace

void OpenDBBasic()
{
    letEventsRun();
    MODULE2::AppendPfTypeFld();
    if (openMainTables()) {
        openGroupTables();
        openActiveIdx();
    }
    letEventsRun();
}

void OpenDB()
{
    OpenDBBasic();
}

void OpenDBSetDir()
{
    if (const auto folder = Common::PathOf(CurDbPath))
        LastDbDir = *folder;
    OpenDB();
}

void CloseDB()
{
    // Each object on its own; closing one that was never opened does nothing.
    for (dao::Recordset *rs : sharedRecordsets()) {
        try {
            rs->close();
        } catch (const dao::DaoError &) {
        }
    }
    try {
        TranDb.close();
    } catch (const dao::DaoError &) {
    }
    LastPfID.clear();
}

} // namespace MODULE1
