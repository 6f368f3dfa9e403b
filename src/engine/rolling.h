// The rolling-period run: overlapping windows of RollMonths months, their averages and trend line.
#pragma once

#include <QString>
#include <array>
#include <vector>

// Trend state of the last rolling run, entry k: 0 the composite, 1..NumSelPf the selection (the
// points themselves are TrendCnt/TrendX/TrendY of the engine state).
// TrendXDte[k][j]: point j as a day number, for the rolling graph.
extern std::vector<std::vector<int>> TrendXDte;
// TrendFit[k]: [1] Alpha, [2] Beta (percent per day), [3..5] the line on the three trend dates.
extern std::vector<std::array<double, 6>> TrendFit;
// TrendDteTxt[k][1..3]: the three trend dates as "MM/dd/yy".
extern std::vector<std::array<QString, 4>> TrendDteTxt;
// Windows of entry k that reached the result pass, counted or not (RollCnt counts only windows
// whose returns printed as numbers).
extern std::vector<int> RollSeenCnt;

// What the rolling graph receives from a graph request: the entry window keeps it until the graph
// window reads it. Points are VolXS/VolYS[k][1..n] (day number, annualized return in percent).
struct RollGraphHandOver
{
    bool ready = false;
    int ZLoT = 0; // beginning and ending date of the request
    int ZHiT = 0;
    std::vector<QString> PassO; // the portfolio IDs, as SelPfIDs
    std::vector<std::vector<int>> VolXS;
    std::vector<std::vector<double>> VolYS;
    double AlphaP = 0;
    double BetaP = 0;
};
extern RollGraphHandOver RollGraphData;

// Back to the start-up values; resetEngineState() calls it.
void resetRollingState();

// The rolling collection of every entry as it stood before a window.
struct RollCollection
{
    std::vector<int> cnt, trendCnt, runBeg, runEnd;
    std::array<std::vector<double>, 2> dazSum, annSum;
    std::vector<double> lastX; // TrendX of each entry's latest point
};

namespace VNROI {
// The rolling run (RollAvg report or RollGrf graph), entered from the run's dispatch.
void TruneRte();
// One window of portfolio pfIdx: RptBegDte/PerBegDte/PerEndDte hold its dates, CurPfID the ID.
void RollWindowDaz(int pfIdx);
// Least-squares line of entry k's points: TrendFit, TrendDteTxt and, for the graph, TrendXDte.
void TruneCurveFit(int k);
// Keeps the graph's points and coefficients for the entry window and puts the request's dates back
// into RptBegDte/RptEndDte.
// (What the entry window's PassDAZTime does; the window reads RollGraphData when it is built.)
void passRollGraph(int ZLoT, int ZHiT, const std::vector<QString> &PassO,
                   const std::vector<std::vector<int>> &VolXS,
                   const std::vector<std::vector<double>> &VolYS, double AlphaP, double BetaP);

// Latest window start of a request ending on endDte: endDte less `months` months, a month end
// giving the target month's end and a missing day the target month's last day.
int rollLatestStart(int endDte, int months);
// End of the window that starts on begDte: a month end ends on a month end, any other day keeps
// its day number and a day the target month lacks rolls over into the next month.
int rollWindowEnd(int begDte, int months);
// Before a window: the collection to fall back to.
RollCollection keepRollCollection();
// After a window: each entry the window reached is counted in RollSeenCnt; an entry whose window
// printed a return cell as "N/A", " >99,999" or " <-99.99" gets its collection back as it was, so
// the window enters neither its averages nor its fit. An entry without a result in the window (a
// composite without a return) keeps its run dates and latest point as they were.
void settleRollWindow(const RollCollection &before);
// A window of the walk: its dates and whether the portfolio has a Balance dated on its end.
struct RollWindow
{
    int beg = 0;
    int end = 0;
    bool counts = false;
};
// The windows of portfolio id: one per Balance record dated begDte..latestStart, in date order (two
// records of one date give two windows), each `months` months long.
std::vector<RollWindow> rollWindowWalk(const QString &id, int begDte, int latestStart, int months);
// The averages, Alpha, Beta and trend section that ends a rolling report (nothing when too few
// lines were written or no entry has three windows).
void writeTrendSection();
} // namespace VNROI
