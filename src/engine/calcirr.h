// The money-weighted return solver: one period's internal rate of return from the cash-flow table.
#pragma once

class CurrencySum;

namespace Common {
// The beginning and ending values of the next solve (IrrBegVal, IrrEndVal), kept exact besides:
// the solver decides the periods whose terms cancel past a double's digits in exact amounts.
void setIrrBegVal(CurrencySum value);
void setIrrEndVal(CurrencySum value);
// Solves IrrBegVal/IrrEndVal/flows FlowFirst+1..FlowCnt-1 over PerBegDte..PerEndDte for the pass
// chosen by TaxCalc and FeeCalc. Writes IrrTot (period), IrrAnn (annualized), IrrDayRate, PerDays
// and the flags; the failure flag of the other pass (IrrFail or IrrFailAT) is left alone. A return
// that cannot be computed is NaN, one beyond range 999999.
void CalcIrr();
// Off: the searches compute every present value they come to, and the negative search halves
// without its shortcut (for tests, which compare the two).
void setRateShortcut(bool enabled);
// How many solves since the program started reached the loss side's equation in exact amounts
// (the last resort of losses whose terms cancel past a double's digits): for the benchmarks,
// which must show that their books reach it.
long long wideRootSearches();
// The solver's working values and the shortcut back to their start-up state (resetEngineState).
void resetSolverState();
} // namespace Common
