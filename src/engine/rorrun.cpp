// The rate-of-return run: set-up, period layout, dispatch and the loop over single portfolios.
#include "engine/rorrun.h"

#include "app/state.h"
#include "db/commondb.h"
#include "db/mainformhost.h"
#include "db/state.h"
#include "engine/calcirr.h"
#include "engine/composite.h"
#include "engine/flows.h"
#include "engine/periods.h"
#include "engine/rolling.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/busy.h"
#include "report/state.h"
#include "report/vncom.h"

#include <algorithm>

namespace {

// What the run start clears of the engine's state before a report run.
void clearRunState(bool keepMonthEnds)
{
    IrrNegEnd = false;
    IrrFail = false;
    IrrFailAT = false;
    SkipPfBreak = false;
    LaterPeriod = 0;
    InComposite = false;
    NoData = false;
    TranAmtSum = Currency();
    TranTaxAmt = Currency();
    BalTot = Currency();
    AggFlowSum = Currency();
    BalTotAT = Currency();
    TranAmt = Currency();
    RecDte = 0;
    WgtBegDte = 0;
    WgtEndDte = 0;
    CmpSpanBeg = 0;
    CmpSpanEnd = 0;
    PerBegDte = RptBegDte;
    PerEndDte = RptEndDte;
    if (keepMonthEnds)
        MonEndFlag = true;
}

// Why a portfolio has no period to compute, where no check before names another reason.
const QString FewBalances =
    QStringLiteral("fewer than 2 Balance records, with one before the latest not zero");
const QString FewBalancesInDates = QStringLiteral(
    "fewer than 2 Balance records between the dates, with one before the latest not zero");

// Why BalSQL gave no Balances to measure for portfolio id: not in the database, or too few
// Balance records.
QString notFoundReason(const QString &id)
{
    try {
        const auto count = [&id](const QString &sql) {
            dao::Recordset rs = TranDb.openSnapshot(sql, {dao::Value(id)});
            return rs.eof() ? 0 : rs.field(0).toLongLong();
        };
        if (id.trimmed().isEmpty() ||
            count(QStringLiteral("SELECT COUNT(*) FROM [NameInfo] WHERE [NmeID] = ?")) == 0)
            return QStringLiteral("not found in this database");
        const qint64 balances = count(
            QStringLiteral("SELECT COUNT(*) FROM [Portf] WHERE [PF ID] = ? AND [Tran Type] = 'B'"));
        if (balances == 0)
            return QStringLiteral("no Balance records");
        if (balances == 1)
            return QStringLiteral("only one Balance record");
    } catch (const dao::DaoError &error) {
        return QStringLiteral("its records could not be read: ") + error.text();
    }
    return QStringLiteral("its records could not be read");
}

void stepGaugeIfShown()
{
    if (ActiveWindow && ActiveWindow->activeGauge1())
        Common::StepGauge();
}

} // namespace

namespace VNROI {

void RunDazReport()
{
    runExclusive([] {
        NonLinkReturn();
        ReleaseRunArrays();
    });
}

void runExclusive(void (*run)())
{
    if (RunActive)
        return;
    struct ActiveMark
    {
        ActiveMark() { RunActive = true; }
        ~ActiveMark() { RunActive = false; }
    } active;
    // The commands that could start another run stay disabled while this one lets events run.
    const BusyGuard busy;
    restartEventTimer();
    run();
}

bool runActive()
{
    return RunActive;
}

void NonLinkReturn()
{
    TaxCalc = false;
    FeeCalc = false;
    CalcPfCnt = 0;
    if (FuncMode == Mode::GrfPf) {
        PerFreq = 0;
        SelPfIDs = {QString(), CurPfID};
        NumSelPf = 1;
        CmpdDays = 365.25;
    }
    IrrAnn = 0;
    IrrTot = 0;
    PerCnt = 1;
    if (DazMethod == u"I")
        CmpAggregate = true;
    startRun();
    if (RollAvg || RollGrf) {
        TruneRte();
        return;
    }
    if (CompFlg) {
        ComposGroup();
        return;
    }
    NonComposGroup();
    if (FuncMode == Mode::DAZ)
        noteLeftOut();
}

void startRun()
{
    LeftOutPfs.clear();
    VNCOM::setRunStateReset(clearRunState);
    VNCOM::RptInit();
    layOutPeriods();
    VNCOM::DimRptArrays();
    DimRunArrays();
}

void NonComposGroup()
{
    NonComposGroup(PfPeriodLoop);
}

void NonComposGroup(void (*laterPeriods)(int i))
{
    GaugeInc = float(100.0 / (NumSelPf + 1) / 2);
    GaugeStep = GaugeInc;
    SpanDays = RptEndDte - RptBegDte;
    ChartEntryCnt = 0;
    const bool graph = FuncMode == Mode::GrfPf;
    LeftOutPfs.clear();
    for (int i = 1; i <= NumSelPf && i < int(SelPfIDs.size()); ++i) {
        const int computedBefore = PeriodsComputed;
        const size_t leftOutBefore = LeftOutPfs.size();
        try {
            if (computePortfolio(i, graph) && PerFreq != 0 && !OpCancelled)
                laterPeriods(i);
        } catch (const dao::DaoError &error) {
            // A portfolio whose records cannot be read ends where the reading failed; the next
            // portfolio follows.
            if (PeriodsComputed == computedBefore)
                leaveOut(i, QStringLiteral("its records could not be read: ") + error.text());
        }
        if (OpCancelled)
            return;
        // Past its first period's checks a portfolio can still find no period to compute.
        if (PeriodsComputed == computedBefore && LeftOutPfs.size() == leftOutBefore &&
            !CmpExcluded[i])
            leaveOut(i, FewBalancesInDates);
        PerBegDte = PfFirstDte[i];
    }
}

bool leaveOut(int i, const QString &reason)
{
    LeftOutPfs.push_back({SelPfIDs[i].trimmed(), reason});
    return false;
}

void noteLeftOut()
{
    // Every portfolio left out: the run's closing message names them (leftOutText).
    if (LeftOutPfs.empty() || LeftOutPfs.size() >= size_t(std::max(NumSelPf, 0)))
        return;
    VNCOM::PrtLine();
    VNCOM::putText(1, QStringLiteral("Not in this report (no return between the dates):"));
    VNCOM::PrtLine();
    for (const LeftOutPf &pf : LeftOutPfs) {
        // The reason wraps at the report's width, its later lines under its first.
        const int col = 3 + int(pf.id.size()) + 2;
        const int room = std::max(RptWidth - col + 1, 20);
        VNCOM::putText(3, pf.id);
        QString line;
        for (const QString &word : pf.reason.split(u' ', Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > room) {
                VNCOM::putText(col, line);
                VNCOM::PrtLine();
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        VNCOM::putText(col, line);
        VNCOM::PrtLine();
    }
}

QString leftOutText()
{
    QString text;
    for (const LeftOutPf &pf : LeftOutPfs)
        text += QStringLiteral("\n") + pf.id + QStringLiteral(": ") + pf.reason;
    return text;
}

bool computePortfolio(int i, bool graph)
{
    if (CmpExcluded[i])
        return false;
    CurPfID = paddedPfId(SelPfIDs[i]);
    VNCOM::BalSQL(SelPfIDs[i]);
    if (PfNotFound)
        return leaveOut(i, notFoundReason(SelPfIDs[i]));
    PfNames[i] = CurPfName;
    FlowFirst = 1;
    FlowCnt = 1;
    SkipPfBreak = false;
    EndBalDte[i] = 0;
    // BalRs holds this portfolio's Balances already: the look-up of Get1stLast is not repeated.
    VNCOM::clearOpeningBalance(i);
    VNCOM::openingBalance(i);
    if (!graph)
        stepGaugeIfShown();
    VNCOM::GetActiveSpan(i);
    narrowTranRs(RptBegDte, RptEndDte);
    if (TranRecs.rows.empty())
        return leaveOut(i, QStringLiteral("no records between the dates"));
    if (PfStopDte[i] != 0 && PfStopDte[i] < RptBegDte)
        return leaveOut(i, QStringLiteral("its last Balance record is before the Beginning Date"));
    if (PfFirstBal[i] == 0 || PfFirstBal[i] == EndBalDte[i])
        return leaveOut(i, FewBalances);
    if (PfFirstBal[i] > RptEndDte)
        return leaveOut(i, QStringLiteral("its first Balance record that is not zero is after "
                                          "the Ending Date"));
    if (PfStopDte[i] < RptBegDte)
        return leaveOut(i, FewBalances);
    PerBegDte = PfFirstDte[i];
    if (PerFreq != 0)
        VNCOM::NextPerEnd();
    else
        PerEndDte = std::min(RptEndDte, PfStopDte[i]);
    if (PerEndDte > RptEndDte)
        return leaveOut(i, QStringLiteral("no whole period between the dates"));
    if (!graph)
        Common::StepGauge();
    GetBegBal(i);
    if (BegVal[0][i].isZero() && PerBegDte >= RptEndDte)
        return leaveOut(i, FewBalancesInDates);
    if (BegVal[0][i].isZero() && EndBalDte[i] < PerBegDte)
        return leaveOut(i, QStringLiteral("no Balance record that is not zero between the dates "
                                          "to measure from"));
    BegBalDte[i] = PerBegDte;
    PfFirstDte[i] = PerBegDte;
    SavedBegBkmk[i] = BegBalBkmk[i];
    LaterPeriod = 0;
    PerIdx = 1;
    OneLoop(i);
    ++CalcPfCnt;
    if (CalcPfCnt < int(ExclPfIDs.size()))
        ExclPfIDs[CalcPfCnt] = SelPfIDs[i];
    return true;
}

void OneLoop(int i)
{
    PfInclStat[1][i] = 2;
    letEventsRunOnTimer();
    if (OpCancelled)
        return;
    if (PerEndDte > RptEndDte)
        PerEndDte = RptEndDte;
    if (PerEndDte > 0) {
        if (periodRoutines().getEndBal)
            periodRoutines().getEndBal(i);
        else
            GetEndBal(i);
    }
    if (OpCancelled)
        return;
    if (EndBalDte[i] == 0) {
        GrfHaveData = false;
        return;
    }
    WgtBegDte = PerBegDte;
    WgtEndDte = PerEndDte;
    if (PerBegDte == RecDte)
        return;
    GetBegBal(i);
    if (BegVal[0][i].isZero() || EndBalDte[i] < PerBegDte ||
        (PfInclStat[1][i] != 0 && PerFreq != 0))
        return;
    if (PerFreq == 0) {
        PerBegDte = BegBalDte[i];
        PerEndDte = EndBalDte[i];
    }
    if (PerEndDte == PerBegDte)
        return;
    FlowFirst = 1;
    FlowCnt = 1;
    Main(i);
    IrrNegEnd = false;
    if (ChartSlot > 0 && PerFreq == 0)
        SaveChartVals(i);
}

void PfPeriodLoop(int i)
{
    PerIdx = 1;
    // Each pass moves the period end on; the passes cannot outnumber the report's periods.
    for (int pass = 0; pass <= PerCnt + 1; ++pass) {
        TranAmtSum = Currency();
        if (PerEndDte >= PfStopDte[i] || PerEndDte >= RptEndDte)
            return;
        const int previousEnd = PerEndDte;
        PerBegDte = PerEndDte;
        VNCOM::NextPerEnd();
        if (PerEndDte <= previousEnd)
            return;
        LaterPeriod = 0;
        OneLoop(i);
        if (OpCancelled)
            return;
        if (EndBalDte[i] != 0) {
            if (PerBegDte != PfFirstDte[i] &&
                (!EndVal[0][i].isZero() || EndBalDte[i] == PerEndDte)) {
                PerBegDte = PfFirstDte[i];
                // The span from the portfolio's start is set up only for a report that computes
                // it: nothing else reads its beginning value before the next period sets its own.
                if (periodRoutines().spanFromStart) {
                    GetBegBal(i);
                    BegBalBkmk[i] = SavedBegBkmk[i];
                    FlowFirst = 1;
                    FlowCnt = 1;
                    periodRoutines().spanFromStart(i);
                    if (OpCancelled)
                        return;
                }
            }
            VNCOM::PrtLine();
        }
    }
}

void SaveChartVals(int i)
{
    if (!(FuncMode == Mode::DAZ || FuncMode == Mode::GraphRet) || RollAvg)
        return;
    ++ChartEntryCnt;
    const int n = ChartEntryCnt;
    const int s = ChartSlot;
    if (s < 0 || s > 5)
        return;
    if (int(ChartVals.size()) <= s)
        ChartVals.resize(6);
    if (int(ChartLbls.size()) <= s)
        ChartLbls.resize(6);
    if (int(ChartVals[s].size()) <= n)
        ChartVals[s].resize(n + 1);
    if (int(ChartLbls[s].size()) <= n)
        ChartLbls[s].resize(n + 1);
    ChartVals[s][n][0] = EndVal[0][i].toDouble();
    ChartVals[s][n][1] = EndVal[1][i].toDouble();
    ChartLbls[s][n] = SelPfIDs[i];
    if (EndBalDte[i] != RptEndDte)
        ChartSlotReq = false;
}

void FindFreeChtSlot()
{
    ChartSlot = 0;
    for (int s = 1; s <= 5; ++s) {
        if (!ChartSlotUsed[s]) {
            ChartSlot = s;
            return;
        }
    }
}

} // namespace VNROI
