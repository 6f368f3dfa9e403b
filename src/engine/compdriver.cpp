// The composite period driver: members and span, sub-periods, each member's period gathered into
// one cash-flow table, the asset weights, and the composite row with its lines.
#include "engine/composite.h"

#include "app/state.h"
#include "db/commondb.h"
#include "db/state.h"
#include "engine/balondate.h"
#include "engine/flows.h"
#include "engine/leftout.h"
#include "engine/periods.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "report/rptcommon.h"
#include "report/state.h"
#include "report/vncom.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

using VNROI::loadMember;

bool excluded(int i)
{
    return VNROI::cmpExcluded(i);
}

// Loads member i's records and takes its beginning value for the sub-period WgtBegDte..WgtEndDte.
void memberBegBal(int i)
{
    loadMember(i);
    PerBegDte = WgtBegDte;
    PerEndDte = WgtEndDte;
    VNROI::GetBegBal(i);
}

// Every Balance after the stop date (the last one that is not zero, or the zero Balance that
// closed the portfolio) is zero.
QString noBalanceAfterBeginning()
{
    return QStringLiteral("no Balance that is not zero after the Beginning Date ") +
           VNROI::reasonDate(RptBegDte);
}

// Member i's span, and the composite's span so far.
void spanMember(int i, void (*recordsRead)(int))
{
    PfFirstBal[size_t(i)] = 0;
    EndBalDte[size_t(i)] = 0;
    CurPfID = paddedPfId(SelPfIDs[size_t(i)]);
    VNCOM::Get1stLast(i);
    if (PfNotFound) {
        // The exclusion pass leaves it out (it has no stop date); this is why.
        VNROI::missWhole(i, VNROI::notFoundReason(SelPfIDs[size_t(i)]));
        return;
    }
    PfNames[size_t(i)] = CurPfName;
    VNCOM::GetActiveSpan(i);
    if (recordsRead)
        recordsRead(i);
    if (PfStopDte[size_t(i)] <= RptBegDte) {
        VNROI::excludeMember(i, noBalanceAfterBeginning());
        return;
    }
    if (PfStopDte[size_t(i)] == 0 || PfFirstDte[size_t(i)] == 0)
        return;
    if (PfFirstBal[size_t(i)] == EndBalDte[size_t(i)])
        PfFirstBal[size_t(i)] = 0; // its first non-zero Balance is also its last
    if (PfFirstBal[size_t(i)] == 0)
        return;
    BegBalDte[size_t(i)] = PfFirstDte[size_t(i)];
    if (PfFirstDte[size_t(i)] < CmpSpanBeg || CmpSpanBeg == 0)
        CmpSpanBeg = PfFirstDte[size_t(i)];
    if (PfStopDte[size_t(i)] > CmpSpanEnd || CmpSpanEnd == 0)
        CmpSpanEnd = PfStopDte[size_t(i)];
    CmpSpanBeg = std::max(CmpSpanBeg, RptBegDte);
    CmpSpanEnd = std::min(CmpSpanEnd, RptEndDte);
    if (PerFreq != 0 && PfLastDte[size_t(i)] > PfLastDte[0])
        PfLastDte[0] = PfLastDte[size_t(i)];
}

// Member i's beginning and ending value of the sub-period, and the sum of the ending values on
// its end.
void memberValues(int i)
{
    memberBegBal(i);
    if (PfInclStat[0][size_t(i)] == 2) {
        VNROI::missSubPeriod(i, VNROI::Lack::StartBalance);
        return;
    }
    VNROI::GetEndBal(i);
    if (PfInclStat[1][size_t(i)] == 2)
        VNROI::missSubPeriod(i, VNROI::Lack::EndBalance);
    if (PfInclStat[1][size_t(i)] == 0) {
        // Past the range the composite has no ending value for the sub-period: its cells read
        // "N/A" and the members go on.
        CmpEndSum += EndVal[0][size_t(i)];
        EndVal[0][0] = CmpEndSum;
    }
}

// Appends a joining member's beginning value to the composite detail flow list.
void listJoiningMember(int i)
{
    ++CmpFlowCnt;
    while (CmpFlowCnt >= int(CmpFlowDte.size()) - 1)
        VNROI::GrowCmpFlowList();
    CmpFlowDte[size_t(CmpFlowCnt)] = BegBalDte[size_t(i)];
    CmpFlowAmt[size_t(CmpFlowCnt)] = BegVal[0][size_t(i)];
    CmpFlowTax[size_t(CmpFlowCnt)] = Currency();
    CmpFlowFee[size_t(CmpFlowCnt)] = Currency();
}

// Everything the composite prints for a sub-period starts empty, so that nothing of an earlier
// sub-period or of a member left out can show in this one.
void clearCompositeSlots()
{
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    for (int t = 0; t <= 1; ++t) {
        BegVal[t][0] = Currency();
        EndVal[t][0] = Currency();
        PerDaz[t][0] = none;
        AnnDaz[t][0] = none;
        DazFail[t][0] = true;
        PfFlowSum[t][0] = Currency();
        PfTaxSum[t][0] = 0;
        PfFeeSum[t][0] = 0;
    }
    for (int i = 1; i <= NumSelPf; ++i) {
        PfFlowSum[0][size_t(i)] = Currency();
        PfTaxSum[0][size_t(i)] = 0;
        PfFeeSum[0][size_t(i)] = 0;
    }
    BegBalDte[0] = 0;
    EndBalDte[0] = 0;
    DispSums = {};
    DispVal = {};
    CmpMembers.clear();
    NoCmpResult = false;
    OutOfRange.remove(0);
}

} // namespace

namespace VNROI {

bool cmpExcluded(int i)
{
    return i < int(CmpExcluded.size()) && CmpExcluded[size_t(i)];
}

int countCmpExcluded()
{
    int n = 0;
    for (int i = 1; i <= NumSelPf; ++i)
        n += cmpExcluded(i) ? 1 : 0;
    return n;
}

void loadMember(int i)
{
    CurPfID = paddedPfId(SelPfIDs[size_t(i)]);
    loadPfRecords(i);
}

bool nextSubPeriod(int start)
{
    PerBegDte = start;
    VNCOM::NextPerEnd();
    if (PerEndDte > RptEndDte)
        PerEndDte = RptEndDte;
    return PerEndDte > PerBegDte;
}

void noteCompositeLeftOut()
{
    if (!CompFlg || OpCancelled)
        return; // a report of single portfolios notes its own
    noteMissed();
}

void ComposGroup()
{
    composeGroup();
    noteCompositeLeftOut();
}

void composeGroup()
{
    const KeptRecordsScope keeper;
    ChartEntryCnt = 0;
    ComposMembers();
    // Done one portfolio at a time, or nothing left to compute.
    if (!CompFlg || CmpExclCnt >= NumSelPf)
        return;
    CmpSpanBeg = RptBegDte;
    if (PerFreq != 0) {
        // A periodic composite starts on the latest beginning date among its members.
        CmpSpanBeg = 0;
        for (int i = 1; i <= NumSelPf; ++i) {
            if (!excluded(i) && (PfFirstDte[size_t(i)] > CmpSpanBeg || CmpSpanBeg == 0))
                CmpSpanBeg = PfFirstDte[size_t(i)];
        }
    }
    PerBegDte = CmpSpanBeg;
    PerEndDte = RptEndDte;
    SpanDays = PerEndDte - PerBegDte;
    VNCOM::NextPerEnd();
    // A span shorter than one report period ends on the Ending Date, as later sub-periods do.
    if (PerEndDte > RptEndDte)
        PerEndDte = RptEndDte;
    PerIdx = 1;
    LaterPeriod = 0;
    FewLoop();
    if (PerFreq != 0)
        ComposPeriods();
}

void ComposMembers(void (*singlePortfolios)(), void (*recordsRead)(int))
{
    CmpUseCnt = NumSelPf;
    CmpSpanBeg = 0;
    CmpSpanEnd = 0;
    for (int i = 1; i <= NumSelPf; ++i) {
        try {
            spanMember(i, recordsRead);
        } catch (const dao::DaoError &error) {
            // A portfolio whose records cannot be read is left out of the composite.
            excludeMember(i, QStringLiteral("its records could not be read: ") + error.text());
        }
    }
    if (PerFreq != 0)
        CmpSpanEnd = PfLastDte[0];

    CmpExclCnt = 0;
    bool anyBeginning = false;
    for (int i = 1; i <= NumSelPf; ++i) {
        auto &firstDte = PfFirstDte[size_t(i)];
        if (PfStopDte[size_t(i)] <= RptBegDte)
            excludeMember(i, noBalanceAfterBeginning());
        else if (PfFirstBal[size_t(i)] >= RptEndDte)
            excludeMember(i, QStringLiteral("no Balance that is not zero before the Ending Date ") +
                                 reasonDate(RptEndDte));
        // A first Balance that is not zero from the Beginning Date on that lies on or after the
        // Ending Date is no start: a periodic composite would start there, after its own end.
        if (firstDte >= RptEndDte) {
            excludeMember(i, QStringLiteral("no Balance that is not zero on or after the "
                                            "Beginning Date ") +
                                 reasonDate(RptBegDte) +
                                 QStringLiteral(" and before the Ending Date ") +
                                 reasonDate(RptEndDte));
            firstDte = 0;
            BegBalDte[size_t(i)] = 0;
        }
        if (firstDte != 0)
            anyBeginning = true;
        else if (PerFreq != 0 || PfFirstBal[size_t(i)] < RptBegDte)
            excludeMember(i, QStringLiteral("no Balance that is not zero on or after the "
                                            "Beginning Date ") +
                                 reasonDate(RptBegDte));
        if (CmpExcluded[size_t(i)])
            ++CmpExclCnt;
    }
    if (!anyBeginning)
        return;
    CmpUseCnt = NumSelPf - CmpExclCnt;
    if (CmpUseCnt == 0)
        return;
    if (CmpUseCnt == 1 && CompOnly) {
        // A composite of one portfolio is none: the report asked for no portfolio's own lines.
        for (int i = 1; i <= NumSelPf; ++i) {
            if (!CmpExcluded[size_t(i)])
                excludeMember(i, QStringLiteral("the only selected portfolio the composite could "
                                                "take; a composite takes two or more"));
        }
        CmpExclCnt = NumSelPf;
        CmpUseCnt = 0;
        return;
    }
    if (CmpUseCnt == 1) {
        CompFlg = false;
        Common::SetRptCols();
        if (singlePortfolios)
            singlePortfolios();
        else
            NonComposGroup();
        return;
    }

    // A single-period composite starts on the earliest beginning date among its members.
    BegBalDte[0] = 0;
    for (int i = 1; i <= NumSelPf; ++i) {
        const int d = BegBalDte[size_t(i)];
        if (d != 0 && (BegBalDte[0] == 0 || d < BegBalDte[0]))
            BegBalDte[0] = d;
    }
    if (BegBalDte[0] != 0) {
        RptBegDte = BegBalDte[0];
        CmpSpanBeg = BegBalDte[0];
        WgtBegDte = BegBalDte[0];
    }
    GaugeInc = float(100.0 / (CmpUseCnt + 1));
    GaugeStep = GaugeInc;
    SpanDays = RptEndDte - RptBegDte;
    GaugeStep = VNCOM::SetProgStep();
}

void ComposPeriods()
{
    PerIdx = 1;
    do {
        if (PerEndDte >= RptEndDte)
            return;
        if (!nextSubPeriod(PerEndDte))
            return; // a step that does not move on would repeat for ever
        // A member whose last non-zero Balance falls before the sub-period's end is left out of
        // it and of every later one.
        for (int i = 1; i <= NumSelPf; ++i) {
            if (PfStopDte[size_t(i)] < PerEndDte || PerBegDte >= PfStopDte[size_t(i)])
                excludeMember(i, QStringLiteral("no Balance that is not zero after ") +
                                     reasonDate(PfStopDte[size_t(i)]));
        }
        CmpExclCnt = VNROI::countCmpExcluded();
        CmpUseCnt = NumSelPf - CmpExclCnt;
        if (CmpExclCnt == NumSelPf)
            return;
        FewLoop();
    } while (!OpCancelled);
}

void FewLoop()
{
    const KeptRecordsScope keeper;
    WgtBegDte = PerBegDte;
    WgtEndDte = PerEndDte;
    CmpEndSum = Currency();
    CmpCalcCnt = 0;
    clearCompositeSlots();
    for (auto &pass : CmpAssetWgt) {
        for (auto &row : pass) {
            if (row.size() > 1)
                row[1] = CurrencySum();
        }
    }
    // Balances dated exactly on the sub-period start, for the asset weights only.
    for (int i = 1; i <= NumSelPf; ++i) {
        ExtendNoLnk::BalOnDate(PerBegDte, i);
        BegVal[0][size_t(i)] = BalTot;
    }
    CalcFlow();

    // First pass: each member's beginning and ending value.
    for (int i = 1; i <= NumSelPf; ++i) {
        if (OpCancelled)
            return;
        Common::StepGauge();
        PfInclStat[0][size_t(i)] = 2;
        PfInclStat[1][size_t(i)] = 2;
        if (excluded(i))
            continue;
        if (PfFirstDte[size_t(i)] > WgtEndDte) {
            // Its first Balance that is not zero from the Beginning Date on comes later.
            missSubPeriod(i, Lack::StartBalance);
            continue;
        }
        try {
            memberValues(i);
        } catch (const dao::DaoError &error) {
            // Records that cannot be read leave the member out of this sub-period.
            PfInclStat[0][size_t(i)] = 2;
            PfInclStat[1][size_t(i)] = 2;
            missPeriod(i, Lack::Other,
                       QStringLiteral("its records could not be read: ") + error.text(), WgtEndDte);
        }
    }

    // Second pass: each usable member's return, its segment stitched into the merged table.
    FlowFirst = 1;
    FlowCnt = 1;
    CmpFlowCnt = 0;
    for (int i = 1; i <= NumSelPf; ++i) {
        auto &begStat = PfInclStat[0][size_t(i)];
        auto &endStat = PfInclStat[1][size_t(i)];
        if (!excluded(i) && begStat != 2 && endStat != 2) {
            QString unread;
            try {
                memberBegBal(i);
            } catch (const dao::DaoError &error) {
                begStat = 2;
                BegVal[0][size_t(i)] = Currency();
                unread = QStringLiteral("its records could not be read: ") + error.text();
            }
            PerBegDte = BegBalDte[size_t(i)];
            PerEndDte = EndBalDte[size_t(i)];
            if (BegVal[0][size_t(i)].isZero()) {
                begStat = 2;
                if (unread.isEmpty())
                    missSubPeriod(i, Lack::StartBalance);
                else
                    missPeriod(i, Lack::Other, unread, WgtEndDte);
            } else {
                memberComputed(i);
                SkipPfBreak = false;
                Main(i);
                ++CmpCalcCnt;
                if (BegBalDte[size_t(i)] == WgtBegDte && endStat == 0) {
                    // The next member's beginning entry replaces this one's end mark.
                    FlowFirst = FlowCnt;
                } else {
                    if (begStat == 1) {
                        // Joining inside the sub-period: its beginning value enters the
                        // composite as a deposit on its beginning date.
                        FlowDte[size_t(FlowFirst)] = BegBalDte[size_t(i)];
                        // Past the range the member has no values (the range rule) and the
                        // composite none either: the entry only holds its place.
                        FlowAmt[size_t(FlowFirst)] = nearestAmount(BegVal[0][size_t(i)]);
                        FlowTax[size_t(FlowFirst)] = Currency();
                        PfFlowSum[0][size_t(i)] += BegVal[0][size_t(i)];
                        if (RptDetail == u"D" && CompOnly)
                            listJoiningMember(i);
                    }
                    AddFlowEndMark();
                    FlowFirst = FlowCnt;
                }
            }
        }
        TranAmt = Currency();
        TranTaxAmt = Currency();
        TranFeeAmt = Currency();
        if (begStat == 2 || endStat == 2)
            continue;
        AddFlowEndMark();
        if (ChartSlot > 0 && PerFreq == 0)
            SaveChartVals(i);
    }
    PerBegDte = WgtBegDte;
    PerEndDte = WgtEndDte;
    if (CmpCalcCnt >= 1)
        RoiComposite();
}

void CalcFlow()
{
    const int days = PerEndDte - PerBegDte;
    // The members' asset weights added up, before [0] and after [1] tax.
    std::array<CurrencySum, 2> weightTotal;
    for (int i = 1; i <= NumSelPf; ++i) {
        dao::Recordset rs;
        try {
            rs = TranDb.openSnapshot(
                QStringLiteral("SELECT * FROM Portf WHERE [PF ID] = ? AND [Tran Date] > ? AND "
                               "[Tran Date] <= ? ORDER BY [Tran Date], [Tran Type]"),
                {dao::Value(SelPfIDs[size_t(i)].trimmed()), dao::Value::fromDay(PerBegDte),
                 dao::Value::fromDay(PerEndDte)});
        } catch (const dao::DaoError &) {
            continue;
        }
        DietzWgtSum = {};
        PerIdx = 1;
        try {
            for (; !rs.eof(); rs.moveNext()) {
                const int date = rs.field(PortfField::TranDate).toDay();
                if (date >= PerEndDte) {
                    // Only a portfolio with a record on the sub-period end gets a weight.
                    for (size_t p = 0; p <= 1; ++p) {
                        const CurrencySum weight = BegVal[0][size_t(i)] + DietzWgtSum[p];
                        weightTotal[p] += weight;
                        CmpAssetWgt[p][size_t(i)][1] = weight;
                    }
                    break;
                }
                const QString type = rs.field(PortfField::TranType).toString().toUpper();
                if (type == u"B" || type == u"T" || type == u"F" || date <= PerBegDte)
                    continue;
                RecDte = date;
                if (!GetTranAmt(rs)) {
                    weightTotal = {WeightPastRange, WeightPastRange};
                    break;
                }
                const CurrencySum flow = type == u"W" ? -CurrencySum(TranAmt) : TranAmt;
                if (flow.isZero() || days <= 0)
                    continue;
                const std::optional<CurrencySum> weighted =
                    flow.scaled(double(PerEndDte - RecDte) / double(days));
                if (!weighted) {
                    weightTotal = {WeightPastRange, WeightPastRange};
                    break;
                }
                DietzWgtSum[0] += *weighted;
                DietzWgtSum[1] += *weighted;
            }
        } catch (const dao::DaoError &) {
            // A record that cannot be read ends this portfolio's walk.
        }
    }
    for (size_t p = 0; p <= 1; ++p)
        CmpAssetWgt[p][0][1] = weightTotal[p];
}

void RoiComposite()
{
    PerDays = WgtEndDte - WgtBegDte;
    NoCmpResult = false;
    NoDispersion = !EntryCtl.ChkDisp;
    std::array<CurrencySum, 2> endSum;
    std::array<CurrencySum, 2> begSum;
    PfFlowSum[0][0] = Currency();
    PfFeeSum[0][0] = 0;
    PfTaxSum[0][0] = 0;
    for (int i = 1; i <= NumSelPf; ++i) {
        if (PfInclStat[0][size_t(i)] == 0)
            BegBalDte[0] = BegBalDte[size_t(i)];
        if (PfInclStat[1][size_t(i)] == 0)
            EndBalDte[0] = EndBalDte[size_t(i)];
    }
    CmpMembers.clear();
    int named = 0;
    for (int i = 1; i <= NumSelPf; ++i) {
        const int begStat = PfInclStat[0][size_t(i)];
        const int endStat = PfInclStat[1][size_t(i)];
        // A member missing in this period, or excluded from the composite, adds nothing to it:
        // no value and no flow, fee or tax total.
        if (excluded(i) || begStat == 2 || endStat == 2)
            continue;
        if (begStat == 1 || endStat == 1)
            NoDispersion = true;
        CmpMembers += SelPfIDs[size_t(i)] + u' ';
        ++named;
        // A sum past the range leaves the composite without values for the sub-period (its
        // cells read "N/A"); every member is still named and counted.
        if (endStat == 0) {
            for (size_t t = 0; t <= 1; ++t)
                endSum[t] += EndVal[t][size_t(i)];
            EndBalDte[0] = PerEndDte;
        }
        PfFlowSum[0][0] += PfFlowSum[0][size_t(i)];
        PfFeeSum[0][0] += PfFeeSum[0][size_t(i)];
        PfTaxSum[0][0] += PfTaxSum[0][size_t(i)];
        if (begStat == 0) {
            for (size_t t = 0; t <= 1; ++t)
                begSum[t] += BegVal[t][size_t(i)];
        }
        // No composite without a member that has no values.
        if (!rowInRange(i))
            OutOfRange.insert(0);
    }
    for (size_t t = 0; t <= 1; ++t) {
        EndVal[t][0] = endSum[t];
        BegVal[t][0] = begSum[t];
    }
    if (named < 2) {
        for (int i = 1; i <= NumSelPf; ++i) {
            if (BegBalDte[size_t(i)] == WgtBegDte && PfInclStat[1][size_t(i)] == 0)
                PerDaz[0][0] = PerDaz[0][size_t(i)];
        }
        NoCmpResult = true;
        noOtherMember();
        return;
    }
    TWComposite();
    compositePrinted();
}

void TWComposite()
{
    IrrFail = false;
    IrrFailAT = false;
    LastHdgPf.clear();
    PerDaz[0][0] = 0;
    PerDaz[1][0] = 0;
    DispSums = {};
    EndBalDte[0] = CmpSpanEnd;
    for (int i = 1; i <= NumSelPf; ++i) {
        if (PfInclStat[0][size_t(i)] == 0)
            BegBalDte[0] = BegBalDte[size_t(i)];
        if (PfInclStat[1][size_t(i)] == 0)
            EndBalDte[0] = EndBalDte[size_t(i)];
    }
    FlowFirst = 1;
    AddFlowEndMark();
    if (!VNCOM::SortFlows())
        OutOfRange.insert(0);
    FlowFirst = 1;
    DietzAggregate();
    PerIdx = 1;
    CalcDispersion(PerDaz, AnnDaz, CmpAssetWgt);
    ComposHeading(CmpMembers);
    if (RptDetail == u"D") {
        PutBegCells(0);
        VNCOM::PrtLine();
        if (CompOnly)
            CmpFlowDetail();
    }
    PrtPerResults(0);
}

} // namespace VNROI
