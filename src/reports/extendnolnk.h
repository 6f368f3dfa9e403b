// ExtendNoLnk: the extended report's module; here its look-up of a Balance on an exact date.
#pragma once

namespace ExtendNoLnk {

// BalTot and BalTotAT of the Balance record of portfolio SelPfIDs[pfIdx] dated exactly `date`
// (the first one when there are several); PfNotFound, with both values 0, when there is none or
// the query fails. No earlier or later Balance takes its place.
void BalOnDate(int date, int pfIdx);

} // namespace ExtendNoLnk
