// The rolling-period run: trend fit, the average and trend section and the graph hand-over.
#include "engine/rolling.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/typedinput.h"
#include "db/module1.h"
#include "db/state.h"
#include "engine/calcirr.h"
#include "engine/composite.h"
#include "engine/formats.h"
#include "engine/leftout.h"
#include "engine/periods.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/daynum.h"
#include "report/state.h"
#include "report/vncom.h"

#include <cmath>
#include <optional>

std::vector<std::vector<int>> TrendXDte;
std::vector<std::array<double, 6>> TrendFit;
std::vector<std::array<QString, 4>> TrendDteTxt;
std::vector<int> RollSeenCnt;
RollGraphHandOver RollGraphData;

void resetRollingState()
{
    TrendXDte = {};
    TrendFit = {};
    TrendDteTxt = {};
    RollSeenCnt = {};
    RollGraphData = {};
}

namespace {

template <typename T> bool has(const std::vector<T> &v, int k)
{
    return k >= 0 && std::size_t(k) < v.size();
}

template <typename T> T at(const std::vector<T> &v, int k)
{
    return has(v, k) ? v[std::size_t(k)] : T{};
}

// A fit was stored for entry k: its trend dates are set only then.
bool fitted(int k)
{
    return has(TrendDteTxt, k) && !TrendDteTxt[std::size_t(k)][1].isEmpty();
}

// "#.00"-style text: no digit before the separator for a value between -1 and 1.
QString patternText(double value, int decimals)
{
    return VNCOM::formatFixed(value, decimals, false, false);
}

// The date with dayNumber's month and day `years` later; a day the month lacks rolls over.
int sameDayYearsLater(int dayNumber, int years)
{
    const DayNum::Ymd from = DayNum::ymd(dayNumber);
    return DayNum::fromYmd(from.year + years, from.month, from.day);
}

QString trendDateText(int dayNumber)
{
    return DayNum::toDate(dayNumber).toString(QStringLiteral("MM/dd/yy"));
}

// Beta in the section: the pattern's decimals shrink with the magnitude, so that a large Beta of
// either sign keeps its whole part inside the field.
QString betaText(double beta, bool wide)
{
    QString text = patternText(beta, wide ? 6 : 4);
    if (text.size() > 6) {
        const double magnitude = std::fabs(beta);
        if (magnitude > 9.9999)
            text = patternText(beta, 3);
        if (magnitude > 99.9999)
            text = patternText(beta, 2);
        if (magnitude > 999.9999)
            text = patternText(beta, 1);
        if (magnitude > 9999.9999)
            text = QStringLiteral(" N/A  ");
    }
    return text;
}

// One return cell of the section: an average as a fraction, or "     N/A" for a short entry.
void putAverage(int col, double value, bool available)
{
    IrrNegEnd = !available;
    IrrTot = value;
    VNCOM::FmtDaz();
    VNCOM::putCell(col, FmtOut, 8);
}

void writeSectionHeading()
{
    const int c = std::max(RptColE, 64);
    RptLine = blankLine(RptWidth);
    if (RptWidth == 132) {
        const QString banner = QStringLiteral("- - - - - - - - - - - - - - - - ") +
                               QStringLiteral("  After Tax Annual DAZ% Trend   ") +
                               QStringLiteral("- - - - - - - - - - - - - - - - ");
        VNCOM::putText(5, banner.left(93));
        VNCOM::putText(c + 2, QStringLiteral("- - - -  Average Return  - - - - "));
        VNCOM::PrtLine();
        QString captions = QStringLiteral("     Alpha      Beta ");
        for (int m = 0; m < 3; ++m)
            captions += QStringLiteral("       Date         DAZ%");
        VNCOM::putText(5, captions);
    } else {
        VNCOM::putText(
            5,
            TaxOpt
                ? QStringLiteral("---------------- After Tax Annual DAZ% Trend ----------------")
                : QStringLiteral("--------------------- Annual DAZ% Trend ---------------------"));
        VNCOM::putText(c + 3, QStringLiteral("Average Return"));
        VNCOM::PrtLine();
        VNCOM::putText(
            5, QStringLiteral(" Alpha  Beta    Date     DAZ%   Date     DAZ%   Date     DAZ%"));
    }
    VNCOM::PrtLine();
}

// The line (or two) of entry k. twoLines carries the layout choice from entry to entry: once one
// entry needs two lines, the rest of the section uses them too.
void writeEntryLine(int k, bool &twoLines)
{
    const bool wide = RptWidth == 132;
    const int w = wide ? 4 : 0;
    const bool full = at(RollCnt, k) >= 3 && fitted(k);
    const bool averaged = at(RollCnt, k) >= 3;

    // The averages stand in the window lines' return columns. At 80 columns those columns run
    // into the trend dates and values, so there the averages get a line of their own below the
    // entry's line (or lines).
    const auto putAverages = [&] {
        putAverage(RptColE, RollDazSum[0][std::size_t(k)], averaged);
        putAverage(RptColF, RollAnnSum[0][std::size_t(k)], averaged);
        if (TaxOpt) {
            putAverage(RptColG, RollDazSum[1][std::size_t(k)], averaged);
            putAverage(RptColH, RollAnnSum[1][std::size_t(k)], averaged);
        }
    };
    const auto endEntry = [&] {
        VNCOM::PrtLine();
        if (wide)
            return;
        putAverages();
        VNCOM::PrtLine();
    };

    RptLine = blankLine(RptWidth);
    VNCOM::putText(1, k == 0 ? QStringLiteral("Cmp") : at(SelPfIDs, k), 3);
    if (wide)
        putAverages();

    const std::array<double, 6> fit = full ? TrendFit[std::size_t(k)] : std::array<double, 6>{};
    QString alpha = full ? patternText(fit[1], 2) : QStringLiteral(" N/A");
    // On one line the Alpha field starts right after the ID and, at 80 columns, a value's field
    // right after its date: a text as wide as its field would run into them ("AAA2229.81",
    // "12/31/242230.00"), so such a text takes the two lines too.
    if (alpha.size() >= w + 7)
        twoLines = true;
    if (!wide && alpha.size() > 10)
        alpha = QStringLiteral(" N/A");
    const QString beta = full ? betaText(fit[2], wide) : QStringLiteral(" N/A  ");
    std::array<QString, 4> values;
    std::array<QString, 4> dates;
    for (int m = 1; m <= 3; ++m) {
        values[m] = full ? patternText(fit[2 + m], 2) : QStringLiteral(" N/A");
        dates[m] = full ? TrendDteTxt[std::size_t(k)][m] : QString();
        if (values[m].size() > (wide ? 7 : 6))
            twoLines = true;
    }
    const int betaCol = wide ? 18 : 12;
    const int betaWidth = wide ? 10 : 6;

    if (!twoLines) {
        VNCOM::putText(4, alpha.rightJustified(w + 7), w + 7);
        VNCOM::putText(betaCol, beta, betaWidth);
        for (int m = 1; m <= 3; ++m) {
            const int col = (2 * m + 1) * w + 16 * m + 3;
            VNCOM::putText(col, dates[m], w + 8);
            VNCOM::putText(col + 8, values[m].rightJustified(w + 7), w + 7);
        }
        endEntry();
        return;
    }
    // Two lines: the dates stay in their columns and the wide texts end where the one-line values
    // end (at 132 columns the dates keep clear of the Beta field).
    VNCOM::putText(betaCol, beta, betaWidth);
    for (int m = 1; m <= 3; ++m)
        VNCOM::putText((2 * m + 1) * w + 16 * m + 3, dates[m], w + 8);
    VNCOM::PrtLine();
    VNCOM::putText(5, alpha, w + 10);
    for (int m = 1; m <= 3; ++m)
        VNCOM::putText((2 * m + 1) * w + 16 * m + 3, values[m].rightJustified(2 * w + 15),
                       2 * w + 15);
    endEntry();
}

// The window's return cells of entry k print as numbers (the cells the report shows: period and
// annualized, after tax too when the report has after-tax columns).
bool windowPrintsNumbers(int k)
{
    for (int t = 0; t <= (TaxOpt ? 1 : 0); ++t) {
        if (!has(DazFail[t], k) || !has(PerDaz[t], k) || !has(AnnDaz[t], k))
            return false;
        for (const bool annualized : {false, true}) {
            VNROI::loadIrrResult(t, k, annualized);
            VNCOM::FmtDaz();
            if (FmtOut == QLatin1String("     N/A") || FmtOut == QLatin1String(" >99,999") ||
                FmtOut == QLatin1String(" <-99.99"))
                return false;
        }
    }
    return true;
}

// Day number of an entry list's date text, or `fallback` when the text is not a date.
int listDate(const QString &text, int fallback)
{
    return Common::parseRegionalDate(text).value_or(fallback);
}

// The outcome of the Balance look-up of the walked portfolio (VNCOM::BalSQL). Every window looks
// the portfolio up again; the database does not change during the run, so the first look-up's
// outcome stands for the later ones, which then read nothing.
struct BalanceLookUp
{
    QString name;
    bool notFound = false;
    bool cancelled = false;

    static BalanceLookUp run(const QString &id)
    {
        VNCOM::BalSQL(id);
        return {CurPfName, PfNotFound, OpCancelled};
    }
    void repeat() const
    {
        CurPfName = name;
        PfNotFound = notFound;
        OpCancelled = cancelled;
    }
};

template <typename T> void restore(std::vector<T> &to, const std::vector<T> &from, int k)
{
    if (has(to, k) && has(from, k))
        to[std::size_t(k)] = from[std::size_t(k)];
}

} // namespace

namespace VNROI {

RollCollection keepRollCollection()
{
    RollCollection c;
    c.cnt = RollCnt;
    c.trendCnt = TrendCnt;
    c.runBeg = PfRunBeg;
    c.runEnd = PfRunEnd;
    for (int t = 0; t < 2; ++t) {
        c.dazSum[t] = RollDazSum[t];
        c.annSum[t] = RollAnnSum[t];
    }
    for (int k = 0; k < int(TrendCnt.size()); ++k) {
        const int j = TrendCnt[std::size_t(k)];
        c.lastX.push_back(has(TrendX, k) && has(TrendX[std::size_t(k)], j)
                              ? TrendX[std::size_t(k)][std::size_t(j)]
                              : 0.0);
    }
    return c;
}

void settleRollWindow(const RollCollection &before)
{
    const double keptIrrTot = IrrTot;
    const bool keptNegEnd = IrrNegEnd;
    const QString keptFmtOut = FmtOut;
    for (int k = 0; k < int(RollCnt.size()); ++k) {
        if (at(RollCnt, k) == at(before.cnt, k)) {
            // No result: the result lines may still have moved the run dates and rewritten the
            // latest point's x.
            restore(PfRunBeg, before.runBeg, k);
            restore(PfRunEnd, before.runEnd, k);
            const int j = at(TrendCnt, k);
            if (has(TrendX, k) && has(TrendX[std::size_t(k)], j) && has(before.lastX, k) &&
                j == at(before.trendCnt, k))
                TrendX[std::size_t(k)][std::size_t(j)] = before.lastX[std::size_t(k)];
            continue;
        }
        if (RollSeenCnt.size() < RollCnt.size())
            RollSeenCnt.resize(RollCnt.size());
        ++RollSeenCnt[std::size_t(k)];
        if (windowPrintsNumbers(k))
            continue;
        restore(RollCnt, before.cnt, k);
        restore(TrendCnt, before.trendCnt, k);
        restore(PfRunBeg, before.runBeg, k);
        restore(PfRunEnd, before.runEnd, k);
        for (int t = 0; t < 2; ++t) {
            restore(RollDazSum[t], before.dazSum[t], k);
            restore(RollAnnSum[t], before.annSum[t], k);
        }
    }
    IrrTot = keptIrrTot;
    IrrNegEnd = keptNegEnd;
    FmtOut = keptFmtOut;
}

int rollLatestStart(int endDte, int months)
{
    MonAnchor = 0;
    Common::SetMonthEndFlag(endDte);
    return VNCOM::AddMonths(endDte, -months);
}

int rollWindowEnd(int begDte, int months)
{
    MonAnchor = 0;
    return AddMonthsEnd(begDte, months);
}

std::vector<RollWindow> rollWindowWalk(const QString &id, int begDte, int latestStart, int months)
{
    std::vector<RollWindow> windows;
    dao::Recordset starts = TranDb.openSnapshot(
        QStringLiteral("SELECT * FROM Portf WHERE [PF ID]=? and [Tran Type]='B' and [Tran Date]>=? "
                       "and [Tran Date]<=? ORDER BY [Tran Date]"),
        {id, dao::Value::fromDay(begDte), dao::Value::fromDay(latestStart)});
    for (; !starts.eof(); starts.moveNext())
        windows.push_back({starts.field(1).toDay(), 0, false});
    if (PortfTbl.index() != QLatin1String("PFIndeX"))
        PortfTbl.setIndex(QStringLiteral("PFIndeX"));
    for (RollWindow &w : windows) {
        w.end = rollWindowEnd(w.beg, months);
        w.counts = PortfTbl.seek({id, dao::Value::fromDay(w.end), QStringLiteral("B")});
    }
    return windows;
}

void RollWindowDaz(int pfIdx)
{
    VNCOM::GetActiveSpan(pfIdx);
    TranRecs.pos = TranRecs.rows.empty() ? -1 : 0;
    if (OpCancelled)
        return;
    PerIdx = 1;
    PerBegDte = RptBegDte;
    WgtBegDte = RptBegDte;
    WgtEndDte = PerEndDte;
    GetEndBal(pfIdx);
    GetBegBal(pfIdx);
    if (BegVal[0][pfIdx].isZero()) {
        missPeriod(pfIdx, Lack::StartBalance, noStartBalance(PerBegDte, PerEndDte), WgtEndDte);
        return;
    }
    SkipPfBreak = false;
    FlowFirst = 1;
    FlowCnt = 1;
    missed(pfIdx).computed = true;
    Main(pfIdx);
    IrrNegEnd = false;
}

void TruneRte()
{
    // Each portfolio's records are read once for all its windows.
    const KeptRecordsScope keeper;
    const int latestStart = rollLatestStart(RptEndDte, RollMonths);

    // Trend state of this run: entries 0..NumSelPf (+1 spare slot in a composite run).
    const std::size_t entries = std::size_t(std::max(NumSelPf, 0)) + (CompFlg ? 2 : 1);
    TrendCnt.assign(entries, 0);
    TrendX.assign(entries, std::vector<double>(6));
    TrendY.assign(entries, std::vector<double>(6));
    TrendXDte.assign(entries, std::vector<int>(6));
    TrendFit.assign(entries, {});
    TrendDteTxt.assign(entries, {});
    RollSeenCnt.assign(entries, 0);
    RollGraphData = {};

    const int begDte = listDate(EntryCtl.CboDt[0], RptBegDte);
    const int endDte = listDate(EntryCtl.CboDt[1], RptEndDte);
    GaugeStep = 1;
    PerFreq = 1;

    // The headings of the window lines show each portfolio's name.
    for (int i = 1; i <= NumSelPf && i < int(SelPfIDs.size()); ++i) {
        MODULE1::SeekNameInfo(SelPfIDs[std::size_t(i)]);
        if (!PfNotFound && has(PfNames, i))
            PfNames[std::size_t(i)] = CurPfName;
    }

    // A composite run walks its first portfolio: its Balances set the windows of every member.
    const int walks = CompFlg ? std::min(NumSelPf, 1) : NumSelPf;
    PfMissed.assign(std::size_t(std::max(NumSelPf, 0)) + 1, MissedPeriods());
    // What walked portfolio i lacked for the window ending on `end` (0: for every window); in a
    // composite every other member is passed over with it, its windows being the walked one's.
    const auto passOver = [walks](int i, Lack lack, const QString &reason, int end) {
        if (end == 0)
            missWhole(i, reason);
        else
            missPeriod(i, lack, reason, end);
        for (int j = walks + 1; CompFlg && j <= NumSelPf; ++j) {
            const QString members = QStringLiteral("no window of the composite, whose windows run "
                                                   "from one Balance of ") +
                                    SelPfIDs[std::size_t(i)].trimmed() +
                                    QStringLiteral(" to another");
            if (end == 0)
                missWhole(j, members);
            else
                missPeriod(j, Lack::Other, members, end);
        }
    };
    for (int i = 1; i <= walks && i < int(SelPfIDs.size()); ++i) {
        TrendCnt[std::size_t(i)] = 0;
        TrendCnt[0] = 0;
        const QString id = SelPfIDs[std::size_t(i)];
        CurPfID = paddedPfId(id);
        std::vector<RollWindow> windows;
        try {
            windows = rollWindowWalk(id, begDte, latestStart, RollMonths);
        } catch (const dao::DaoError &error) {
            passOver(i, Lack::Other,
                     QStringLiteral("its records could not be read: ") + error.text(), 0);
            continue;
        }
        if (windows.empty()) {
            MODULE1::SeekNameInfo(id);
            passOver(i, Lack::Other,
                     PfNotFound ? notFoundReason(id)
                                : QStringLiteral("no Balance on or after the Beginning Date ") +
                                      reasonDate(begDte) + QStringLiteral(" and on or before ") +
                                      reasonDate(latestStart) +
                                      QStringLiteral(", the latest start of a window of ") +
                                      QString::number(RollMonths) +
                                      QStringLiteral(" months before the Ending Date ") +
                                      reasonDate(endDte),
                     0);
            continue;
        }
        const double step = EntryCtl.GaugeMax / (double(NumSelPf) * double(windows.size()) * 10);
        if (step < GaugeStep)
            GaugeStep = step;
        for (std::size_t k = 0; k < entries; ++k) {
            if (TrendX[k].size() < windows.size() + 1)
                TrendX[k].resize(windows.size() + 1);
            if (TrendY[k].size() < windows.size() + 1)
                TrendY[k].resize(windows.size() + 1);
        }
        std::optional<BalanceLookUp> lookUp;
        for (const RollWindow &w : windows) {
            RptBegDte = w.beg;
            MonAnchor = 0;
            RptEndDte = w.end;
            if (lookUp)
                lookUp->repeat();
            else
                lookUp = BalanceLookUp::run(id);
            if (!w.counts) {
                passOver(i, Lack::EndBalance,
                         QStringLiteral("no Balance on the window end ") + reasonDate(w.end),
                         w.end);
                continue;
            }
            PerBegDte = RptBegDte;
            PerEndDte = RptEndDte;
            const RollCollection before = keepRollCollection();
            try {
                if (CompFlg) {
                    FewLoop();
                } else {
                    CurPfID = paddedPfId(id);
                    RollWindowDaz(i);
                }
            } catch (const dao::DaoError &error) {
                // A window the database cannot give is left out; the walk goes on.
                if (!CompFlg)
                    missPeriod(i, Lack::Other,
                               QStringLiteral("its records could not be read: ") + error.text(),
                               w.end);
            }
            settleRollWindow(before);
        }
        if (!CompFlg && TrendCnt[std::size_t(i)] >= 3)
            TruneCurveFit(i);
    }
    if (CompFlg) {
        // Every entry is fitted over its own points.
        for (int k = 1; k <= NumSelPf; ++k) {
            if (at(TrendCnt, k) >= 3)
                TruneCurveFit(k);
        }
        if (at(TrendCnt, 0) >= 3)
            TruneCurveFit(0);
    }

    if (RollGrf) {
        const int k = std::min(NumSelPf, int(entries) - 1);
        passRollGraph(begDte, endDte, SelPfIDs, TrendXDte, TrendY, TrendFit[std::size_t(k)][1],
                      TrendFit[std::size_t(k)][2]);
        return;
    }
    writeTrendSection();
    if (OpCancelled)
        return;
    // Every portfolio without a window line is named with what its windows lacked, against the
    // request's dates (the walk left the last window's in RptBegDte and RptEndDte).
    const int lastBeg = std::exchange(RptBegDte, begDte);
    const int lastEnd = std::exchange(RptEndDte, endDte);
    noteMissed();
    noteLeftOut();
    RptBegDte = lastBeg;
    RptEndDte = lastEnd;
}

void TruneCurveFit(int k)
{
    if (!has(TrendCnt, k) || !has(TrendX, k) || !has(TrendY, k) || !has(TrendFit, k) ||
        !has(TrendDteTxt, k))
        return;
    const auto &xs = TrendX[std::size_t(k)];
    const auto &ys = TrendY[std::size_t(k)];
    const int n = std::min({TrendCnt[std::size_t(k)], int(xs.size()) - 1, int(ys.size()) - 1});
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (int j = 1; j <= n; ++j) {
        sx += xs[std::size_t(j)];
        sy += ys[std::size_t(j)];
        sxy += xs[std::size_t(j)] * ys[std::size_t(j)];
        sxx += xs[std::size_t(j)] * xs[std::size_t(j)];
    }
    // A line needs three points; points that all share one date give no slope.
    const double spread = n * sxx - sx * sx;
    if (n < 3 || spread == 0)
        return;
    const double beta = (n * sxy - sx * sy) / spread;
    const double alpha = (sy - beta * sx) / n;
    auto &fit = TrendFit[std::size_t(k)];
    fit[1] = alpha;
    fit[2] = beta;

    const int runBeg = at(PfRunBeg, k);
    const int d1 = at(PfRunEnd, k);
    const std::array<int, 3> dates{d1, sameDayYearsLater(d1, 1), sameDayYearsLater(d1, 3)};
    for (int m = 1; m <= 3; ++m) {
        TrendDteTxt[std::size_t(k)][m] = trendDateText(dates[m - 1]);
        fit[2 + m] = (dates[m - 1] - runBeg) * beta + alpha;
    }

    if (RollGrf) {
        if (!has(TrendXDte, k))
            TrendXDte.resize(std::size_t(k) + 1);
        auto &pointDates = TrendXDte[std::size_t(k)];
        pointDates.assign(std::size_t(n) + 1, 0);
        for (int j = 1; j <= n; ++j)
            pointDates[std::size_t(j)] = int(std::nearbyint(runBeg + xs[std::size_t(j)]));
    }
}

void passRollGraph(int ZLoT, int ZHiT, const std::vector<QString> &PassO,
                   const std::vector<std::vector<int>> &VolXS,
                   const std::vector<std::vector<double>> &VolYS, double AlphaP, double BetaP)
{
    RollGraphData.ready = true;
    RollGraphData.ZLoT = ZLoT;
    RollGraphData.ZHiT = ZHiT;
    RollGraphData.PassO = PassO;
    RollGraphData.VolXS = VolXS;
    RollGraphData.VolYS = VolYS;
    RollGraphData.AlphaP = AlphaP;
    RollGraphData.BetaP = BetaP;
    RptBegDte = ZLoT;
    RptEndDte = ZHiT;
}

void writeTrendSection()
{
    // The page heading and the window lines come first; a report of fewer lines has no section.
    if (RecCnt < 8)
        return;
    const int first = CompFlg ? 0 : 1;
    bool anyAveraged = false;
    for (int k = first; k <= NumSelPf; ++k) {
        const int n = at(RollCnt, k);
        if (n < 3)
            continue;
        for (int t = 0; t <= 1; ++t) {
            if (has(RollDazSum[t], k))
                RollDazSum[t][std::size_t(k)] /= n;
            if (has(RollAnnSum[t], k))
                RollAnnSum[t][std::size_t(k)] /= n;
        }
        anyAveraged = true;
    }
    if (!anyAveraged)
        return;

    const double keptIrrTot = IrrTot;
    const bool keptNegEnd = IrrNegEnd;
    writeSectionHeading();
    bool twoLines = false;
    auto entry = [&](int k) {
        if (std::max(at(RollSeenCnt, k), at(RollCnt, k)) > 0 && has(RollDazSum[0], k) &&
            has(RollAnnSum[0], k) && has(RollDazSum[1], k) && has(RollAnnSum[1], k))
            writeEntryLine(k, twoLines);
    };
    for (int k = 1; k <= NumSelPf; ++k)
        entry(k);
    if (CompFlg)
        entry(0);
    IrrTot = keptIrrTot;
    IrrNegEnd = keptNegEnd;
}

} // namespace VNROI
