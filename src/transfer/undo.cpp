// Matching deletion of an import's records, in one transaction per undo.
#include "transfer/undo.h"

#include "db/state.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "shell/state.h"
#include "transfer/state.h"

#include <cmath>
#include <optional>

namespace ImportUndo {
namespace {
// The undo's transaction is open on TranDb.
bool open = false;

void failed(const dao::DaoError &error)
{
    if (open && TranDb.isOpen() && TranDb.transactionDepth() > 0)
        TranDb.rollback();
    open = false;
    DelRecs.clear();
    NoDelRecs.clear();
    Messages::show(EventGuard::errorText(error.number(), error.text()), Messages::OkOnly,
                   Messages::Exclamation);
    OpCancelled = true;
}

std::optional<Currency> amountOf(double amount)
{
    if (!std::isfinite(amount))
        return std::nullopt;
    try {
        return Currency::fromDouble(amount);
    } catch (const CurrencyOverflow &) {
        return std::nullopt;
    }
}

// A candidate row's memo against the record's: the same text, or both without one (a memo of
// blanks was posted as none).
bool memoMatches(const dao::Recordset &rows, const QString &memo)
{
    if (memo.trimmed().isEmpty())
        return rows.isNull(5) || rows.fieldText(5).trimmed().isEmpty();
    return !rows.isNull(5) && rows.fieldText(5) == memo;
}

Currency amountOfRow(const dao::Recordset &rows)
{
    Currency sum;
    for (int field = 1; field <= 4; ++field) {
        if (!rows.isNull(field))
            sum += rows.fieldCurrency(field);
    }
    return sum;
}
} // namespace

void startUndo(const QString &source)
{
    if (open)
        abandonUndo();
    ImpFileName = source;
    DelRecs.clear();
    NoDelRecs.clear();
    try {
        TranDb.beginTrans();
        open = true;
    } catch (const dao::DaoError &error) {
        failed(error);
    }
}

void DelMatchTran(const QString &id, int date, const QString &type, double amount,
                  const QString &memo)
{
    if (!open)
        return;
    const std::optional<Currency> wanted = amountOf(amount);
    try {
        // The rows of the record's portfolio, day and type, in index order.
        dao::Recordset rows = TranDb.openSnapshot(
            QStringLiteral("SELECT _rowid_ AS [Row], Equities, [Fixed Income], [Cash Equivalents], "
                           "Cash, Memo FROM Portf WHERE [PF ID] = ? AND [Tran Date] = ? AND "
                           "[Tran Type] = ? ORDER BY [PF ID], [Tran Date], [Tran Type], _rowid_"),
            {id.trimmed(), dao::Value::fromDay(date), type});
        if (rows.eof())
            return;
        for (; !rows.eof(); rows.moveNext()) {
            const Currency sum = amountOfRow(rows);
            if (wanted && sum == *wanted && memoMatches(rows, memo)) {
                TranDb.execute(QStringLiteral("DELETE FROM Portf WHERE _rowid_ = ?"),
                               {rows.field(0)});
                DelRecs.push_back({id.trimmed(), date, type, sum, memo});
                return;
            }
        }
        // An amount no row can hold matches nothing and cannot be listed either.
        if (wanted)
            NoDelRecs.push_back({id.trimmed(), date, type, *wanted, memo});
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
        TranDb.commitTrans();
        open = false;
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
    if (open && TranDb.isOpen() && TranDb.transactionDepth() > 0) {
        try {
            TranDb.rollback();
        } catch (const dao::DaoError &) {
            // Closing the database rolls an open transaction back as well.
        }
    }
    open = false;
    DelRecs.clear();
    NoDelRecs.clear();
}

bool undoOpen()
{
    return open;
}

} // namespace ImportUndo
