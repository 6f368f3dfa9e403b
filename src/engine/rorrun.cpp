// The rate-of-return run: set-up, period layout, dispatch and the loop over single portfolios.
#include "engine/rorrun.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/commondb.h"
#include "db/mainformhost.h"
#include "db/state.h"
#include "engine/calcirr.h"
#include "engine/composite.h"
#include "engine/flows.h"
#include "engine/leftout.h"
#include "engine/periods.h"
#include "engine/rolling.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/busy.h"
#include "report/state.h"
#include "report/vncom.h"

#include <algorithm>
#include <utility>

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

// Why a portfolio has no period to compute: Balance records on fewer than two dates.
const QString FewBalances =
    QStringLiteral("fewer than 2 Balance records, with one before the latest not zero");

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
    if (CompFlg)
        ComposGroup();
    else
        NonComposGroup();
    if (FuncMode == Mode::DAZ && !OpCancelled)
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
        // Past its first period's checks a portfolio can still find no period to compute: each
        // period passed over noted what it lacked. A composite's member it left out has the
        // composite's reason.
        if (PeriodsComputed == computedBefore && LeftOutPfs.size() == leftOutBefore)
            leaveOut(i, missedReason(i));
        PerBegDte = PfFirstDte[i];
    }
}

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

QString reasonDate(int day)
{
    // A reason names the dates its check found: day 0 is a date never found.
    Q_ASSERT(day != 0);
    return Common::formatDay(day, DateFmt);
}

QString endText(int day)
{
    return day == RptEndDte ? QStringLiteral("the Ending Date ") + reasonDate(day)
                            : reasonDate(day);
}

// A single period that ends before the Ending Date ends on the portfolio's stop date, a Balance
// the search finds unless it is not after `start`: every Balance after it is zero.
QString noEndBalance(int start, int end)
{
    if (PerFreq != 0)
        return QStringLiteral("no Balance on the ") + periodWord() + QStringLiteral(" end ") +
               reasonDate(end);
    if (end == RptEndDte)
        return QStringLiteral("no Balance on ") + endText(end);
    return QStringLiteral("no Balance that is not zero after ") +
           (start == RptBegDte ? QStringLiteral("the Beginning Date ") : QString()) +
           reasonDate(start);
}

QString noStartBalance(int start, int end)
{
    if (PerFreq != 0)
        return QStringLiteral("no Balance that is not zero on the ") + periodWord() +
               QStringLiteral(" start ") + reasonDate(start);
    return QStringLiteral("no Balance that is not zero on or after ") + reasonDate(start) +
           QStringLiteral(" and before ") + endText(end);
}

QString nothingAfter(int start, int end)
{
    return QStringLiteral("no Balance after ") + reasonDate(start) +
           QStringLiteral(" and on or before ") + endText(end);
}

QString endsBeforeStart(int endBalance, int start)
{
    return QStringLiteral("its Balance on ") + reasonDate(endBalance) +
           QStringLiteral(" is before its Balance that is not zero on ") + reasonDate(start);
}

MissedPeriods &missed(int i)
{
    if (i < 0)
        i = 0;
    if (size_t(i) >= PfMissed.size())
        PfMissed.resize(size_t(i) + 1);
    return PfMissed[size_t(i)];
}

void missPeriod(int i, Lack lack, const QString &reason, int periodEnd)
{
    missed(i).passed.push_back({periodEnd, lack, reason});
}

QString periodWord()
{
    return RollAvg || RollGrf ? QStringLiteral("window") : QStringLiteral("period");
}

void missSubPeriod(int i, Lack lack)
{
    QString reason;
    if (lack == Lack::EndBalance) {
        reason = (PerFreq != 0 ? QStringLiteral("no Balance on the ") + periodWord() +
                                     QStringLiteral(" end ")
                  : WgtEndDte == RptEndDte ? QStringLiteral("no Balance on the Ending Date ")
                                           : QStringLiteral("no Balance on ")) +
                 reasonDate(WgtEndDte);
    } else if (PerFreq != 0) {
        reason = QStringLiteral("no Balance that is not zero on the ") + periodWord() +
                 QStringLiteral(" start ") + reasonDate(WgtBegDte);
    } else {
        reason = QStringLiteral("no Balance that is not zero on or after ") +
                 reasonDate(WgtBegDte) + QStringLiteral(" and before ") + endText(WgtEndDte);
    }
    missPeriod(i, lack, reason, WgtEndDte);
}

void missWhole(int i, const QString &reason)
{
    MissedPeriods &m = missed(i);
    if (m.excluded.isEmpty())
        m.excluded = reason;
}

void excludeMember(int i, const QString &reason)
{
    CmpExcluded[size_t(i)] = true;
    missWhole(i, reason);
}

void memberComputed(int i)
{
    if (CompOnly)
        missed(i).waiting = true;
    else
        missed(i).computed = true;
}

void compositePrinted()
{
    for (MissedPeriods &m : PfMissed) {
        m.computed = m.computed || m.waiting;
        m.waiting = false;
    }
}

namespace {

// Passes over, for the sub-period ending on WgtEndDte, every member computed since it began.
void passOverWaiting(Lack lack, const QString &reason)
{
    for (size_t i = 0; i < PfMissed.size(); ++i) {
        if (std::exchange(PfMissed[i].waiting, false))
            missPeriod(int(i), lack, reason, WgtEndDte);
    }
}

const QString OtherMemberWords = QStringLiteral("no other member of the composite with a return ");

} // namespace

void noComposite(const QString &reason)
{
    passOverWaiting(Lack::Other, reason);
}

void noOtherMember()
{
    passOverWaiting(Lack::OtherMember,
                    OtherMemberWords + (PerFreq != 0
                                            ? QStringLiteral("for the ") + periodWord() +
                                                  QStringLiteral(" ending ") + reasonDate(WgtEndDte)
                                            : QStringLiteral("between the dates")));
}

void noteMissed(const QString &period)
{
    for (int i = 1; i <= NumSelPf && i < int(SelPfIDs.size()); ++i) {
        if (!missed(i).computed)
            leaveOut(i, missedReason(i, period));
    }
}

namespace {

bool balanceLack(Lack lack)
{
    return lack == Lack::EndBalance || lack == Lack::StartBalance;
}

// Two periods passed over one after the other are told together: each lacked a Balance on its
// end or start, or each had no other member with a return, or each lacked the same thing.
bool toldTogether(const PassedOver &a, const PassedOver &b)
{
    if (balanceLack(a.lack) || balanceLack(b.lack))
        return balanceLack(a.lack) && balanceLack(b.lack);
    if (a.lack == Lack::OtherMember || b.lack == Lack::OtherMember)
        return a.lack == b.lack;
    return a.reason == b.reason;
}

// The words for the periods first..last (in the run's order), passed over one after the other
// for lacks told together: of their ends' dates only, so that they hold for every one of them.
QStringList runReasons(std::vector<PassedOver>::const_iterator first,
                       std::vector<PassedOver>::const_iterator last, const QString &period)
{
    QStringList parts;
    if (first->end == last->end || first->lack == Lack::Other) {
        // One period (noted once per lack), or one reason repeated in its own words.
        for (auto it = first; it <= last; ++it) {
            if (!parts.contains(it->reason))
                parts << it->reason;
        }
        return parts;
    }
    const QString span = QStringLiteral("from ") + reasonDate(first->end) + QStringLiteral(" to ") +
                         reasonDate(last->end);
    if (first->lack == Lack::OtherMember)
        return {OtherMemberWords + QStringLiteral("for the ") + period +
                QStringLiteral("s ending ") + span};
    bool noEnd = false;
    bool noStart = false;
    for (auto it = first; it <= last; ++it) {
        noEnd = noEnd || it->lack == Lack::EndBalance;
        noStart = noStart || it->lack == Lack::StartBalance;
    }
    if (noEnd && noStart)
        return {QStringLiteral("no ") + period + QStringLiteral(" ending ") + span +
                QStringLiteral(" with a Balance on its end and one that is not zero on its start")};
    if (noEnd)
        return {QStringLiteral("no Balance on a ") + period + QStringLiteral(" end ") + span};
    return {QStringLiteral("no Balance that is not zero on the start of a ") + period +
            QStringLiteral(" ending ") + span};
}

} // namespace

QString missedReason(int i, const QString &period)
{
    const MissedPeriods &m = missed(i);
    if (m.passed.empty()) {
        // Nothing was tried: only a composite's own rules leave a portfolio out so.
        Q_ASSERT(!m.excluded.isEmpty());
        return m.excluded.isEmpty() ? QStringLiteral("no period between the dates to compute")
                                    : m.excluded;
    }
    QStringList parts;
    int lastEnd = 0;
    for (auto first = m.passed.cbegin(); first != m.passed.cend();) {
        auto last = first;
        while (last + 1 != m.passed.cend() && toldTogether(*last, *(last + 1)))
            ++last;
        for (const QString &part : runReasons(first, last, period)) {
            if (!parts.contains(part))
                parts << part;
        }
        lastEnd = std::max(lastEnd, last->end);
        first = last + 1;
    }
    // Periods end where the portfolio's last Balance that is not zero does: none was tried past
    // it. A span found between the report's dates says nothing of the Balances after them.
    const int stop = size_t(i) < PfStopDte.size() ? PfStopDte[size_t(i)] : 0;
    if (PerFreq != 0 && stop != 0 && stop <= lastEnd && lastEnd < RptEndDte) {
        QString after = QStringLiteral("no Balance that is not zero after ") + reasonDate(stop);
        if (VNCOM::spanWithinDates())
            after += QStringLiteral(" and on or before ") + endText(RptEndDte);
        if (!parts.contains(after) && m.excluded != after)
            parts << after;
    }
    if (!m.excluded.isEmpty() && !parts.contains(m.excluded))
        parts << m.excluded;
    return parts.join(QStringLiteral("; "));
}

bool leaveOut(int i, const QString &reason)
{
    LeftOutPfs.push_back({SelPfIDs[i].trimmed(), reason});
    return false;
}

void noteLeftOut(const QString &what)
{
    // A report without a line of its own is not shown: the run's closing message names them
    // (leftOutText).
    if (LeftOutPfs.empty() || ReportLines == 0)
        return;
    VNCOM::PrtLine();
    VNCOM::putText(1, LeftOutHeadingStart + what + QStringLiteral("):"));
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
        return leaveOut(i, missedReason(i));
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
    // The first Balance that is not zero from the Beginning Date on is not before the Ending
    // Date.
    if (BegVal[0][i].isZero() && PerBegDte >= RptEndDte)
        return leaveOut(i, QStringLiteral("no Balance that is not zero on or after the Beginning "
                                          "Date ") +
                               reasonDate(RptBegDte) + QStringLiteral(" and before ") +
                               endText(RptEndDte));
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
    // Each return below passes the period over: it notes what the portfolio lacked for it.
    const int periodStart = PerBegDte;
    const int periodEnd = PerEndDte;
    const auto passOver = [i, periodEnd](Lack lack, const QString &reason) {
        missPeriod(i, lack, reason, periodEnd);
    };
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
        passOver(Lack::EndBalance, noEndBalance(periodStart, periodEnd));
        return;
    }
    WgtBegDte = PerBegDte;
    WgtEndDte = PerEndDte;
    if (PerBegDte == RecDte) {
        passOver(Lack::Other, nothingAfter(periodStart, periodEnd));
        return;
    }
    GetBegBal(i);
    if (BegVal[0][i].isZero()) {
        passOver(Lack::StartBalance, noStartBalance(PerBegDte, PerEndDte));
        return;
    }
    if (EndBalDte[i] < PerBegDte) {
        passOver(Lack::Other, endsBeforeStart(EndBalDte[i], PerBegDte));
        return;
    }
    if (PfInclStat[1][i] != 0 && PerFreq != 0) {
        passOver(Lack::EndBalance, noEndBalance(periodStart, periodEnd));
        return;
    }
    if (PerFreq == 0) {
        PerBegDte = BegBalDte[i];
        PerEndDte = EndBalDte[i];
    }
    if (PerEndDte == PerBegDte) {
        passOver(Lack::Other, nothingAfter(periodStart, periodEnd));
        return;
    }
    FlowFirst = 1;
    FlowCnt = 1;
    missed(i).computed = true;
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
