// The rows of the single-portfolio transaction grid as data: one record per row with its bookmark,
// the cell texts made from it when they are shown, the grid orders, the type colours and the
// Balance net change. No widgets: the window shows these rows through its grid.
#pragma once

#include "platform/currency.h"
#include "platform/dao/dao.h"

#include <QString>
#include <functional>
#include <vector>

namespace Transactions {

// One stored record of the grid.
struct TranRow
{
    dao::Bookmark bookmark; // the record in the load's work recordset
    int day = 0;
    QString type; // the Tran Type letter as stored
    // Summed wide: a record stored with amounts that add up past the range of amounts is shown,
    // its cell reading "N/A".
    CurrencySum amount;    // the four asset amounts, Null counting 0
    CurrencySum tax;       // the four tax amounts, Null counting 0
    CurrencySum netChange; // Balance rows, when the net change is shown
    QString memo;          // trimmed
};

// The ORDER BY text of a grid order code: 1 type A-Z, -1 type Z-A (newest first within a type),
// -2 newest first, 2 oldest first (type A-Z within a date). Any other code counts as -2.
QString gridOrderText(int gridOrder);
// The next code when the order option is double-clicked: 1 <-> -1, -2 <-> 2.
inline int reversedOrder(int gridOrder)
{
    return -gridOrder;
}

// RGB text colour of a type: red for "W", blue for "D", black for anything else (exact letter).
unsigned TypeColor(const QString &type);

// Reads every record of rs from its first one into rows. progress(k) is called after record k
// (counting from 1); it may let events run.
void readRows(dao::Recordset &rs, std::vector<TranRow> &rows,
              const std::function<void(qint64)> &progress = {});

// The row whose text in column col (the amount, the net change or the tax) is the widest: the
// largest amount by size, a negative one before a positive one of the same size (its sign takes
// room); -1 when no row shows a number there.
qsizetype widestAmountRow(const std::vector<TranRow> &rows, int col, int cols);

// Text of one cell of a record's row in a grid of `cols` columns (5, or 6 with the net change):
// type name, date in DateFmt, amount, net change (Balance rows), unrealized tax (Balance rows),
// memo. datePattern is the Qt pattern of DateFmt.
QString cellText(const TranRow &row, int col, int cols, const QString &datePattern);

// The net change of a Balance: how much the value changed since the previous Balance, net of the
// deposits and withdrawals since. The portfolio's rows up to the Balance's date, newest first and
// Balances first within a date: the first row is the Balance's own, each later Deposit is taken
// off, each Withdrawal added, and the next Balance taken off ends it.
// GetDif runs one query for one Balance; amount is the Balance's amount as the grid shows it.
CurrencySum GetDif(dao::Database &db, const QString &pfId, int balanceDay, CurrencySum amount);

// The same for every Balance of a portfolio from one ordered pass over its rows.
class NetChanges
{
public:
    // Reads the rows of pfId once.
    void build(dao::Database &db, const QString &pfId);
    // The net change of a Balance on day whose shown amount is amount.
    CurrencySum of(int day, CurrencySum amount) const;

private:
    // Per date (newest first): what the rows after that date's first row take off or add.
    struct DateStep
    {
        int day;
        CurrencySum afterFirst;
    };
    std::vector<DateStep> m_steps;
};

} // namespace Transactions
