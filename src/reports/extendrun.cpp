// ExtendNoLnk: the run of the extended report, its cells and its composite.
#include "reports/extendnolnk.h"

#include "app/state.h"
#include "db/commondb.h"
#include "db/module1.h"
#include "db/state.h"
#include "engine/calcirr.h"
#include "engine/composite.h"
#include "engine/flows.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/busy.h"
#include "platform/daynum.h"
#include "report/state.h"
#include "report/vndummy.h"

#include <cmath>
#include <optional>

namespace ExtendNoLnk {

ExtRunState Ext;

namespace {

// The column's start: its date in ExtCols; for Since Inception the composite's inception.
int columnStart(int col)
{
    return col == SinceInception ? PfFirstBal[0] : ExtCols[size_t(col)][0];
}

bool shown(int col)
{
    return ExtCols[size_t(col)][1] == 1;
}

auto &stat(int col, int pf)
{
    return Ext.PfInclStat[size_t(col)][size_t(pf)];
}

template <typename T> void sizeCells(CellArray<T> &a, int upper, T value)
{
    for (auto &col : a)
        col.assign(size_t(upper), {value, value, value});
}

void setCellNA(int col, int pf)
{
    Ext.ExtCellNA[size_t(col)][size_t(pf)][0] = true;
    Ext.ExtCellNA[size_t(col)][size_t(pf)][1] = true;
}

// Column layout of the request: shown columns, their width and the width of their numbers.
void layOutColumns()
{
    Ext.ExtColCnt = 0;
    for (int col = 0; col < ColCount; ++col)
        Ext.ExtColCnt += shown(col) ? 1 : 0;
    const int n = std::max(Ext.ExtColCnt, 1);
    Ext.ExtColWid = RptWidth == 132 ? 90 / n : 65 / n;
    Ext.ExtNumWid = RptWidth == 132 ? 10 : 8;
}

// The first Balance of the loaded records, whatever its value (0 when there is none).
int firstBalanceDate()
{
    for (const TranRow &r : TranRecs.rows) {
        if (r.type == u'B' && r.dated)
            return r.date;
    }
    return 0;
}

// The record after the current one is a Withdrawal dated `day`: its amount into TranAmt.
void closingWithdrawal(int day)
{
    const int next = TranRecs.pos + 1;
    if (next >= int(TranRecs.rows.size()))
        return;
    const TranRow &r = TranRecs.rows[size_t(next)];
    if (r.type == u'W' && r.date == day)
        VNROI::getTranAmt(r);
}

} // namespace

void resetExtendState()
{
    Ext = ExtRunState();
}

void DimExtArrays()
{
    const int upper = NumSelPf + 1;
    sizeCells(Ext.BegVal, upper, Currency());
    Ext.EndVal.assign(size_t(upper), {});
    Ext.ExtEndValSave.assign(size_t(upper), CurrencySum());
    sizeCells(Ext.PerDaz, upper, 0.0);
    sizeCells(Ext.PfInclStat, upper, 0);
    sizeCells(Ext.ExtCellNA, upper, true);
    sizeCells(Ext.CmpAssetWgt, upper, Currency());
    Ext.ExtCmpNA = {};
    BegBalDte.assign(size_t(upper), 0);
}

void YTDReturn()
{
    VNCOM::DimRptArrays();
    DimExtArrays();
    layOutColumns();
    RptHdg = QStringLiteral("RATE of RETURN - ") + DazMethodName;
    HdgRowLine = 0;
    HdgLines = 7;
    if (!CompFlg)
        CompWgt = QStringLiteral("N");
    // Every column is one period, whatever period option the entry window held before.
    LinkIdx = 0;
    NoData = false;
    PerFreq = 0;
    float increment = 100.0f / float(std::max(NumSelPf, 1)) / 8.0f;
    if (TaxOpt)
        increment /= 3;
    if (CompFlg)
        increment += 1;
    GaugeStep = increment;
    VNDUMMY::setHeadingRoutine(VNDUMMY::HeadingRoutine::YTDNewPage, YTDNewPage);
    {
        // Each portfolio's records are read once for the whole run.
        KeptRecordsScope keep;
        YTDProcess();
    }
    VNROI::ReleaseRunArrays();
    // The run's arrays go; the column layout stays for the report window.
    ExtRunState layout;
    layout.ExtColCnt = Ext.ExtColCnt;
    layout.ExtColWid = Ext.ExtColWid;
    layout.ExtNumWid = Ext.ExtNumWid;
    Ext = std::move(layout);
}

void YTDProcess()
{
    TaxCalc = false;
    FeeCalc = false;
    layOutColumns();
    PerEndDte = RptEndDte;
    PerBegDte = 0;
    RptBegDte = 0;
    CmpMembers.clear();
    Ext.EndVal[0][0] = Currency();

    restartEventTimer();
    for (int pf = 1; pf <= NumSelPf; ++pf) {
        CurPfID = paddedPfId(SelPfIDs[size_t(pf)]);
        PfNames[size_t(pf)] = QStringLiteral(" ");
        VNCOM::Get1stLast(pf);
        if (PfNotFound)
            continue;
        VNCOM::GetActiveSpan(pf);
        MODULE1::SeekNameInfo(CurPfID);
        if (!PfNotFound && !CurPfName.trimmed().isEmpty())
            PfNames[size_t(pf)] = CurPfName;
        if (PfFirstDte[size_t(pf)] == 0 || PfStopDte[size_t(pf)] == 0)
            continue;
        if (PfFirstBal[size_t(pf)] == EndBalDte[size_t(pf)]) {
            // A single non-zero Balance up to the Ending Date: nothing to compute.
            PfFirstBal[size_t(pf)] = 0;
            continue;
        }
        // The Balances were read by Get1stLast above (and its message, if any, shown there).
        ChkPfPeriods(pf);
        Ext.ExtEndValSave[size_t(pf)] = Ext.EndVal[size_t(pf)][0];
        if (CompFlg) {
            CmpMembers += SelPfIDs[size_t(pf)] + QLatin1Char(' ');
            Ext.EndVal[0][0] += Ext.EndVal[size_t(pf)][0];
        }
        letEventsRunOnTimer();
        if (OpCancelled)
            return;
    }
    Ext.ExtEndValSave[0] = Ext.EndVal[0][0];
    PfFirstBal[0] = 0;
    for (int pf = 1; pf <= NumSelPf; ++pf) {
        const int d = PfFirstBal[size_t(pf)];
        if (d != 0 && (PfFirstBal[0] == 0 || d < PfFirstBal[0]))
            PfFirstBal[0] = d;
    }

    PerEndDte = RptEndDte;
    for (int col = 0; col < ColCount; ++col) {
        if (!shown(col))
            continue;
        FlowCnt = 1;
        FlowFirst = 1;
        FlowDte[1] = 0;
        FlowAmt[1] = FlowTax[1] = FlowFee[1] = Currency();
        OutOfRange.clear(); // each column's cells decide anew
        Ext.CmpNetFlow = CurrencySum();
        Ext.CmpAssetWgt[SinceInception][0] = {};
        for (int pf = 1; pf <= NumSelPf; ++pf) {
            Common::StepGauge();
            if (col == SinceInception && PfFirstBal[size_t(pf)] == 0)
                continue;
            CurPfID = paddedPfId(SelPfIDs[size_t(pf)]);
            loadPfRecords(pf);
            if (PfNotFound)
                continue;
            PfLoop(pf, col);
        }
        if (CompFlg)
            CompositeRte(col);
    }

    Common::StepGauge();
    for (int pf = 0; pf <= NumSelPf; ++pf)
        Ext.EndVal[size_t(pf)][0] = Ext.ExtEndValSave[size_t(pf)];
    PrtComposite();
}

void ChkPfPeriods(int pfIdx)
{
    PfFirstBal[size_t(pfIdx)] = firstBalanceDate();
    if (PfFirstBal[size_t(pfIdx)] == RptEndDte)
        return;
    PerEndDte = RptEndDte;
    PerBegDte = 0;
    GetColEndBal(pfIdx, 0);
}

void PfLoop(int pf, int col)
{
    const size_t p = size_t(pf);
    PerBegDte = ExtCols[size_t(col)][0];
    PerEndDte = RptEndDte;
    stat(col, pf)[0] = 2;
    OutOfRange.remove(pf);
    if (col != SinceInception && PerBegDte >= PfStopDte[p])
        return;
    if (col == SinceInception && PfStopDte[p] == 0)
        return;
    if (col == YearToDate && DayNum::month(RptEndDte) == 1 && DayNum::day(RptEndDte) == 1)
        return;
    TaxCalc = false;
    FeeCalc = false;
    if (col == SinceInception) {
        BegBalDte[p] = PfFirstBal[p];
        PerBegDte = PfFirstBal[p];
    }
    GetColBegBal(pf, col);
    if (col == SinceInception)
        BegBalDte[p] = PfFirstBal[p];
    PerBegDte = BegBalDte[p];
    const int begStat = stat(col, pf)[0];
    if (begStat == 2 || (begStat == 1 && !CompFlg))
        return;
    GetColEndBal(pf, col);
    if (stat(col, pf)[1] == 2)
        return;
    Common::StepGauge();
    Ext.DietzWgtSum = {};
    Ext.DietzCmpWgt = {};
    Ext.DietzNetFlow = {};
    Ext.NetFlow = CurrencySum();
    PeriodCalc(pf, col);
    if (!CompFlg) {
        FlowCnt = 1;
        return;
    }
    Ext.CmpNetFlow += Ext.NetFlow;
    // A member that began after the composite's start brings its beginning value in as money
    // put in on the date of that Balance.
    if (begStat == 1 || (col == SinceInception && PerBegDte != PfFirstBal[0])) {
        Ext.CmpNetFlow += Ext.BegVal[size_t(col)][p][0];
        RecDte = BegBalDte[p];
        TranAmt = Ext.BegVal[size_t(col)][p][0];
        TranTaxAmt = Currency();
        TranFeeAmt = Currency();
        VNROI::AddCashFlow();
        VNROI::AddFlowEndMark();
    }
    FlowFirst = FlowCnt;
    SaveForComposite(pf, col);
    if ((col != SinceInception && BegBalDte[p] != ExtCols[size_t(col)][0]) || stat(col, pf)[1] == 1)
        setCellNA(col, pf);
}

void GetColBegBal(int pf, int col)
{
    const size_t p = size_t(pf);
    auto &beg = Ext.BegVal[size_t(col)][p];
    beg[0] = beg[1] = Currency();
    if (CompFlg)
        BegBalDte[p] = 0;
    if (PerBegDte >= PerEndDte)
        return;
    const auto &rows = TranRecs.rows;
    // Records before the column start are passed over by the walk; start at the first after them.
    for (int k = TranRecs.firstOnOrAfter(PerBegDte); k < int(rows.size()); ++k) {
        const TranRow &r = rows[size_t(k)];
        RecDte = r.date;
        if (RecDte >= PerEndDte)
            return;
        if (r.type != u'B')
            continue;
        if (RecDte > PerBegDte) {
            // Only the first Balance of a portfolio that began inside the column stands in.
            if (PfFirstBal[p] < PerBegDte || PfFirstBal[p] != PfFirstTran[p])
                return;
            stat(col, pf)[0] = 1;
        }
        TranRecs.pos = k;
        VNCOM::SumTranRs();
        if (BalTot.isZero())
            continue;
        if (!BalTot.inRange())
            OutOfRange.insert(pf);
        beg[0] = VNROI::nearestAmount(BalTot);
        beg[1] = beg[0]; // the after-tax pass starts from the before-tax Balance
        BegBalBkmk[p] = k;
        if (RecDte == PerBegDte)
            stat(col, pf)[0] = 0;
        PerBegDte = RecDte;
        BegBalDte[p] = RecDte;
        return;
    }
}

void GetColEndBal(int pf, int col)
{
    const size_t p = size_t(pf);
    auto &end = Ext.EndVal[p];
    end[0] = end[1] = Currency();
    EndBalDte[p] = 0;
    BalTot = Currency();
    TranTaxAmt = Currency();
    AggFlowSum = Currency();
    stat(col, pf)[1] = 2;
    const auto &rows = TranRecs.rows;
    // Records after the Ending Date are passed over by the walk; start at the last before it.
    for (int k = TranRecs.lastOnOrBefore(PerEndDte); k >= 0; --k) {
        const TranRow &r = rows[size_t(k)];
        RecDte = r.date;
        if (RecDte <= PerBegDte)
            return;
        if (r.type != u'B')
            continue;
        TranRecs.pos = k;
        VNCOM::SumTranRs();
        if (RecDte == PerEndDte) {
            stat(col, pf)[1] = 0;
        } else if (!BalTot.isZero()) {
            return;
        } else if (!CompFlg) {
            stat(col, pf)[1] = 1; // closed by a zero Balance
        } else {
            if (RecDte < PfStopDte[p])
                return;
            EndBalDte[p] = RecDte;
            closingWithdrawal(RecDte);
            stat(col, pf)[1] = 1;
        }
        end[0] = BalTot;
        end[1] = BalTotAT;
        EndBalDte[p] = RecDte;
        return;
    }
}

void PeriodCalc(int pf, int col)
{
    const size_t p = size_t(pf);
    if (col == SinceInception)
        BegBalDte[p] = PfFirstBal[p];
    PerBegDte = BegBalDte[p];
    const auto &rows = TranRecs.rows;
    for (int k = BegBalBkmk[p]; k >= 0 && k < int(rows.size()); ++k) {
        if (rows[size_t(k)].date > PerEndDte)
            break;
        TranRecs.pos = k;
        Build(pf, col);
    }
    VNROI::AddFlowEndMark();
    Norm(pf, col);
}

void Build(int pf, int col)
{
    if (!TranRecs.onRow())
        return;
    const TranRow &r = TranRecs.current();
    if (!VNROI::isPeriodFlow(r))
        return;
    TranTaxAmt = Currency();
    TranFeeAmt = Currency();
    RecDte = r.date;
    TranAmt = Currency();
    if (r.assets.isZero())
        return;
    // A flow past the range (a Withdrawal of the smallest amount, four amounts adding up past
    // it): the cell has no return.
    const std::optional<Currency> amount = r.flow().value();
    if (!amount) {
        OutOfRange.insert(pf);
        return;
    }
    TranAmt = *amount;
    if (r.type == u'D' || r.type == u'W')
        Ext.NetFlow += TranAmt;
    if (r.type == u'T') {
        TranTaxAmt = TranAmt;
        TranAmt = Currency();
    } else if (r.type == u'F') {
        // Net of fees, a fee counts as money put in, in both passes.
        TranFeeAmt = TranAmt;
    }
    VNROI::AddCashFlow();
    if (RecDte == RptEndDte)
        VNROI::AddFlowEndMark();
    if (!CompFlg)
        return;

    // The member's flows weighted for the composite: by their remaining part of the member's own
    // span, and that span's part of the composite's.
    const size_t p = size_t(pf);
    const int own = EndBalDte[p] - BegBalDte[p];
    const int whole = RptEndDte - columnStart(col);
    if (own <= 0 || whole <= 0)
        return;
    const float share = float(own) / float(whole);
    const double w = double(EndBalDte[p] - RecDte) / double(own);
    auto add = [share, w, pf](int t, CurrencySum amount) {
        const std::optional<CurrencySum> own = amount.scaled(w);
        const std::optional<CurrencySum> spanned = amount.scaled(double(share) * w);
        if (!own || !spanned) {
            OutOfRange.insert(pf);
            return;
        }
        Ext.DietzWgtSum[size_t(t)] += *own;
        Ext.DietzCmpWgt[size_t(t)] += *spanned;
        Ext.DietzNetFlow[size_t(t)] += amount;
    };
    if (r.type == u'T')
        add(1, TranTaxAmt);
    if (!TranAmt.isZero()) {
        add(0, TranAmt);
        add(1, TranAmt);
    }
}

void Norm(int pf, int col)
{
    const size_t p = size_t(pf);
    TaxCalc = false;
    FeeCalc = false;
    IrrFail = false;
    IrrFailAT = false;
    PerBegDte = BegBalDte[p];
    PerEndDte = EndBalDte[p];
    // The range rule: a cell whose values leave the range of amounts has no return in either
    // pass (its cells stay "N/A").
    const auto &end = Ext.EndVal[p];
    if (!VNROI::periodInRange({Ext.BegVal[size_t(col)][p][0], end[0], end[1], Ext.NetFlow,
                               !OutOfRange.contains(pf), CurrencySum()})) {
        OutOfRange.insert(pf);
        return;
    }
    const int passes = EntryCtl.ChkTax ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        LinkIdx = pass;
        TaxCalc = pass == 1;
        Common::setIrrBegVal(Ext.BegVal[size_t(col)][p][0]);
        Common::setIrrEndVal(Ext.EndVal[p][size_t(pass)]);
        if (IrrBegVal <= 0) {
            IrrFail = true;
            IrrFailAT = true;
            return;
        }
        // An after-tax value past the range in a report without after-tax values.
        if (!Ext.EndVal[p][size_t(pass)].inRange())
            continue;
        Common::CalcIrr();
        if ((pass == 0 ? IrrFail : IrrFailAT) || !std::isfinite(IrrTot))
            continue;
        Ext.PerDaz[size_t(col)][p][size_t(pass)] = IrrTot;
        Ext.ExtCellNA[size_t(col)][p][size_t(pass)] = false;
    }
}

void SaveForComposite(int pf, int col)
{
    const size_t p = size_t(pf);
    float w = 1;
    if (BegBalDte[p] != ExtCols[size_t(col)][0] || EndBalDte[p] != PerEndDte) {
        if (col != SinceInception)
            return;
        const int whole = RptEndDte - PfFirstBal[0];
        if (whole <= 0)
            return;
        w = float(EndBalDte[p] - BegBalDte[p]) / float(whole);
    }
    const int passes = EntryCtl.ChkTax ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const size_t t = size_t(pass);
        // A weight past the range of amounts leaves the member's weight and the total as they
        // were: the weights serve the dispersion hook only.
        const std::optional<CurrencySum> scaled =
            CurrencySum(Ext.BegVal[size_t(col)][p][t]).scaled(double(w));
        const std::optional<Currency> v =
            scaled ? (*scaled + Ext.DietzCmpWgt[t]).value() : std::nullopt;
        const std::optional<Currency> total =
            v ? (*v + CurrencySum(Ext.CmpAssetWgt[size_t(col)][0][t])).value() : std::nullopt;
        if (OutOfRange.contains(pf) || !total)
            continue;
        Ext.CmpAssetWgt[size_t(col)][p][t] = *v;
        Ext.CmpAssetWgt[size_t(col)][0][t] = *total;
    }
}

void CompositeRte(int col)
{
    const size_t c = size_t(col);
    NoCmpResult = false;
    Ext.ExtCmpNA[c] = false;
    std::array<CurrencySum, 2> beg;
    auto &end = Ext.EndVal[0];
    end = {};
    bool memberPastRange = false;
    for (int pf = 1; pf <= NumSelPf; ++pf) {
        const size_t p = size_t(pf);
        const int begStat = stat(col, pf)[0];
        const int endStat = stat(col, pf)[1];
        if (endStat == 2 || (begStat == 2 && PfStopDte[p] > PerBegDte)) {
            NoCmpResult = true;
            Ext.ExtCmpNA[c] = true;
            continue;
        }
        if (begStat == 2)
            continue;
        if (begStat == 1 || endStat == 1)
            Ext.ExtCmpNA[c] = true;
        // No composite without a member whose values left the range of amounts.
        if (OutOfRange.contains(pf))
            memberPastRange = true;
        for (size_t t = 0; t < 2; ++t) {
            if (endStat == 0)
                end[t] += Ext.EndVal[p][t];
            if (begStat == 0)
                beg[t] += Ext.BegVal[c][p][t];
        }
    }
    if (col == SinceInception) {
        // Only the members that began on the composite's inception are in its beginning sum.
        beg = {};
        for (int pf = 1; pf <= NumSelPf; ++pf) {
            const size_t p = size_t(pf);
            if (PfFirstBal[p] != PfFirstBal[0]) {
                Ext.ExtCmpNA[c] = true;
                continue;
            }
            if (stat(col, pf)[0] == 2 || stat(col, pf)[1] == 2)
                continue;
            for (size_t t = 0; t < 2; ++t)
                beg[t] += Ext.BegVal[c][p][t];
        }
    }
    // A composite value or net flow past the range of amounts leaves its cells "N/A".
    const bool valuesInRange =
        !memberPastRange &&
        VNROI::periodInRange({beg[0], end[0], end[1], Ext.CmpNetFlow, true, CurrencySum()});
    for (size_t t = 0; t < 2; ++t)
        Ext.BegVal[c][0][t] = VNROI::nearestAmount(beg[t]);
    FlowFirst = 1;
    const bool flowsInRange = VNCOM::SortFlows();
    DietzAggregate(col, valuesInRange && flowsInRange);
}

void DietzAggregate(int col, bool sumsInRange)
{
    const size_t c = size_t(col);
    PerBegDte = columnStart(col);
    PerEndDte = RptEndDte;
    SpanDays = PerEndDte - PerBegDte;
    WgtBegDte = PerBegDte;
    WgtEndDte = PerEndDte;
    const Currency b = Ext.BegVal[c][0][0];
    const int passes = TaxOpt ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const size_t t = size_t(pass);
        IrrEndVal = Ext.EndVal[0][t].toDouble();
        TaxCalc = pass == 1;
        FeeCalc = false;
        Ext.ExtCellNA[c][0][t] = true;
        if (SpanDays <= 0 || !sumsInRange)
            continue;
        const VNROI::DietzFlowSums s = VNROI::dietzFlowSums(SpanDays);
        // Capital B + W that is not positive has no return (a loss would print as a gain).
        if (const auto r = VNROI::dietzReturn(b, Ext.EndVal[0][t], s)) {
            Ext.PerDaz[c][0][t] = *r;
            Ext.ExtCellNA[c][0][t] = false;
        }
    }
}

} // namespace ExtendNoLnk
