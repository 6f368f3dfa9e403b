// The aggregate composite of a rate-of-return report: members, sub-periods, the composite's
// Modified Dietz return, the dispersion of the members' returns and the composite flow listing.
#pragma once

#include "platform/currency.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace VNROI {

// The composite run of the request; the rate-of-return run hands it a request with CompFlg set.
// Each selected portfolio that is in no sub-period of the composite is noted in LeftOutPfs with
// what it lacked (noteCompositeLeftOut).
void ComposGroup();
void composeGroup();
// After a composite run: every selected portfolio of which no sub-period was computed, with its
// reason (missedReason), in selection order. Nothing where the run became one of single
// portfolios (they noted their own) or was cancelled.
void noteCompositeLeftOut();
// Chooses the members and the span; a selection left with one usable member becomes a report of
// single portfolios (CompFlg cleared), made by `singlePortfolios` (this run's NonComposGroup when
// none is given). `recordsRead(i)`, when given, is called while TranRecs holds member i's records
// as GetActiveSpan left them (the member's span was found from them); it may take them.
void ComposMembers(void (*singlePortfolios)() = nullptr, void (*recordsRead)(int) = nullptr);
// The second and later sub-periods of a periodic composite.
void ComposPeriods();
// Portfolio i is left out of the composite (CmpExcluded); how many of the selection are.
bool cmpExcluded(int i);
int countCmpExcluded();
// TranRecs := member i's records, standing on the first (CurPfID set); read from the database
// once while a run keeps them (KeptRecordsScope).
void loadMember(int i);
// PerBegDte..PerEndDte := the report period that starts on `start`, ending on the Ending Date at
// the latest; false when it does not move on from `start` (a loop over it would not end).
bool nextSubPeriod(int start);
// One composite sub-period, PerBegDte to PerEndDte: every member's values and return, the merged
// cash-flow table and the composite return.
void FewLoop();
// Asset weights of every selected portfolio for the sub-period PerBegDte..PerEndDte.
void CalcFlow();

// The composite row of the sub-period: members added up, then the return and its lines.
void RoiComposite();
void TWComposite();
// The aggregate Modified Dietz return of row 0 from the sorted, merged cash-flow table.
void DietzAggregate();
// The flows of the cash-flow table (entries 1..FlowCnt) for the pass that TaxCalc and FeeCalc
// choose, weighted over WgtBegDte..WgtEndDte (`days` days). An entry dated WgtBegDte is the
// members' merged beginning value, never a flow; any other entry, also a member joining inside
// the period, is money put in on its date.
struct DietzFlowSums
{
    CurrencySum net; // F: every flow of the pass
    CurrencySum
        weighted; // W: each flow times its day weight, rounded to currency before it is added
    bool inRange = true; // false where a weight is not finite: the pass has no return
};
DietzFlowSums dietzFlowSums(int days);
// (E - B - F) / (B + W), both taken wide; none when the capital B + W is not positive or the
// ratio not finite.
std::optional<double> dietzReturn(CurrencySum beg, CurrencySum end, const DietzFlowSums &flows);
// Prints the composite heading for the member list.
void ComposHeading(const QString &list);

// The asset-weighted dispersion of the members' returns around the composite's, into DispVal.
using ReturnRows = std::array<std::vector<double>, 3>;
// Before [0] and after [1] tax.
using AssetWeights = std::array<std::vector<std::vector<CurrencySum>>, 2>;
// A weight that cannot be formed (a flow past the range of amounts, a factor that is not finite):
// past the range whatever is added to it, so the period's dispersion reads "N/A".
inline constexpr CurrencySum WeightPastRange = CurrencySum::fromRaw(CurrencySum::Raw(1) << 100);
void CalcDispersion(const ReturnRows &perDaz, const ReturnRows &annDaz, const AssetWeights &wgt);
// Prints the composite detail flow list in date order.
void CmpFlowDetail();
void SortCmpFlows();

} // namespace VNROI
