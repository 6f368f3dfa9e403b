// VNCumNonLink: the cumulative report. Each period's return and beside it the return of the span
// from the portfolio's start to the period's end ("From Beginning Date", CumBeg) or from the
// period's start to the Ending Date ("To Ending Date", CumEnd), every span computed as one period
// from its two Balance records, never linked.
#pragma once

#include "platform/currency.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace VNCumNonLink {

// The run's own values (the per-portfolio flow, tax and fee totals are the engine's PfFlowSum,
// PfTaxSum and PfFeeSum [span index][portfolio]; the count of reported portfolios is CalcPfCnt).
// RptFirstDte/RptLastDte[p]: the first printed start and last printed end of row p.
extern std::vector<int> RptFirstDte;
extern std::vector<int> RptLastDte;
// The ID of each printed row ("cmp" for the composite row 0).
extern std::vector<QString> RowPfIDs;
// Modified Dietz sums of the computation under way [basis]: the span- and day-weighted flows that
// enter the composite's capital, and the net flow.
extern std::array<CurrencySum, 2> DietzCmpWgt;
extern std::array<CurrencySum, 2> DietzNetFlow;
// The composite's capital and gain sums [basis 0 before, 1 after tax, 2 spare].
extern std::array<CurrencySum, 3> DlyCmpCap;
extern std::array<double, 3> DlyCmpGain;

// Composite run. CumFlowWgt[t][p][k]: the capital of cumulative span k (portfolio p, 0 the
// composite), beside the engine's CmpAssetWgt of sub-period k, kept wide as those (a capital past
// the range of amounts turns that span's dispersion off); PerDateBal[k][p]: p's Balance
// dated exactly on the k-th period date (0: none); SlotEndStat[k][p]: p's ending status in the
// latest pass of period index k (preset from PerDateBal before the passes); SlotCmpEnd[k]: the
// composite's ending value formed by the latest pass of period index k, summed wide (the members'
// shares are of the exact value).
extern std::array<std::vector<std::vector<CurrencySum>>, 2> CumFlowWgt;
extern std::vector<std::vector<CurrencySum>> PerDateBal;
extern std::vector<std::vector<int>> SlotEndStat;
extern std::vector<CurrencySum> SlotCmpEnd;
// Members computed in the current pass; the missing-Balance question was handled in this run.
extern int CmpPassCnt;
extern bool CmpAskDone;

// The report of the request in the shared state; `ids` is read from SelPfIDs.
void RunCumReport(const QStringList &ids = {});
// Set-up, period table, the driver, and the hand-over to the report window and the graph.
void NonLinkReturn1();
void DimArrays();

// The single-portfolio report: each portfolio's first period and its later periods and spans.
void NonComposGroup();
void PfBegLoop(int pf);
void PfEndLoop(int pf);

// The composite report: members, period-date Balances and flow totals, then the passes
// (composeGroup); then each selected portfolio not in the composite is noted with its reason.
void ComposGroup();
void composeGroup();
// One pass over the members for PerBegDte..PerEndDte at period index PerIdx, row kind
// LaterPeriod: each member's return over its part of the span, then the composite's.
void FewLoop();
// The steps of the two modes, each a sub-period pass and a cumulative pass.
void CumBegLoop();
void CumEndLoop();
// Member flow totals: the capital of each sub-period (CmpAssetWgt) and of each cumulative span
// (CumFlowWgt), every selected portfolio and their sum.
void CalcFlow();
void CalcCumFlow();
// The composite row of the pass from its members, and its capital-weighted return and lines.
void RoiComposite();
void TWComposite();

// The Balance records that bound the current period or span of portfolio pf.
void GetBegBal(int pf);
void GetEndBal(int pf);
// The portfolio's share of the composite's capital and gain for basis b; a pass without a return
// adds nothing.
void SaveForComposite(int pf, int b);

// Result lines of row p (0 the composite).
void PrtPerResults(int p);
void PrtTotals(int p);
void Results(int p);
void PrtEnd(int p);
void PrtFees(int p);
void PrtTaxes(int p);
void PrtPctCmp(int p);

// Back to the start-up values (for tests and resetAllState).
void resetCumState();

} // namespace VNCumNonLink
