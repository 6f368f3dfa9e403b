// Opening and closing the current transaction database with its shared table recordsets.
#include "app/state.h"
#include "db/commondb.h"
#include "db/currentdbkeeper.h"
#include "db/mainformhost.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "platform/busy.h"
#include "platform/filecopy.h"
#include "platform/messages.h"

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

// The file, looked over for damage.
void openCheckedFile()
{
    TranDb = dao::Database::open(CurDbPath, dao::Database::OpenMode::Exclusive);
    noteTranDbHeld();
    // The quick check of the whole file takes about half a second per 100 MB; at open the
    // definitions and the index of Portf are looked at, the whole file before compaction.
    TranDb.checkDamage(Portf, QStringLiteral("PFIndeX"));
}

void openMainRecordsets()
{
    NameInfoTbl = TranDb.openTable(NameInfo);
    PortfTbl = TranDb.openTable(Portf);
    RepTitleTbl = TranDb.openTable(RepTitle);
    NameInfoTbl.setIndex(QStringLiteral("NameIDIndex"));
    PortfTbl.setIndex(QStringLiteral("PFIndeX"));
}

// Runs one step of the main open. A failure closes what the open has opened, so that the file is
// not held (nor locked) after a failed open, and passes the error on; a file without one of the
// main tables or their indexes (one of ours without our tables) is not a transaction database.
template <typename Step> void closingOnFailure(Step step)
{
    try {
        step();
    } catch (const dao::DaoError &error) {
        for (dao::Recordset *rs : {&NameInfoTbl, &PortfTbl, &RepTitleTbl})
            rs->close();
        TranDb.close();
        if (error.number() == dao::Err::NotInCollection)
            throw dao::DaoError(dao::Err::NotDatabase,
                                QStringLiteral("'") + CurDbPath +
                                    QStringLiteral("' is not a Varnolt database."));
        throw;
    }
}

// A failure of the main open is reported to the user and ends the open.
template <typename Step> bool reportingFailure(Step step)
{
    try {
        closingOnFailure(step);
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

void OpenMainTables()
{
    closingOnFailure([] {
        openCheckedFile();
        openMainRecordsets();
        NameInfoTbl.recordCount();
    });
}

void OpenDBBasic()
{
    letEventsRun();
    // The file is looked over before the upgrade writes to it: a damaged file stays as it is.
    if (reportingFailure(openCheckedFile)) {
        MODULE2::AppendPfTypeFld();
        if (reportingFailure(openMainRecordsets)) {
            openGroupTables();
            openActiveIdx();
        }
    }
    letEventsRun();
}

void OpenDB()
{
    OpenDBBasic();
}

void OpenDBSetDir()
{
    // Only an open that succeeds moves the folder later commands start from: a refused file must
    // not send the next Open, Save As or Restore into its folder.
    const bool cancelledBefore = OpCancelled;
    OpCancelled = false;
    OpenDB();
    if (!OpCancelled) {
        if (const auto folder = Common::PathOf(CurDbPath))
            LastDbDir = *folder;
    }
    OpCancelled = OpCancelled || cancelledBefore;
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

CurrentDbKeeper::CurrentDbKeeper() : m_path(CurDbPath), m_dir(LastDbDir) {}

CurrentDbKeeper::~CurrentDbKeeper()
{
    if (m_dismissed)
        return;
    const bool open = TranDb.isOpen() && NameInfoTbl.isOpen();
    if (open && m_keepNew)
        return;
    if (open && FileCopy::sameFile(TranDb.path(), m_path)) {
        CurDbPath = m_path;
        LastDbDir = m_dir;
        return;
    }
    reopen();
}

void CurrentDbKeeper::reopen()
{
    // Runs as the keeper's scope ends, also while an error passes: nothing may escape.
    const bool cancelled = OpCancelled;
    bool opened = false;
    try {
        CloseDB();
        CurDbPath = m_path;
        LastDbDir = m_dir;
        OpCancelled = false;
        OpenDB();
        opened = !OpCancelled && TranDb.isOpen() && NameInfoTbl.isOpen();
    } catch (...) {
        opened = false;
    }
    OpCancelled = cancelled;
    if (opened)
        return;
    const QString text = QStringLiteral("The database ") + m_path +
                         QStringLiteral(" could not be opened again.  No database is open.");
    try {
        CloseDB();
        if (MainForm)
            MainForm->setStatusText(QStringLiteral("No database is open."));
        Messages::show(text, Messages::OkOnly, Messages::Exclamation);
    } catch (...) {
        qCritical("%s", qUtf8Printable(text));
    }
}

} // namespace MODULE1
