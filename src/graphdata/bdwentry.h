// The widget-free rules of the balance/deposit/withdrawal graph selection: which Balance dates
// its two date lists offer, the graph's date array, its span limit and the graph's caption.
#pragma once

#include "graphdata/handover.h"
#include "platform/currency.h"

#include <QString>
#include <vector>

namespace BdwEntry {

// The longest span in days between a graph's first and last date.
constexpr int MaxSpanDays = 32767;

// One Balance record of the portfolio: its date and the sum of its four asset amounts.
struct BalanceRow
{
    int date = 0;
    CurrencySum total;
};

// The dates a date list offers (index 0 the beginning list, 1 the ending list), from the
// portfolio's Balance records in date order. otherShown is the date the other list shows (0 when
// it shows none): the ending list keeps only dates after the beginning, the beginning list only
// dates before the ending and only Balances with a non-zero total. Equal neighbouring dates are
// listed once. When no record was left out, the beginning list drops its last date (more than
// one listed) and the ending list its first (more than two listed).
std::vector<int> listDates(const std::vector<BalanceRow> &rows, int index, int otherShown);

// The graph's date array, rows 0 to 2: row 0 holds the beginning date, the ending list's dates up
// to and including the chosen one (chosen = its index) and a closing 0; rows 1 and 2 are all 0.
GrfDateRows dateArray(int beginning, const std::vector<int> &endingList, int chosen);

// True when the span from beginning to ending is longer than the graph allows.
bool spanTooLong(int beginning, int ending);

// "Portfolio ABC graph date span exceeds limit of 32,767 days." with the ID blank-padded to three.
QString spanMessage(const QString &pfId);

// The graph window's caption: the ID blank-padded to three characters, " Activity ", the two
// dates in the regional format joined by " to ", then " - After Taxes" and " - Net of Fees".
QString graphCaption(const QString &pfId, int beginning, int ending, bool afterTax, bool netOfFees);

} // namespace BdwEntry
