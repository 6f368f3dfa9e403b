// Builds one period's cash-flow table and solver inputs for the engine tests.
#pragma once

#include "engine/flows.h"
#include "engine/state.h"
#include "entry/state.h"
#include "support/allstate.h"

#include <QString>
#include <QStringList>

#include <cmath>

namespace EngineFixture {

// Resets every shared state and sets up a table for one portfolio. `flows` lists entries as
// "day:amount[:tax[:fee]]" separated by ";", days counted from begDte.
inline void setUpPeriod(double begVal, double endVal, int begDte, int endDte, const QString &flows,
                        double cmpdDays = 365.25, bool taxCalc = false, bool feeCalc = false)
{
    resetAllState();
    NumSelPf = 1;
    CmpdDays = cmpdDays;
    VNCOM::DimRptArrays();
    PerBegDte = begDte;
    PerEndDte = endDte;
    FlowCnt = 1;
    FlowFirst = 1;
    FlowDte[1] = begDte;
    FlowAmt[1] = Currency::fromDouble(begVal);
    for (const QString &entry : flows.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = entry.split(QLatin1Char(':'));
        RecDte = begDte + f.value(0).toInt();
        TranAmt = Currency::fromDecimalString(f.value(1, QStringLiteral("0")));
        TranTaxAmt = Currency::fromDecimalString(f.value(2, QStringLiteral("0")));
        TranFeeAmt = Currency::fromDecimalString(f.value(3, QStringLiteral("0")));
        VNROI::AddCashFlow();
    }
    VNROI::AddFlowEndMark();
    IrrBegVal = begVal;
    IrrEndVal = endVal;
    TaxCalc = taxCalc;
    FeeCalc = feeCalc;
}

// How far the solver's result misses the money-weighted equation at the period growth
// G = 1 + IrrTot over the period's n days: beginning value = ending value / G - sum of flow /
// G^(t / n), a flow t days in being the amount of the pass (plus its tax on the after-tax pass,
// plus its fee net of fees). A gain (the ending value at least the money put in) leaves the flows
// of the first day out of the equation; a loss counts them. Returns the difference relative to
// the sum of the terms' sizes (0: exactly solved), or -1 when the solver gave no finite return
// with a positive growth.
inline double relativeResidual()
{
    if (!std::isfinite(IrrTot) || IrrTot >= 999999 || IrrTot <= -1)
        return -1;
    const auto flowOf = [](int i) {
        CurrencySum flow = FlowAmt[i];
        if (TaxCalc)
            flow += FlowTax[i];
        if (FeeCalc)
            flow += FlowFee[i];
        return flow.toDouble();
    };
    double invested = IrrBegVal;
    for (int i = FlowFirst + 1; i <= FlowCnt - 1; ++i)
        invested += flowOf(i);
    const bool gain = invested <= IrrEndVal;
    const double n = PerEndDte - PerBegDte;
    const double logG = std::log1p(IrrTot);
    double pv = IrrEndVal * std::exp(-logG);
    double size = std::fabs(IrrEndVal) + std::fabs(IrrBegVal);
    for (int i = FlowFirst + 1; i <= FlowCnt - 1; ++i) {
        const double t = FlowDte[i] - PerBegDte;
        if (gain && t < 1)
            continue;
        const double term = flowOf(i) * std::exp(-logG * t / n);
        pv -= term;
        size += std::fabs(term);
    }
    return std::fabs(pv - IrrBegVal) / size;
}

} // namespace EngineFixture
