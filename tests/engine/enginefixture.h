// Builds one period's cash-flow table and solver inputs for the engine tests.
#pragma once

#include "engine/flows.h"
#include "engine/state.h"
#include "entry/state.h"
#include "support/allstate.h"

#include <QString>
#include <QStringList>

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

} // namespace EngineFixture
