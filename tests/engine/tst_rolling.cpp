// Rolling-period run: window dates, the trend fit, the average and trend section.
#include "../report/reportfixture.h"
#include "app/modes.h"

#include "common/regional.h"
#include "common/state.h"
#include "db/state.h"
#include "engine/calcirr.h"
#include "engine/flows.h"
#include "engine/rolling.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "platform/daynum.h"
#include "platform/messages.h"
#include "report/vncom.h"
#include "support/dbfixture.h"
#include "support/requestfixture.h"

#include <QRegularExpression>

using namespace ReportFixture;

namespace {

int ymd(int y, int m, int d)
{
    return DayNum::fromYmd(y, m, d);
}

// Trend arrays for entries 0..n with room for `points` points each.
void sizeTrend(int n, int points)
{
    TrendCnt.assign(std::size_t(n) + 1, 0);
    TrendX.assign(std::size_t(n) + 1, std::vector<double>(std::size_t(points) + 1));
    TrendY.assign(std::size_t(n) + 1, std::vector<double>(std::size_t(points) + 1));
    TrendXDte.assign(std::size_t(n) + 1, std::vector<int>(6));
    TrendFit.assign(std::size_t(n) + 1, {});
    TrendDteTxt.assign(std::size_t(n) + 1, {});
    RollSeenCnt.assign(std::size_t(n) + 1, 0);
    RollCnt.assign(std::size_t(n) + 1, 0);
    PfRunBeg.assign(std::size_t(n) + 1, 0);
    PfRunEnd.assign(std::size_t(n) + 1, 0);
    for (int t = 0; t < 3; ++t) {
        RollDazSum[t].assign(std::size_t(n) + 1, 0);
        RollAnnSum[t].assign(std::size_t(n) + 1, 0);
    }
}

// Entry k's points as "x:y" pairs, its run dates and its window sums (period and annualized
// returns as fractions, before and after tax alike).
void setPoints(int k, const QList<QPair<double, double>> &points, int runBeg, int runEnd,
               double perSum = 0, double annSum = 0)
{
    for (const auto &p : points) {
        const int j = ++TrendCnt[k];
        TrendX[k][j] = p.first;
        TrendY[k][j] = p.second;
    }
    RollCnt[k] = RollSeenCnt[k] = int(points.size());
    PfRunBeg[k] = runBeg;
    PfRunEnd[k] = runEnd;
    for (int t = 0; t < 2; ++t) {
        RollDazSum[t][k] = perSum;
        RollAnnSum[t][k] = annSum;
    }
}

// Three points on the line y = alpha + beta·x (x at 0, 100 and 200 days).
QList<QPair<double, double>> line(double alpha, double beta)
{
    return {{0, alpha}, {100, alpha + 100 * beta}, {200, alpha + 200 * beta}};
}

void setLayout(int width, bool tax, bool comp, int selected)
{
    FuncMode = Mode::DAZ;
    RptWidth = width;
    RptDetail = QStringLiteral("S");
    TaxOpt = tax;
    CompFlg = comp;
    RollAvg = true;
    NumSelPf = selected;
    SelPfIDs = {QString()};
    for (int i = 1; i <= selected; ++i)
        SelPfIDs.push_back(QStringLiteral("P%1").arg(i));
    Common::SetRptCols();
    RptLine = blankLine(width);
    RuleLine = ruleLine(width);
}

// The section's lines as written to a report file; `linesBefore` lines count as already written.

QStringList sectionLines(int linesBefore = 8)
{
    return linesOf(reportFileOf([linesBefore] {
        RecCnt = linesBefore;
        PgLineCnt = 1;
        PrevLineBlank = false;
        VNROI::writeTrendSection();
    }));
}

// Month-end Balances of 2024 and a deposit and a withdrawal: a portfolio of twelve months.
void addGrowthFund(DbFixture &db, const QString &id, int fromMonth = 0)
{
    static const char *const values[] = {"10000", "10100", "11250", "11300", "11500",
                                         "11400", "11700", "11900", "12000", "11650",
                                         "11800", "12100", "12300"};
    db.addPortfolio(id, QStringLiteral("Growth Fund ") + id);
    for (int m = fromMonth; m <= 12; ++m)
        db.addTran(id, DayNum::toDate(ymd(2024, m + 1, 0)).toString(Qt::ISODate),
                   QStringLiteral("B"), QLatin1String(values[m]), QString::number(m * 25));
    db.addTran(id, QStringLiteral("2024-02-15"), QStringLiteral("D"), QStringLiteral("1000"));
    db.addTran(id, QStringLiteral("2024-09-15"), QStringLiteral("W"), QStringLiteral("500"));
}

// Thirty years of a portfolio from 1994: Balances at the ends of June and December, a deposit or
// a withdrawal in most months and a tax payment each spring. The figures come from a fixed
// sequence, so every run builds the same history.
void addLongHistory(DbFixture &db, const QString &id, unsigned seed)
{
    db.addPortfolio(id, QStringLiteral("Thirty Years ") + id);
    dao::Transaction together(TranDb);
    unsigned state = seed;
    auto next = [&state](int range) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % unsigned(range));
    };
    auto text = [](qint64 cents) {
        return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    };
    qint64 cents = 1000000 + 10000 * next(200);
    for (int year = 1994; year <= 2024; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int flow = next(10);
            const QString date = DayNum::toDate(ymd(year, month, 15)).toString(Qt::ISODate);
            if (year > 1994 && flow < 4) {
                const qint64 amount = 5000 + 100 * next(400);
                db.addTran(id, date, QStringLiteral("D"), text(amount));
                cents += amount;
            } else if (year > 1994 && flow < 6) {
                const qint64 amount = std::min<qint64>(cents / 4, 2000 + 100 * next(300));
                db.addTran(id, date, QStringLiteral("W"), text(amount));
                cents -= amount;
            } else if (year > 1994 && flow == 6 && month == 4) {
                db.addTran(id, date, QStringLiteral("T"), text(1000 + 10 * next(100)));
            }
            // Monthly growth between -6 % and +7 %.
            cents += cents * (next(131) - 60) / 1000;
            if (month == 6 || month == 12)
                db.addTran(id, DayNum::toDate(ymd(year, month + 1, 0)).toString(Qt::ISODate),
                           QStringLiteral("B"), text(cents), text(cents / 50));
        }
    }
    together.commit();
}

// A rolling report request as the report entry sets it up.
void setRollRequest(const QStringList &ids, int beg, int end, int months, int width, bool tax,
                    bool comp)
{
    RequestFixture::RorRequest r;
    r.ids = ids;
    r.beg = beg;
    r.end = end;
    r.width = width;
    r.tax = tax;
    r.comp = comp;
    r.rollMonths = months;
    RequestFixture::setRorRequest(r);
}

// Runs the request into a report file and returns its lines.
QStringList runReport()
{
    return linesOf(reportFileOf(VNROI::RunDazReport));
}

} // namespace

class TestRolling : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        resetAllState();
        reset();
        resetCommonState();
        resetEngineState();
    }
    void cleanup()
    {
        resetAllState();
        TestEnv::checkUiScripts();
    }

    // Window ends: a month end ends on a month end, another day keeps its number and rolls over.
    void windowEnd_data()
    {
        QTest::addColumn<int>("beg");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("end");
        QTest::newRow("31 Jan + 1") << ymd(2025, 1, 31) << 1 << ymd(2025, 2, 28);
        QTest::newRow("31 Jan + 1, leap") << ymd(2024, 1, 31) << 1 << ymd(2024, 2, 29);
        QTest::newRow("30 Jan + 1") << ymd(2025, 1, 30) << 1 << ymd(2025, 3, 2);
        QTest::newRow("30 Jan + 1, leap") << ymd(2024, 1, 30) << 1 << ymd(2024, 3, 1);
        QTest::newRow("29 Feb + 12") << ymd(2024, 2, 29) << 12 << ymd(2025, 2, 28);
        QTest::newRow("28 Feb + 12, to leap") << ymd(2023, 2, 28) << 12 << ymd(2024, 2, 29);
        QTest::newRow("15 Mar + 12") << ymd(2025, 3, 15) << 12 << ymd(2026, 3, 15);
        QTest::newRow("30 Nov + 3") << ymd(2025, 11, 30) << 3 << ymd(2026, 2, 28);
        QTest::newRow("31 Aug + 36") << ymd(2021, 8, 31) << 36 << ymd(2024, 8, 31);
    }
    void windowEnd()
    {
        QFETCH(int, beg);
        QFETCH(int, months);
        QFETCH(int, end);
        MonAnchor = 17;
        QCOMPARE(VNROI::rollWindowEnd(beg, months), end);
    }

    // The latest start: the ending date less the window, month ends kept, days capped.
    void latestStart_data()
    {
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("start");
        QTest::newRow("30 Apr - 1") << ymd(2025, 4, 30) << 1 << ymd(2025, 3, 31);
        QTest::newRow("31 Mar - 1") << ymd(2025, 3, 31) << 1 << ymd(2025, 2, 28);
        QTest::newRow("29 Feb - 12") << ymd(2024, 2, 29) << 12 << ymd(2023, 2, 28);
        QTest::newRow("28 Feb - 12, from month end") << ymd(2025, 2, 28) << 12 << ymd(2024, 2, 29);
        QTest::newRow("30 Mar - 1") << ymd(2025, 3, 30) << 1 << ymd(2025, 2, 28);
        QTest::newRow("15 Jun - 12") << ymd(2026, 6, 15) << 12 << ymd(2025, 6, 15);
        QTest::newRow("15 Jun - 36") << ymd(2026, 6, 15) << 36 << ymd(2023, 6, 15);
        QTest::newRow("31 Jan - 13") << ymd(2026, 1, 31) << 13 << ymd(2024, 12, 31);
    }
    void latestStart()
    {
        QFETCH(int, end);
        QFETCH(int, months);
        QFETCH(int, start);
        MonAnchor = 9;
        QCOMPARE(VNROI::rollLatestStart(end, months), start);
    }

    // The walk over month ends and 29 February: a window per Balance up to the latest start,
    // counted when a Balance lies on its end.
    void windowWalk()
    {
        DbFixture db;
        for (const char *date :
             {"2023-11-30", "2023-12-31", "2024-01-30", "2024-01-31", "2024-01-31", "2024-02-29",
              "2024-03-01", "2024-03-31", "2024-04-30", "2025-02-28"})
            db.addTran(QStringLiteral("A"), QLatin1String(date), QStringLiteral("B"),
                       QStringLiteral("1000"));
        db.addTran(QStringLiteral("A"), QStringLiteral("2024-02-15"), QStringLiteral("D"),
                   QStringLiteral("10"));
        db.addTran(QStringLiteral("AB"), QStringLiteral("2024-02-29"), QStringLiteral("B"),
                   QStringLiteral("10"));
        const int latest = VNROI::rollLatestStart(ymd(2024, 4, 30), 1);
        QCOMPARE(latest, ymd(2024, 3, 31));
        QStringList walk;
        for (const VNROI::RollWindow &w :
             VNROI::rollWindowWalk(QStringLiteral("A"), ymd(2023, 12, 1), latest, 1))
            walk << QStringLiteral("%1-%2%3").arg(
                DayNum::toDate(w.beg).toString(Qt::ISODate),
                DayNum::toDate(w.end).toString(QStringLiteral("MMdd")),
                w.counts ? QString() : QStringLiteral(" no"));
        QCOMPARE(walk, (QStringList{"2023-12-31-0131", "2024-01-30-0301", "2024-01-31-0229",
                                    "2024-01-31-0229", "2024-02-29-0331", "2024-03-01-0401 no",
                                    "2024-03-31-0430"}));
        // A year from 29 February ends on 28 February.
        const auto year =
            VNROI::rollWindowWalk(QStringLiteral("A"), ymd(2024, 2, 29), ymd(2024, 2, 29), 12);
        QCOMPARE(year.size(), std::size_t(1));
        QCOMPARE(year[0].end, ymd(2025, 2, 28));
        QVERIFY(year[0].counts);
    }

    // One portfolio over a year in six-month windows: every window's line, then the section.
    void reportOnePortfolio_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("tax");
        QTest::addColumn<QString>("golden");
        QTest::newRow("80") << 80 << false << "rolling_one80.txt";
        QTest::newRow("80 after tax") << 80 << true << "rolling_one80tax.txt";
        QTest::newRow("132 after tax") << 132 << true << "rolling_one132.txt";
    }
    void reportOnePortfolio()
    {
        QFETCH(int, width);
        QFETCH(bool, tax);
        QFETCH(QString, golden);
        DbFixture db;
        addGrowthFund(db, QStringLiteral("GRO"));
        setRollRequest({QStringLiteral("GRO")}, ymd(2023, 12, 31), ymd(2024, 12, 31), 6, width, tax,
                       false);
        ReportFixture::OverlapWatch watch(QStringLiteral("Annual DAZ% Trend"));
        const QStringList lines = runReport();
        QVERIFY2(watch.overlaps().isEmpty(), qPrintable(watch.overlaps().join(u'\n')));
        QVERIFY(matchesGolden(golden, lines.join(QLatin1Char('\n')).toUtf8() + '\n'));
        QCOMPARE(RollCnt[1], 7);
        QCOMPARE(TrendCnt[1], 7);
        QCOMPARE(PfRunBeg[1], ymd(2023, 12, 31));
        QCOMPARE(PfRunEnd[1], ymd(2024, 12, 31));
        // The run leaves the last window's dates behind.
        QCOMPARE(RptBegDte, ymd(2024, 6, 30));
        QCOMPARE(RptEndDte, ymd(2024, 12, 31));
    }

    // Thirty years of half-yearly Balances in twelve-month windows: two portfolios one by one,
    // and three as a composite (its lines only). The reports were written before the run kept
    // each portfolio's records for all its windows, and must not change.
    void reportThirtyYears_data()
    {
        QTest::addColumn<bool>("comp");
        QTest::addColumn<QString>("golden");
        QTest::newRow("two portfolios") << false << "rolling_30y_one.txt";
        QTest::newRow("composite of three") << true << "rolling_30y_comp.txt";
    }
    void reportThirtyYears()
    {
        QFETCH(bool, comp);
        QFETCH(QString, golden);
        DbFixture db;
        addLongHistory(db, QStringLiteral("LA"), 7);
        addLongHistory(db, QStringLiteral("LB"), 1234);
        addLongHistory(db, QStringLiteral("LC"), 99);
        QStringList ids{QStringLiteral("LA"), QStringLiteral("LB")};
        if (comp)
            ids << QStringLiteral("LC");
        RequestFixture::RorRequest r;
        r.ids = ids;
        r.beg = ymd(1994, 12, 31);
        r.end = ymd(2024, 12, 31);
        r.width = 132;
        r.tax = true;
        r.comp = comp;
        r.compOnly = comp;
        r.rollMonths = 12;
        RequestFixture::setRorRequest(r);
        const QStringList lines = runReport();
        QVERIFY(matchesGolden(golden, lines.join(QLatin1Char('\n')).toUtf8() + '\n'));
        // Windows start at every Balance from the end of 1994 to the end of 2023.
        QCOMPARE(RollSeenCnt[comp ? 0 : 1], 59);
    }

    // A composite run: the first portfolio's Balances set the windows; every member and the
    // composite keep their own points, however many windows each of them has.
    void reportComposite_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("tax");
        QTest::addColumn<QString>("golden");
        QTest::newRow("80") << 80 << false << "rolling_comp80.txt";
        QTest::newRow("80 after tax") << 80 << true << "rolling_comp80tax.txt";
        QTest::newRow("132 after tax") << 132 << true << "rolling_comp132.txt";
    }
    void reportComposite()
    {
        QFETCH(int, width);
        QFETCH(bool, tax);
        QFETCH(QString, golden);
        DbFixture db;
        addGrowthFund(db, QStringLiteral("GRO"));
        addGrowthFund(db, QStringLiteral("LAT"), 3);
        db.addPortfolio(QStringLiteral("CLS"), QStringLiteral("Closed in September"));
        const char *const closed[] = {"5000", "5050", "5100", "5000", "5200",
                                      "5300", "5250", "5400", "5500", "5600"};
        for (int m = 0; m < 10; ++m)
            db.addTran(QStringLiteral("CLS"),
                       DayNum::toDate(ymd(2024, m + 1, 0)).toString(Qt::ISODate),
                       QStringLiteral("B"), QLatin1String(closed[m]));
        db.addPortfolio(QStringLiteral("SHT"), QStringLiteral("Two Windows"));
        for (int m = 0; m < 8; ++m)
            db.addTran(QStringLiteral("SHT"),
                       DayNum::toDate(ymd(2024, m + 1, 0)).toString(Qt::ISODate),
                       QStringLiteral("B"), QString::number(2000 + 20 * m));
        setRollRequest({QStringLiteral("GRO"), QStringLiteral("LAT"), QStringLiteral("CLS"),
                        QStringLiteral("SHT")},
                       ymd(2023, 12, 31), ymd(2024, 12, 31), 6, width, tax, true);
        ReportFixture::OverlapWatch watch(QStringLiteral("Annual DAZ% Trend"));
        const QStringList lines = runReport();
        QVERIFY2(watch.overlaps().isEmpty(), qPrintable(watch.overlaps().join(u'\n')));
        QVERIFY(matchesGolden(golden, lines.join(QLatin1Char('\n')).toUtf8() + '\n'));

        // Windows per entry: the composite and GRO 7, LAT (from April) and CLS (to September) 4,
        // SHT 2, which prints "N/A" cells.
        QCOMPARE(TrendCnt, (std::vector<int>{7, 7, 4, 4, 2, 0}));
        QCOMPARE(RollCnt, (std::vector<int>{7, 7, 4, 4, 2}));
        QCOMPARE(PfRunBeg[2], ymd(2024, 3, 31));
        QCOMPARE(PfRunEnd[3], ymd(2024, 9, 30));
        // The composite's line ends the section (at 80 columns with its averages' line below).
        QVERIFY(lines[lines.size() - (width == 80 ? 2 : 1)].startsWith(QStringLiteral("Cmp")));
        QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^SHT +N/A"))).size() == 1);
        // Each entry's line is fitted over all of its own points: the composite's seven, after
        // members with four and two.
        for (int k : {0, 2}) {
            const int n = TrendCnt[k];
            double sx = 0, sy = 0, sxy = 0, sxx = 0;
            for (int j = 1; j <= n; ++j) {
                sx += TrendX[k][j];
                sy += TrendY[k][j];
                sxy += TrendX[k][j] * TrendY[k][j];
                sxx += TrendX[k][j] * TrendX[k][j];
            }
            const double beta = (n * sxy - sx * sy) / (n * sxx - sx * sx);
            QCOMPARE(TrendFit[k][2], beta);
            QCOMPARE(TrendFit[k][1], (sy - beta * sx) / n);
        }
        QCOMPARE(TrendX[0][7], 92.0 + 182);
        QCOMPARE(TrendY[0][7], tax ? TrendY[0][7] : 20.05);
    }

    // A window whose return prints " >99,999" is listed but left out of the averages and the
    // fit; a start with a zero Balance gives no window; two windows alone give no section.
    void windowsLeftOutOfTheSection()
    {
        DbFixture db;
        db.addPortfolio(QStringLiteral("JMP"), QStringLiteral("Jumper"));
        const char *const values[] = {"1000", "1010", "10000", "10100", "10200", "10300"};
        for (int m = 0; m < 6; ++m)
            db.addTran(QStringLiteral("JMP"),
                       DayNum::toDate(ymd(2024, m + 2, 0)).toString(Qt::ISODate),
                       QStringLiteral("B"), QLatin1String(values[m]));
        setRollRequest({QStringLiteral("JMP")}, ymd(2024, 1, 31), ymd(2024, 6, 30), 1, 80, false,
                       false);
        QStringList lines = runReport();
        QCOMPARE(lines.filter(QStringLiteral(" >99,999")).size(), 1);
        QCOMPARE(RollSeenCnt[1], 5);
        QCOMPARE(RollCnt[1], 4);
        QCOMPARE(TrendCnt[1], 4);
        const QStringList section =
            lines.mid(lines.indexOf(QRegularExpression(QStringLiteral(".*Annual DAZ% Trend.*"))));
        // The entry's line and its averages' line below it.
        QCOMPARE(section.size(), 4);
        const QString entry = section[2] + section[3];
        QVERIFY2(!entry.contains(QStringLiteral("N/A")), qPrintable(entry));
        QVERIFY(!entry.contains(QStringLiteral(">99,999")));
        QCOMPARE(PfRunBeg[1], ymd(2024, 1, 31));

        // Two windows: their lines and nothing more.
        setRollRequest({QStringLiteral("JMP")}, ymd(2024, 3, 31), ymd(2024, 5, 31), 1, 80, false,
                       false);
        lines = runReport();
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^0[34]/3[01]/24 "))).size(), 2);
        QVERIFY(lines.filter(QStringLiteral("Trend")).isEmpty());
    }

    // Requests that produce no window: a portfolio with one Balance record (told, and the run
    // cancelled), and a composite whose first portfolio has no Balance in the range.
    void noWindows()
    {
        DbFixture db;
        db.addPortfolio(QStringLiteral("ONE"), QStringLiteral("One Balance"));
        db.addTran(QStringLiteral("ONE"), QStringLiteral("2024-01-31"), QStringLiteral("B"),
                   QStringLiteral("100"));
        setRollRequest({QStringLiteral("ONE")}, ymd(2023, 12, 31), ymd(2024, 12, 31), 3, 80, false,
                       false);
        Messages::Test::answer(Messages::Ok,
                               QStringLiteral(" Portfolio ONE has only one balance record"));
        QCOMPARE(runReport(), QStringList());
        QVERIFY(OpCancelled);
        QCOMPARE(RollCnt[1], 0);

        addGrowthFund(db, QStringLiteral("GRO"), 10);
        addGrowthFund(db, QStringLiteral("ALL"));
        setRollRequest({QStringLiteral("GRO"), QStringLiteral("ALL")}, ymd(2023, 12, 31),
                       ymd(2024, 12, 31), 3, 80, false, true);
        QCOMPARE(runReport(), QStringList());
        QCOMPARE(RollCnt, (std::vector<int>{0, 0, 0}));
    }

    // A graph request prints nothing and hands the points and the line to the entry window.
    void graphHandOver()
    {
        DbFixture db;
        addGrowthFund(db, QStringLiteral("GRO"));
        setRollRequest({QStringLiteral("GRO")}, ymd(2023, 12, 31), ymd(2024, 12, 31), 6, 80, false,
                       false);
        FuncMode = Mode::GraphRollRet;
        RollAvg = false;
        RollGrf = true;
        QCOMPARE(runReport(), QStringList());
        QVERIFY(RollGraphData.ready);
        QCOMPARE(RollGraphData.ZLoT, ymd(2023, 12, 31));
        QCOMPARE(RollGraphData.ZHiT, ymd(2024, 12, 31));
        QCOMPARE(RptBegDte, ymd(2023, 12, 31));
        QCOMPARE(RptEndDte, ymd(2024, 12, 31));
        QCOMPARE(RollGraphData.PassO.at(1), QStringLiteral("GRO"));
        const std::vector<int> dates = RollGraphData.VolXS.at(1);
        const std::vector<double> returns = RollGraphData.VolYS.at(1);
        QCOMPARE(dates.size(), std::size_t(8));
        // Window midpoints: 31 Dec 2023 + 91 days, ..., 31 Mar + 91.5 (to the even day 45474).
        QCOMPARE(dates[1], ymd(2023, 12, 31) + 91);
        QCOMPARE(dates[2], ymd(2024, 1, 31) + 91);
        QCOMPARE(dates[4], ymd(2024, 3, 31) + 92);
        QCOMPARE(returns[1], 13.51);
        QCOMPARE(returns[7], 20.04);
        QCOMPARE(qRound(RollGraphData.AlphaP * 100), 888);
        QCOMPARE(qRound(RollGraphData.BetaP * 10000), 413);

        // Fewer than three windows: no line, and the point dates stay zero.
        setRollRequest({QStringLiteral("GRO")}, ymd(2024, 6, 30), ymd(2024, 12, 31), 5, 80, false,
                       false);
        FuncMode = Mode::GraphRollRet;
        RollAvg = false;
        RollGrf = true;
        runReport();
        QCOMPARE(RollGraphData.AlphaP, 0.0);
        QCOMPARE(RollGraphData.BetaP, 0.0);
        QCOMPARE(RollGraphData.VolXS.at(1), std::vector<int>(6));
        QCOMPARE(TrendCnt[1], 2);
        QVERIFY(RollGraphData.VolYS.at(1)[2] > 10);
    }

    // Three windows with annualized returns 10, 12 and 14 at 182.5, 282.5 and 382.5 days.
    void fitHandChecked()
    {
        sizeTrend(1, 5);
        const int runBeg = ymd(2023, 12, 31);
        setPoints(1, {{182.5, 10}, {282.5, 12}, {382.5, 14}}, runBeg, ymd(2025, 6, 30));
        RollGrf = true;
        VNROI::TruneCurveFit(1);
        QCOMPARE(qRound(TrendFit[1][2] * 1e8), 2000000);
        QCOMPARE(qRound(TrendFit[1][1] * 1e8), 635000000);
        QCOMPARE(TrendDteTxt[1][1], QStringLiteral("06/30/25"));
        QCOMPARE(TrendDteTxt[1][2], QStringLiteral("06/30/26"));
        QCOMPARE(TrendDteTxt[1][3], QStringLiteral("06/30/28"));
        // The line on each date: days from the first window's start × Beta + Alpha.
        for (int m = 1; m <= 3; ++m) {
            const int date = m == 1   ? ymd(2025, 6, 30)
                             : m == 2 ? ymd(2026, 6, 30)
                                      : ymd(2028, 6, 30);
            QCOMPARE(qRound(TrendFit[1][2 + m] * 1e6),
                     qRound(((date - runBeg) * 0.02 + 6.35) * 1e6));
        }
        // Graph points: a half day goes to the even day (day 45291 + 182.5 gives 45474).
        QCOMPARE(runBeg % 2, 1);
        QCOMPARE(TrendXDte[1], (std::vector<int>{0, runBeg + 183, runBeg + 283, runBeg + 383}));
        sizeTrend(1, 5);
        setPoints(1, {{182.5, 10}, {282.5, 12}, {382.5, 14}}, runBeg + 1, ymd(2025, 6, 30));
        VNROI::TruneCurveFit(1);
        QCOMPARE(TrendXDte[1], (std::vector<int>{0, runBeg + 183, runBeg + 283, runBeg + 383}));
    }

    // A line needs three points, and points of one date give no slope; 29 February rolls over.
    void fitGates()
    {
        sizeTrend(3, 5);
        setPoints(1, {{10, 1}, {20, 2}}, ymd(2024, 1, 1), ymd(2024, 2, 29));
        setPoints(2, {{10, 1}, {10, 2}, {10, 3}}, ymd(2024, 1, 1), ymd(2024, 2, 29));
        setPoints(3, line(1, 0.5), ymd(2024, 1, 1), ymd(2024, 2, 29));
        for (int k = 1; k <= 3; ++k)
            VNROI::TruneCurveFit(k);
        QCOMPARE(TrendFit[1], (std::array<double, 6>{}));
        QCOMPARE(TrendFit[2], (std::array<double, 6>{}));
        QVERIFY(TrendDteTxt[2][1].isEmpty());
        QCOMPARE(TrendFit[3][2], 0.5);
        QCOMPARE(TrendDteTxt[3][1], QStringLiteral("02/29/24"));
        QCOMPARE(TrendDteTxt[3][2], QStringLiteral("03/01/25"));
        QCOMPARE(TrendDteTxt[3][3], QStringLiteral("03/01/27"));
        // Not a graph request: the point dates stay as they were.
        QCOMPARE(TrendXDte[3], std::vector<int>(6));
    }

    // A window whose printed return is not a number leaves the entry's collection as it was.
    void windowLeftOut_data()
    {
        QTest::addColumn<bool>("tax");
        QTest::addColumn<double>("per");
        QTest::addColumn<double>("ann");
        QTest::addColumn<int>("failPass"); // the pass without a return, -1 none
        QTest::addColumn<bool>("counted");
        QTest::newRow("numbers") << false << 0.05 << 0.1 << -1 << true;
        QTest::newRow("zero return counts") << false << 0.0 << 0.0 << -1 << true;
        QTest::newRow("N/A") << false << 0.05 << 0.1 << 0 << false;
        QTest::newRow("not a number") << false << qQNaN() << qQNaN() << -1 << false;
        QTest::newRow("beyond range") << false << 0.5 << 999999.0 << -1 << false;
        QTest::newRow("total loss") << false << -1.5 << -1.0 << -1 << false;
        QTest::newRow("after tax N/A") << true << 0.05 << 0.1 << 1 << false;
        QTest::newRow("after tax N/A, report without tax") << false << 0.05 << 0.1 << 1 << true;
    }
    void windowLeftOut()
    {
        QFETCH(bool, tax);
        QFETCH(double, per);
        QFETCH(double, ann);
        QFETCH(int, failPass);
        QFETCH(bool, counted);
        NumSelPf = 2;
        TaxOpt = tax;
        VNCOM::DimRptArrays();
        VNROI::DimRunArrays();
        sizeTrend(2, 5);
        setPoints(2, {{10, 4}}, ymd(2024, 1, 31), ymd(2025, 1, 31), 0.02, 0.03);
        // One window as the result lines collect it: entry 1 prints numbers, entry 2 the case.
        const RollCollection before = VNROI::keepRollCollection();
        for (int k = 1; k <= 2; ++k) {
            for (int t = 0; t < 2; ++t) {
                PerDaz[t][k] = k == 1 ? 0.01 : per;
                AnnDaz[t][k] = k == 1 ? 0.02 : ann;
                DazFail[t][k] = false;
                RollDazSum[t][k] += PerDaz[t][k];
                RollAnnSum[t][k] += AnnDaz[t][k];
            }
            ++RollCnt[k];
            TrendY[k][++TrendCnt[k]] = 7;
            if (PfRunBeg[k] == 0)
                PfRunBeg[k] = ymd(2024, 2, 29);
            PfRunEnd[k] = ymd(2025, 2, 28);
        }
        if (failPass >= 0)
            DazFail[failPass][2] = true;
        FmtOut = QStringLiteral("kept");
        VNROI::settleRollWindow(before);
        QCOMPARE(FmtOut, QStringLiteral("kept"));
        QCOMPARE(RollCnt[1], 1);
        QCOMPARE(TrendCnt[1], 1);
        QCOMPARE(RollSeenCnt[1], 1);
        QCOMPARE(RollSeenCnt[2], 2);
        QCOMPARE(RollCnt[2], counted ? 2 : 1);
        QCOMPARE(TrendCnt[2], counted ? 2 : 1);
        QCOMPARE(PfRunEnd[2], counted ? ymd(2025, 2, 28) : ymd(2025, 1, 31));
        QCOMPARE(PfRunBeg[2], ymd(2024, 1, 31));
        if (!counted) {
            QCOMPARE(RollDazSum[0][2], 0.02);
            QCOMPARE(RollAnnSum[1][2], 0.03);
        }
    }

    // A composite without a return in a window still passes the result lines, which move its run
    // dates and rewrite its latest point's x: the window leaves both as they were.
    void windowWithoutResult()
    {
        NumSelPf = 1;
        VNCOM::DimRptArrays();
        VNROI::DimRunArrays();
        sizeTrend(1, 5);
        setPoints(0, {{10, 4}, {40, 5}}, ymd(2024, 1, 31), ymd(2025, 1, 31));
        const RollCollection before = VNROI::keepRollCollection();
        PfRunEnd[0] = ymd(2025, 2, 28);
        TrendX[0][2] = 99;
        VNROI::settleRollWindow(before);
        QCOMPARE(PfRunEnd[0], ymd(2025, 1, 31));
        QCOMPARE(TrendX[0][2], 40.0);
        QCOMPARE(RollSeenCnt[0], 2);
    }

    // Beta is shortened by its magnitude, for either sign, and cut to its field.
    void betaCell_data()
    {
        QTest::addColumn<double>("beta");
        QTest::addColumn<QString>("cell");
        QTest::newRow("small") << 0.02 << ".0200 ";
        QTest::newRow("1.5") << 1.5 << "1.5000";
        QTest::newRow("12.5") << 12.5 << "12.500";
        QTest::newRow("123.456") << 123.456 << "123.46";
        QTest::newRow("1234.5") << 1234.5 << "1234.5";
        QTest::newRow("12345") << 12345.0 << " N/A  ";
        QTest::newRow("-0.5") << -0.5 << "-.5000";
        QTest::newRow("-1.5") << -1.5 << "-1.500";
        QTest::newRow("-12.5") << -12.5 << "-12.50";
        QTest::newRow("-1234.5") << -1234.5 << "-1234.";
        QTest::newRow("-123456.7") << -123456.7 << " N/A  ";
    }
    void betaCell()
    {
        QFETCH(double, beta);
        QFETCH(QString, cell);
        setLayout(80, false, false, 1);
        sizeTrend(1, 5);
        setPoints(1, line(5, beta), ymd(2024, 1, 1), ymd(2025, 1, 1), 0.3, 0.3);
        VNROI::TruneCurveFit(1);
        const QStringList lines = sectionLines();
        QVERIFY(lines.size() >= 3);
        QCOMPARE(lines[2].mid(11, 6), cell);
    }

    // No section after fewer than eight report lines, or when no entry has three windows.
    void sectionGates()
    {
        setLayout(80, false, false, 2);
        sizeTrend(2, 5);
        setPoints(1, line(5, 0.01), ymd(2024, 1, 1), ymd(2025, 1, 1), 0.3, 0.3);
        setPoints(2, {{0, 1}, {100, 2}}, ymd(2024, 1, 1), ymd(2025, 1, 1), 0.2, 0.2);
        VNROI::TruneCurveFit(1);
        VNROI::TruneCurveFit(2);
        QCOMPARE(sectionLines(7), QStringList());
        QCOMPARE(RollDazSum[0][1], 0.3); // nothing averaged either
        RollCnt[1] = RollSeenCnt[1] = 2;
        QCOMPARE(sectionLines(8), QStringList());
        RollCnt[1] = RollSeenCnt[1] = 3;
        const QStringList lines = sectionLines(8);
        QCOMPARE(lines.size(), 6);
        QCOMPARE(RollDazSum[0][1], 0.1);
        // The short entry shows "N/A" cells, not its undivided sums or a zero line.
        QCOMPARE(lines[4],
                 QStringLiteral("P2     N/A  N/A               N/A             N/A             "
                                "N/A")
                     .leftJustified(80));
        QCOMPARE(lines[5], QStringLiteral("N/A      N/A").rightJustified(80));
    }

    // Every layout of the section in one golden file: widths, tax, composite, the two-line layout.
    void sectionLayouts()
    {
        struct Case
        {
            const char *name;
            int width;
            bool tax;
            bool comp;
            double bigAlpha; // Alpha of the second portfolio
        };
        const Case cases[] = {
            {"80 columns, one portfolio each", 80, false, false, -2.5},
            {"80 columns, after tax", 80, true, false, 12.25},
            {"80 columns, composite", 80, false, true, 0.5},
            {"80 columns, five-digit Alpha: two lines from there on", 80, false, false, 12345.67},
            {"80 columns, nine-digit Alpha", 80, false, false, 123456789.12},
            {"80 columns, after tax, five-digit Alpha: two lines", 80, true, false, 12345.67},
            {"80 columns, composite, five-digit Alpha: two lines", 80, false, true, 12345.67},
            {"132 columns, after tax", 132, true, false, -7.125},
            {"132 columns, composite", 132, true, true, 12345.67},
        };
        QStringList out;
        for (const Case &c : cases) {
            reset();
            resetEngineState();
            setLayout(c.width, c.tax, c.comp, 3);
            sizeTrend(3, 5);
            setPoints(1, line(8.5, 0.0123), ymd(2023, 1, 31), ymd(2025, 12, 31), 0.6, 0.3);
            setPoints(2, line(c.bigAlpha, -0.004), ymd(2023, 2, 28), ymd(2025, 11, 30), -0.09,
                      -0.12);
            setPoints(3, {{0, 3}}, ymd(2024, 2, 29), ymd(2025, 2, 28), 0.05, 0.05);
            if (c.comp)
                setPoints(0, line(9.75, 0.02), ymd(2023, 1, 31), ymd(2025, 12, 31), 0.45, 0.15);
            for (int k = 0; k <= 3; ++k)
                VNROI::TruneCurveFit(k);
            if (c.tax) {
                RollDazSum[1][1] = 0.54;
                RollAnnSum[1][1] = 0.24;
            }
            ReportFixture::OverlapWatch watch(QStringLiteral("Annual DAZ% Trend"));
            out << QStringLiteral("== %1").arg(QLatin1String(c.name)) << sectionLines();
            QVERIFY2(watch.overlaps().isEmpty(), qPrintable(watch.overlaps().join(u'\n')));
        }
        QVERIFY(matchesGolden(QStringLiteral("rolling_section.txt"),
                              out.join(QLatin1Char('\n')).toUtf8() + '\n'));
    }
};

QTEST_MAIN(TestRolling)
#include "tst_rolling.moc"
