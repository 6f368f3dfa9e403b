// The extended report's Balance on an exact date. The composite run looks it up too, so it sits
// with the engines, below the reports.
#pragma once

namespace ExtendNoLnk {

// BalTot and BalTotAT of the Balance record of portfolio SelPfIDs[pfIdx] dated exactly `date`
// (the first one when there are several); PfNotFound, with both values 0, when there is none or
// the query fails. No earlier or later Balance takes its place. The values are summed wide: the
// caller checks those it keeps against the range of amounts.
void BalOnDate(int date, int pfIdx);

} // namespace ExtendNoLnk
