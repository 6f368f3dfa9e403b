// Backup, restore and anonymous copies: file names, the copy loops and the blanking of portfolios.
#include "db/dbcopy.h"

#include "db/filecommands.h"
#include "db/mainformhost.h"
#include "db/module1.h"
#include "db/recordhelpers.h"
#include "db/state.h"
#include "platform/dao/dao.h"
#include "platform/dialogs.h"
#include "platform/filecopy.h"
#include "platform/messages.h"
#include "shell/state.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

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

// The value a blanked text field gets: empty, or one blank where the field refuses empty text.
dao::Value blankFor(const dao::FieldDef &field)
{
    return dao::Value(field.allowZeroLength ? QStringLiteral("") : QStringLiteral(" "));
}

// Blanks every portfolio of the open database in one transaction; a row that cannot be written
// undoes them all.
void blankPortfolios()
{
    // Pages freed or rewritten are overwritten with zeros, not left holding the old values.
    TranDb.execute(QStringLiteral("PRAGMA secure_delete=ON"));
    const dao::TableDef def = TranDb.tableDef(NameInfo);
    const int fields = int(def.fields.size());
    dao::Transaction transaction(TranDb);
    qint64 blanked = 0;
    if (NameInfoTbl.recordCount() > 0) {
        for (NameInfoTbl.moveFirst(); !NameInfoTbl.eof(); NameInfoTbl.moveNext()) {
            NameInfoTbl.edit();
            NameInfoTbl.setField(2, dao::Value(QStringLiteral("Anonymous")));
            for (int i = 3; i <= 14 && i < fields; ++i) {
                if (i != 13) // the allocation code stays
                    NameInfoTbl.setField(i, blankFor(def.fields.at(i)));
            }
            NameInfoTbl.update();
            MODULE1::probeRecordWrite(++blanked);
        }
    }
    transaction.commit();
}

} // namespace

QStringList databaseFiles(const QString &folder)
{
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.mdb")});
    dir.setFilter(QDir::Files | QDir::Hidden);
    QStringList files = dir.entryList();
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
    MODULE1::CloseDB();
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
        if (afterEach)
            afterEach();
    }
    setBusy(false);
    MODULE1::OpenDB();
    return Outcome::Ended;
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
    const QString earlierDir = LastDbDir;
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
            const FileCopy::Result copied = Common::copyDatabaseFile(CurDbPath, TgtDbPath);
            if (!copied) {
                setBusy(false);
                if (isDiskFull(copied.error))
                    Messages::show(QStringLiteral("Disk Full - cannot copy file  ") + CurDbPath,
                                   Messages::OkOnly, Messages::Exclamation);
                else
                    Messages::show(copied.text + CannotComplete, Messages::OkOnly,
                                   Messages::Exclamation);
                break;
            }
            EditAnon(TgtDbPath);
            break;
        }
    }
    // The database current before is current and open again on every path.
    const bool changed = CurDbPath != earlierPath || LastDbDir != earlierDir;
    CurDbPath = earlierPath;
    LastDbDir = earlierDir;
    if (changed || !TranDb.isOpen()) {
        MODULE1::CloseDB();
        MODULE1::OpenDB();
    }
    setBusy(false);
    return Outcome::Ended;
}

bool EditAnon(const QString &path)
{
    CurDbPath = path;
    OpCancelled = false;
    MODULE1::OpenDB();
    QString failure;
    if (OpCancelled) {
        // The opener has told why.
        OpCancelled = false;
    } else {
        try {
            blankPortfolios();
            // A fresh file of the live rows only: no blanked value, nor a row deleted before the
            // copy, stays behind in free pages or a journal.
            MODULE1::CloseDB();
            dao::compactInPlace(path, QString());
            MODULE1::OpenDB();
            return true;
        } catch (const dao::DaoError &error) {
            failure = error.text();
        }
    }
    // A copy that is not wholly anonymous is never left behind.
    MODULE1::CloseDB();
    const FileCopy::Result removed = FileCopy::removeFile(path);
    setBusy(false);
    QString text = QStringLiteral("The portfolio records of ") + path +
                   QStringLiteral(" could not be made anonymous");
    text += failure.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + failure;
    text += removed ? QStringLiteral("  The copy was deleted.")
                    : QStringLiteral("  The copy could not be deleted: ") + removed.text;
    Messages::show(text + CannotComplete, Messages::OkOnly, Messages::Exclamation);
    return false;
}

} // namespace DbCopy
