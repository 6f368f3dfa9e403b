// Creation of new transaction databases and the in-place upgrade of older ones.
#include "db/module2.h"

#include "app/state.h"
#include "db/commondb.h"
#include "db/mainformhost.h"
#include "db/module1.h"
#include "db/schema.h"
#include "db/state.h"
#include "platform/filecopy.h"
#include "platform/messages.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <iterator>
#include <unistd.h>

namespace MODULE2 {
namespace {
// Runs one step of a run whose failing steps are skipped; gives the error number, 0 on success.
int skipOnFailure(const std::function<void()> &step)
{
    try {
        step();
    } catch (const dao::DaoError &error) {
        return error.number();
    }
    return 0;
}

// True when a program holds the file: this one as its current database, or another one. Such a
// file is never deleted, as deleting it here would pull it from under its holder.
bool fileInUse(const QString &path)
{
    if (TranDb.isOpen() && QFileInfo(TranDb.path()) == QFileInfo(path))
        return true;
    try {
        dao::Database::open(path).close();
    } catch (const dao::DaoError &error) {
        return error.number() == dao::Err::InUse;
    }
    return false;
}

// Every table the opener and the windows need is in db.
bool isWhole(const dao::Database &db)
{
    const Schema::TableSpec tables[] = {Schema::repTitle(),  Schema::macroId(),
                                        Schema::macroFile(), Schema::nameInfo(),
                                        Schema::portf(),     Schema::allocation()};
    return std::all_of(std::begin(tables), std::end(tables),
                       [&db](const Schema::TableSpec &table) { return db.hasTable(table.name); });
}

// What keeps a folder from taking a new file.
enum class FolderFault { None, Missing, NoPermission, ReadOnly };
FolderFault folderFault(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return FolderFault::Missing;
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return FolderFault::None;
    return errno == EROFS ? FolderFault::ReadOnly : FolderFault::NoPermission;
}

void setActiveGaugeToFull()
{
    if (ProgressGauge *gauge = ActiveWindow ? ActiveWindow->activeGauge1() : nullptr)
        gauge->setValue(100);
}
} // namespace

void NewDB()
{
    TgtDbPath = tmpDbPath();
    if (!fileInUse(TgtDbPath))
        FileCopy::removeFile(TgtDbPath);
    // The database is built under a new name beside its place and renamed into it only when
    // complete, so that a failure (a full disk above all) leaves no half-made file behind.
    const QString building = FileCopy::siblingName(TgtDbPath);
    const dao::Database previous = TranDb;
    int failure = 0;
    QString reason;
    if (QFileInfo::exists(TgtDbPath) || QFileInfo(TgtDbPath).isSymLink()) {
        failure = dao::Err::DatabaseExists;
    } else {
        try {
            TranDb = dao::Database::create(building);
        } catch (const dao::DaoError &error) {
            failure = error.number();
        } catch (const dao::StepFailed &) {
            // Refused to a command that failed a step: no file was made, and the caller learns
            // that none came, as it does when a table of the new file is refused.
            failure = dao::Err::NotDatabase;
        }
    }
    if (failure == 0) {
        noteTranDbHeld();
        const auto step = [&failure](const std::function<void()> &run) {
            if (skipOnFailure(run) == dao::Err::DiskFull)
                failure = dao::Err::DiskFull;
            FileCopy::Test::step("table");
        };
        try {
            step([] { Schema::createTable(TranDb, Schema::repTitle()); });
            Common::StepGauge();
            step(CreateMacroTbls);
            step(CreateActiveIDX);
            step([] { Schema::createTable(TranDb, Schema::nameInfo()); });
            Common::StepGauge();
            step([] { Schema::createTable(TranDb, Schema::portf()); });
            Common::StepGauge();
            step([] { Schema::createTable(TranDb, Schema::allocation()); });
            Common::StepGauge();
            // A file the opener cannot open is no database: it goes, and the caller learns that
            // none came.
            if (failure == 0 && !isWhole(TranDb))
                failure = dao::Err::NotDatabase;
            TranDb.close();
            if (failure == 0) {
                const FileCopy::Result placed =
                    FileCopy::putInPlace(building, TgtDbPath, FileCopy::PrivateMode);
                if (!placed)
                    failure = placed.error;
            }
        } catch (...) {
            // An error of another kind (a write refused to a command that failed, no memory),
            // while the tables are made or the file is put in place, leaves the file half made
            // or in its work name, as a refused table does.
            failure = dao::Err::NotDatabase;
        }
        TranDb.close();
        if (failure != 0) {
            FileCopy::removeFile(building);
            FileCopy::removeFile(building + QStringLiteral("-journal"));
            TranDb = previous;
        }
    }
    if (failure != 0) {
        ShowCreateFailure(Common::PathOf(TgtDbPath).value_or(TgtDbPath),
                          failure == dao::Err::DiskFull || failure == FileCopy::Err::DiskFull);
        // A database that was open stays as it was, untouched. A caller that had a database
        // (open, or closed just before) must learn that no new one came; at start-up, before
        // any database, the flag is left alone.
        if (tranDbEverHeld())
            OpCancelled = true;
        return;
    }

    CurDbPath = TgtDbPath;
    MODULE1::OpenDB();
    setActiveGaugeToFull();
}

QString createFailureText(const QString &folder, bool diskFull, CreateFolder which)
{
    const QString head = QStringLiteral("Could not create database.  ");
    if (diskFull)
        return head + QStringLiteral("Disk Full - free up disk space on ") + folder +
               QStringLiteral(" and try again.");
    const bool work = which == CreateFolder::Work;
    const QString named =
        (work ? QStringLiteral("Varnolt's work folder ") : QStringLiteral("the data folder ")) +
        folder;
    const QString startingNamed = named.at(0).toUpper() + named.mid(1);
    // The data folder is the user's choice: another one can be chosen. The work folder is fixed.
    const QString elsewhere =
        QStringLiteral("  Choose another data folder with File > Set Data Path, or make this one "
                       "writable, then start Varnolt again.");
    switch (folderFault(folder)) {
    case FolderFault::Missing:
        return head + startingNamed +
               (work ? QStringLiteral(" does not exist and could not be made.")
                     : QStringLiteral(" does not exist.")) +
               (work ? QStringLiteral("  Make sure the folders above it exist and that you may "
                                      "write in them, then try again.")
                     : elsewhere);
    case FolderFault::NoPermission:
        return head + QStringLiteral("You have no permission to write in ") + named +
               QLatin1Char('.') +
               (work ? QStringLiteral("  Give your user account permission to write in it, then "
                                      "try again.")
                     : elsewhere);
    case FolderFault::ReadOnly:
        return head + startingNamed + QStringLiteral(" lies on a disk that can only be read.") +
               (work ? QStringLiteral("  Make that disk writable, then try again.") : elsewhere);
    case FolderFault::None:
        break;
    }
    return QStringLiteral("Could not create database in ") + named + QLatin1Char('.');
}

void ShowCreateFailure(const QString &folder, bool diskFull, CreateFolder which)
{
    Messages::show(createFailureText(folder, diskFull, which), Messages::OkOnly,
                   Messages::Critical);
}

void CreateMacroTbls()
{
    // A table that exists already (3010) is left as it is; any other failure is skipped too.
    skipOnFailure([] { Schema::createTable(TranDb, Schema::macroId()); });
    skipOnFailure([] { Schema::createTable(TranDb, Schema::macroFile()); });
}

void CreateActiveIDX()
{
    if (!ProEdition)
        return;
    Schema::createTable(TranDb, Schema::activeIdx());
}

void AppendPfTypeFld()
{
    const QString nameInfo = QStringLiteral("NameInfo");
    const QString pfType = QStringLiteral("PfType");
    try {
        TranDb = dao::Database::open(CurDbPath, dao::Database::OpenMode::Exclusive);
        noteTranDbHeld();
    } catch (const dao::DaoError &) {
        return;
    }
    try {
        dao::Transaction transaction(TranDb);
        try {
            TranDb.appendField(nameInfo, dao::FieldDef::text(pfType, 1));
        } catch (const dao::DaoError &error) {
            if (error.number() != dao::Err::FieldExists)
                return;
            // Present already: only the empty-text flag of field 15 may need turning on.
            const dao::TableDef def = TranDb.tableDef(nameInfo);
            if (def.fields.size() > 15 && !def.fields.at(15).allowZeroLength)
                TranDb.setAllowZeroLength(nameInfo, def.fields.at(15).name, true);
            transaction.commit();
            return;
        }
        TranDb.setAllowZeroLength(nameInfo, pfType, true);
        NameInfoTbl = TranDb.openTable(nameInfo);
        if (NameInfoTbl.recordCount() > 0) {
            for (NameInfoTbl.moveFirst(); !NameInfoTbl.eof(); NameInfoTbl.moveNext()) {
                NameInfoTbl.edit();
                NameInfoTbl.setField(15, QString());
                NameInfoTbl.update();
            }
        }
        transaction.commit();
    } catch (const dao::DaoError &) {
        // The upgrade is all or nothing; the opener reports whatever keeps the file from opening.
    }
}

void AddNameRec(const QString &id)
{
    NameInfoTbl.addNew();
    try {
        NameInfoTbl.setField(0, id);
        NameInfoTbl.setField(1, QStringLiteral("P"));
        NameInfoTbl.setField(2, id);
        for (int field = 3; field <= 12; ++field)
            NameInfoTbl.setField(field, QString());
        NameInfoTbl.setField(13, QStringLiteral("N"));
        NameInfoTbl.setField(14, QString());
        NameInfoTbl.setField(15, QString());
        if (Schema::hasBigType())
            NameInfoTbl.setField(16, QStringLiteral(" "));
        NameInfoTbl.update();
    } catch (const dao::DaoError &) {
        NameInfoTbl.cancelUpdate();
        throw;
    }
}

} // namespace MODULE2
