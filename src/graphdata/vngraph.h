// The graph series engine: cumulative return series of one portfolio and of a composite at
// Balance dates, computed through the rate-of-return engine's cash-flow table and solver.
#pragma once

#include "graphdata/handover.h"

#include <QString>
#include <optional>

namespace VNGraph {

// Switches every later series between annualized (on) and total (off) values.
void SetGrfAnn(bool flag);

// The stored value of a return r (a fraction) over `days` days: r × 100, or annualized with
// CmpdDays. Nothing when it cannot be valued (no days to annualize over, a negative growth).
std::optional<double> storedValue(double r, int days);

// The series of portfolio CurPfID over FDt..LDt into row s of dates/pcts: point 0 its first
// non-zero Balance of the range (value 0), then one point per later Balance of the range, each
// the return from the starting Balance to that Balance. A point the solver cannot value is left
// out. `count` receives the last point's number when the run reaches the end of the range. The
// caller sizes the rows for every Balance of the range and sets NumSelPf, CmpdDays and the
// engine's arrays (DimRptArrays, DimRunArrays). `noReturn`, when given, receives the points the
// report has no return for, which the graph takes at a rate of 0 (GraphRequest::SerNoReturn).
void GrfSingle(int s, int FDt, int LDt, int &count, GrfDateRows &dates, GrfPctRows &pcts, bool tax,
               bool fee, const QString &method, bool idxInv, bool hasCmpEntry, bool feeExcl,
               std::vector<int> *noReturn = nullptr);

// The composite of `members` (positions 1..n, "cmp" passed over) at the dates of row 0 of
// subDt, columns 0..m: column k receives the aggregate return from date 0 to date k in row 0 of
// subPct. Columns the solver cannot value are left out (the dates move up with the values); a
// member whose records cannot be read ends the series there. Both arrays end cut to the columns
// kept. The caller sets RptBegDte, RptEndDte and CmpdDays.
void GrfComposGroup(int m, const GrfIdList &members, const GrfIdList &idxList, GrfDateRows &subDt,
                    GrfPctRows &subPct, const QString &wgt, bool tax, bool fee, bool idxInv,
                    bool feeExcl);

} // namespace VNGraph
