// The rows of the single-portfolio transaction grid, their cell texts and the Balance net change.
#include "transactions/tranrows.h"

#include "common/assetsum.h"
#include "common/regional.h"
#include "db/recordhelpers.h"
#include "platform/daynum.h"
#include "transactions/cellformat.h"

#include <algorithm>

namespace Transactions {

namespace {

// Portf fields by position.
constexpr int FldDate = 1;
constexpr int FldType = 2;
constexpr int FldAmounts = 3;
constexpr int FldTaxes = 11;
constexpr int FldMemo = 15;

// The rows of a portfolio up to a date (or all), newest first, Balances first within a date;
// equal rows the last stored first, so the pass and the single query agree: of two Balances on
// one date the later one shows the difference to the earlier.
const QString NetChangeColumns = QStringLiteral(
    "SELECT [Tran Date], [Tran Type], Equities, [Fixed Income], [Cash Equivalents], Cash "
    "FROM Portf WHERE [PF ID] = ?");
const QString NetChangeOrder =
    QStringLiteral(" ORDER BY [Tran Date] DESC, [Tran Type] ASC, _rowid_ DESC");

// What a row after the Balance's own does to the net change; true when it ends the walk.
bool stepOf(const dao::Recordset &rs, CurrencySum &delta)
{
    const QString type = rs.fieldText(1);
    const CurrencySum amount = Common::SumAssetFlds(2, rs);
    if (type == u"B") {
        delta = -amount;
        return true;
    }
    if (type == u"D")
        delta = -amount;
    else if (type == u"W")
        delta = amount;
    else
        delta = CurrencySum();
    return false;
}

} // namespace

QString gridOrderText(int gridOrder)
{
    switch (gridOrder) {
    case 1:
        return QStringLiteral("[Tran Type] ASC,[Tran Date] DESC");
    case -1:
        return QStringLiteral("[Tran Type] DESC,[Tran Date] DESC");
    case 2:
        return QStringLiteral("[Tran Date] ASC,[Tran Type] ASC");
    default:
        return QStringLiteral("[Tran Date] DESC,[Tran Type] ASC");
    }
}

unsigned TypeColor(const QString &type)
{
    if (type == u"W")
        return 0xFF0000;
    if (type == u"D")
        return 0x0000FF;
    return 0;
}

void readRows(dao::Recordset &rs, std::vector<TranRow> &rows,
              const std::function<void(qint64)> &progress)
{
    rows.clear();
    if (rs.bof() && rs.eof())
        return;
    rows.reserve(size_t(rs.recordCount()));
    qint64 k = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        TranRow row;
        row.bookmark = rs.bookmark();
        row.day = rs.fieldDay(FldDate);
        row.type = rs.fieldText(FldType);
        row.amount = Common::SumAssetFlds(FldAmounts, rs);
        row.tax = Common::SumAssetFlds(FldTaxes, rs);
        row.memo = rs.fieldText(FldMemo).trimmed();
        rows.push_back(std::move(row));
        if (progress)
            progress(++k);
    }
}

qsizetype widestAmountRow(const std::vector<TranRow> &rows, int col, int cols)
{
    qsizetype widest = -1;
    CurrencySum widestSize;
    bool widestNegative = false;
    for (size_t k = 0; k < rows.size(); ++k) {
        const TranRow &row = rows[k];
        const bool balance = row.type == u"B";
        CurrencySum value;
        if (col == 2)
            value = row.amount;
        else if (balance && col == cols - 2)
            value = row.tax;
        else if (balance && col == 3 && cols == 6)
            value = row.netChange;
        else
            continue;
        if (!value.inRange())
            continue; // shown as "N/A"
        const bool negative = value < CurrencySum();
        const CurrencySum size = negative ? -value : value;
        if (widest < 0 || size > widestSize ||
            (size == widestSize && negative && !widestNegative)) {
            widest = qsizetype(k);
            widestSize = size;
            widestNegative = negative;
        }
    }
    return widest;
}

QString cellText(const TranRow &row, int col, int cols, const QString &datePattern)
{
    const bool balance = row.type == u"B";
    if (col == 0)
        return MODULE1::TranTypeName(row.type);
    if (col == 1)
        return DayNum::toDate(row.day).toString(datePattern);
    if (col == 2)
        return formatCell(row.amount, amountFormat());
    if (col == cols - 1)
        return row.memo;
    if (col == cols - 2)
        return balance ? formatCell(row.tax, taxFormat()) : QString();
    if (col == 3 && cols == 6)
        return balance ? formatCell(row.netChange, netChangeFormat()) : QString();
    return QString();
}

CurrencySum GetDif(dao::Database &db, const QString &pfId, int balanceDay, CurrencySum amount)
{
    dao::Recordset rs =
        db.openSnapshot(NetChangeColumns + QStringLiteral(" AND [Tran Date] <= ?") + NetChangeOrder,
                        {dao::Value(pfId), dao::Value::fromDay(balanceDay)});
    CurrencySum result = amount;
    if (rs.bof() && rs.eof())
        return result;
    rs.moveFirst();
    for (rs.moveNext(); !rs.eof(); rs.moveNext()) {
        CurrencySum delta;
        const bool last = stepOf(rs, delta);
        result += delta;
        if (last)
            break;
    }
    return result;
}

void NetChanges::build(dao::Database &db, const QString &pfId)
{
    m_steps.clear();
    dao::Recordset rs = db.openSnapshot(NetChangeColumns + NetChangeOrder, {dao::Value(pfId)});
    // Walked from the oldest row: `walk` is what the rows from here on take off or add up to and
    // including the next Balance; the first row of each date starts that date's walk after it.
    if (!(rs.bof() && rs.eof())) {
        std::vector<int> days;
        std::vector<CurrencySum> deltas;
        std::vector<char> ends;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            CurrencySum delta;
            ends.push_back(stepOf(rs, delta) ? 1 : 0);
            deltas.push_back(delta);
            days.push_back(rs.fieldDay(0));
        }
        CurrencySum walk; // from row i + 1 on
        std::vector<CurrencySum> after(days.size());
        for (size_t i = days.size(); i-- > 0;) {
            after[i] = walk;
            walk = deltas[i] + (ends[i] ? CurrencySum() : walk);
        }
        for (size_t i = 0; i < days.size(); ++i)
            if (i == 0 || days[i] != days[i - 1])
                m_steps.push_back({days[i], after[i]});
    }
}

CurrencySum NetChanges::of(int day, CurrencySum amount) const
{
    // The first date on or before day, the dates running newest first.
    const auto it = std::lower_bound(m_steps.begin(), m_steps.end(), day,
                                     [](const DateStep &s, int d) { return s.day > d; });
    return it == m_steps.end() ? amount : amount + it->afterFirst;
}

} // namespace Transactions
