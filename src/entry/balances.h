// The Balance test of the report entry window: whether a portfolio can yield a return or a graph.
#pragma once

#include <QString>

namespace Entry {

// True when portfolio PF has fewer than two Balance records, or when every Balance record before
// its latest has a zero sum of the four asset amounts (no period with a beginning value). Leaves
// BalRs holding the portfolio's Balance records in date order. Database failures pass to the
// caller.
bool BalSkip(const QString &PF);

// What a window whose portfolio list BalSkip left empty says: "No Portfolio has 2 or more Balance
// records.", then the rule itself, which also refuses a portfolio of two Balances whose earlier
// one is zero.
QString noBalancesText();

} // namespace Entry
