// Backup, restore and anonymous copies: file names, the copy loops and the blanking of
// portfolios and free texts.
#include "db/dbcopy.h"

#include "app/state.h"
#include "db/currentdbkeeper.h"
#include "db/filecommands.h"
#include "db/mainformhost.h"
#include "db/module1.h"
#include "db/recordhelpers.h"
#include "db/state.h"
#include "platform/dao/dao.h"
#include "platform/dialogs.h"
#include "platform/filecopy.h"
#include "platform/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <optional>

namespace DbCopy {
namespace {

const QString NameInfo = QStringLiteral("NameInfo");
const QString CannotComplete = QStringLiteral("  Cannot complete operation.");

void setBusy(bool busy)
{
    if (MainForm)
        MainForm->setBusyPointer(busy);
}

bool isDiskFull(int error)
{
    return error == FileCopy::Err::DiskFull || error == dao::Err::DiskFull;
}

// The message of a failed backup or restore step.
void reportCopyFailure(const FileCopy::Result &failure)
{
    setBusy(false);
    if (isDiskFull(failure.error))
        Messages::show(QStringLiteral("There is not enough space on the disk."), Messages::OkOnly,
                       Messages::Critical);
    else
        Messages::show(failure.text + CannotComplete, Messages::OkOnly, Messages::Exclamation);
}

bool exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Keeps the file a restore replaces under its kept name. A file that is no sound database (the
// reason for many a restore) is kept as it is, byte for byte.
FileCopy::Result keepReplaced(const QString &file, const QString &kept)
{
    const FileCopy::Result copied = Common::copyDatabaseFile(file, kept);
    if (copied.error == dao::Err::NotDatabase || copied.error == dao::Err::Damaged)
        return FileCopy::copyReplacing(file, kept);
    return copied;
}

// Selected files that a restore would keep under one name: named in a message, nothing restored.
bool keptNamesClash(const QStringList &files)
{
    QHash<QString, QString> byKept;
    for (const QString &file : files) {
        const QString kept = keptName(file);
        const auto found = byKept.constFind(kept);
        if (found != byKept.constEnd()) {
            Messages::show(QStringLiteral("%1 and %2 would both be kept as %3 when replaced.  "
                                          "Restore them one at a time.")
                               .arg(*found, file, kept),
                           Messages::OkOnly, Messages::Exclamation);
            return true;
        }
        byKept.insert(kept, file);
    }
    return false;
}

// The fields a blanked portfolio has empty (3 to 12 and 14; 13 is the allocation code).
bool isBlankedField(int position)
{
    return position >= 3 && position <= 14 && position != 13;
}

// The value a blanked text field gets: empty, or one blank where the field refuses empty text.
dao::Value blankFor(const dao::FieldDef &field)
{
    return dao::Value(field.allowZeroLength ? QStringLiteral("") : QStringLiteral(" "));
}

// The free texts a user types beside the portfolios: the report title lines, the memos of the
// transaction records and of the import definitions, and the file and folder an import definition
// last read (a folder often names its user). Dates, types, amounts and IDs are kept: they are what
// the copy is made for.
struct FreeText
{
    const char *table;
    const char *field;
};
constexpr FreeText FreeTexts[] = {{"RepTitle", "TitleLne"},
                                  {"Portf", "Memo"},
                                  {"MacroFile", "FileName"},
                                  {"MacroFile", "PathName"},
                                  {"MacroFile", "Memo"}};

// A free text field of db, or nullopt where an older file lacks its table or field.
std::optional<dao::FieldDef> freeTextField(const dao::Database &db, const FreeText &text)
{
    const QString table = QLatin1String(text.table);
    if (!db.hasTable(table))
        return std::nullopt;
    const dao::TableDef def = db.tableDef(table);
    const int at = def.fieldIndex(QLatin1String(text.field));
    if (at < 0)
        return std::nullopt;
    return def.fields.at(at);
}

// The condition of the rows whose field holds more than blanks.
QString holdsText(const FreeText &text)
{
    return QStringLiteral("length(trim([%1])) > 0").arg(QLatin1String(text.field));
}

// Blanks every portfolio and every free text of db in one transaction; a row that cannot be
// written undoes them all.
void blankPortfolios(dao::Database &db)
{
    // Pages freed or rewritten are overwritten with zeros, not left holding the old values.
    db.execute(QStringLiteral("PRAGMA secure_delete=ON"));
    const dao::TableDef def = db.tableDef(NameInfo);
    const int fields = int(def.fields.size());
    dao::Recordset portfolios = db.openTable(NameInfo);
    portfolios.setIndex(QStringLiteral("NameIDIndex"));
    dao::Transaction transaction(db);
    qint64 blanked = 0;
    if (portfolios.recordCount() > 0) {
        for (portfolios.moveFirst(); !portfolios.eof(); portfolios.moveNext()) {
            portfolios.edit();
            portfolios.setField(2, dao::Value(QStringLiteral("Anonymous")));
            for (int i = 3; i < fields; ++i) {
                if (isBlankedField(i))
                    portfolios.setField(i, blankFor(def.fields.at(i)));
            }
            portfolios.update();
            MODULE1::probeRecordWrite(++blanked);
            FileCopy::Test::step("blanking");
        }
    }
    for (const FreeText &text : FreeTexts) {
        const std::optional<dao::FieldDef> field = freeTextField(db, text);
        if (!field)
            continue;
        db.execute(QStringLiteral("UPDATE [%1] SET [%2] = ? WHERE ")
                           .arg(QLatin1String(text.table), QLatin1String(text.field)) +
                       holdsText(text),
                   {blankFor(*field)});
    }
    FileCopy::Test::step("texts blanked");
    transaction.commit();
}

// Every portfolio and every free text of the file at path reads as blanked; 75 otherwise.
void checkBlanked(const QString &path)
{
    dao::Database db = dao::Database::open(path, dao::Database::OpenMode::ReadOnly);
    dao::Recordset rows = db.openSnapshot(QStringLiteral("SELECT * FROM [NameInfo]"));
    for (; !rows.eof(); rows.moveNext()) {
        bool blanked = rows.fieldText(2) == QStringLiteral("Anonymous");
        for (int i = 3; blanked && i < rows.fieldCount(); ++i)
            blanked = !isBlankedField(i) || rows.fieldText(i).trimmed().isEmpty();
        if (!blanked)
            throw dao::DaoError(FileCopy::Err::AccessError,
                                QStringLiteral("The portfolio records of the copy for ") + path +
                                    QStringLiteral(" are not all blank."));
    }
    for (const FreeText &text : FreeTexts) {
        if (!freeTextField(db, text))
            continue;
        dao::Recordset left =
            db.openSnapshot(QStringLiteral("SELECT [%1] FROM [%2] WHERE ")
                                .arg(QLatin1String(text.field), QLatin1String(text.table)) +
                            holdsText(text));
        if (!left.eof())
            throw dao::DaoError(
                FileCopy::Err::AccessError,
                QStringLiteral("The %1 of the %2 records of the copy for %3 are "
                               "not all blank.")
                    .arg(QLatin1String(text.field), QLatin1String(text.table), path));
    }
}

} // namespace

QStringList databaseFiles(const QString &folder)
{
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.mdb")});
    dir.setFilter(QDir::Files | QDir::Hidden);
    QStringList files = dir.entryList();
    // The unnamed new database's work file is no database of the user's to copy: it is named
    // with Save As first.
    files.removeIf([](const QString &name) {
        return name.compare(QStringLiteral("{TMP}.MDB"), Qt::CaseInsensitive) == 0;
    });
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return files;
}

int defaultSelection(const QStringList &files)
{
    if (files.isEmpty())
        return -1;
    for (int i = 0; i < files.size(); ++i) {
        if (files.at(i).toUpper() == QLatin1String("VN.MDB"))
            return i;
    }
    return 0;
}

QString keptName(const QString &fileName)
{
    return fileName.left(fileName.indexOf(QLatin1Char('.'))) + QStringLiteral(".OLD");
}

QString anonName(const QString &fileName)
{
    return fileName.left(fileName.indexOf(QLatin1String(".MDB"), 0, Qt::CaseInsensitive)) +
           QStringLiteral("Anon.mdb");
}

bool isReservedSource(const QString &fileName)
{
    const QString upper = fileName.toUpper();
    for (const char *name :
         {"{BENCHMARK}.MDB", "{CURRENCY}.MDB", "{SEC}.MDB", "{SMPSEC}.MDB", "{TMP}.MDB"}) {
        if (upper == QLatin1String(name))
            return true;
    }
    return false;
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

Outcome copyFiles(Mode mode, const QString &sourceDir, const QString &targetDir,
                  const QStringList &files, const QString &targetWord,
                  const std::function<void()> &afterEach)
{
    const QString source = withSlash(sourceDir);
    const QString target = withSlash(targetDir);
    setBusy(true);
    if (FileCopy::sameFile(sourceDir, targetDir)) {
        Messages::show(QStringLiteral("Select") + targetWord +
                           QStringLiteral("Drive/Folder different from ") + target +
                           QStringLiteral("."),
                       Messages::OkOnly, Messages::Information);
        setBusy(false);
        return Outcome::Refused;
    }
    if (mode == Mode::Restore && keptNamesClash(files)) {
        setBusy(false);
        return Outcome::Refused;
    }
    // The current database is open again however the copies end.
    const bool openBefore = TranDb.isOpen() && NameInfoTbl.isOpen();
    const MODULE1::CurrentDbKeeper keeper;
    MODULE1::CloseDB();
    bool restoredCurrent = false;
    for (const QString &file : files) {
        if (mode == Mode::Restore && exists(target + file)) {
            const FileCopy::Result kept = keepReplaced(target + file, target + keptName(file));
            if (!kept) {
                reportCopyFailure(kept);
                break;
            }
        }
        const FileCopy::Result copied = Common::copyDatabaseFile(source + file, target + file);
        if (!copied) {
            reportCopyFailure(copied);
            break;
        }
        restoredCurrent = restoredCurrent ||
                          (mode == Mode::Restore && FileCopy::sameFile(target + file, CurDbPath));
        if (afterEach)
            afterEach();
    }
    // A current database that could not be opened (damaged), restored from its backup, is opened
    // now: the keeper puts back only a database that was open.
    if (restoredCurrent && !openBefore)
        MODULE1::OpenDB();
    setBusy(false);
    return Outcome::Ended;
}

FileCopy::Result makeAnonymousCopy(const QString &source, const QString &target)
{
    if (const FileCopy::Result held = Common::refuseHeldTarget(target); !held)
        return held;
    // Every step up to the last rename works in a private folder beside the target: the copy
    // with its personal values, the journal of its blanking and the compacted file never stand
    // at the target's name or beside it, and a process killed meanwhile leaves only the folder,
    // which the next clean-up of the folder removes.
    FileCopy::WorkFolder work(target);
    if (const FileCopy::Result made = work.create(); !made)
        return made;
    const QString copy = work.filePath(QFileInfo(target).fileName());
    try {
        dao::copyDatabase(source, copy);
        FileCopy::Test::step("copied");
        {
            dao::Database db = dao::Database::open(copy);
            blankPortfolios(db);
        }
        FileCopy::Test::step("blanked");
        // A fresh file of the live rows only: no blanked value, nor a row deleted before the
        // copy, stays behind in free pages. Checked (SQLite's quick check) as it is made.
        dao::compactInPlace(copy, QString());
        checkBlanked(copy);
    } catch (const dao::DaoError &error) {
        return {error.number(), error.text()};
    }
    if (const FileCopy::Result held = Common::refuseHeldTarget(target); !held)
        return held;
    return FileCopy::putInPlace(copy, target, FileCopy::PrivateMode);
}

Outcome Anon(const QString &sourceDir, const QString &fileName, const QString &targetFolder)
{
    if (isReservedSource(fileName)) {
        Messages::show(QStringLiteral("Selected file is not a transaction data file."),
                       Messages::OkOnly, Messages::Information);
        setBusy(false);
        return Outcome::Refused;
    }
    const QString earlierPath = CurDbPath;
    // The database current before is current and open again however the command ends.
    const MODULE1::CurrentDbKeeper keeper;
    InSetup = false;
    if (DataChanged)
        Common::CompactDb(QStringLiteral("Tran"));
    MODULE1::CloseDB();
    CurDbPath = QDir(sourceDir).filePath(fileName);
    LastDbDir = sourceDir;
    // Only this open's failure counts.
    OpCancelled = false;
    MODULE1::OpenDB();
    if (OpCancelled) {
        OpCancelled = false;
    } else {
        Dialogs::FileRequest request;
        request.title = QStringLiteral("Save File As");
        request.filter = QStringLiteral("Varnolt files *.mdb|*.mdb");
        request.defaultExt = QStringLiteral("mdb");
        request.overwritePrompt = true;
        request.mustExist = false;
        // The Target Folder the window shows, also where it is the program's own folder.
        request.folder = targetFolder;
        request.fileName = withSlash(targetFolder) + anonName(fileName);
        for (;;) {
            const std::optional<QString> chosen = Dialogs::saveFile(request);
            if (!chosen)
                break;
            if (FileCopy::sameFile(*chosen, QDir(DataDir).filePath(fileName))) {
                Messages::show(QStringLiteral("Target Path and Filename cannot be same as Source "
                                              "Path and Database name."),
                               Messages::OkOnly, Messages::Critical);
                continue;
            }
            TgtDbPath = *chosen;
            if (!Common::ValidDbName())
                continue;
            // Neither the source nor the database current before the command may be replaced.
            if (FileCopy::sameFile(TgtDbPath, CurDbPath) ||
                FileCopy::sameFile(TgtDbPath, earlierPath)) {
                Messages::show(
                    QStringLiteral("Choose a file name different from the current file name."),
                    Messages::OkOnly, Messages::Exclamation);
                continue;
            }
            MODULE1::CloseDB();
            const FileCopy::Result made = makeAnonymousCopy(CurDbPath, TgtDbPath);
            if (!made) {
                setBusy(false);
                if (isDiskFull(made.error))
                    Messages::show(QStringLiteral("Disk Full - cannot copy file  ") + CurDbPath,
                                   Messages::OkOnly, Messages::Exclamation);
                else
                    Messages::show(made.text + CannotComplete, Messages::OkOnly,
                                   Messages::Exclamation);
                break;
            }
            // The finished copy is current, as its blanking leaves it.
            CurDbPath = TgtDbPath;
            MODULE1::OpenDB();
            break;
        }
    }
    setBusy(false);
    return Outcome::Ended;
}

bool EditAnon(const QString &path)
{
    // The file is replaced by its blanked copy: no handle may go on with the old one.
    MODULE1::CloseDB();
    const FileCopy::Result made = makeAnonymousCopy(path, path);
    if (!made) {
        setBusy(false);
        Messages::show(QStringLiteral("The portfolio records of ") + path +
                           QStringLiteral(" could not be made anonymous: ") + made.text +
                           CannotComplete,
                       Messages::OkOnly, Messages::Exclamation);
        return false;
    }
    CurDbPath = path;
    OpCancelled = false;
    MODULE1::OpenDB();
    return true;
}

} // namespace DbCopy
