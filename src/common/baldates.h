// The balance-date array of a portfolio selection, its period-end rows, and the year-end choices
// of the Multi-Year date lists.
#pragma once

#include "platform/currency.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace dao {
class Recordset;
}

namespace Common {

// One row of a balance-date array: a Balance date and the exact total balance of the selection
// on it, summed wide so that no amount is lost. The date lists test the exact total: a total
// under one unit (a portfolio opened with 0.01) is a positive Balance, not a zero one.
struct BalDtRow
{
    int date = 0;
    CurrencySum total;
    bool operator==(const BalDtRow &) const = default;
};
// Rows in ascending date order, one per distinct date. The single row (0, 0) means no date.
using BalDtArray = std::vector<BalDtRow>;

// The four asset amounts of every row of the current row's date added exactly, however far they
// pass the range of amounts (Null counts 0); leaves the recordset on the last row of that date. A
// row without a date gives 0 and stays put. The recordset holds Portf rows ordered by Tran Date.
CurrencySum BalDtTotal(dao::Recordset &rs);
CurrencySum BalDtTotal(); // on BalRs

// array := one row per distinct date of BalRs (Balance rows of the selection ordered by date),
// leaving out the dates before the first non-zero total; the single row (0, 0) when there is
// none. OpCancelled := false. A failing read ends the array where it stands.
void MakeBalDtArray(BalDtArray &array);
void MakeBalDtArray(BalDtArray &array, dao::Recordset &rs);

// target := the rows of source whose date ends a month ("M"), a quarter ("Q") or a year ("Y");
// upper-case kinds only. A leading row dated 0 is passed over. None: OpCancelled := true and the
// target is the single row (0, 0).
void PerEndDtArray(const BalDtArray &source, BalDtArray &target, const QString &kind);

// The Multi-Year date lists built from an array and the current choices (dates read from the two
// lists' texts; nothing when a text is no date): year ends only, the begin list before the end
// choice, the end list after the begin choice. The selections are indexes into the lists, -1 for
// none; both lists are empty when no year end lies before the end choice.
struct YearEndLists
{
    QList<int> begDates;
    QList<int> endDates;
    int begSelected = -1;
    int endSelected = -1;
};
YearEndLists yearEndLists(const BalDtArray &array, std::optional<int> begChoice,
                          std::optional<int> endChoice);

} // namespace Common
