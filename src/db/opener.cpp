// Opening and closing the current transaction database with its shared table recordsets.
#include "app/state.h"
#include "db/commondb.h"
#include "db/currentdbkeeper.h"
#include "db/dbidentity.h"
#include "db/filecommands.h"
#include "db/mainformhost.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "platform/aftercommand.h"
#include "platform/busy.h"
#include "platform/eventguard.h"
#include "platform/filecopy.h"
#include "platform/messages.h"

#include <QFileInfo>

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
    DbIdentity::noteOpened();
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

// What keeps the file from being opened, as the end of a sentence that begins with the file: only
// a damaged or foreign file is called corrupt.
QString whyNotOpened(const dao::DaoError &error)
{
    switch (error.number()) {
    case dao::Err::FileNotFound:
        return QStringLiteral("was not found");
    case dao::Err::NoPermission:
        return QStringLiteral("cannot be opened for want of permission");
    case dao::Err::InUse:
        return QStringLiteral("is in use by another program");
    case dao::Err::NotDatabase:
    case dao::Err::Damaged:
        return QStringLiteral("is corrupt or is not a Varnolt database");
    default:
        return QStringLiteral("cannot be read (") +
               EventGuard::errorText(error.number(), error.text()) + QLatin1Char(')');
    }
}

// A failure of the main open ends the open: told to the user, or, given `why`, put there.
template <typename Step> bool reportingFailure(Step step, QString *why)
{
    try {
        closingOnFailure(step);
        return true;
    } catch (const dao::DaoError &error) {
        const QString words =
            QStringLiteral("Database ") + CurDbPath + QLatin1Char(' ') + whyNotOpened(error);
        if (why)
            *why = words;
        else if (error.number() == dao::Err::InUse)
            Messages::show(error.text(), Messages::OkOnly, Messages::Exclamation);
        else
            Messages::show(words + QLatin1Char('.'), Messages::OkOnly, Messages::Exclamation);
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

// The opener; a failure of the main open is told, or put in `why`.
void openCurrent(QString *why)
{
    letEventsRun();
    // The file is looked over before the upgrade writes to it: a damaged file stays as it is.
    if (reportingFailure(openCheckedFile, why)) {
        MODULE2::AppendPfTypeFld();
        if (reportingFailure(openMainRecordsets, why)) {
            openGroupTables();
            openActiveIdx();
        }
    }
    letEventsRun();
}

// Makes `path` current and opens it without a box; true when it is open. Otherwise nothing is
// open and `why` says why, in words the user may read. Nothing escapes.
bool openQuietly(const QString &path, const QString &dir, QString *why)
{
    const bool cancelled = OpCancelled;
    QString reason = QStringLiteral("Database ") + path + QStringLiteral(" cannot be read");
    bool opened = false;
    try {
        CloseDB();
        CurDbPath = path;
        LastDbDir = dir;
        OpCancelled = false;
        openCurrent(&reason);
        opened = !OpCancelled && DatabaseOpen();
    } catch (const dao::DaoError &error) {
        reason = QStringLiteral("Database ") + path + QLatin1Char(' ') + whyNotOpened(error);
    } catch (...) {
        // The words prepared above.
    }
    OpCancelled = cancelled;
    if (!opened) {
        CloseDB();
        if (why)
            *why = reason;
    }
    return opened;
}

void setStatus(const QString &text)
{
    if (MainForm)
        MainForm->setStatusText(text);
}

// A put-back waits for the end of the command: one at a time.
bool putBackPending = false;

// Tells the command's own failure, when it has one.
void tellFailure(const CommandFailure &failure)
{
    if (!failure.words.isEmpty())
        Messages::show(failure.words, Messages::OkOnly, failure.icon);
}

// After the command: `path` again (the failed command may have kept it from opening), else the
// first recent file that opens, else a new database. The user reads once why `path` could not be
// opened (or the command's own failure, which says it) and what is open now.
void putBackAfterCommand(const QString &path, const QString &dir, const CommandFailure &failure)
{
    putBackPending = false;
    QString why;
    if (DatabaseOpen() || openQuietly(path, dir, &why)) {
        tellFailure(failure);
        return;
    }
    QString state;
    const QStringList recent = MainForm ? MainForm->recentFiles() : QStringList();
    for (const QString &other : recent) {
        if (FileCopy::sameFile(other, path) || !QFileInfo::exists(other))
            continue;
        if (openQuietly(other, Common::PathOf(other).value_or(dir), nullptr)) {
            state = QStringLiteral("Database ") + other + QStringLiteral(" is open instead.");
            Common::showCurrentDb(other);
            break;
        }
    }
    if (state.isEmpty()) {
        const bool cancelled = OpCancelled;
        MODULE2::NewDB();
        OpCancelled = cancelled;
        if (DatabaseOpen()) {
            state = QStringLiteral("A new database is open instead.");
            Common::showCurrentDb(Common::currentDbName());
        } else {
            CloseDB();
            CurDbPath = path;
            LastDbDir = dir;
            state = QStringLiteral("No database is open.");
            setStatus(state);
        }
    }
    if (failure.words.isEmpty())
        Messages::show(why + QStringLiteral(", so it could not be opened again.  ") + state,
                       Messages::OkOnly, Messages::Exclamation);
    else
        Messages::show(failure.words + QStringLiteral("  ") + state, Messages::OkOnly,
                       failure.icon);
}

// The unnamed new database once it has been saved under a name or discarded: its work file is
// gone, and it is no database to go back to.
bool isGoneNewDb(const QString &path)
{
    return FileCopy::sameFile(path, tmpDbPath()) && !QFileInfo::exists(path);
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
    openCurrent(nullptr);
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
    DbIdentity::noteClosed();
    LastPfID.clear();
}

bool DatabaseOpen()
{
    return TranDb.isOpen() && NameInfoTbl.isOpen();
}

QString noDatabaseText()
{
    return QStringLiteral(
        "No database is open.  Open one with File > Open Database, make a new one "
        "with File > Create New Database, or choose the folder of your "
        "databases with File > Set Data Path.");
}

bool RefusedWithoutDatabase()
{
    if (DatabaseOpen())
        return false;
    Messages::show(noDatabaseText(), Messages::OkOnly, Messages::Information);
    return true;
}

void PutBackDatabase(const QString &path, const QString &dir, const CommandFailure &failure)
{
    // Runs as a keeper's scope ends, also while an error passes: nothing may escape.
    try {
        if (openQuietly(path, dir, nullptr) || putBackPending) {
            // A put-back already waiting tells what is open; this failure is told now.
            tellFailure(failure);
            return;
        }
        // A command that failed may write nothing (a new database), and its own failure is told
        // first: what cannot be opened now is put right, and told, once it has ended.
        putBackPending = true;
        EventGuard::afterCommand([path, dir, failure] { putBackAfterCommand(path, dir, failure); });
    } catch (...) {
        putBackPending = false;
        qCritical("The database %s could not be opened again.", qUtf8Printable(path));
    }
}

CurrentDbKeeper::CurrentDbKeeper()
    : m_path(DatabaseOpen() ? CurDbPath : QString()), m_dir(LastDbDir)
{
}

CurrentDbKeeper::~CurrentDbKeeper()
{
    if (m_dismissed)
        return;
    const bool open = DatabaseOpen();
    // No database was open when the keeper was made, or the one that was is gone on purpose:
    // nothing to put back.
    if (m_path.isEmpty() || isGoneNewDb(m_path) || (open && m_keepNew)) {
        tellFailure(m_failure);
        return;
    }
    if (open && FileCopy::sameFile(TranDb.path(), m_path)) {
        CurDbPath = m_path;
        LastDbDir = m_dir;
        tellFailure(m_failure);
        return;
    }
    PutBackDatabase(m_path, m_dir, m_failure);
}

} // namespace MODULE1
