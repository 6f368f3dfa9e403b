// The composite graph data of a report window, from each member's Balance dates read once.
#include "reports/rptgraphdata.h"

#include "engine/state.h"
#include "entry/state.h"
#include "graphdata/gather.h"
#include "graphdata/vngraph.h"

namespace RptGraphData {

Composite GrfSelPfs(const GrfIdList &goodIds, int begDte, int endDte, const Options &opt,
                    bool annual)
{
    Composite c;
    c.annual = annual;
    RptBegDte = begDte;
    RptEndDte = endDte;
    // Members: those with at least two Balance records in the span, each read once.
    c.members.assign(1, QString());
    std::vector<std::vector<int>> dates(1);
    for (int s = 1; s <= GraphRequest::upper(goodIds); ++s) {
        if (goodIds[size_t(s)] == CmpEntry)
            continue;
        std::vector<int> d = GraphSeries::SQLCmp(s, goodIds);
        if (d.size() < 2)
            continue;
        c.members.push_back(goodIds[size_t(s)]);
        dates.push_back(std::move(d));
    }
    SelPfIDs = c.members;
    NumSelPf = GraphRequest::upper(c.members);

    const std::vector<int> bounds = GraphSeries::composDates(c.members, dates);
    const int n = int(bounds.size());
    c.dates.assign(2, std::vector<int>(size_t(n) + 1));
    c.pcts.assign(2, std::vector<double>(size_t(n) + 1));
    if (n == 0)
        return c;
    c.ok = true;
    for (int v = 0; v < n; ++v)
        c.dates[0][size_t(v)] = bounds[size_t(v)];
    if (n == 1) {
        // One date: the composite's start only.
        c.dates[0].resize(1);
        c.pcts[0].assign(1, 0);
        return c;
    }
    VNGraph::SetGrfAnn(annual);
    VNGraph::GrfComposGroup(n - 1, c.members, GrfIdList(1), c.dates, c.pcts, opt.wgt, opt.tax,
                            opt.fee, opt.idxInv, opt.newFee);
    return c;
}

} // namespace RptGraphData
