// Series gathering of a return graph: the caption, the balance pre-check, linking of handed
// period returns, the composite series and every portfolio's series over the range shown.
#pragma once

#include "graphdata/handover.h"

#include <QString>
#include <vector>

namespace GraphSeries {

// The Balance dates of member m of `members` dated RptBegDte..RptEndDte, in date order; empty
// when they cannot be read.
std::vector<int> SQLCmp(int m, const GrfIdList &members);
// The 3-character entries of `lst` (every 4 characters) sorted without regard to letter case,
// equal entries in their order, each followed by one blank.
QString SortList(const QString &lst);
// The sorted, blank-separated members of `actPf` whose span (firstDte[i]..lastDte[i], kept by
// member position; 0 for none) contains listDt.
QString ActivePfList(int listDt, const GrfIdList &actPf, const std::vector<int> &firstDte,
                     const std::vector<int> &lastDte);
// The dates on which every member active on the date has a Balance: the composite's dates.
std::vector<int> composBoundaries(const GrfIdList &members, int fDt, int lDt);
// The same from each member's Balance dates already read (dates[m] for member m, in date order).
std::vector<int> composDates(const GrfIdList &members, const std::vector<std::vector<int>> &dates);

// The caption of a return graph of `kind` ("DAZ", "GraphRet", "GraphRollRet") over fDt..lDt.
QString graphCaption(const GraphRequest &g, bool rolling, int fDt, int lDt);

// Fills g.SerDt/SerPct/SerCnt for fDt..lDt, sets the caption and RetLegend. `kind` is the
// window's kind, taken when it loaded. OpCancelled is left set when a portfolio had no data.
void GetGraphRetROI(GraphRequest &g, const QString &kind, int &fDt, int &lDt);
void GetGrfData(GraphRequest &g, const QString &kind, int fDt, int lDt);

// Keeps in GrfPfList (and CmpPfList) only the portfolios that can be valued at both ends of
// fDt..lDt and tells the user which it left out.
void PreCheck(GraphRequest &g, int fDt, int lDt);
// The text of PreCheck's message for the IDs left out.
QString preCheckText(const std::vector<QString> &leftOut);
// Handed period returns linked into cumulative returns from fDt over fDt..lDt.
void LnkPF(GraphRequest &g, int fDt, int lDt);
void LnkIdx(GraphRequest &g, int fDt, int lDt);

void ComposGrfRte(GraphRequest &g, int fDt, int lDt);
void ComposSubRte(GraphRequest &g, int fDt, int lDt, int &count);
void ComposRte(GraphRequest &g, int fDt, int lDt);

} // namespace GraphSeries
