// Series gathering of a return graph: caption, pre-check, linking, composites, portfolio series.
#include "graphdata/gather.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/state.h"
#include "engine/flows.h"
#include "engine/periods.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "graphdata/state.h"
#include "graphdata/vngraph.h"
#include "platform/messages.h"

#include <algorithm>
#include <cmath>

namespace GraphSeries {

namespace {

// Whether the portfolio's records read for the run hold a Balance on the day.
bool balanceOn(const TranRecords &records, int day)
{
    // Relies on the rows being in date order: the scan ends at the first row of another date. A
    // negative index is raised to 0, where the same date test ends the search unless that row is
    // dated on the day.
    const std::size_t count = records.rows.size();
    for (auto k = std::size_t(std::max(records.firstOnOrAfter(day), 0)); k < count; ++k) {
        const auto &row = records.rows[k];
        if (row.date != day)
            break;
        if (row.type == u'B')
            return true;
    }
    return false;
}

// Days in a year, used by annualizedPct when CmpdDays is not positive.
constexpr double YearDays = 365.25;

// Makes the series arrays rows × points, zeroed.
void sizeSeries(GraphRequest &g, int rows, int points)
{
    // At least one row and one point are kept, so element [0][0] exists even for an empty request.
    // SerCnt holds the index of a row's last filled point, not a count, hence -1 for a row without
    // points.
    rows = std::max(rows, 1);
    points = std::max(points, 1);
    g.SerDt.assign(size_t(rows), std::vector<int>(size_t(points)));
    g.SerPct.assign(size_t(rows), std::vector<double>(size_t(points)));
    g.SerCnt.assign(size_t(rows), -1);
    g.SerNoReturn.assign(size_t(rows), {});
}

// Grows the arrays but never shrinks them, and values already in place stay. The row index must
// not be negative.
void ensureRow(GraphRequest &g, int row, int points)
{
    if (int(g.SerDt.size()) <= row) {
        g.SerDt.resize(size_t(row) + 1);
        g.SerPct.resize(size_t(row) + 1);
        g.SerCnt.resize(size_t(row) + 1, -1);
        g.SerNoReturn.resize(size_t(row) + 1);
    }
    if (int(g.SerDt[row].size()) < points) {
        g.SerDt[row].resize(size_t(points));
        g.SerPct[row].resize(size_t(points));
    }
}

// Copies point range of the composite's work arrays into series row c (and row 0).
void placeComposite(GraphRequest &g, const GrfDateRows &subDt, const GrfPctRows &subPct, int c,
                    bool alsoRow0)
{
    // Only row 0 of the work arrays is read. It must hold at least one date, and subPct[0] at
    // least as many values.
    const int last = int(subDt[0].size()) - 1;
    // Without alsoRow0 the list names row c twice, which repeats the same copy and leaves row 0
    // alone.
    for (int row : {c, alsoRow0 ? 0 : c}) {
        ensureRow(g, row, last + 1);
        for (int v = 0; v <= last; ++v) {
            g.SerDt[row][v] = subDt[0][v];
            g.SerPct[row][v] = subPct[0][v];
        }
        g.SerCnt[row] = last;
    }
}

// The annualized form of a cumulative factor over `days` days; the total return when the days
// give no rate.
double annualizedPct(double factor, int days)
{
    // The rate is compounded per c days, then scaled to a year by simple proportion. A factor of
    // 1.21 over 730.5 days with c = 365.25 gives 1.21 to the power 0.5, or 1.1, and so 10 percent.
    const double c = CmpdDays > 0 ? CmpdDays : YearDays;
    // Zero days would divide by zero, and a negative factor has no real fractional power.
    if (days <= 0 || factor < 0)
        return (factor - 1) * 100;
    return (std::pow(factor, c / days) - 1) * (YearDays / c) * 100;
}

// The index of the date in `dates` nearest to `day` (the earlier one on a tie).
int nearestIndex(const std::vector<int> &dates, int day)
{
    // An empty list gives 0 as well, which is no valid index, so LnkPF checks for dates before it
    // calls.
    int best = 0;
    for (int a = 1; a < int(dates.size()); ++a)
        if (std::abs(dates[a] - day) < std::abs(dates[best] - day))
            best = a;
    return best;
}

} // namespace

// Balance dates of member m within RptBegDte..RptEndDte, which the caller must set first, as
// composBoundaries does. Slot 0 of an ID list is not a member, so m starts at 1.
std::vector<int> SQLCmp(int m, const GrfIdList &members)
{
    std::vector<int> dates;
    if (m < 1 || m >= int(members.size()) || !TranDb.isOpen())
        return dates;
    try {
        dao::Recordset rs = TranDb.openSnapshot(
            QStringLiteral("SELECT * FROM Portf WHERE [PF ID] = ? AND [Tran Type] = 'B' AND "
                           "[Tran Date] >= ? AND [Tran Date] <= ? ORDER BY [Tran Date]"),
            {dao::Value(paddedPfId(members[m])), dao::Value::fromDay(RptBegDte),
             dao::Value::fromDay(RptEndDte)});
        const qint64 count = rs.recordCount();
        if (count == 0)
            return dates;
        dates.reserve(size_t(count));
        rs.moveFirst();
        for (qint64 n = 0; n < count && !rs.eof(); ++n, rs.moveNext())
            dates.push_back(rs.fieldDay(PortfField::TranDate));
    } catch (const dao::DaoError &) {
        // A read that fails halfway gives no dates at all, so a shortened list is not taken for
        // the member's full span.
        dates.clear();
    }
    return dates;
}

// Works on fixed cells of four characters, a three-character ID and a blank: "XYZ ABC " becomes
// "ABC XYZ ". Blanks that pad a short ID are part of its cell, so splitting at blanks would not
// do.
QString SortList(const QString &lst)
{
    std::vector<QString> items;
    for (qsizetype at = 0; at < lst.size(); at += 4)
        items.push_back(lst.mid(at, 3));
    std::stable_sort(items.begin(), items.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QString out;
    for (const QString &s : items)
        out += s + u' ';
    return out;
}

// The IDs whose span from first to last date holds listDt, both ends included. A first date of 0
// marks a member without a span. The result has the sorted cell form that composDates compares
// with its own group text.
QString ActivePfList(int listDt, const GrfIdList &actPf, const std::vector<int> &firstDte,
                     const std::vector<int> &lastDte)
{
    QString lst;
    for (int i = 1; i < int(actPf.size()); ++i) {
        if (i >= int(firstDte.size()) || i >= int(lastDte.size()) || firstDte[i] == 0)
            continue;
        if (firstDte[i] <= listDt && listDt <= lastDte[i])
            lst += paddedPfId(actPf[i]) + u' ';
    }
    return SortList(lst);
}

std::vector<int> composBoundaries(const GrfIdList &members, int fDt, int lDt)
{
    // SQLCmp reads its range from these globals, so they are set before the loop. They keep the
    // new range after the return.
    RptBegDte = fDt;
    RptEndDte = lDt;
    const int u = GraphRequest::upper(members);
    std::vector<std::vector<int>> dates(size_t(u) + 1);
    for (int m = 1; m <= u; ++m) {
        // The composite's own entry is no portfolio and keeps an empty date list.
        if (members[m] != CmpEntry)
            dates[size_t(m)] = SQLCmp(m, members);
    }
    return composDates(members, dates);
}

// Finds the dates at which a composite can be valued: those on which the members active that day
// have a Balance. If A has Balances on days 1, 5 and 9 and B on days 1 and 9, day 5 is dropped
// because B is active but has none, and the result is 1 and 9.
std::vector<int> composDates(const GrfIdList &members, const std::vector<std::vector<int>> &dates)
{
    // Spans and items, kept by member position.
    const int u = GraphRequest::upper(members);
    std::vector<int> first(size_t(u) + 1), last(size_t(u) + 1);
    struct Item
    {
        int date;
        QString id;
    };
    std::vector<Item> items;
    for (int m = 1; m <= u && size_t(m) < dates.size(); ++m) {
        if (members[m] == CmpEntry)
            continue;
        const std::vector<int> &memberDates = dates[size_t(m)];
        // A member with fewer than two Balances has no span to measure a return over. Its first
        // date stays 0, which ActivePfList reads as not active.
        if (memberDates.size() >= 2) {
            first[m] = memberDates.front();
            last[m] = memberDates.back();
        }
        for (int d : memberDates)
            items.push_back({d, paddedPfId(members[m])});
    }
    // Within a date the IDs follow the same case-insensitive order as in SortList. The group text
    // can match the active list only if both are ordered alike.
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        if (a.date != b.date)
            return a.date < b.date;
        return a.id.compare(b.id, Qt::CaseInsensitive) < 0;
    });

    std::vector<int> bounds;
    int prev = items.empty() ? 0 : items.front().date;
    int lastBound = 0;
    QString group;
    for (const Item &it : items) {
        // Once a date is a boundary, its remaining records are passed over, so no date is entered
        // twice. The test for an empty list keeps the initial lastBound of 0 from counting as a
        // boundary.
        if (!bounds.empty() && it.date == lastBound)
            continue;
        const QString act = ActivePfList(it.date, members, first, last);
        // The group collects the IDs seen so far on one date and starts afresh when the date
        // changes.
        if (it.date == prev)
            group += it.id + u' ';
        else
            group = it.id + u' ';
        prev = it.date;
        if (it.date != lastBound && group.compare(act, Qt::CaseInsensitive) == 0) {
            bounds.push_back(it.date);
            group.clear();
            lastBound = it.date;
        }
    }
    return bounds;
}

QString graphCaption(const GraphRequest &g, bool rolling, int fDt, int lDt)
{
    const QString range =
        Common::formatDay(fDt, DateFmt) + QStringLiteral(" to ") + Common::formatDay(lDt, DateFmt);
    QString caption;
    // Rolling is tested before GrfAnn, because GetGraphRetROI turns GrfAnn on for a rolling graph
    // before it asks for the caption.
    if (rolling)
        caption = QString::number(RollMonths) + QStringLiteral("-mo Avg") +
                  QStringLiteral(" Annualized Performance ") + range;
    else if (g.GrfAnn)
        caption = QStringLiteral("IRR") + QStringLiteral(" Annualized Performance ") + range;
    else
        caption = QStringLiteral("IRR") + QStringLiteral(" Total Performance ") + range;
    if (g.GrfTax)
        caption += QStringLiteral(" - After Tax");
    if (g.GrfFee)
        caption += QStringLiteral(" - Net of Fees");
    return caption;
}

// For ABC and XYZ the text is "Portfolios ABC XYZ not included ". PreCheck calls it only when at
// least one ID was left out.
QString preCheckText(const std::vector<QString> &leftOut)
{
    QString text =
        leftOut.size() == 1 ? QStringLiteral("Portfolio ") : QStringLiteral("Portfolios ");
    for (const QString &id : leftOut)
        text += paddedPfId(id) + u' ';
    return text + QStringLiteral("not included ");
}

// Reduces the request to the portfolios that can be valued at both fDt and lDt. A Balance record
// on each of the two dates is enough; otherwise the beginning and ending values are worked out
// through the VNROI calls. The run's globals, such as NumSelPf, SelPfIDs and the report range, are
// overwritten on the way.
void PreCheck(GraphRequest &g, int fDt, int lDt)
{
    const int n = GraphRequest::upper(g.GrfPfList);
    NumSelPf = n;
    RptBegDte = fDt;
    RptEndDte = lDt;
    SelPfIDs = g.GrfPfList;
    if (SelPfIDs.empty())
        SelPfIDs.push_back(QString());
    VNCOM::DimRptArrays();
    VNROI::DimRunArrays();
    GrfIdList included{QString()};
    std::vector<QString> leftOut;
    for (int i = 1; i <= n; ++i) {
        // The composite entry is neither checked nor reported as left out, and it is absent from
        // the resulting lists.
        if (g.GrfPfList[i] == CmpEntry)
            continue;
        CurPfID = paddedPfId(g.GrfPfList[i]);
        PerBegDte = WgtBegDte = fDt;
        PerEndDte = WgtEndDte = lDt;
        OpCancelled = false;
        VNCOM::PFSQL();
        bool in = !PfNotFound && balanceOn(TranRecs, fDt) && balanceOn(TranRecs, lDt);
        if (!in && !PfNotFound) {
            // Both status slots start at 2, and a slot still at 2 after its balance call keeps the
            // portfolio out.
            PfInclStat[0][i] = 2;
            PfInclStat[1][i] = 2;
            VNCOM::Get1stLast(i);
            VNCOM::GetActiveSpan(i);
            // The period dates are put back to the range after the span calls, since the tests and
            // balance calls below work from them.
            PerBegDte = fDt;
            PerEndDte = lDt;
            // Nothing can be measured when the first date is at or after the range's end, the stop
            // date at or before its start, or the first Balance falls on the stop date itself.
            const bool outside = PfFirstDte[i] >= PerEndDte || PfStopDte[i] <= RptBegDte ||
                                 PfFirstBal[i] == PfStopDte[i];
            if (!outside) {
                VNROI::GetBegBal(i);
                // A zero beginning value gives a return nothing to be measured against, so the
                // ending value is not even sought.
                if (PfInclStat[0][i] != 2 && !BegVal[0][i].isZero()) {
                    VNROI::GetEndBal(i);
                    in = PfInclStat[1][i] != 2;
                }
            }
        }
        if (in)
            included.push_back(CurPfID);
        else
            leftOut.push_back(CurPfID);
    }
    // A cancel flag raised while checking one portfolio must not stop the graph that follows.
    OpCancelled = false;
    g.CmpPfList = included;
    if (!leftOut.empty())
        Messages::show(preCheckText(leftOut), Messages::OkOnly, Messages::Information);
    // From here on both lists hold the same padded IDs, with slot 0 blank.
    g.GrfPfList = g.CmpPfList;
}

// Links the stored period returns of AllPct into cumulative series from fDt to lDt. Point 0 of
// each row is fDt with a return of 0, and PerCnt is left set for LnkIdx, which must run
// afterwards.
void LnkPF(GraphRequest &g, int fDt, int lDt)
{
    if (fDt == lDt)
        return;
    const int t = g.taxIndex();
    LinkIdx = t;
    const int n = NumSelPf;
    // Without stored dates e stays below s, so PerCnt becomes 0 and each row holds its starting
    // point only.
    int s = 0, e = -1;
    if (g.AllDt.size() > 1 && !g.AllDt[1].empty()) {
        // Row 1 serves as the date axis for every row. The range's ends move to the nearest stored
        // dates, though point 0 still carries fDt itself.
        s = nearestIndex(g.AllDt[1], fDt);
        e = nearestIndex(g.AllDt[1], lDt);
    }
    PerCnt = std::max(e - s, 0);
    sizeSeries(g, n + 1, PerCnt + 1);
    for (int p = 1; p <= n; ++p) {
        g.SerDt[p][0] = fDt;
        g.SerCnt[p] = 0;
        if (p >= int(g.AllDt.size()) || p >= int(g.AllPct.size()))
            continue;
        double factor = 1;
        for (int d = 1; d <= PerCnt; ++d) {
            // The return stored at s belongs to the period that ends there, so linking begins one
            // entry later.
            const int a = s + d;
            // A shorter row ends its line early; SerCnt then still names its last linked point.
            if (a >= int(g.AllDt[p].size()) || a >= int(g.AllPct[p].size()))
                break;
            g.SerDt[p][d] = g.AllDt[p][a];
            // Returns of 10 and -5 percent give 1.1 × 0.95 = 1.045, a total of 4.5 percent.
            factor *= g.AllPct[p][a][t] / 100 + 1;
            g.SerPct[p][d] =
                g.GrfAnn ? annualizedPct(factor, g.SerDt[p][d] - fDt) : (factor - 1) * 100;
            g.SerCnt[p] = d;
        }
    }
    IrrTot = 1;
}

void LnkIdx(GraphRequest &g, int fDt, int lDt)
{
    // When a composite is drawn together with its members, the index series already in the request
    // are kept.
    if ((g.GrfCompos && !g.GrfNoSing) || fDt == lDt)
        return;
    LinkIdx = g.taxIndex();
    // Sized from the PerCnt that LnkPF has just set, with all values 0.
    g.IdxSerDt.assign(size_t(PerCnt) + 1, 0);
    g.IdxSerPct.assign(size_t(std::max(NumIdx, 0)) + 1, std::vector<double>(size_t(PerCnt) + 1));
}

// Values the composite at the dates found by composBoundaries and puts its line beside the
// members' rows, or in place of them with GrfNoSing. It takes its members from CmpPfList, which
// PreCheck has filled by then.
void ComposGrfRte(GraphRequest &g, int fDt, int lDt)
{
    const std::vector<int> bounds = composBoundaries(g.CmpPfList, fDt, lDt);
    const int k = int(bounds.size());
    GrfDateRows subDt(2, std::vector<int>(size_t(std::max(k, 1))));
    GrfPctRows subPct(2, std::vector<double>(size_t(std::max(k, 1))));
    for (int v = 0; v < k; ++v)
        subDt[0][v] = bounds[v];
    const int u = GraphRequest::upper(g.CmpPfList);
    sizeSeries(g, u + 2, lDt - fDt + 1);
    g.IdxSerDt.assign(size_t(std::max(k, 1)), 0);
    g.IdxSerPct.assign(size_t(std::max(NumIdx, 0)) + 1,
                       std::vector<double>(size_t(std::max(k, 1))));
    // GrfComposGroup is given the index of the last date, not the number of dates, so k dates pass
    // k - 1.
    if (k >= 2)
        VNGraph::GrfComposGroup(k - 1, g.CmpPfList, g.GrfIdxList, subDt, subPct, g.GrfCmpWgt,
                                g.GrfTax, g.GrfFee, g.GrfIdxInv, g.GrfGross);
    else {
        // Fewer than two dates to value the composite at: a line of its start only.
        subDt[0].assign(1, k == 1 ? bounds[0] : fDt);
        subPct[0].assign(1, 0);
    }
    if (g.GrfNoSing) {
        if (g.GrfPfList.size() < 2)
            g.GrfPfList.resize(2);
        g.GrfPfList[1] = CmpEntry;
        placeComposite(g, subDt, subPct, 1, true);
    } else {
        // The composite follows its members: with three of them it is row 4, the last of the u + 2
        // = 5 rows sized above. Row 0 gets a copy.
        const int c = u + 1;
        g.GrfPfList = g.CmpPfList;
        g.GrfPfList.resize(size_t(c) + 1);
        g.GrfPfList[c] = CmpEntry;
        placeComposite(g, subDt, subPct, c, true);
    }
    g.IdxSerDt = GrfIdxDts;
    g.IdxSerPct = GrfIdxPcts;
}

// Revalues the composite for a range narrower than the stored one, at the stored dates of
// GrfRetDt[0], which must ascend. The composite must be the last entry of GrfPfList, as its row is
// found that way.
void ComposSubRte(GraphRequest &g, int fDt, int lDt, int &count)
{
    if (fDt == lDt || g.GrfRetDt.empty() || g.GrfRetDt[0].empty())
        return;
    const std::vector<int> &dates = g.GrfRetDt[0];
    const int P = int(dates.size()) - 1;
    // The start is the last stored date not after fDt, the end the last not after lDt. With dates
    // 10, 20, 30 and 40, a range of 25 to 35 becomes 20 to 30. If all dates lie after fDt, the
    // first one is the start.
    int s = 0;
    for (int j = 0; j <= P && dates[j] <= fDt; ++j)
        s = j;
    int e = s;
    for (int j = P; j >= 0; --j)
        if (dates[j] <= lDt) {
            e = j;
            break;
        }
    // Keeps the span from turning negative when every stored date lies after lDt; a single point
    // is left.
    e = std::max(e, s);
    RptBegDte = dates[s];
    RptEndDte = dates[e];
    const int q = e - s;
    GrfDateRows subDt(2, std::vector<int>(size_t(q) + 1));
    GrfPctRows subPct(2, std::vector<double>(size_t(q) + 1));
    for (int j = s; j <= e; ++j)
        subDt[0][j - s] = dates[j];
    g.IdxSerDt.assign(size_t(q) + 1, 0);
    g.IdxSerPct.assign(2, std::vector<double>(size_t(q) + 1));
    if (q >= 1)
        VNGraph::GrfComposGroup(q, g.CmpPfList, g.GrfIdxList, subDt, subPct, g.GrfCmpWgt, g.GrfTax,
                                g.GrfFee, g.GrfIdxInv, g.GrfGross);
    const int c = GraphRequest::upper(g.GrfPfList);
    placeComposite(g, subDt, subPct, c, false);
    count = g.SerCnt[c];
}

void ComposRte(GraphRequest &g, int fDt, int lDt)
{
    if (fDt == lDt)
        return;
    LinkIdx = g.taxIndex();
    RptBegDte = fDt;
    RptEndDte = lDt;
    PerBegDte = fDt;
    PerFreq = g.GrfPer;
    // Period dates from fDt; the range closes with lDt.
    std::vector<int> dts{fDt};
    // The bound on the passes ends the loop even if the period dates should keep moving without
    // reaching lDt.
    for (int guard = 0; guard < 100000; ++guard) {
        VNCOM::NextPerEnd();
        // Stops when the next period end passes lDt or fails to advance. With period ends 10 and
        // 20 and lDt 25 the list closes 10, 20, 25; when a period end falls on lDt it is already
        // in the list and is not added again.
        if (PerEndDte > lDt || PerEndDte <= PerBegDte) {
            PerEndDte = lDt;
            if (dts.back() != lDt)
                dts.push_back(lDt);
            break;
        }
        dts.push_back(PerEndDte);
        PerBegDte = PerEndDte;
    }
    PerCnt = int(dts.size()) - 1;
    PerDts = dts;
    // Every series is valued at the period dates through the composite routine: a composite from
    // its members, a single portfolio as a composite of one.
    const int n = GraphRequest::upper(g.GrfPfList);
    sizeSeries(g, n + 1, PerCnt + 1);
    const GrfIdList list = g.GrfPfList;
    for (int i = 1; i <= n; ++i) {
        // A single portfolio goes into slot 1 behind a blank slot 0, the layout the ID lists
        // share.
        const GrfIdList members = list[i] == CmpEntry ? g.CmpPfList : GrfIdList{QString(), list[i]};
        GrfDateRows subDt(2, dts);
        GrfPctRows subPct(2, std::vector<double>(dts.size()));
        // Set again for each series, so that one valuation cannot pass a changed range to the
        // next.
        RptBegDte = fDt;
        RptEndDte = lDt;
        if (PerCnt >= 1)
            VNGraph::GrfComposGroup(PerCnt, members, g.GrfIdxList, subDt, subPct, g.GrfCmpWgt,
                                    g.GrfTax, g.GrfFee, g.GrfIdxInv, g.GrfGross);
        placeComposite(g, subDt, subPct, i, list[i] == CmpEntry);
    }
    NumSelPf = n;
    g.IdxSerDt = GrfIdxDts;
    g.IdxSerPct = GrfIdxPcts;
}

// Fills the series rows of single portfolios through GrfSingle. A composite row comes from
// ComposGrfRte beforehand for GraphRet, from the stored results when the full original range is
// shown, or from ComposSubRte for a part of it.
void GetGrfData(GraphRequest &g, const QString &kind, int fDt, int lDt)
{
    const bool rolling = kind.contains(u"Roll");
    const int n = GraphRequest::upper(g.GrfPfList);
    NumSelPf = n;
    if (!rolling)
        NumIdx = GraphRequest::upper(g.GrfIdxList);
    VNCOM::DimRptArrays();
    VNROI::DimRunArrays();
    // Both end dates count: 100 to 130 needs 31 points. A reversed range still gets one.
    const int days = std::max(lDt - fDt, 0) + 1;
    // For a GraphRet composite the rows already hold the line placed by ComposGrfRte, and sizing
    // them anew would erase it.
    if (!(kind == Mode::GraphRet && g.GrfCompos))
        sizeSeries(g, n + 1, days);
    GrfIdxDts.assign(size_t(days), 0);
    GrfIdxPcts.assign(size_t(std::max(NumIdx, 0)) + 1, std::vector<double>(size_t(days)));
    GaugeSpan = 1000;
    const bool hasCmpEntry = n >= 1 && g.GrfPfList[n] == CmpEntry;
    int maxP = 0;
    for (int i = 1; i <= n; ++i) {
        CurPfID = paddedPfId(g.GrfPfList[i]);
        if (g.GrfPfList[i] != CmpEntry) {
            // A row holds a point per Balance: grown where a date holds more than one.
            ensureRow(g, i, days);
            int count = 0;
            VNGraph::GrfSingle(i, fDt, lDt, count, g.SerDt, g.SerPct, g.GrfTax, g.GrfFee,
                               g.GrfDazTyp, g.GrfIdxInv, hasCmpEntry, g.GrfGross,
                               &g.SerNoReturn[size_t(i)]);
            // A first date of 0 means that no point was written, so the row is marked empty.
            g.SerCnt[i] = g.SerDt[i][0] == 0 ? -1 : count;
            // A cancelled run leaves at once; later rows stay unfilled and the trimming below is
            // skipped.
            if (OpCancelled)
                return;
            maxP = std::max(maxP, count);
            continue;
        }
        if (kind == Mode::GraphRet)
            break;
        const bool handOver = fDt == g.OrigLoDt && lDt == g.OrigHiDt;
        if (handOver && !g.GrfRetDt.empty()) {
            const int P = int(g.GrfRetDt[0].size()) - 1;
            const int t = g.taxIndex();
            ensureRow(g, i, P + 1);
            ensureRow(g, 0, P + 1);
            for (int e = 0; e <= P; ++e) {
                g.SerDt[i][e] = g.SerDt[0][e] = g.GrfRetDt[0][e];
                // Dates beyond the stored returns get a value of 0.
                const double v = e < int(g.GrfRetPct[0].size()) ? g.GrfRetPct[0][e][t] : 0;
                g.SerPct[i][e] = g.SerPct[0][e] = v;
            }
            g.SerCnt[i] = g.SerCnt[0] = P;
            maxP = std::max(maxP, P);
            g.IdxSerDt = g.CmpXDt;
            g.IdxSerPct = g.CmpXPct;
        } else {
            int count = 0;
            ComposSubRte(g, fDt, lDt, count);
            maxP = std::max(maxP, count);
            break;
        }
    }
    if (kind != Mode::GraphRet) {
        // Rows keep room for their longest series and one spare point.
        int longest = maxP;
        // SerCnt is searched as well as maxP, so the common length cannot cut off a filled point.
        // If the last index is 12, each row gets 14 places, 0 to 13.
        for (int c : g.SerCnt)
            longest = std::max(longest, c);
        for (size_t r = 0; r < g.SerDt.size(); ++r) {
            g.SerDt[r].resize(size_t(longest) + 2);
            g.SerPct[r].resize(size_t(longest) + 2);
        }
    }
}

// Picks the way the series are made. With HaveDataMode set, stored results are copied, linked or
// revalued; otherwise the portfolios are computed afresh. An lDt of 0 is replaced in the caller's
// variable in the first case.
void GetGraphRetROI(GraphRequest &g, const QString &kind, int &fDt, int &lDt)
{
    const bool rolling = kind.contains(u"Roll");
    if (rolling)
        g.GrfAnn = true;
    g.RetLegend = true;
    if (kind == Mode::DAZ || kind == Mode::GraphRet || rolling)
        g.Caption = graphCaption(g, rolling, fDt, lDt);

    // The series run as a graph's: a period the loss search cannot solve goes on at a rate of 0.
    const RequestOrigin origin = EntryCtl.origin;
    EntryCtl.origin = RequestOrigin::Graph;
    // The destructor puts the former origin back on every way out, including the early return and
    // an exception.
    struct Restore
    {
        RequestOrigin o;
        ~Restore() { EntryCtl.origin = o; }
    } restore{origin};

    if (g.HaveDataMode) {
        NumSelPf = GraphRequest::upper(g.GrfPfList);
        const int P = g.GrfRetDt.empty() ? -1 : int(g.GrfRetDt[0].size()) - 1;
        if (NumSelPf >= 1 && g.GrfPfList[NumSelPf] == CmpEntry)
            g.GrfCompos = true;
        // Must come before the comparison with OrigHiDt below, so that an open end counts as the
        // full range.
        if (lDt == 0)
            lDt = g.OrigHiDt;
        const int t = g.taxIndex();
        const int n = NumSelPf;
        // Row 0 holds the composite. The copy is skipped for arrays that have no row at the target
        // position.
        auto copyCompositeColumn = [&](int to) {
            for (auto *rows : {&g.GrfRetDt, &g.AllDt})
                if (int(rows->size()) > to && !rows->empty())
                    (*rows)[to] = (*rows)[0];
            for (auto *rows : {&g.GrfRetPct, &g.AllPct})
                if (int(rows->size()) > to && !rows->empty())
                    (*rows)[to] = (*rows)[0];
        };
        const bool handOver = fDt == g.OrigLoDt && lDt == g.OrigHiDt;
        // With GrfNoSing the composite also takes row 1 and NumSelPf drops to 1, so LnkPF links
        // that line alone. The count n was taken earlier and keeps its value.
        if (g.GrfCompos && (handOver || (g.GrfGeo == u"Y" && g.GrfNoSing))) {
            copyCompositeColumn(n);
            if (g.GrfNoSing) {
                copyCompositeColumn(1);
                NumSelPf = 1;
            }
        }
        if (handOver) {
            sizeSeries(g, n + 2, P + 1);
            for (int i = g.GrfCompos ? 0 : 1; i <= n && i < int(g.GrfRetDt.size()); ++i) {
                const int pts = std::min<int>(P + 1, int(g.GrfRetDt[i].size()));
                for (int j = 0; j < pts; ++j) {
                    g.SerDt[i][j] = g.GrfRetDt[i][j];
                    double v = j < int(g.GrfRetPct[i].size()) ? g.GrfRetPct[i][j][t] : 0;
                    // The stored value is a total return in percent, so 21 becomes the factor 1.21
                    // before it is annualized. Point 0 is left as it is, having no days behind it.
                    if (g.GrfAnn && j > 0)
                        v = annualizedPct(v / 100 + 1, g.GrfRetDt[i][j] - g.GrfRetDt[i][0]);
                    g.SerPct[i][j] = v;
                }
                g.SerCnt[i] = pts - 1;
            }
            g.IdxSerPct = g.GrfXPct;
            g.IdxSerDt = g.GrfXDt;
        } else {
            g.IdxSerPct = g.GrfXPct;
            g.IdxSerDt = g.GrfXDt;
            // With GrfGeo "Y" the stored period returns are multiplied together; otherwise each
            // series is valued again at its period dates.
            if (g.GrfGeo == u"Y") {
                LnkPF(g, fDt, lDt);
                LnkIdx(g, fDt, lDt);
            } else {
                ComposRte(g, fDt, lDt);
            }
        }
        return;
    }

    VNGraph::SetGrfAnn(g.GrfAnn);
    if ((kind == Mode::GraphRet || rolling) && g.GrfCompos) {
        // The flag limits the check, and its message, to once per request.
        if (!g.PreCheckDone) {
            PreCheck(g, fDt, lDt);
            g.PreCheckDone = true;
        }
        ComposGrfRte(g, fDt, lDt);
    }
    // Runs after ComposGrfRte, which has put the members and the composite into GrfPfList. A
    // rolling graph gets no single series here.
    if (!rolling)
        GetGrfData(g, kind, fDt, lDt);
}

} // namespace GraphSeries
