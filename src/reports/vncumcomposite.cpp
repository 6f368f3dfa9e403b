// The cumulative report of a composite: its members, the Balances on the period dates, the member
// flow totals, the passes over sub-periods and cumulative spans, and the composite's return, the
// capital-weighted mean of the members' money-weighted returns.
#include "reports/vncumnonlink.h"

#include "app/state.h"
#include "db/commondb.h"
#include "db/state.h"
#include "engine/composite.h"
#include "engine/flows.h"
#include "engine/leftout.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/busy.h"
#include "platform/messages.h"
#include "report/state.h"
#include "report/vncom.h"

#include <cmath>
#include <limits>
#include <optional>

namespace VNCumNonLink {

std::array<std::vector<std::vector<CurrencySum>>, 2> CumFlowWgt;
std::vector<std::vector<CurrencySum>> PerDateBal;
std::vector<std::vector<int>> SlotEndStat;
std::vector<CurrencySum> SlotCmpEnd;
int CmpPassCnt = 0;
bool CmpAskDone = false;

} // namespace VNCumNonLink

namespace {

using namespace VNCumNonLink;

constexpr double NotAvailable = std::numeric_limits<double>::quiet_NaN();
constexpr double BeyondRange = 999999;

// Each member's records, read once per run and lent to TranRecs while a step works on that
// member: swapped in and out, never copied, as a run goes over every member many times. The
// member scan leaves them here as it finds each member's span (keepMemberRows); a member it did
// not read is read the first time a step needs it.
std::vector<std::optional<std::vector<TranRow>>> MemberRows;
int LentTo = 0; // the member whose records TranRecs holds (0: none)

void returnLentRows()
{
    if (LentTo > 0)
        std::swap(TranRecs.rows, *MemberRows[size_t(LentTo)]);
    LentTo = 0;
}

std::optional<std::vector<TranRow>> &memberRowsOf(int p)
{
    if (int(MemberRows.size()) <= p)
        MemberRows.resize(size_t(p) + 1);
    return MemberRows[size_t(p)];
}

// The records GetActiveSpan left in TranRecs become member p's.
void keepMemberRows(int p)
{
    returnLentRows();
    memberRowsOf(p) = std::move(TranRecs.rows);
    TranRecs = {};
}

// TranRecs := member p's records, standing on the first.
void loadMember(int p)
{
    if (LentTo != p) {
        returnLentRows();
        auto &kept = memberRowsOf(p);
        if (!kept) {
            VNROI::loadMember(p);
            kept = std::move(TranRecs.rows);
            TranRecs.rows.clear();
        }
        std::swap(TranRecs.rows, *kept);
        LentTo = p;
    }
    CurPfID = paddedPfId(SelPfIDs[size_t(p)]);
    TranRecs.pos = 0;
    TranRecs.keptAs = 0;
    PfNotFound = TranRecs.rows.empty();
}

// The members' records live as long as the outermost of nested scopes: the composite run, or a
// step of it run on its own.
int MemberRowsScopes = 0;
struct MemberRowsScope
{
    MemberRowsScope()
    {
        if (MemberRowsScopes++ == 0)
            dropMemberRows();
    }
    MemberRowsScope(const MemberRowsScope &) = delete;
    MemberRowsScope &operator=(const MemberRowsScope &) = delete;
    ~MemberRowsScope()
    {
        if (--MemberRowsScopes == 0)
            dropMemberRows();
    }
    static void dropMemberRows()
    {
        returnLentRows();
        MemberRows.clear();
    }
};

bool excluded(int p)
{
    return VNROI::cmpExcluded(p);
}

// The sum of the four asset amounts of the first Balance record dated exactly `date`; none: 0
// with `found` false.
CurrencySum balanceOn(const TranRecords &recs, int date, bool *found)
{
    *found = false;
    for (int k = recs.firstOnOrAfter(date); k < int(recs.rows.size()); ++k) {
        const TranRow &r = recs.rows[size_t(k)];
        if (r.date != date)
            break;
        if (r.dated && r.type == u'B') {
            *found = true;
            return r.assets;
        }
    }
    return Currency();
}

// Period index k of the run's slot tables, or -1 outside them.
int slot(int k, size_t size)
{
    return k >= 0 && k < int(size) ? k : -1;
}

void sizeCompositeTables()
{
    const size_t rows = size_t(std::max(NumSelPf, 0)) + 1;
    const size_t slotCount = size_t(std::max(PerCnt, 0)) + 2;
    // Each pass weighs its own period of the span, 1..PerCnt.
    VNROI::sizeAssetWeights(PerCnt);
    for (auto &t : CumFlowWgt)
        t.assign(rows, std::vector<CurrencySum>(slotCount));
    PerDateBal.assign(slotCount, std::vector<CurrencySum>(rows));
    SlotEndStat.assign(slotCount, std::vector<int>(rows));
    SlotCmpEnd.assign(slotCount, CurrencySum());
}

// Every portfolio's Balance on every period date, and the ending status a period index has
// before any pass computes it: missing where no Balance lies on the period's end.
void storePeriodDateBalances()
{
    for (int p = 1; p <= NumSelPf; ++p) {
        try {
            loadMember(p);
        } catch (const dao::DaoError &) {
            TranRecs = {};
        }
        for (int k = 1; k <= PerCnt && k + 1 < int(PerDts.size()); ++k) {
            bool found = false;
            PerDateBal[size_t(k)][size_t(p)] = balanceOn(TranRecs, PerDts[size_t(k)], &found);
            if (k < PerCnt) {
                balanceOn(TranRecs, PerDts[size_t(k) + 1], &found);
                if (!found)
                    SlotEndStat[size_t(k)][size_t(p)] = 2;
            }
        }
    }
}

// Capital of every span k = 1..PerCnt of portfolio p from its records dated inside the
// composite's span: its Balance on the span's start plus each deposit and withdrawal weighted by
// the share of the span left after it, each weighted flow rounded to currency before it is
// added. A span is stored only when a record on or after its end was read.
// A capital past the range of amounts is kept as it is: the dispersion of that span, which weighs
// the members' returns by them, reads "N/A" (VNROI::CalcDispersion); every other span's stands.
void totalSpans(int p, bool cumulative, VNROI::AssetWeights &out)
{
    const auto &rows = TranRecs.rows;
    const int n = int(rows.size());
    const int first = TranRecs.firstOnOrAfter(CmpSpanBeg + 1);
    const int last = TranRecs.lastOnOrBefore(CmpSpanEnd);
    if (first > last)
        return;
    const int top = PerCnt + 1;
    for (int k = 1; k <= PerCnt && top < int(PerDts.size()); ++k) {
        int start = PerDts[size_t(k)];
        int end = PerDts[size_t(k) + 1];
        int j = k;
        if (cumulative && CumBeg) {
            start = PerDts[1];
            j = 1;
        } else if (cumulative) {
            end = PerDts[size_t(top)];
        }
        CurrencySum weighted;
        bool stored = false;
        for (int r = std::max(first, TranRecs.firstOnOrAfter(start)); r <= last && r < n; ++r) {
            const TranRow &row = rows[size_t(r)];
            if (!row.dated)
                continue;
            if (row.date >= end) {
                stored = true;
                break;
            }
            if (row.type == u'B' || row.type == u'T' || row.type == u'F' || row.date <= start)
                continue;
            const CurrencySum amount = row.flow();
            if (amount.isZero())
                continue;
            const std::optional<CurrencySum> w =
                amount.scaled(double(end - row.date) / double(end - start));
            weighted += w ? *w : VNROI::WeightPastRange;
        }
        if (!stored)
            continue;
        const CurrencySum capital = PerDateBal[size_t(j)][size_t(p)] + weighted;
        for (size_t b = 0; b <= 1; ++b) {
            out[b][size_t(p)][size_t(k)] = capital;
            out[b][0][size_t(k)] += capital;
        }
    }
}

void totalFlows(bool cumulative, VNROI::AssetWeights &out)
{
    const MemberRowsScope memberRows;
    for (int p = 1; p <= NumSelPf; ++p) {
        try {
            loadMember(p);
            totalSpans(p, cumulative, out);
        } catch (const dao::DaoError &) {
            // A portfolio whose records cannot be read adds nothing.
        }
    }
}

// The return series of the from-the-beginning mode at point n: each series whose ending status at
// the current period index is not missing takes the latest return; a pass without a composite
// result leaves the series incomplete.
void recordSeries(int n)
{
    if (NoCmpResult) {
        GrfHaveData = false;
        return;
    }
    const int k = slot(PerIdx, SlotEndStat.size());
    for (int s = 0; s <= NumSelPf && s < int(GrfRetDts.size()); ++s) {
        if (s > 0 && k >= 0 && SlotEndStat[size_t(k)][size_t(s)] == 2)
            continue;
        auto &dates = GrfRetDts[size_t(s)];
        dates[0] = s < int(PfFirstDte.size()) ? PfFirstDte[size_t(s)] : 0;
        GrfRetDts[0][0] = PerDts[1];
        if (n >= int(dates.size()))
            continue;
        if (n + 1 < int(PerDts.size()))
            dates[size_t(n)] = PerDts[size_t(n) + 1];
        GrfRetPcts[size_t(s)][size_t(n)][0] = PerDaz[0][size_t(s)] * 100;
        GrfRetPcts[size_t(s)][size_t(n)][1] = PerDaz[1][size_t(s)] * 100;
    }
    if (n < int(GrfIdxDts.size()) && n + 1 < int(PerDts.size()))
        GrfIdxDts[size_t(n)] = PerDts[size_t(n) + 1];
    if (!GrfIdxDts.empty())
        GrfIdxDts[0] = PerDts[1];
}

// Status scan of a pass: each member's beginning Balance and, when it has one, its ending Balance.
void memberStatuses(int p)
{
    PfInclStat[0][size_t(p)] = 2;
    PfInclStat[1][size_t(p)] = 2;
    // A member without an ending Balance in this pass has no ending date in it either (the
    // dispersion takes members by their ending date).
    EndBalDte[size_t(p)] = 0;
    if (excluded(p))
        return;
    // Each way out below passes the member over in this pass: it notes what the member lacked.
    if (PfFirstDte[size_t(p)] > WgtEndDte) {
        VNROI::missSubPeriod(p, VNROI::Lack::StartBalance);
        return;
    }
    try {
        loadMember(p);
        PerBegDte = WgtBegDte;
        PerEndDte = WgtEndDte;
        GetBegBal(p);
        if (PfInclStat[0][size_t(p)] == 2) {
            VNROI::missSubPeriod(p, VNROI::Lack::StartBalance);
            return;
        }
        GetEndBal(p);
        if (PfInclStat[1][size_t(p)] == 2)
            VNROI::missSubPeriod(p, VNROI::Lack::EndBalance);
    } catch (const dao::DaoError &error) {
        PfInclStat[0][size_t(p)] = 2;
        PfInclStat[1][size_t(p)] = 2;
        VNROI::missPeriod(p, VNROI::Lack::Other,
                          QStringLiteral("its records could not be read: ") + error.text(),
                          WgtEndDte);
    }
}

// Member p's return over its own part of the pass's span; false when it is not computed.
bool computeMember(int p)
{
    auto &begStat = PfInclStat[0][size_t(p)];
    if (excluded(p) || begStat == 2 || PfInclStat[1][size_t(p)] == 2)
        return false;
    try {
        loadMember(p);
        PerBegDte = WgtBegDte;
        PerEndDte = WgtEndDte;
        GetBegBal(p);
    } catch (const dao::DaoError &error) {
        begStat = 2;
        VNROI::missPeriod(p, VNROI::Lack::Other,
                          QStringLiteral("its records could not be read: ") + error.text(),
                          WgtEndDte);
        return false;
    }
    PerBegDte = BegBalDte[size_t(p)];
    PerEndDte = EndBalDte[size_t(p)];
    if (BegVal[0][size_t(p)].isZero()) {
        begStat = 2;
        VNROI::missSubPeriod(p, VNROI::Lack::StartBalance);
        return false;
    }
    VNROI::memberComputed(p);
    SkipPfBreak = false;
    FlowFirst = 1;
    FlowCnt = 1;
    VNROI::Main(p);
    return true;
}

// Which selection rows have their ID in ExclPfIDs[1..CalcPfCnt] already: every pass notes every
// member again, and searching the list each time grew with the square of the members. The list
// is searched once per row (two rows may hold the same ID).
std::vector<char> NotedRows;

void noteReported(int p)
{
    if (CalcPfCnt == 0 || int(NotedRows.size()) <= p)
        NotedRows.assign(size_t(std::max(NumSelPf, p)) + 1, 0);
    if (NotedRows[size_t(p)])
        return;
    const QString &id = SelPfIDs[size_t(p)];
    for (int k = 1; k <= CalcPfCnt && k < int(ExclPfIDs.size()); ++k) {
        if (ExclPfIDs[size_t(k)] == id) {
            NotedRows[size_t(p)] = 1;
            return;
        }
    }
    if (CalcPfCnt + 1 < int(ExclPfIDs.size())) {
        ExclPfIDs[size_t(++CalcPfCnt)] = id;
        NotedRows[size_t(p)] = 1;
    }
}

// One basis of the composite's return: the members' gain over their capital, annualized over the
// pass's days. None (the cells read "N/A") when the capital is not positive or the growth factor
// 1 + r is below zero.
void compositeReturn(int t)
{
    PerDaz[t][0] = NotAvailable;
    AnnDaz[t][0] = NotAvailable;
    DazFail[t][0] = true;
    const CurrencySum capital = t == 0 ? DlyCmpCap[0] : DlyCmpCap[1];
    if (capital <= CurrencySum() || PerDays <= 0 || !VNROI::rowInRange(0))
        return;
    const double r = DlyCmpGain[size_t(t)] / capital.toDouble();
    if (!std::isfinite(r) || 1 + r < 0)
        return;
    const double c = CmpdDays;
    const double ann = (std::pow(1 + r, c / PerDays) - 1) * (365.25 / c);
    PerDaz[t][0] = r;
    // A short span's huge gain overflows the power: beyond range, as the solver reports it.
    AnnDaz[t][0] = std::isfinite(ann) ? ann : BeyondRange;
    DazFail[t][0] = false;
}

} // namespace

namespace VNCumNonLink {

void ComposGroup()
{
    composeGroup();
    VNROI::noteCompositeLeftOut();
}

void composeGroup()
{
    const MemberRowsScope memberRows;
    CmpAskDone = false;
    sizeCompositeTables();
    VNROI::ComposMembers(NonComposGroup, keepMemberRows);
    if (!CompFlg)
        return;
    if (CmpExclCnt >= NumSelPf) {
        // No member at all: no pass computes anything and there are no series.
        GrfHaveData = false;
        return;
    }
    CmpSpanBeg = 0;
    for (int p = 1; p <= NumSelPf; ++p) {
        if (!excluded(p) && PfFirstDte[size_t(p)] > CmpSpanBeg)
            CmpSpanBeg = PfFirstDte[size_t(p)];
    }
    storePeriodDateBalances();
    // The flow totals are the dispersion's weights and nothing else reads them: a report without
    // the dispersion leaves them out.
    if (EntryCtl.ChkDisp) {
        CalcFlow();
        CalcCumFlow();
    }

    // The first sub-period; no pass reports Balances after the Ending Date.
    PerEndDte = RptEndDte;
    SpanDays = RptEndDte - CmpSpanBeg;
    VNROI::nextSubPeriod(CmpSpanBeg);
    PerIdx = 1;
    LaterPeriod = 0;
    CalcPfCnt = 0;
    FewLoop();
    if (CumEnd)
        CumEndLoop();
    else
        CumBegLoop();
    VNCOM::PrtLine();
}

void CumBegLoop()
{
    PerIdx = 1;
    recordSeries(1);
    for (int step = 0; step <= PerCnt + 1; ++step) {
        ++PerIdx;
        if (PerEndDte >= RptEndDte) {
            // The last point once more.
            recordSeries(PerIdx);
            --PerIdx;
            return;
        }
        if (!VNROI::nextSubPeriod(PerEndDte))
            return; // a step that does not move on would repeat for ever
        // A member whose last non-zero Balance comes before the new end leaves the composite for
        // the rest of the run.
        for (int p = 1; p <= NumSelPf; ++p) {
            if (PerEndDte > PfStopDte[size_t(p)] || PfStopDte[size_t(p)] <= PerBegDte)
                VNROI::excludeMember(p, QStringLiteral("no Balance that is not zero after ") +
                                            VNROI::reasonDate(PfStopDte[size_t(p)]));
        }
        CmpExclCnt = VNROI::countCmpExcluded();
        CmpUseCnt = NumSelPf - CmpExclCnt;
        if (CmpUseCnt == 0)
            return;
        LaterPeriod = 0;
        FewLoop();
        if (OpCancelled)
            return;
        if (PerBegDte != CmpSpanBeg) {
            LaterPeriod = 1;
            PerBegDte = CmpSpanBeg;
            FewLoop();
            VNCOM::PrtLine();
            recordSeries(PerIdx);
        }
    }
}

void CumEndLoop()
{
    CmpExclCnt = VNROI::countCmpExcluded();
    CmpUseCnt = NumSelPf - CmpExclCnt;
    if (CmpUseCnt < 2)
        return;
    int nextEnd = PerEndDte;
    int previousStart = 0;
    for (int step = 0; step <= PerCnt + 1; ++step) {
        LaterPeriod = 1;
        PerEndDte = CmpSpanEnd;
        FewLoop();
        VNCOM::PrtLine();
        if (PerBegDte >= CmpSpanEnd || previousStart >= CmpSpanEnd)
            return;
        // No sub-period reports Balances after the Ending Date.
        if (!VNROI::nextSubPeriod(nextEnd))
            return; // a step that does not move on would repeat for ever
        nextEnd = PerEndDte;
        previousStart = PerBegDte;
        VNCOM::PrtLine();
        ++PerIdx;
        LaterPeriod = 0;
        FewLoop();
        if (nextEnd >= CmpSpanEnd)
            return;
    }
}

void FewLoop()
{
    const MemberRowsScope memberRows;
    letEventsRunOnTimer();
    WgtBegDte = PerBegDte;
    WgtEndDte = PerEndDte;
    CmpPassCnt = 0;
    DlyCmpGain = {};
    DlyCmpCap = {};
    OutOfRange.remove(0);
    NoCmpResult = true;
    for (int p = 1; p <= NumSelPf; ++p) {
        if (OpCancelled)
            return;
        Common::StepGauge();
        memberStatuses(p);
    }
    const int k = slot(PerIdx, SlotEndStat.size());
    for (int p = 1; p <= NumSelPf; ++p) {
        if (computeMember(p))
            ++CmpPassCnt;
        TranAmt = Currency();
        TranTaxAmt = Currency();
        TranFeeAmt = Currency();
        if (k >= 0)
            SlotEndStat[size_t(k)][size_t(p)] = PfInclStat[1][size_t(p)];
        if (PfInclStat[0][size_t(p)] != 2 && PfInclStat[1][size_t(p)] != 2)
            noteReported(p);
    }
    PerBegDte = WgtBegDte;
    PerEndDte = WgtEndDte;
    if (CmpPassCnt > 0)
        RoiComposite();
}

void CalcFlow()
{
    totalFlows(false, CmpAssetWgt);
}

void CalcCumFlow()
{
    totalFlows(true, CumFlowWgt);
}

void RoiComposite()
{
    PerDays = WgtEndDte - WgtBegDte;
    NoCmpResult = false;
    NoDispersion = !EntryCtl.ChkDisp;
    const int c = LaterPeriod;
    std::array<CurrencySum, 2> endSum;
    std::array<CurrencySum, 2> begSum;
    for (int t = 0; t <= 1; ++t) {
        EndVal[t][0] = CurrencySum();
        BegVal[t][0] = CurrencySum();
    }
    PfFlowSum[c][0] = Currency();
    PfFeeSum[c][0] = 0;
    PfTaxSum[c][0] = 0;
    CmpMembers.clear();
    int included = 0;
    int left = 0;
    const int k = slot(PerIdx, SlotCmpEnd.size());
    auto keepSlotEnd = [&] {
        if (k >= 0)
            SlotCmpEnd[size_t(k)] = endSum[0];
    };
    for (int p = 1; p <= NumSelPf; ++p) {
        const int begStat = PfInclStat[0][size_t(p)];
        const int endStat = PfInclStat[1][size_t(p)];
        if ((begStat == 2 || endStat == 2) && !excluded(p))
            continue; // no usable Balance in this pass: left out without a word
        if (begStat == 1 || endStat == 1) {
            // A member that starts or stops inside the span: no composite for this pass.
            NoDispersion = true;
            NoCmpResult = true;
            keepSlotEnd();
            VNROI::noComposite(QStringLiteral("no composite for a period that ") +
                               SelPfIDs[size_t(p)].trimmed() +
                               QStringLiteral(" starts or ends inside"));
            if (!CmpAskDone) {
                CmpAskDone = true;
                const auto answer =
                    Messages::show(QStringLiteral("All portfolios do not have Balance records on "
                                                  "both Beginning & Ending Dates. Cancel report?"),
                                   Messages::YesNo, Messages::Information);
                if (answer == Messages::Yes)
                    OpCancelled = true;
            }
            return;
        }
        if (LaterPeriod == 1 && CumEnd && PfLastDte[size_t(p)] != CmpSpanEnd)
            continue;
        if (excluded(p)) {
            // Counted, but a member the pass did not compute adds nothing to the composite.
            ++left;
            continue;
        }
        CmpMembers += SelPfIDs[size_t(p)] + u' ';
        ++included;
        // A sum past the range leaves the composite without values for the pass: its cells
        // read "N/A".
        if (endStat == 0) {
            for (size_t t = 0; t <= 1; ++t)
                endSum[t] += EndVal[t][size_t(p)];
        }
        PfFlowSum[c][0] += PfFlowSum[c][size_t(p)];
        PfFeeSum[c][0] += PfFeeSum[c][size_t(p)];
        PfTaxSum[c][0] += PfTaxSum[c][size_t(p)];
        if (begStat == 0) {
            for (size_t t = 0; t <= 1; ++t)
                begSum[t] += BegVal[t][size_t(p)];
        }
        // No composite without a member that has no values.
        if (!VNROI::rowInRange(p))
            OutOfRange.insert(0);
    }
    for (size_t t = 0; t <= 1; ++t) {
        EndVal[t][0] = endSum[t];
        BegVal[t][0] = begSum[t];
    }
    keepSlotEnd();
    if (included < 2) {
        NoCmpResult = true;
        VNROI::noOtherMember();
        return;
    }
    TWComposite();
    VNROI::compositePrinted();
    // A pass with a composite that left members uncounted: the question is not asked later.
    if (included + left != NumSelPf)
        CmpAskDone = true;
}

void TWComposite()
{
    IrrFail = false;
    IrrFailAT = false;
    LastHdgPf.clear();
    compositeReturn(0);
    if (TaxOpt) {
        compositeReturn(1);
    } else {
        PerDaz[1][0] = 0;
        AnnDaz[1][0] = 0;
        DazFail[1][0] = false;
    }
    VNROI::CalcDispersion(PerDaz, AnnDaz, LaterPeriod == 0 ? CmpAssetWgt : CumFlowWgt);
    VNROI::ComposHeading(CmpMembers);
    if (RptDetail == u"D") {
        RptLine = blankLine(RptWidth);
        VNROI::PutBegCells(0);
        VNCOM::PrtLine();
    }
    PrtPerResults(0);
}

} // namespace VNCumNonLink
