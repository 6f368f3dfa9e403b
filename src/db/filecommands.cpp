// The database file commands: open, save as, naming a new database, compaction, repair, going
// back to the previous database, file-name rules and the recent-files list.
#include "db/filecommands.h"

#include "app/state.h"
#include "db/commondb.h"
#include "db/currentdbkeeper.h"
#include "db/dbidentity.h"
#include "db/mainformhost.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "platform/busy.h"
#include "platform/dao/dao.h"
#include "platform/eventguard.h"
#include "platform/filecopy.h"
#include "platform/folders.h"
#include "platform/messages.h"

#include <QDir>
#include <QFileInfo>

namespace Common {
namespace {

const QString NewDbName = QStringLiteral("{TMP}.MDB");
const QString ProductName = QStringLiteral("Varnolt");

bool endsWithUpper(const QString &path, const QString &end)
{
    return path.toUpper().endsWith(end);
}

// CurDbPath names the unnamed new database's work file, there or discarded.
bool namesNewDb()
{
    return endsWithUpper(CurDbPath, NewDbName);
}

void setBusy(bool busy)
{
    if (MainForm)
        MainForm->setBusyPointer(busy);
}

// The main window's common dialog. Open asks for an existing file; both Save dialogs ask before
// replacing a file.
std::optional<QString> showDialog(MainFormHost::FileDialogKind kind, const QString &title,
                                  const QString &fileName, const QString &folder)
{
    if (!MainForm)
        return std::nullopt;
    Dialogs::FileRequest request;
    request.title = title;
    request.fileName = fileName;
    request.folder = folder;
    request.mustExist = kind == MainFormHost::FileDialogKind::Open;
    request.overwritePrompt = kind == MainFormHost::FileDialogKind::Save;
    // The unnamed new database's work file beside the user's databases is none of them.
    request.hiddenNames = {QFileInfo(tmpDbPath()).fileName()};
    return MainForm->showFileDialog(kind, request);
}

bool isDiskFull(int error)
{
    return error == FileCopy::Err::DiskFull || error == dao::Err::DiskFull;
}

// The folder a disk-space message names in place of a drive letter.
QString folderOf(const QString &path)
{
    return PathOf(path).value_or(path);
}

// Closes whatever is open and opens CurDbPath again.
void reopenCurrent()
{
    MODULE1::CloseDB();
    MODULE1::OpenDB();
}

void reportCompactFailure(const QString &source, int error, const QString &text)
{
    if (isDiskFull(error))
        Messages::show(QStringLiteral("Insufficient disk space on drive ") + folderOf(source) +
                           QStringLiteral(" to compact ") +
                           QStringLiteral("database.  To prevent loss of database, free up "
                                          "space before adding additional data."),
                       Messages::OkOnly, Messages::Exclamation);
    else
        Messages::show(QStringLiteral("Compact error.  ") + text, Messages::OkOnly,
                       Messages::Exclamation);
}

// What a failed repair tells, with its icon.
MODULE1::CommandFailure repairFailure(const QString &source, int error)
{
    if (isDiskFull(error))
        return {QStringLiteral("Disk Full - free up disk space on ") + Folders::userFolder() +
                    QStringLiteral(" drive before attempting Repair Database function."),
                Messages::Exclamation};
    // A missing file is said to be missing: the user may have moved it.
    const QString why = error == dao::Err::FileNotFound ? QStringLiteral(": it was not found.")
                                                        : QStringLiteral(".");
    return {ProductName + QStringLiteral(" cannot repair ") + source + why, Messages::NoIcon};
}

// The folder the Save dialog of the new database opens in: the last folder chosen, or the data
// folder while that is the per-user work folder (after Load Sample Data), which the user never
// sees and where the program's own work files lie.
QString newDbFolder()
{
    if (LastDbDir.isEmpty() || FileCopy::sameFile(LastDbDir, Folders::userFolder()))
        return DataDir;
    return LastDbDir;
}

// A copy under the default database's name that the user may not mean: over the default database
// itself, which the program opens at every start and whose portfolios the copy would replace, or
// anywhere else, where the program never looks for it, so that the default database hides it.
// Asks first; true to go on with the copy. Writing onto the current database's own file copies
// nothing and needs no question, nor does a default database that is not there yet.
bool defaultNameConfirmed()
{
    const QString defaultName = QFileInfo(defaultDbPath()).fileName();
    if (QFileInfo(TgtDbPath).fileName().compare(defaultName, Qt::CaseInsensitive) != 0 ||
        FileCopy::sameFile(TgtDbPath, CurDbPath))
        return true;
    QString text;
    if (FileCopy::sameFile(TgtDbPath, defaultDbPath())) {
        if (!QFileInfo::exists(defaultDbPath()))
            return true;
        text = QStringLiteral("%1 is the default database, which the program opens at every start. "
                              "Replace it and the portfolios it holds with this database?")
                   .arg(defaultDbPath());
    } else {
        text = QStringLiteral("The program opens the default database %1 at every start, never "
                              "%2.  Save under this name all the same?")
                   .arg(defaultDbPath(), TgtDbPath);
    }
    return Messages::show(text, Messages::YesNo, Messages::Question, Messages::DefaultSecond) ==
           Messages::Yes;
}

// Deletes a file the command is done with; a failure is told, never passed over.
void removeOrTell(const QString &path)
{
    const FileCopy::Result removed = FileCopy::removeFile(path);
    if (!removed)
        Messages::show(EventGuard::errorText(removed.error, removed.text), Messages::OkOnly,
                       Messages::Exclamation);
}

// The message for a copy under a new name that failed; the source stays as it was.
void reportSaveFailure(const FileCopy::Result &result)
{
    if (isDiskFull(result.error))
        Messages::show(QStringLiteral("Disk Full - cannot save file as ") + TgtDbPath,
                       Messages::OkOnly, Messages::Exclamation);
    else
        Messages::show(EventGuard::errorText(result.error, result.text), Messages::OkOnly,
                       Messages::Exclamation);
}

} // namespace

FileCopy::Result refuseHeldTarget(const QString &target)
{
    try {
        if (QFileInfo::exists(target))
            dao::Database::open(target, dao::Database::OpenMode::ReadOnly).close();
    } catch (const dao::DaoError &error) {
        if (error.number() == dao::Err::InUse)
            return FileCopy::Result{error.number(), error.text()};
    }
    return {};
}

FileCopy::Result copyDatabaseFile(const QString &source, const QString &target)
{
    if (const FileCopy::Result held = refuseHeldTarget(target); !held)
        return held;
    try {
        dao::copyDatabase(source, target);
    } catch (const dao::DaoError &error) {
        return FileCopy::Result{error.number(), error.text()};
    }
    return {};
}

QString backupPathOf(const QString &dbPath)
{
    return dbPath.left(dbPath.size() - 3) + QStringLiteral("BAK");
}

bool isNewDbCurrent()
{
    // Once discarded (its work file deleted) the new database is current no more, though
    // CurDbPath still names it until another database is opened: a command after a discard and
    // a New that failed asked to save it.
    return namesNewDb() && QFileInfo::exists(CurDbPath);
}

QString currentDbName()
{
    return isNewDbCurrent() ? QStringLiteral("New Database") : CurDbPath;
}

void showCurrentDb(const QString &path)
{
    if (!MainForm)
        return;
    MainForm->setStatusText(MODULE1::DatabaseOpen()
                                ? QStringLiteral("Current Transaction Database:  ") + path
                                : QStringLiteral("No database is open."));
}

void OpenDbDlg()
{
    QString oldPath = CurDbPath;
    int command = 1;
    bool newDbDiscarded = false;
    if (isNewDbCurrent()) {
        SaveNewDb(command);
        if (command == 0)
            return;
        // The new database now has a name (or is gone): that is what a cancel goes back to.
        oldPath = CurDbPath;
        newDbDiscarded = namesNewDb();
    }
    // An error on the way leaves the database of before open.
    MODULE1::CurrentDbKeeper keeper;
    setBusy(true);
    if (DataChanged)
        CompactDb(QStringLiteral("Tran"));

    for (;;) {
        const QString proposed = namesNewDb() ? QString() : CurDbPath;
        const std::optional<QString> chosen = showDialog(
            MainFormHost::FileDialogKind::Open, QStringLiteral("Open File"), proposed, LastDbDir);
        if (!chosen) {
            setBusy(false);
            // The keeper opens the database of before again. A new database discarded above is
            // none to go back to: the first recent file, or a new database, takes its place.
            if (newDbDiscarded) {
                keeper.dismiss();
                RestoreCurDb(oldPath, command);
            }
            return;
        }
        if (endsWithUpper(*chosen, QStringLiteral("{SEC}.MDB")) ||
            endsWithUpper(*chosen, QStringLiteral("{SMPSEC}.MDB"))) {
            Messages::show(QStringLiteral("{SMPSEC}.MDB and {SEC}.MDB are supplementary data "
                                          "files; please make a different selection."),
                           Messages::OkOnly, Messages::Information);
            continue;
        }
        if (endsWithUpper(*chosen, QStringLiteral("{BENCHMARK}.MDB"))) {
            Messages::show(QStringLiteral("{BENCHMARK}.MDB is a supplementary data file please "
                                          "make a different selection."),
                           Messages::OkOnly, Messages::Information);
            continue;
        }
        if (endsWithUpper(*chosen, QStringLiteral("{CURRENCY}.MDB"))) {
            Messages::show(QStringLiteral("{CURRENCY}.MDB is a supplementary data file please "
                                          "make a different selection."),
                           Messages::OkOnly, Messages::Information);
            continue;
        }
        MODULE1::CloseDB();
        CurDbPath = *chosen;
        OpCancelled = false; // only this open's failure counts
        MODULE1::OpenDBSetDir();
        if (OpCancelled) {
            OpCancelled = false;
            MODULE1::CloseDB();
            CurDbPath = oldPath;
            continue;
        }
        break;
    }
    keeper.keepNew();
    showCurrentDb(CurDbPath);
    AddMruEntry();
}

void SaveDbAs()
{
    if (!FileCopy::sameFile(CurDbPath, tmpDbPath())) {
        const QString text =
            QStringLiteral("The 'Save Database As' function is required only to assign a filename "
                           "to a New Database.  ") +
            QStringLiteral("A New Database is one which you created in this session by using the "
                           "'File-Create New Database' function.  ") +
            QStringLiteral("The Current Database is saved as data is entered or edited.  ") +
            QStringLiteral("\n\n") +
            QStringLiteral("Click OK to create copy of Current Database with a different "
                           "filename or in a different folder.  ");
        if (Messages::show(text, Messages::OkCancel, Messages::Information) != Messages::Ok)
            return;
    }
    // However the command ends, the database of before is open again, unless its copy is.
    MODULE1::CurrentDbKeeper keeper;
    setBusy(true);
    if (DataChanged)
        CompactDb(QStringLiteral("Tran"));

    // The new database's work-file name is never offered: its dialog is the one that names a new
    // database.
    const bool naming = isNewDbCurrent();
    QString proposed = naming ? QStringLiteral("*.mdb") : CurDbPath;
    const QString folder = naming ? newDbFolder() : QString();
    for (;;) {
        const std::optional<QString> chosen = showDialog(
            MainFormHost::FileDialogKind::Save, QStringLiteral("Save File As"), proposed, folder);
        if (!chosen) {
            // The keeper opens the database of before again.
            setBusy(false);
            return;
        }
        TgtDbPath = *chosen;
        if (ValidDbName() && defaultNameConfirmed())
            break;
        proposed = TgtDbPath;
    }

    MODULE1::CloseDB();
    if (!FileCopy::sameFile(TgtDbPath, CurDbPath)) {
        const FileCopy::Result copied = copyDatabaseFile(CurDbPath, TgtDbPath);
        if (!copied) {
            // The keeper opens the database of before again.
            setBusy(false);
            reportSaveFailure(copied);
            return;
        }
        if (isNewDbCurrent())
            removeOrTell(CurDbPath);
        CurDbPath = TgtDbPath;
    }
    if (const std::optional<QString> folder = PathOf(CurDbPath))
        LastDbDir = *folder;
    MODULE1::OpenDB();
    keeper.keepNew();
    showCurrentDb(CurDbPath);
    AddMruEntry();
}

void SaveNewDb(int &command)
{
    // A cancel or an error on the way leaves the new database open; saved, the named copy is open
    // in its place; discarded, none is.
    MODULE1::CurrentDbKeeper keeper;
    if (Messages::show(QStringLiteral("Save new Database?"), Messages::YesNo, Messages::Question) ==
        Messages::No) {
        if (Messages::show(QStringLiteral("Are you sure you want to discard Database?"),
                           Messages::YesNo, Messages::Exclamation) == Messages::Yes) {
            MODULE1::CloseDB();
            keeper.dismiss();
            removeOrTell(CurDbPath);
            return;
        }
    }
    // Once the user has kept the default database rather than replace it, the advice to take
    // its name is not given again.
    bool defaultKept = false;
    for (;;) {
        QString advice = QStringLiteral("In the next window you must assign a file name to the new "
                                        "database.  The file name must have an extension of "
                                        "'.mdb'.");
        if (!defaultKept)
            advice += QStringLiteral("  If this is your only database, you should name it "
                                     "'vn.mdb'.  The program opens vn.mdb in the data folder, %1, "
                                     "at every start.")
                          .arg(QDir::toNativeSeparators(DataDir));
        Messages::show(advice, Messages::OkOnly, Messages::Information);
        const std::optional<QString> chosen =
            showDialog(MainFormHost::FileDialogKind::Save, QStringLiteral("Save File As"),
                       QStringLiteral("*.mdb"), newDbFolder());
        if (!chosen) {
            // The keeper opens the new database again (closed for a copy that failed).
            command = command == 0 ? 1 : 0;
            return;
        }
        TgtDbPath = *chosen;
        if (!ValidDbName())
            continue;
        if (!defaultNameConfirmed()) {
            defaultKept = defaultKept || FileCopy::sameFile(TgtDbPath, defaultDbPath());
            continue;
        }
        MODULE1::CloseDB();
        const FileCopy::Result copied = copyDatabaseFile(CurDbPath, TgtDbPath);
        if (!copied) {
            // The new database stays where it is; the user may choose another place or cancel.
            reportSaveFailure(copied);
            continue;
        }
        removeOrTell(CurDbPath);
        removeOrTell(CurDbPath.left(CurDbPath.size() - 3) + QStringLiteral("L") +
                     CurDbPath.right(2));
        CurDbPath = TgtDbPath;
        // The named database is open for the command that goes on, as the new one was: what it
        // puts back after a failure.
        keeper.dismiss();
        MODULE1::PutBackDatabase(CurDbPath, LastDbDir);
        return;
    }
}

namespace {

// The compaction; the repair, which has made its backup copy of the damaged file itself, keeps
// that copy instead of replacing it with one of the repaired file.
void compact(const QString &kind, bool makeBackup)
{
    Q_UNUSED(kind) // the transaction database is the only kind there is
    if (FileCopy::sameFile(CurDbPath, tmpDbPath()))
        return;
    letEventsRun();
    const QString source = CurDbPath;
    // An error of any kind on the way leaves the database open again; the compaction's end and
    // its reported failures leave it closed for the caller, which opens it or another one.
    MODULE1::CurrentDbKeeper keeper;
    MODULE1::CloseDB();
    letEventsRun();
    // Under the file's lock from the first step to the last: a file another program holds is
    // refused before anything is replaced, the backup is a checked copy of a quiet file, and the
    // compacted file is renamed into place before anyone else can change the old one. The check
    // of the backup is the quick check of the whole file, which the open does not make: a damaged
    // file is neither compacted nor copied over the backup.
    try {
        dao::compactInPlace(source, makeBackup ? backupPathOf(source) : QString());
    } catch (const dao::DaoError &error) {
        keeper.dismiss();
        reportCompactFailure(source, error.number(), error.text());
        return;
    }
    DbIdentity::noteRewritten(source);
    DataChanged = false;
    keeper.dismiss();
    letEventsRun();
}

} // namespace

void CompactDb(const QString &kind)
{
    compact(kind, true);
}

void RepairDb(const QString &kind)
{
    const QString source = CurDbPath;
    // An error of any kind on the way leaves the database open again; a repair that ends leaves
    // it closed for the caller.
    MODULE1::CurrentDbKeeper keeper;
    MODULE1::CloseDB();
    try {
        dao::repairDatabase(source, backupPathOf(source));
    } catch (const dao::DaoError &error) {
        // The keeper opens the database of before again, and tells the failure once: alone, or
        // with the database open instead when that one cannot be opened.
        setBusy(false);
        keeper.fail(repairFailure(source, error.number()));
        OpCancelled = true;
        return;
    }
    // The backup keeps the damaged file's own bytes, so that a repair can be undone by hand.
    compact(kind, false);
    keeper.dismiss();
}

void RestoreCurDb(const QString &path, int command)
{
    if (!CurDbPath.endsWith(NewDbName)) {
        CurDbPath = path;
        reopenCurrent();
        showCurrentDb(path);
        return;
    }
    if (command != 1)
        return;
    const QStringList recent = MainForm ? MainForm->recentFiles() : QStringList();
    if (!recent.isEmpty()) {
        CurDbPath = recent.first();
        reopenCurrent();
        showCurrentDb(CurDbPath);
    } else if (QFileInfo::exists(CurDbPath)) {
        reopenCurrent();
    } else {
        // The new database was discarded and there is nothing to go back to: a fresh one takes
        // its place, so that a database is always open.
        MODULE1::CloseDB();
        MODULE2::NewDB();
    }
}

bool ValidDbName()
{
    const QString name = QFileInfo(TgtDbPath).fileName();
    const auto refuse = [](const QString &text) {
        Messages::show(text, Messages::OkOnly, Messages::Exclamation);
        return false;
    };
    const QString reserved = QStringLiteral(" is reserved for use by the ") + ProductName +
                             QStringLiteral(" program; please select a different file name.");
    if (!endsWithUpper(name, QStringLiteral(".MDB")))
        return refuse(QStringLiteral("Extension must be .MDB"));
    if (name.mid(name.indexOf(QLatin1Char('.')), 4).toUpper() != QStringLiteral(".MDB"))
        return refuse(TgtDbPath +
                      QStringLiteral(" is not a valid filename, extension must be .MDB"));
    if (endsWithUpper(name, NewDbName))
        return refuse(QStringLiteral("The file name {TMP}.MDB") + reserved);
    if (endsWithUpper(name, QStringLiteral("{SMPSEC}.MDB")) ||
        endsWithUpper(name, QStringLiteral("{SEC}.MDB")))
        return refuse(
            QStringLiteral("The file names {SMPSEC}.mdb and {SEC}.MDB are reserved for use "
                           "by the ") +
            ProductName + QStringLiteral(" program; please select a different file name."));
    if (endsWithUpper(name, QStringLiteral("{BENCHMARK}.MDB")))
        return refuse(QStringLiteral("The file name {BenchMark}.MDB") + reserved);
    // A supplementary file the Open dialog refuses must not be overwritten by a save either.
    if (endsWithUpper(name, QStringLiteral("{CURRENCY}.MDB")))
        return refuse(QStringLiteral("The file name {CURRENCY}.MDB") + reserved);
    return true;
}

void AddMruEntry()
{
    if (namesNewDb() || !MainForm)
        return;
    const QStringList recent = MainForm->recentFiles();
    for (const QString &entry : recent) {
        if (FileCopy::sameFile(entry, CurDbPath))
            return;
    }
    MainForm->addRecentFile(CurDbPath);
}

} // namespace Common
