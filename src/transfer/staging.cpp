// The staging store of a transaction import: made, filled and removed.
#include "transfer/staging.h"

#include "app/state.h"
#include "db/commondb.h"
#include "db/module2.h"
#include "db/schema.h"
#include "db/state.h"
#include "platform/eventguard.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "transfer/state.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>
#include <optional>

namespace ImportStaging {
namespace {
const QString StoreName = QStringLiteral("{IMP}.MDB");
// Each run stages in a folder of its own, so that two programs importing at once never meet.
const QString FolderPrefix = QStringLiteral("{IMP}-");

bool isStagingType(const QString &type)
{
    return type.size() == 1 && QStringLiteral("BDWFT").contains(type[0]);
}

// A staged row's type as one of five shared texts (no block of its own per row), or as it is
// when it is none of them.
QString sharedType(const QString &type)
{
    static const std::array<QString, 5> letters{QStringLiteral("B"), QStringLiteral("D"),
                                                QStringLiteral("W"), QStringLiteral("F"),
                                                QStringLiteral("T")};
    for (const QString &letter : letters)
        if (type == letter)
            return letter;
    return type;
}

// A staged row's ID: the previous row's text when it is the same ID (rows of a portfolio come in
// runs), so that the run of rows shares one block.
QString sharedId(const QString &id)
{
    return !ImpRows.empty() && ImpRows.back().id == id ? ImpRows.back().id : id;
}

// A store that a killed run left behind goes, unless a program still holds it (another program
// importing at this moment).
void removeLeftovers()
{
    const QDir user(Folders::userFolder());
    const QStringList folders =
        user.entryList({FolderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : folders) {
        QDir folder(user.filePath(name));
        const QString store = folder.filePath(StoreName);
        if (QFileInfo::exists(store)) {
            try {
                dao::Database::open(store).close();
            } catch (const dao::DaoError &error) {
                if (error.number() == dao::Err::InUse)
                    continue;
            }
        }
        folder.removeRecursively();
    }
}

// A row the store refused: staging ends and the run reports it cancelled.
void refused(const dao::DaoError &error)
{
    if (!OpCancelled)
        Messages::show(EventGuard::errorText(error.number(), error.text()), Messages::OkOnly,
                       Messages::Exclamation);
    OpCancelled = true;
}

QString paddedId(const QString &id)
{
    // An ID in that form already (a converter's, as a rule) is kept without a copy.
    const QStringView kept = QStringView(id).trimmed();
    const bool padded =
        kept.data() == id.constData() &&
        (kept.size() >= 3 ? kept.size() == id.size()
                          : id.size() == 3 && std::all_of(id.begin() + kept.size(), id.end(),
                                                          [](QChar c) { return c == u' '; }));
    return padded ? id : id.trimmed().leftJustified(3, QLatin1Char(' '));
}

// The position in ImpPfList of the portfolio `id` (one look-up for a run of rows of one ID).
int workListPosition(const QString &id)
{
    if (!ImpRows.empty() && ImpRows.back().pf >= 0 && ImpRows.back().id == id)
        return ImpRows.back().pf;
    return ImpPfList.indexOf(id);
}

// Writes a row into the store and keeps it for the posting; a refused row ends staging.
void stageRow(StagedRow row)
{
    if (const auto &probe = memoryProbe())
        probe("stage");
    try {
        ImpTbl.addRow(row.portfValues());
    } catch (const dao::DaoError &error) {
        refused(error);
        return;
    }
    ImpRows.push_back(std::move(row));
}
} // namespace

std::function<void(const char *step)> &memoryProbe()
{
    static std::function<void(const char *)> probe;
    return probe;
}

bool withinMemory(const QString &path, const std::function<void()> &work)
{
    const quint64 levels = dao::levelMark();
    try {
        work();
        return true;
    } catch (const std::bad_alloc &) {
        // The rows go first, so that there is memory again for the rest and the message.
        CloseImpDB();
        // The posting's levels, and no level begun before the run.
        dao::rollBackTo(levels);
        Messages::show(QStringLiteral("Not enough memory to import ") + path +
                           QStringLiteral(". Nothing was imported."),
                       Messages::OkOnly, Messages::Exclamation);
        OpCancelled = true;
        return false;
    }
}

namespace {
// Makes the run's store, its transaction held in `transaction`; false when it cannot be made.
bool MakeImpDB(std::optional<dao::Transaction> &transaction)
{
    CloseImpDB();
    ImpPfList.clear();
    ImpLastPfID.clear();
    ImpRows.clear();
    removeLeftovers();
    const QString user = Folders::userFolder();
    QTemporaryDir folder(QDir(user).filePath(FolderPrefix + "XXXXXX"));
    bool made = folder.isValid();
    // A folder that could not be made leaves the reason of its mkdir in errno.
    bool diskFull = !made && (errno == ENOSPC || errno == EDQUOT);
    if (made) {
        folder.setAutoRemove(false);
        ImpDbPath = QDir(folder.path()).filePath(StoreName);
        try {
            ImpDb = dao::Database::create(ImpDbPath);
            // Up to 64 MB of the store stay in memory: rows written out to the file before the
            // run ends would cost a write each and are thrown away with the store.
            ImpDb.execute(QStringLiteral("PRAGMA cache_size = -65536"));
            MakeImpTable();
            ImpTbl = ImpDb.openTable(QStringLiteral("Import"));
            transaction.emplace(ImpDb);
        } catch (const dao::DaoError &error) {
            made = false;
            diskFull = error.number() == dao::Err::DiskFull;
        } catch (...) {
            // The command failed a step before (dao::StepFailed), or memory ran out: no store.
            CloseImpDB();
            throw;
        }
    }
    if (!made) {
        CloseImpDB();
        if (folder.isValid())
            folder.remove();
        MODULE2::ShowCreateFailure(user, diskFull);
        OpCancelled = true;
        return false;
    }
    return true;
}
} // namespace

void MakeImpTable()
{
    ImpDb.createTable(QStringLiteral("Import"), Schema::portf().fields);
}

Store::Store()
{
    if (MakeImpDB(m_transaction))
        m_path = ImpDbPath;
}

Store::~Store()
{
    if (made() && ImpDbPath == m_path)
        CloseImpDB();
}

void CloseImpDB()
{
    ImpTbl.close();
    ImpDb.close();
    ImpRows.clear();
    if (!ImpDbPath.isEmpty()) {
        QDir(QFileInfo(ImpDbPath).path()).removeRecursively();
        ImpDbPath.clear();
    }
}

void AddTempRec(const TempRecord &record)
{
    const QString id = paddedId(record.id);
    if (record.day == 0 || QStringView(id).trimmed().isEmpty())
        return;
    if (!isStagingType(record.type))
        return;
    if (OpCancelled || !ImpTbl.isOpen())
        return;
    Common::StepGauge();
    int pf = workListPosition(id);
    if (pf < 0 && id != ImpLastPfID) {
        ImpPfList.append({id, record.name, QString()});
        pf = ImpPfList.count() - 1;
    }
    ImpLastPfID = id;
    StagedRow row{pf, sharedId(id), record.day, sharedType(record.type), {}, dao::Value()};
    row.setCashAmounts(record.amount, record.tax);
    // A blank memo is staged as an empty text.
    row.memo =
        QStringView(record.memo).trimmed().isEmpty() ? QString(QLatin1String("")) : record.memo;
    stageRow(std::move(row));
}

void UpTempDB(const TempRow &row)
{
    ImpLastPfID = row.id;
    if (OpCancelled || !ImpTbl.isOpen())
        return;
    int pf = workListPosition(row.id);
    if (pf < 0) {
        ImpPfList.append({row.id, row.name, row.alloc});
        pf = ImpPfList.count() - 1;
    }
    StagedRow staged{pf,      sharedId(row.id),
                     row.day, sharedType(row.balance ? QStringLiteral("B") : row.type),
                     {},      dao::Value()};
    staged.amounts = row.amounts;
    // A blank memo is staged without a value.
    if (!QStringView(row.memo).trimmed().isEmpty())
        staged.memo = row.memo;
    stageRow(std::move(staged));
}

} // namespace ImportStaging
