// Matching deletion of an import's records, in one transaction per undo.
#include "transfer/undo.h"

#include "app/state.h"
#include "db/state.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "transfer/state.h"

#include <optional>

namespace ImportUndo {
namespace {
// The undo's transaction on TranDb, while it is open.
std::optional<dao::Transaction> open;
// The page cache TranDb had before the undo widened it; set while it is widened.
std::optional<int> ownCache;

QString cachePragma(int size)
{
    return QStringLiteral("PRAGMA cache_size = %1").arg(size);
}

// The undo's deletions change index and table pages all over the file, and every changed page
// stays in the cache until the commit. With the connection's own cache (2 MB) the changed pages
// of a long undo spilled into the file before the commit (the journal synced first) and were read
// back when changed again, a cost that grew with the share of the undo's pages the cache could
// not hold. The undo's transaction gets the cache it needs (up to UndoCacheKiB; pages are taken
// as they are used) and the connection its own back after.
void widenCache()
{
    const dao::Recordset size = TranDb.openSnapshot(QStringLiteral("PRAGMA cache_size"));
    if (!size.eof())
        ownCache = size.field(0).toInt();
    TranDb.execute(cachePragma(-UndoCacheKiB));
}

void restoreCache()
{
    if (!ownCache || !TranDb.isOpen())
        return;
    const int own = *ownCache;
    ownCache.reset();
    try {
        TranDb.execute(cachePragma(own));
    } catch (const dao::DaoError &) {
        // The cache size lasts as long as the connection does: closing it ends the wider one.
    }
}

void failed(const dao::DaoError &error)
{
    const bool dropped = open.has_value();
    abandonUndo();
    QString message = EventGuard::errorText(error.number(), error.text());
    if (dropped)
        message += QStringLiteral("\n\n") + EventGuard::NotSaved;
    Messages::show(message, Messages::OkOnly, Messages::Exclamation);
    OpCancelled = true;
}

// The deletion of an undo record's row. Amounts are summed exactly (Currency is stored in
// ten-thousandths), a missing amount counting 0. A memo matches as the same text (no letter-case
// or trailing-blank folding); a record whose memo is empty or blank matches a row without one
// (posting stores a blank memo as none).
QString deleteStatement(QLatin1StringView memoCondition)
{
    return QStringLiteral("DELETE FROM Portf WHERE _rowid_ = (SELECT _rowid_ FROM Portf WHERE "
                          "[PF ID] = ? AND [Tran Date] = ? AND [Tran Type] = ? AND "
                          "coalesce(Equities, 0) + coalesce([Fixed Income], 0) + "
                          "coalesce([Cash Equivalents], 0) + coalesce(Cash, 0) = ? AND ") +
           memoCondition +
           QStringLiteral(" ORDER BY [PF ID], [Tran Date], [Tran Type], _rowid_ LIMIT 1)");
}
const QString DeleteBlankMemo = deleteStatement(
    QLatin1StringView("(Memo IS NULL OR trim(Memo, ' ' || char(9) || char(10) || char(13)) = '')"));
const QString DeleteWithMemo = deleteStatement(QLatin1StringView("Memo = ? COLLATE BINARY"));
} // namespace

void startUndo(const QString &source)
{
    if (open)
        abandonUndo();
    ImpFileName = source;
    DelRecs.clear();
    NoDelRecs.clear();
    try {
        open.emplace(TranDb);
        widenCache();
    } catch (const dao::DaoError &error) {
        failed(error);
    }
}

void DelMatchTran(const QString &id, int date, const QString &type, Currency amount,
                  const QString &memo)
{
    if (!open)
        return;
    const dao::Value day = dao::Value::fromDay(date);
    try {
        // The first row of the key (in index order) whose four asset amounts add up to the
        // amount and whose memo matches goes, in one statement.
        const bool noMemo = memo.trimmed().isEmpty();
        dao::Params params{id.trimmed(), day, type, amount};
        if (!noMemo)
            params << memo;
        const qint64 deleted = TranDb.execute(noMemo ? DeleteBlankMemo : DeleteWithMemo, params);
        if (deleted > 0) {
            DelRecs.push_back({id.trimmed(), date, type, amount, memo});
            return;
        }
        // None matched: listed only when the key has rows at all.
        const dao::Recordset rows =
            TranDb.openSnapshot(QStringLiteral("SELECT 1 FROM Portf WHERE [PF ID] = ? AND "
                                               "[Tran Date] = ? AND [Tran Type] = ? LIMIT 1"),
                                {id.trimmed(), day, type});
        if (!rows.eof())
            NoDelRecs.push_back({id.trimmed(), date, type, amount, memo});
    } catch (const dao::DaoError &error) {
        failed(error);
    }
}

bool finishUndo()
{
    if (!open) {
        OpCancelled = true;
        return false;
    }
    try {
        open->commit();
        open.reset();
        restoreCache();
    } catch (const dao::DaoError &error) {
        failed(error);
        return false;
    }
    if (!DelRecs.empty())
        DataChanged = true;
    return true;
}

void abandonUndo()
{
    open.reset();
    restoreCache();
    DelRecs.clear();
    NoDelRecs.clear();
}

bool undoOpen()
{
    return open.has_value();
}

} // namespace ImportUndo
