// Matching deletion of an import's records, in one transaction per undo.
#include "transfer/undo.h"

#include "app/state.h"
#include "db/state.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "transfer/state.h"

namespace ImportUndo {
namespace {
// The run whose undo is going on: the free functions work on it.
UndoRun *running = nullptr;

QString cachePragma(int size)
{
    return QStringLiteral("PRAGMA cache_size = %1").arg(size);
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

UndoRun::UndoRun(const QString &source) : m_outer(running)
{
    if (m_outer)
        m_outer->abandon();
    ImpFileName = source;
    DelRecs.clear();
    NoDelRecs.clear();
    try {
        m_transaction.emplace(TranDb);
        widenCache();
    } catch (const dao::DaoError &error) {
        failed(error);
    } catch (...) {
        // Not made: no destructor ends what was begun.
        abandon();
        throw;
    }
    running = this;
}

UndoRun::~UndoRun()
{
    if (m_transaction)
        abandon();
    if (running == this)
        running = m_outer;
}

// The undo's deletions change index and table pages all over the file, and every changed page
// stays in the cache until the commit. With the connection's own cache (2 MB) the changed pages
// of a long undo spilled into the file before the commit (the journal synced first) and were read
// back when changed again, a cost that grew with the share of the undo's pages the cache could
// not hold. The undo's transaction gets the cache it needs (up to UndoCacheKiB; pages are taken
// as they are used) and the connection its own back after.
void UndoRun::widenCache()
{
    const dao::Recordset size = TranDb.openSnapshot(QStringLiteral("PRAGMA cache_size"));
    if (!size.eof())
        m_ownCache = size.field(0).toInt();
    TranDb.execute(cachePragma(-UndoCacheKiB));
}

void UndoRun::restoreCache()
{
    if (!m_ownCache || !TranDb.isOpen())
        return;
    const int own = *m_ownCache;
    m_ownCache.reset();
    try {
        TranDb.execute(cachePragma(own));
    } catch (const dao::DaoError &) {
        // The cache size lasts as long as the connection does: closing it ends the wider one.
    }
}

void UndoRun::failed(const dao::DaoError &error)
{
    const bool dropped = m_transaction.has_value();
    abandon();
    QString message = EventGuard::errorText(error.number(), error.text());
    if (dropped)
        message += QStringLiteral("\n\n") + EventGuard::NotSaved;
    Messages::show(message, Messages::OkOnly, Messages::Exclamation);
    m_told = true;
    OpCancelled = true;
}

void UndoRun::deleteMatching(const QString &id, int date, const QString &type, Currency amount,
                             const QString &memo)
{
    if (!m_transaction)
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

bool UndoRun::finish()
{
    if (!m_transaction) {
        OpCancelled = true;
        return false;
    }
    try {
        m_transaction->commit();
    } catch (const dao::DaoError &error) {
        failed(error);
        return false;
    } catch (const dao::StepFailed &) {
        // The commit rolled the deletions back: the undo ends here, not with the run's scope.
        abandon();
        throw;
    }
    m_transaction.reset();
    restoreCache();
    if (!DelRecs.empty())
        DataChanged = true;
    return true;
}

void UndoRun::abandon()
{
    m_transaction.reset();
    restoreCache();
    DelRecs.clear();
    NoDelRecs.clear();
}

void DelMatchTran(const QString &id, int date, const QString &type, Currency amount,
                  const QString &memo)
{
    if (running)
        running->deleteMatching(id, date, type, amount, memo);
}

bool finishUndo()
{
    if (!running) {
        OpCancelled = true;
        return false;
    }
    return running->finish();
}

void abandonUndo()
{
    if (running) {
        running->abandon();
    } else {
        DelRecs.clear();
        NoDelRecs.clear();
    }
}

bool undoOpen()
{
    return running && running->isOpen();
}

bool failureTold()
{
    return running && running->failureTold();
}

} // namespace ImportUndo
