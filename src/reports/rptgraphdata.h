// The composite graph data of a rate-of-return report window: the members with a Balance history
// in the report span, the dates the composite can be valued at and its return at each.
#pragma once

#include "graphdata/handover.h"

#include <QString>
#include <vector>

namespace RptGraphData {

struct Composite
{
    GrfIdList members;   // CmpMbrIDs: the members kept, positions 1..n
    GrfDateRows dates;   // CmpGrfDts: row 0 the composite's dates
    GrfPctRows pcts;     // CmpGrfPcts: row 0 its returns at those dates
    bool annual = false; // computed with annualised returns
    bool ok = false;     // at least one composite date was found
};

struct Options
{
    QString wgt;
    bool tax = false;
    bool fee = false;
    bool idxInv = false;
    bool newFee = false;
};

// GrfSelPfs over `goodIds` (positions 1..n; "cmp" skipped) for begDte..endDte. The list handed in
// is not changed. Sets RptBegDte/RptEndDte, SelPfIDs and NumSelPf to the span and kept members.
Composite GrfSelPfs(const GrfIdList &goodIds, int begDte, int endDte, const Options &opt,
                    bool annual);

} // namespace RptGraphData
