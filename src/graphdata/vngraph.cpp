// The graph series engine: single-portfolio and composite return series.
#include "graphdata/vngraph.h"

#include "app/state.h"
#include "db/commondb.h"
#include "db/state.h"
#include "engine/calcirr.h"
#include "engine/flows.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "graphdata/state.h"

#include <cmath>
#include <optional>

namespace VNGraph {

namespace {

constexpr double YearDays = 365.25;

// What the range rule (VNROI::periodInRange) reads of a point's flows besides its values: whether
// each flow is an amount, and their net flow added up wide. A point whose values or flows leave
// the range of amounts is left out, as its report's cell reads "N/A".
struct PointFlows
{
    bool inRange = true;
    CurrencySum net;
};
// The flows GrfBuild took since it was last cleared.
PointFlows Flows;
// A composite point's members: each of them within the rule, and their net flows added up.
PointFlows Members;

// The table starts empty: entry 1 is never a flow.
void clearFlowTable()
{
    FlowFirst = 1;
    FlowCnt = 1;
    if (FlowDte.size() < 3)
        VNCOM::GrowFlowArrays();
    FlowDte[1] = 0;
    FlowAmt[1] = FlowTax[1] = FlowFee[1] = Currency();
}

// Adds row r to the cash-flow table when it is a flow of PerBegDte..PerEndDte.
void GrfBuild(const TranRow &r)
{
    if (r.type == u'B' || r.date <= PerBegDte || r.date > PerEndDte)
        return;
    if ((r.type == u'T' && !TaxCalc) || (r.type == u'F' && !FeeCalc))
        return;
    if (!VNROI::takeFlowAmounts(r)) {
        Flows.inRange = Flows.inRange && r.assets.isZero();
        return;
    }
    if (r.type == u'D' || r.type == u'W')
        Flows.net += r.flow();
    VNROI::AddCashFlow();
}

// Appends the flows of slot s's span from its starting Balance up to PerEndDte.
void appendFlows(int s)
{
    const auto &rows = TranRecs.rows;
    PerDays = PerEndDte - PerBegDte;
    for (int k = BegBalBkmk[s]; k >= 0 && k < int(rows.size()) && rows[k].date <= PerEndDte; ++k)
        GrfBuild(rows[k]);
}

// Solves slot s's span from BegVal/EndVal and the table's flows into PerDaz; false when the
// solver has no return for it.
bool Norm(int s)
{
    Common::setIrrEndVal(EndVal[0][s]);
    Common::setIrrBegVal(BegVal[0][s]);
    if (s == 0)
        FlowFirst = 1;
    if (FlowDte[FlowCnt] < PerEndDte)
        VNROI::AddFlowEndMark();
    Common::CalcIrr();
    PerDaz[0][s] = IrrTot;
    const bool failed = TaxCalc ? IrrFailAT : IrrFail;
    return !failed && !IrrNegEnd && std::isfinite(IrrTot);
}

// Whether the report has a return for the period the cash-flow table holds. The graph's loss
// search goes on at a rate of 0 where it finds none in tolerance, the report's gives "N/A": the
// period is solved again as a report solves it.
bool reportHasReturn()
{
    const RequestOrigin origin = EntryCtl.origin;
    EntryCtl.origin = RequestOrigin::Other;
    Common::CalcIrr();
    EntryCtl.origin = origin;
    const bool failed = TaxCalc ? IrrFailAT : IrrFail;
    return !failed && !IrrNegEnd && std::isfinite(IrrTot);
}

} // namespace

void SetGrfAnn(bool flag)
{
    GrfAnnFlg = flag;
}

std::optional<double> storedValue(double r, int days)
{
    if (!std::isfinite(r))
        return std::nullopt;
    if (!GrfAnnFlg)
        return r * 100;
    const double c = CmpdDays > 0 ? CmpdDays : YearDays;
    if (days <= 0 || 1 + r < 0)
        return std::nullopt;
    const double v = (std::pow(1 + r, c / days) - 1) * (YearDays / c * 100);
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

void GrfSingle(int s, int FDt, int LDt, int &count, GrfDateRows &dates, GrfPctRows &pcts, bool tax,
               bool fee, const QString &method, bool idxInv, bool hasCmpEntry, bool feeExcl,
               std::vector<int> *noReturn)
{
    if (noReturn)
        noReturn->clear();
    DazMethod = method;
    TaxOpt = TaxCalc = tax;
    FeeOpt = FeeCalc = fee && !feeExcl;
    OpCancelled = false;
    PerFreq = 0;
    CompFlg = false;
    CumBeg = false;
    pcts[s][0] = 0;
    PerBegDte = FDt;

    loadPfRecords(s);
    if (OpCancelled)
        return;
    // BalSQL looks the portfolio up and reports one that has a single Balance.
    VNCOM::BalSQL(CurPfID.trimmed());
    if (OpCancelled)
        return;

    const auto &rows = TranRecs.rows;
    std::vector<int> bal; // the Balances of the range, in date order
    for (int k = TranRecs.firstOnOrAfter(FDt); k < int(rows.size()) && rows[k].date <= LDt; ++k)
        if (rows[k].type == u'B')
            bal.push_back(k);
    const int lastRow = TranRecs.lastOnOrBefore(LDt);

    // The start moves over Balances that total 0, one Balance at a time.
    size_t j = 0;
    for (;; ++j) {
        if (j >= bal.size())
            return;
        const int start = rows[bal[j]].date;
        if (lastRow - TranRecs.firstOnOrAfter(start) + 1 < 2)
            return;
        dates[s][0] = start;
        if (bal.size() - j < 2)
            return;
        PerBegDte = start;
        BegVal[0][s] = VNROI::nearestAmount(rows[bal[j]].assets);
        if (!BegVal[0][s].isZero())
            break;
    }
    if (tax) {
        BegVal[0][s] = VNROI::nearestAmount(BegVal[0][s]).roundedToCents();
        BegVal[1][s] = BegVal[0][s];
    }
    BegBalBkmk[s] = bal[j];
    const int later = int(bal.size() - j - 1);
    GaugeStep = double(GaugeSpan) / std::max(NumSelPf, 1) / (later + 1);

    // The records that can be flows of a point: every point walks them from the start.
    std::vector<int> flowRows;
    for (int r = bal[j] + 1; r <= lastRow; ++r)
        if (rows[r].type != u'B')
            flowRows.push_back(r);

    int k = 0;
    for (size_t b = j + 1; b < bal.size(); ++b) {
        const TranRow &end = rows[bal[b]];
        PerEndDte = end.date;
        WgtBegDte = PerBegDte;
        WgtEndDte = PerEndDte;
        EndBalDte[s] = PerEndDte;
        BegBalDte[s] = PerBegDte;
        // The point's own Balance gives its ending value, also where a date has two.
        BalTot = end.assets;
        BalTotAT = end.assets - end.taxes;
        const CurrencySum endValue = TaxCalc ? BalTotAT : BalTot;
        EndVal[0][s] = VNROI::nearestAmount(endValue).roundedToCents();
        PfInclStat[1][s] = 0;
        clearFlowTable();
        PerDays = PerEndDte - PerBegDte;
        Flows = PointFlows();
        for (int r : flowRows) {
            if (rows[r].date > PerEndDte)
                break;
            GrfBuild(rows[r]);
        }
        VNROI::AddFlowEndMark();
        const bool valued =
            Norm(s) && VNROI::periodInRange({rows[bal[j]].assets, BalTot, BalTotAT, Flows.net,
                                             Flows.inRange, CurrencySum()});
        const auto value =
            valued ? storedValue(PerDaz[0][s], PerEndDte - PerBegDte) : std::optional<double>();
        Common::StepGauge();
        if (!value)
            continue;
        // Only a return of 0 can be the graph's stand-in for none.
        const bool standIn = PerDaz[0][s] == 0 && noReturn && !reportHasReturn();
        ++k;
        dates[s][k] = PerEndDte;
        pcts[s][k] = *value;
        if (standIn)
            noReturn->push_back(k);
        if (!CompFlg && !hasCmpEntry && idxInv && k < int(GrfIdxDts.size()))
            GrfIdxDts[k] = PerEndDte;
    }
    count = k;
}

namespace {

// Gathers the members of sub-period WgtBegDte..WgtEndDte into the cash-flow table and their
// values, and what the range rule reads of them into Members; false when a member's records could
// not be read (OpCancelled).
bool GrfFewLoop(const GrfIdList &members)
{
    WgtBegDte = PerBegDte;
    WgtEndDte = PerEndDte;
    clearFlowTable();
    Members = PointFlows();
    for (int i = 1; i < int(members.size()); ++i) {
        if (OpCancelled)
            return false;
        PfInclStat[0][i] = 2;
        PfInclStat[1][i] = 2;
        if (members[i] == CmpEntry)
            continue;
        CurPfID = paddedPfId(members[i]);
        if (PfFirstDte[i] >= WgtEndDte)
            continue;
        loadPfRecords(i);
        if (OpCancelled)
            return false;
        PerBegDte = WgtBegDte;
        PerEndDte = WgtEndDte;
        VNROI::GetBegBal(i);
        PerBegDte = BegBalDte[i];
        VNROI::GetEndBal(i);
        const CurrencySum endBeforeTax = EndVal[0][i];
        if (TaxCalc)
            EndVal[0][i] = EndVal[1][i];
        if (BegVal[0][i].isZero())
            PfInclStat[0][i] = 2;
        if (PfInclStat[0][i] == 2 || PfInclStat[1][i] == 2)
            continue;
        PerEndDte = EndBalDte[i];
        Flows = PointFlows();
        appendFlows(i);
        // No composite point without a member whose values left the range (a joining member's
        // beginning value among them: it enters as a deposit).
        Members.inRange =
            Members.inRange && VNROI::periodInRange({BegVal[0][i], endBeforeTax, EndVal[1][i],
                                                     Flows.net, Flows.inRange, CurrencySum()});
        Members.net += Flows.net;
        // A member that joined later brings its first Balance in as a deposit of that day.
        if (PfInclStat[0][i] == 1 && !(BegBalDte[i] == WgtBegDte && PfInclStat[1][i] == 0)) {
            RecDte = PfFirstDte[i];
            TranAmt = PfRptBegBal[0][i];
            TranTaxAmt = Currency();
            TranFeeAmt = Currency();
            VNROI::AddCashFlow();
        }
        FlowFirst = FlowCnt;
    }
    PerBegDte = WgtBegDte;
    PerEndDte = WgtEndDte;
    return true;
}

// The members' values added up and the aggregate return solved into PerDaz[0][0]; only members
// that took part in the sub-period count. A total outside the range of amounts has no return.
bool GrfTWComposite(int n)
{
    CurrencySum end;
    CurrencySum beg;
    for (int i = 1; i <= n; ++i) {
        if (PfInclStat[0][i] == 2 || PfInclStat[1][i] == 2)
            continue;
        if (PfInclStat[1][i] == 0)
            end += EndVal[0][i];
        if (PfInclStat[0][i] == 0)
            beg += BegVal[0][i];
    }
    if (!Members.inRange ||
        !VNROI::periodInRange({beg, end, end, Members.net, true, CurrencySum()}))
        return false;
    EndVal[0][0] = *end.value();
    BegVal[0][0] = *beg.value();
    VNROI::AddFlowEndMark();
    FlowFirst = 1;
    // One day's flows of several members may add up past the range: the solver takes amounts.
    if (!VNCOM::SortFlows())
        return false;
    return Norm(0);
}

} // namespace

void GrfComposGroup(int m, const GrfIdList &members, const GrfIdList & /*idxList*/,
                    GrfDateRows &subDt, GrfPctRows &subPct, const QString &wgt, bool tax, bool fee,
                    bool idxInv, bool feeExcl)
{
    OpCancelled = false;
    GrfInvFlg = idxInv;
    TaxOpt = TaxCalc = tax;
    FeeOpt = FeeCalc = fee && !feeExcl;
    CompWgt = wgt;
    if (wgt == u"G" || wgt.isEmpty()) {
        CmpAggregate = true;
        CompWgt.clear();
    }
    CumBeg = false;
    NumSelPf = GraphRequest::upper(members);
    SelPfIDs = members;
    if (SelPfIDs.empty())
        SelPfIDs.push_back(QString());
    if (m < 1 || subDt.empty() || int(subDt[0].size()) <= m)
        return;
    VNCOM::DimRptArrays();
    VNROI::DimRunArrays();
    IrrAnn = 0;
    IrrTot = 0;
    CompFlg = true;

    // Each member's records are read once for the whole call.
    KeptRecordsScope keep;
    for (int i = 1; i <= NumSelPf; ++i) {
        if (members[i] == CmpEntry)
            continue;
        CurPfID = paddedPfId(members[i]);
        VNCOM::Get1stLast(i);
    }
    const auto &d = subDt[0];
    PerBegDte = d[0];
    PerEndDte = d[1];
    if (d[m] == RptBegDte || PerEndDte == 0 || PerBegDte == 0)
        return;
    CompOnly = true;
    RptDetail = QStringLiteral("S");

    int w = 0;
    for (int k = 1; k <= m; ++k) {
        PerBegDte = d[0];
        PerEndDte = d[k];
        SpanDays = PerEndDte - PerBegDte;
        if (!GrfFewLoop(members))
            break;
        const bool valued = GrfTWComposite(NumSelPf);
        const auto value =
            valued ? storedValue(PerDaz[0][0], PerEndDte - PerBegDte) : std::optional<double>();
        if (!value)
            continue;
        ++w;
        subDt[0][w] = d[k];
        subPct[0][w] = *value;
    }
    for (auto &row : subDt)
        row.resize(w + 1);
    for (auto &row : subPct)
        row.resize(w + 1);
}

} // namespace VNGraph
