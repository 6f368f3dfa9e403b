// Set-up of the run arrays and the cash-flow table: allocation, appends, growth, sort and merge.
#pragma once

namespace VNCOM {
// Report arrays for NumSelPf and a fresh cash-flow table; first step of every engine run.
void DimRptArrays();
// Raises the cash-flow table's upper bound by 100, keeping its entries.
void GrowFlowArrays();
// Sorts entries 1..FlowCnt by date and merges entries of one date into one (exact sums).
// False when a date's merged amounts left the range of amounts (its entry then holds the part
// that fitted); the caller's row has no value for the period.
bool SortFlows();
// Placeholders some callers keep in their sequence; they do nothing.
void NullProc1(int);
void NullProc4(int);
} // namespace VNCOM

namespace VNROI {
// Run arrays for NumSelPf, NumIdx and PerCnt; the composite detail flow list in detail reports.
// The asset weights (CmpAssetWgt) only with a composite (CompFlg), for period 1 alone, the
// benchmark arrays (IdxInvVal, IdxDrawFlag) only with benchmarks (NumIdx > 0); else they are left
// empty.
void DimRunArrays();
// The composite's asset weights of every portfolio for periods 0..`periods` (empty without
// CompFlg): a run whose composite passes weigh period 1 only needs 1, one that weighs every
// period of its span (the cumulative composite) PerCnt.
void sizeAssetWeights(int periods);
// Appends RecDte/TranAmt/TranTaxAmt/TranFeeAmt (and to the composite detail list when it is kept).
void AddCashFlow();
// Appends the period's end mark, dated the day after PerEndDte.
void AddFlowEndMark();
void GrowCmpFlowList();
// Frees what a finished rate-of-return run no longer needs; the rest stays for the caller.
void ReleaseRunArrays();
} // namespace VNROI
