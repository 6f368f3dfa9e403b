// The report request over the monthly benchmark database (monthlydb.h), as the report entry
// leaves it when a run starts: for the benchmarks and the program side of the whole-program
// comparison (monthlyrun.cpp).
#pragma once

#include "monthlyrows.h"
#include "support/requestfixture.h"

namespace MonthlyDb {

// The request of a report over the database of `portfolios` x `years` from its first month end
// to its last, every portfolio selected: `perFreq` 0 single period, 1 monthly, 3 yearly; with
// `tax` before and after tax; `rollMonths` above 0 for the rolling run's windows; with
// `composite` the composite of the portfolios beside their own rows.
inline void setReportRequest(int portfolios, int years, int perFreq, bool tax, int rollMonths = 0,
                             bool composite = false)
{
    RequestFixture::resetRunState();
    RequestFixture::RorRequest r;
    for (int p = 0; p < portfolios; ++p)
        r.ids.append(pfId(p));
    r.beg = FirstMonthEnd;
    r.end = lastMonthEnd(years);
    r.perFreq = perFreq;
    r.tax = tax;
    r.rollMonths = rollMonths;
    r.comp = composite;
    r.selPfKey = QStringLiteral("AllPF");
    RequestFixture::setRorRequest(r);
}

} // namespace MonthlyDb
