// The return of one portfolio over one period: its heading, cash-flow table, solution and lines.
#include "engine/rorrun.h"

#include "app/state.h"
#include "db/state.h"
#include "engine/calcirr.h"
#include "engine/flows.h"
#include "engine/formats.h"
#include "engine/state.h"
#include "entry/state.h"
#include "report/state.h"
#include "report/vncom.h"

#include <algorithm>
#include <optional>

namespace {

// The graph's figures are those of its last pass (after tax when TaxOpt is on), as kept: not
// available (NaN) when that pass has no return, never what its search left behind.
void keepGraphFigures(int i)
{
    const int t = TaxOpt ? 1 : 0;
    IrrTot = PerDaz[t][i];
    IrrAnn = AnnDaz[t][i];
}

VNROI::PeriodRoutines Routines;

// Row i's net flow and the range of each of its flows, read ahead from the records Build will take
// (from `from` to the period end) by Build's own rule: a Detail report prints the row's beginning
// line before its flows, and that line follows the row's own range rule as every other line of
// the row does. Build takes the flows (and the amounts takeFlowAmounts leaves) again.
void readFlowsAhead(int i, int from)
{
    const auto &rows = TranRecs.rows;
    CurrencySum net;
    for (int k = std::max(from, 0); k < int(rows.size()) && rows[k].date <= PerEndDte; ++k) {
        const TranRow &r = rows[k];
        if (!VNROI::isPeriodFlow(r))
            continue;
        if (!VNROI::takeFlowAmounts(r)) {
            if (!r.assets.isZero())
                OutOfRange.insert(i);
        } else if (r.type == u'D' || r.type == u'W') {
            net += TranAmt;
        }
    }
    PfFlowSum[LaterPeriod][i] = net;
}

void printRow(int i)
{
    if (Routines.printRow)
        Routines.printRow(i);
    else
        VNROI::PrtPerResults(i);
}

void passKept(int i, int t)
{
    if (Routines.passKept)
        Routines.passKept(i, t);
}

} // namespace

namespace VNROI {

const PeriodRoutines &periodRoutines()
{
    return Routines;
}

PeriodRoutinesScope::PeriodRoutinesScope(const PeriodRoutines &routines) : m_saved(Routines)
{
    Routines = routines;
}

PeriodRoutinesScope::~PeriodRoutinesScope()
{
    Routines = m_saved;
}

void Main(int i)
{
    if (Routines.mainStarts)
        Routines.mainStarts(i);
    TranAmtSum = Currency();
    TaxFlowSum = 0;
    FeeFlowSum = 0;
    NoData = false;
    ++PeriodsComputed;
    // The flows of this period decide anew; its Balances and net flow are read by the range rule
    // where they are kept.
    OutOfRange.remove(i);
    const auto &rows = TranRecs.rows;
    const bool onRow = TranRecs.onRow();
    if ((FuncMode == Mode::DAZ || FuncMode == Mode::GraphRet || RollGrf) && onRow)
        PerBegDte = TranRecs.current().date;
    PerDays = PerEndDte - PerBegDte;

    if (FuncMode == Mode::DAZ) {
        if (FirstPage || (i > 1 && RptPgBreak && !SkipPfBreak))
            VNCOM::NewPage();
        if (!SkipPfBreak && !CompOnly && !samePfId(CurPfID, LastHdgPf)) {
            VNCOM::PfHdgLine(i);
            VNCOM::PrtLine();
            SkipPfBreak = true;
        }
        // A Detail report's beginning cells head the period's flows; a Summary report's row
        // (printRow) puts them itself on a line of its own.
        if (RptDetail == u'D' && !CompOnly) {
            readFlowsAhead(i, TranRecs.pos);
            PutBegCells(i);
            VNCOM::PrtLine();
        }
    }

    if (onRow) {
        PerBegDte = TranRecs.current().date;
        RecDte = PerBegDte;
        ++TranRecs.pos;
    }
    const int c = LaterPeriod;
    PfFlowSum[c][i] = Currency();
    PfFeeSum[c][i] = 0;
    PfTaxSum[c][i] = 0;
    FlowCnt = FlowFirst;
    for (; TranRecs.pos >= 0 && TranRecs.pos < int(rows.size()); ++TranRecs.pos) {
        if (rows[TranRecs.pos].date > PerEndDte)
            break;
        Build(i);
    }
    FlowDte[FlowFirst] = PerBegDte;
    // Past the range the period is not solved (the range rule): the entry only holds its place.
    FlowAmt[FlowFirst] = nearestAmount(BegVal[0][i]);
    FlowTax[FlowFirst] = Currency();
    FlowFee[FlowFirst] = Currency();
    AddFlowEndMark();
    PfFlowSum[c][i] = TranAmtSum;
    PfFlowSum[c][0] += TranAmtSum;
    PfFeeSum[c][i] = FeeFlowSum;
    PfFeeSum[c][0] += FeeFlowSum;
    PfTaxSum[c][i] = TaxFlowSum;
    PfTaxSum[c][0] += TaxFlowSum;
    Norm(i);
}

bool isPeriodFlow(const TranRow &r)
{
    if (r.type == u'B' || r.date <= PerBegDte)
        return false;
    return !((r.type == u'T' && !TaxOpt) || (r.type == u'F' && !FeeOpt));
}

bool takeFlowAmounts(const TranRow &r)
{
    RecDte = r.date;
    TranTaxAmt = Currency();
    TranFeeAmt = Currency();
    TranAmt = Currency();
    if (r.assets.isZero())
        return false;
    // A flow past the range (a Withdrawal of the smallest amount, four amounts adding up past
    // it) is no flow: the solver takes amounts.
    const std::optional<Currency> amount = r.flow().value();
    if (!amount)
        return false;
    if (r.type == u'T')
        TranTaxAmt = *amount;
    else if (r.type == u'F')
        TranFeeAmt = *amount;
    else
        TranAmt = *amount;
    return true;
}

void Build(int i)
{
    if (!TranRecs.onRow())
        return;
    const TranRow &r = TranRecs.current();
    if (!isPeriodFlow(r))
        return;
    const bool taken = takeFlowAmounts(r);
    if (!taken) {
        if (r.assets.isZero())
            return;
        OutOfRange.insert(i); // a flow past the range: the period has no values
    } else {
        TaxFlowSum += TranTaxAmt.toDouble();
        FeeFlowSum += TranFeeAmt.toDouble();
        if (r.type == u'D' || r.type == u'W') {
            TranAmtSum += TranAmt;
        }
        AddCashFlow();
        if (Routines.flowTaken)
            Routines.flowTaken(i);
    }

    // Asked for every flow: the report's one-letter kind is compared as a character, which
    // needs no text's length worked out.
    if (RptDetail == u'S' || FuncMode == Mode::GrfPf || CompOnly)
        return;
    if (RptWidth < 80)
        RptWidth = 80;
    RptLine = blankLine(RptWidth);
    VNCOM::putText(1, reportDate(RecDte), 8);
    // A flow past the range keeps its line: its own cell reads "N/A".
    auto amountCell = [&](int col, Currency amount, QChar kind) {
        if (col <= 0)
            return;
        const bool own = kind == u'G' ? r.type != u'T' && r.type != u'F' : r.type == kind;
        VNCOM::FmtAmt(taken || !own ? std::optional(amount) : std::nullopt, RptColA, false);
        VNCOM::putCell(col, FmtOut, RptColA);
    };
    amountCell(DazColG, TranAmt, u'G');
    if (TaxOpt) {
        amountCell(DazColV, TranTaxAmt, u'T');
        if (FeeOpt && RptWidth == 132 && r.type == u'F')
            amountCell(DazColB, TranFeeAmt, u'F');
    } else if (FeeOpt && r.type == u'F') {
        amountCell(DazColB, TranFeeAmt, u'F');
    }
    VNCOM::PrtLine();
}

void Norm(int i)
{
    IrrFail = false;
    IrrFailAT = false;
    if (BegVal[0][i] <= CurrencySum() || !rowInRange(i)) {
        // Neither pass has a return; the cells read the kept failure.
        IrrFail = true;
        IrrFailAT = true;
        keepIrrResult(0, i);
        keepIrrResult(1, i);
        if (FuncMode == Mode::GrfPf)
            keepGraphFigures(i);
        printRow(i);
        return;
    }
    Common::setIrrEndVal(EndVal[0][i]);
    Common::setIrrBegVal(BegVal[0][i]);
    TaxCalc = false;
    FeeCalc = FeeOpt;
    Common::CalcIrr();
    keepIrrResult(0, i);
    passKept(i, 0);
    if (FuncMode == Mode::GrfPf) {
        if (TaxOpt)
            NormAfterTax(i);
        keepGraphFigures(i);
        return;
    }
    if (TaxOpt) {
        IrrAnn = 0;
        IrrTot = 0;
        // Measured from the before-tax beginning value to the after-tax ending value.
        Common::setIrrBegVal(BegVal[0][i]);
        Common::setIrrEndVal(EndVal[1][i]);
        TaxCalc = true;
        FeeCalc = FeeOpt;
        Common::CalcIrr();
        keepIrrResult(1, i);
        passKept(i, 1);
    }
    printRow(i);
}

void NormAfterTax(int i)
{
    IrrAnn = 0;
    IrrTot = 0;
    TaxCalc = true;
    LinkIdx = 1;
    // The after-tax figure of the graph ends on the after-tax ending value, as the report's does.
    Common::setIrrEndVal(EndVal[1][i]);
    Common::setIrrBegVal(BegVal[0][i]);
    if (IrrBegVal <= 0)
        IrrFailAT = true;
    else
        Common::CalcIrr();
    keepIrrResult(1, i);
}

} // namespace VNROI
