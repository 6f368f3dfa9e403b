// Return series of graphs: one portfolio, composites, linking, the pre-check and the caption.
#include "app/state.h"
#include "common/state.h"
#include "db/state.h"
#include "engine/state.h"
#include "entry/state.h"
#include "graphdata/gather.h"
#include "graphdata/handover.h"
#include "graphdata/state.h"
#include "graphdata/vngraph.h"
#include "platform/messages.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"

#include <QTest>
#include <cmath>

namespace {

// A transaction of a case: portfolio, days after the case's start, type, amount, tax.
struct Tran
{
    const char *id;
    int day;
    const char *type;
    double amount;
    double tax = 0;
};
using Trans = QList<Tran>;
// A point of a series: days after the start, value in percent.
using Points = QList<QPair<int, double>>;

const int Start = DbFixture::day(QStringLiteral("2023-01-01"));

void addAll(DbFixture &db, const Trans &trans)
{
    QStringList ids;
    for (const Tran &t : trans) {
        const QString id = QString::fromLatin1(t.id);
        if (!ids.contains(id)) {
            ids << id;
            db.addPortfolio(id, QStringLiteral("Fund ") + id);
        }
        const QString date = QDate(2023, 1, 1).addDays(t.day).toString(Qt::ISODate);
        // An amount past the largest (922,337,203,685,477.5807) is stored as two asset amounts
        // of half of it each.
        if (std::abs(t.amount) > 9e14) {
            const QString half = QString::number(t.amount / 2, 'f', 2);
            db.addAmounts(id, date, QString::fromLatin1(t.type), {half, half});
            continue;
        }
        db.addTran(id, date, QString::fromLatin1(t.type), QString::number(t.amount, 'f', 2),
                   t.tax != 0 ? QString::number(t.tax, 'f', 2) : QString());
    }
}

// A total-return graph request over Start + from .. Start + to for `ids`.
GraphRequest graphRequest(const QStringList &ids, int from, int to)
{
    GrfIdList list{QString()};
    for (const QString &id : ids)
        list.push_back(id);
    GraphRequest g;
    g.PassDtArray({}, Start + from, Start + to, 5, list, 0, 0, false);
    return g;
}

// Position 0 empty, then the IDs of `trans` in their first order.
GrfIdList membersOf(const Trans &trans)
{
    GrfIdList members{QString()};
    for (const Tran &t : trans)
        if (std::find(members.begin(), members.end(), QString::fromLatin1(t.id)) == members.end())
            members.push_back(QString::fromLatin1(t.id));
    return members;
}

Points pointsOf(const GraphRequest &g, int row)
{
    Points out;
    for (int p = 0; row < int(g.SerCnt.size()) && p <= g.SerCnt[size_t(row)]; ++p)
        out.append({g.SerDt[row][p] - Start, g.SerPct[row][p]});
    return out;
}

QString describe(const Points &pts)
{
    QStringList s;
    for (const auto &p : pts)
        s << QStringLiteral("(%1, %2)").arg(p.first).arg(p.second, 0, 'f', 6);
    return s.join(u' ');
}

void comparePoints(const Points &got, const Points &want, double tolerance = 1e-6)
{
    bool same = got.size() == want.size();
    for (int i = 0; same && i < got.size(); ++i)
        same =
            got[i].first == want[i].first && std::abs(got[i].second - want[i].second) <= tolerance;
    if (!same)
        QFAIL(qPrintable(QStringLiteral("got %1, want %2").arg(describe(got), describe(want))));
}

} // namespace

class TestGraphSeries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init();
    void cleanup();

    void singleSeries_data();
    void singleSeries();
    void composite_data();
    void composite();
    void compositeDates_data();
    void compositeDates();
    void compositeOnlyColumns();
    void compositeMemberWithoutData();
    void linking_data();
    void linking();
    void preCheck_data();
    void preCheck();
    void captions_data();
    void captions();
};

void TestGraphSeries::init()
{
    resetAllState();
    TestEnv::isolate();
    FuncMode = Mode::GraphRet;
    CmpdDays = 365.25;
}

void TestGraphSeries::cleanup()
{
    TestEnv::checkUiScripts();
    resetAllState();
}

void TestGraphSeries::singleSeries_data()
{
    QTest::addColumn<Trans>("trans");
    QTest::addColumn<bool>("annual");
    QTest::addColumn<bool>("tax");
    QTest::addColumn<bool>("fee");
    QTest::addColumn<bool>("feeExcl");
    QTest::addColumn<Points>("want");

    // 1,100 / 1,000 - 1 over 365 days.
    const Trans year{{"A", 0, "B", 1000}, {"A", 365, "B", 1100}};
    QTest::newRow("a year of 10 %")
        << year << false << false << false << false << Points{{0, 0}, {365, 10}};
    // (1.1 ^ (365.25 / 365) - 1) × 100.
    QTest::newRow("annualized over 365 days")
        << year << true << false << false << false
        << Points{{0, 0}, {365, (std::pow(1.1, 365.25 / 365) - 1) * 100}};
    QTest::newRow("zero first Balance: the start moves to the next")
        << Trans{{"A", 0, "B", 0}, {"A", 10, "B", 1000}, {"A", 375, "B", 1100}} << false << false
        << false << false << Points{{10, 0}, {375, 10}};
    QTest::newRow("three Balances: each point from the start")
        << Trans{{"A", 0, "B", 1000}, {"A", 100, "B", 1200}, {"A", 200, "B", 900}} << false << false
        << false << false << Points{{0, 0}, {100, 20}, {200, -10}};
    QTest::newRow("a deposit on the start date is no flow")
        << Trans{{"A", 0, "B", 1000}, {"A", 0, "D", 500}, {"A", 365, "B", 1100}} << false << false
        << false << false << Points{{0, 0}, {365, 10}};
    // A withdrawal on the point's date counts at the end: (1,000 + 100) / 1,000 - 1.
    QTest::newRow("a withdrawal on the point's date is its flow")
        << Trans{{"A", 0, "B", 1000}, {"A", 50, "W", 100}, {"A", 50, "B", 1000}} << false << false
        << false << false << Points{{0, 0}, {50, 10}};
    QTest::newRow("tax and fee records with the switches off")
        << Trans{{"A", 0, "B", 1000},
                 {"A", 100, "T", 40},
                 {"A", 200, "F", 25},
                 {"A", 365, "B", 1100}}
        << false << false << false << false << Points{{0, 0}, {365, 10}};
    QTest::newRow("fee exclusion ignores fees under the fee switch")
        << Trans{{"A", 0, "B", 1000}, {"A", 200, "F", 25}, {"A", 365, "B", 1100}} << false << false
        << true << true << Points{{0, 0}, {365, 10}};
    // A negative ending value has no return: the point is left out, the next takes its number.
    QTest::newRow("a point without a rate is left out")
        << Trans{{"A", 0, "B", 1000}, {"A", 100, "B", -50}, {"A", 200, "B", 1100}} << false << false
        << false << false << Points{{0, 0}, {200, 10}};
    QTest::newRow("two Balances on one date, before tax")
        << Trans{{"A", 0, "B", 1000}, {"A", 100, "B", 1100}, {"A", 100, "B", 1200}} << false
        << false << false << false << Points{{0, 0}, {100, 10}, {100, 20}};
    // After tax the ending values are 1,100 - 100 and 1,200 - 100.
    QTest::newRow("two Balances on one date, after tax")
        << Trans{{"A", 0, "B", 1000}, {"A", 100, "B", 1100, 100}, {"A", 100, "B", 1200, 100}}
        << false << true << false << false << Points{{0, 0}, {100, 0}, {100, 10}};
    // Two Deposits of 600,000,000,000,000, each in range, their net flow past it: as the rate of
    // return report reads "N/A" there, the point at day 365 is left out; the one at day 30, before
    // them, stays (1.1 x 10^12 / 10^12 - 1).
    QTest::newRow("a point whose net flow is past the range is left out")
        << Trans{{"A", 0, "B", 1e12},
                 {"A", 30, "B", 1.1e12},
                 {"A", 75, "D", 600e12},
                 {"A", 167, "D", 600e12},
                 {"A", 365, "B", 900e12}}
        << false << false << false << false << Points{{0, 0}, {30, 10}};
}

void TestGraphSeries::singleSeries()
{
    QFETCH(Trans, trans);
    QFETCH(bool, annual);
    QFETCH(bool, tax);
    QFETCH(bool, fee);
    QFETCH(bool, feeExcl);
    QFETCH(Points, want);
    DbFixture db;
    addAll(db, trans);
    GraphRequest g = graphRequest({QStringLiteral("A")}, 0, 400);
    g.PassDAZTyp(QStringLiteral("I"), annual, false, false, false);
    g.GrfTax = tax;
    g.GrfFee = fee;
    g.GrfGross = feeExcl;
    int f = g.CurLoDt, l = g.CurHiDt;
    GraphSeries::GetGraphRetROI(g, QStringLiteral("GraphRet"), f, l);
    QVERIFY(!OpCancelled);
    comparePoints(pointsOf(g, 1), want, 1e-4);
}

void TestGraphSeries::composite_data()
{
    QTest::addColumn<Trans>("trans");
    QTest::addColumn<QList<int>>("dates");
    QTest::addColumn<Points>("want");

    // (1,200 + 3,000) / (1,000 + 3,000) - 1.
    QTest::newRow("two members without flows") << Trans{{"A", 0, "B", 1000},
                                                        {"A", 365, "B", 1200},
                                                        {"B", 0, "B", 3000},
                                                        {"B", 365, "B", 3000}}
                                               << QList<int>{0, 365} << Points{{0, 0}, {365, 5}};
    // B joins at day 365 with 500; both grow 10 % a year: 1,000 × 1.21 + 500 × 1.1 = 1,760, the
    // composite's money-weighted return over two years is 21 %; at day 365 A is alone.
    QTest::newRow("a member that joined later")
        << Trans{{"A", 0, "B", 1000},
                 {"A", 365, "B", 1100},
                 {"A", 730, "B", 1210},
                 {"B", 365, "B", 500},
                 {"B", 730, "B", 550}}
        << QList<int>{0, 365, 730} << Points{{0, 0}, {365, 10}, {730, 21}};
    // C withdraws 550 and closes at day 365: at day 365 (1,100 + 550) / 1,500 - 1; at day 730
    // 1,500 × 1.21 - 550 × 1.1 = 1,210, the composite's return 21 %.
    QTest::newRow("a member that closed")
        << Trans{{"A", 0, "B", 1000}, {"A", 365, "B", 1100}, {"A", 730, "B", 1210},
                 {"C", 0, "B", 500},  {"C", 365, "B", 0},    {"C", 365, "W", 550}}
        << QList<int>{0, 365, 730} << Points{{0, 0}, {365, 10}, {730, 21}};
    // B has no Balance at day 365: it counts in neither sum there, 1,100 / 1,000 - 1.
    QTest::newRow("a member with a beginning but no ending")
        << Trans{{"A", 0, "B", 1000},
                 {"A", 365, "B", 1100},
                 {"B", 0, "B", 5000},
                 {"B", 200, "B", 7000}}
        << QList<int>{0, 365} << Points{{0, 0}, {365, 10}};
    // At day 365 the members' ending values add to 990,000,000,000,000, past the largest amount
    // (922,337,203,685,477.5807): that point has no value and is left out, the run goes on. At
    // day 730, (450 + 396) / (500 + 400) - 1 = -6 %.
    QTest::newRow("a total past the range of amounts")
        << Trans{{"A", 0, "B", 500e12}, {"A", 365, "B", 550e12}, {"A", 730, "B", 450e12},
                 {"B", 0, "B", 400e12}, {"B", 365, "B", 440e12}, {"B", 730, "B", 396e12}}
        << QList<int>{0, 365, 730} << Points{{0, 0}, {730, -6}};
    // The range rule, as the composite report applies it (its cells read "N/A"): a point whose
    // members' values or flows leave the range of amounts is left out. Each printed a return
    // computed from flows cut to the range's end.
    // A and B each deposit 600,000,000,000,000 on day 100 and take it out on day 200: every value,
    // flow and net flow is in range, the composite's flows of each day are not.
    QTest::newRow("members' flows of one day past the range")
        << Trans{{"A", 0, "B", 100e12},   {"A", 100, "D", 600e12}, {"A", 200, "W", 600e12},
                 {"A", 365, "B", 110e12}, {"B", 0, "B", 100e12},   {"B", 100, "D", 600e12},
                 {"B", 200, "W", 600e12}, {"B", 365, "B", 110e12}}
        << QList<int>{0, 365} << Points{{0, 0}};
    // B joins on day 100 with a Balance of 10^15 (two asset amounts), takes 600 x 10^12 out and
    // ends with 400 x 10^12: its beginning value is past the range.
    QTest::newRow("a joining member's beginning value past the range")
        << Trans{{"A", 0, "B", 1000},
                 {"A", 365, "B", 1100},
                 {"B", 100, "B", 1e15},
                 {"B", 200, "W", 600e12},
                 {"B", 365, "B", 400e12}}
        << QList<int>{0, 365} << Points{{0, 0}};
    // A deposits 600 x 10^12 twice: each Deposit and every value in range, the net flow past it.
    QTest::newRow("a member's net flow past the range")
        << Trans{{"A", 0, "B", 1},        {"A", 75, "D", 600e12}, {"A", 167, "D", 600e12},
                 {"A", 365, "B", 900e12}, {"B", 0, "B", 100},     {"B", 365, "B", 110}}
        << QList<int>{0, 365} << Points{{0, 0}};
}

void TestGraphSeries::composite()
{
    QFETCH(Trans, trans);
    QFETCH(QList<int>, dates);
    QFETCH(Points, want);
    DbFixture db;
    addAll(db, trans);
    const GrfIdList members = membersOf(trans);
    GrfDateRows subDt(2, std::vector<int>(dates.size()));
    GrfPctRows subPct(2, std::vector<double>(dates.size()));
    for (int i = 0; i < dates.size(); ++i)
        subDt[0][i] = Start + dates[i];
    RptBegDte = Start + dates.first();
    RptEndDte = Start + dates.last();
    EntryCtl.origin = RequestOrigin::Graph;
    VNGraph::SetGrfAnn(false);
    VNGraph::GrfComposGroup(int(dates.size()) - 1, members, {}, subDt, subPct, QStringLiteral("G"),
                            false, false, false, false);
    Points got;
    for (size_t v = 0; v < subDt[0].size(); ++v)
        got.append({subDt[0][v] - Start, subPct[0][v]});
    comparePoints(got, want, 1e-4);
}

void TestGraphSeries::compositeDates_data()
{
    QTest::addColumn<Trans>("trans");
    QTest::addColumn<QList<int>>("want");

    QTest::newRow("Balances on the same dates: every date")
        << Trans{{"A", 0, "B", 1}, {"A", 31, "B", 1}, {"A", 59, "B", 1},
                 {"B", 0, "B", 1}, {"B", 31, "B", 1}, {"B", 59, "B", 1}}
        << QList<int>{0, 31, 59};
    QTest::newRow("monthly and quarterly: the quarter ends")
        << Trans{{"A", 0, "B", 1},   {"A", 30, "B", 1},  {"A", 60, "B", 1},  {"A", 90, "B", 1},
                 {"A", 120, "B", 1}, {"A", 150, "B", 1}, {"A", 180, "B", 1}, {"B", 0, "B", 1},
                 {"B", 90, "B", 1},  {"B", 180, "B", 1}}
        << QList<int>{0, 90, 180};
    QTest::newRow("a member active from its first Balance")
        << Trans{{"A", 0, "B", 1},  {"A", 30, "B", 1}, {"A", 60, "B", 1},
                 {"A", 90, "B", 1}, {"B", 60, "B", 1}, {"B", 90, "B", 1}}
        << QList<int>{0, 30, 60, 90};
    // The first member's ID enters the date's group twice, so the group never equals the
    // active members.
    QTest::newRow("two Balances of a member on one date: no date")
        << Trans{{"A", 0, "B", 1}, {"A", 30, "B", 1}, {"A", 30, "B", 2}, {"A", 60, "B", 1},
                 {"B", 0, "B", 1}, {"B", 30, "B", 1}, {"B", 60, "B", 1}}
        << QList<int>{0, 60};
    // C has a single Balance in the range: it has no span, and the spans of the members after it
    // are still read at their own positions.
    QTest::newRow("a member without a span")
        << Trans{{"C", 45, "B", 1}, {"A", 0, "B", 1},  {"A", 30, "B", 1},
                 {"A", 60, "B", 1}, {"B", 30, "B", 1}, {"B", 60, "B", 1}}
        << QList<int>{0, 30, 60};
}

void TestGraphSeries::compositeDates()
{
    QFETCH(Trans, trans);
    QFETCH(QList<int>, want);
    DbFixture db;
    addAll(db, trans);
    const GrfIdList members = membersOf(trans);
    const std::vector<int> got = GraphSeries::composBoundaries(members, Start, Start + 400);
    QList<int> days;
    for (int d : got)
        days << d - Start;
    QCOMPARE(days, want);
}

void TestGraphSeries::compositeOnlyColumns()
{
    DbFixture db;
    addAll(
        db,
        {{"A", 0, "B", 1000}, {"A", 365, "B", 1200}, {"B", 0, "B", 3000}, {"B", 365, "B", 3000}});
    for (bool noSingle : {true, false}) {
        GraphRequest g = graphRequest({QStringLiteral("A"), QStringLiteral("B")}, 0, 365);
        g.PassIdxInv(false, g.GrfPfList);
        g.PassDAZTyp(QStringLiteral("I"), false, true, noSingle, false);
        int f = g.CurLoDt, l = g.CurHiDt;
        GraphSeries::GetGraphRetROI(g, QStringLiteral("GraphRet"), f, l);
        const Points composite{{0, 0}, {365, 5}};
        comparePoints(pointsOf(g, 0), composite);
        if (noSingle) {
            QCOMPARE(g.GrfPfList[1], CmpEntry);
            comparePoints(pointsOf(g, 1), composite);
        } else {
            QCOMPARE(g.GrfPfList, (GrfIdList{QString(), "A  ", "B  ", CmpEntry}));
            comparePoints(pointsOf(g, 3), composite);
            comparePoints(pointsOf(g, 1), {{0, 0}, {365, 20}});
            comparePoints(pointsOf(g, 2), {{0, 0}, {365, 0}});
        }
    }
}

void TestGraphSeries::compositeMemberWithoutData()
{
    // A member the pre-check let through whose records cannot be read ends the series: no column
    // repeats an earlier value.
    DbFixture db;
    addAll(db, {{"A", 0, "B", 1000}, {"A", 100, "B", 1100}, {"A", 200, "B", 1200}});
    GrfDateRows subDt{{Start, Start + 100, Start + 200}, {0, 0, 0}};
    GrfPctRows subPct(2, std::vector<double>(3));
    RptBegDte = Start;
    RptEndDte = Start + 200;
    OpCancelled = true; // left over from an earlier step: cleared by the call
    VNGraph::GrfComposGroup(2, {QString(), QStringLiteral("A")}, {}, subDt, subPct,
                            QStringLiteral("G"), false, false, false, false);
    QCOMPARE(int(subDt[0].size()), 3);
    QVERIFY(std::abs(subPct[0][2] - 20) < 1e-6);
    // A member whose look-up fails (no portfolio record) cancels at the first column.
    subDt = {{Start, Start + 100, Start + 200}, {0, 0, 0}};
    subPct.assign(2, std::vector<double>(3));
    VNGraph::GrfComposGroup(2, {QString(), QStringLiteral("ZZ")}, {}, subDt, subPct,
                            QStringLiteral("G"), false, false, false, false);
    QCOMPARE(int(subDt[0].size()), 1);
    OpCancelled = false;
}

void TestGraphSeries::linking_data()
{
    QTest::addColumn<QList<double>>("periods");
    QTest::addColumn<QList<int>>("dates");
    QTest::addColumn<bool>("annual");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<Points>("want");

    // 1.1 × 1.1 = 1.21.
    QTest::newRow("10 and 10 link to 10 and 21")
        << QList<double>{0, 10, 10} << QList<int>{0, 100, 200} << false << 0 << 200
        << Points{{0, 0}, {100, 10}, {200, 21}};
    // 1.21 × 1.21 = 1.4641 over 1,461 days: 1.4641^(365.25 / 1,461) - 1 = 10 %; at 730 days
    // 1.21^(365.25 / 730) - 1.
    QTest::newRow("annualized over 1,461 days")
        << QList<double>{0, 21, 21} << QList<int>{0, 730, 1461} << true << 0 << 1461
        << Points{{0, 0}, {730, (std::pow(1.21, 365.25 / 730) - 1) * 100}, {1461, 10}};
    QTest::newRow("a zoom from a later date")
        << QList<double>{0, 10, 10, 10} << QList<int>{0, 100, 200, 300} << false << 100 << 300
        << Points{{100, 0}, {200, 10}, {300, 21}};
    QTest::newRow("an end off the dates snaps to the nearest")
        << QList<double>{0, 10, 10, 10} << QList<int>{0, 100, 200, 300} << false << 0 << 190
        << Points{{0, 0}, {100, 10}, {200, 21}};
    QTest::newRow("an empty range: point 0 only")
        << QList<double>{0, 10, 10} << QList<int>{0, 100, 200} << false << 200 << 110
        << Points{{200, 0}};
}

void TestGraphSeries::linking()
{
    QFETCH(QList<double>, periods);
    QFETCH(QList<int>, dates);
    QFETCH(bool, annual);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(Points, want);
    GraphRequest g;
    g.GrfAnn = annual;
    g.AllDt.assign(2, {});
    g.AllPct.assign(2, {});
    for (int i = 0; i < dates.size(); ++i) {
        g.AllDt[1].push_back(Start + dates[i]);
        g.AllPct[1].push_back({periods[i], periods[i]});
    }
    NumSelPf = 1;
    GraphSeries::LnkPF(g, Start + from, Start + to);
    comparePoints(pointsOf(g, 1), want, 1e-9);
}

void TestGraphSeries::preCheck_data()
{
    QTest::addColumn<Trans>("trans");
    QTest::addColumn<GrfIdList>("kept");
    QTest::addColumn<QString>("message");

    const Trans a{{"A", 0, "B", 1000}, {"A", 200, "B", 1100}};
    QTest::newRow("every portfolio on both ends")
        << (a + Trans{{"B", 0, "B", 10}, {"B", 200, "B", 20}}) << GrfIdList{QString(), "A  ", "B  "}
        << QString();
    QTest::newRow("a later first Balance and one at the end stays")
        << (a + Trans{{"B", 20, "B", 10}, {"B", 200, "B", 20}})
        << GrfIdList{QString(), "A  ", "B  "} << QString();
    // 27 characters: "Portfolio" at 1, the ID at 11, "not included" at 15.
    QTest::newRow("one left out") << (a + Trans{{"AB", 200, "B", 10}, {"AB", 300, "B", 20}})
                                  << GrfIdList{QString(), "A  "}
                                  << QStringLiteral("Portfolio AB  not included ");
    // 4 × 2 + 24 characters.
    QTest::newRow("two left out")
        << (a +
            Trans{{"B", 200, "B", 10}, {"B", 300, "B", 20}, {"C", 250, "B", 5}, {"C", 260, "B", 5}})
        << GrfIdList{QString(), "A  "} << QStringLiteral("Portfolios B   C   not included ");
}

void TestGraphSeries::preCheck()
{
    QFETCH(Trans, trans);
    QFETCH(GrfIdList, kept);
    QFETCH(QString, message);
    DbFixture db;
    addAll(db, trans);
    QStringList ids;
    for (const Tran &t : trans)
        if (!ids.contains(QString::fromLatin1(t.id)))
            ids << QString::fromLatin1(t.id);
    GraphRequest g = graphRequest(ids, 0, 200);
    if (!message.isEmpty()) {
        QCOMPARE(message.size(), message.startsWith(u"Portfolios") ? 4 * 2 + 24 : 27);
        Messages::Test::answer(Messages::Ok, message);
    }
    GraphSeries::PreCheck(g, Start, Start + 200);
    QCOMPARE(g.GrfPfList, kept);
    QCOMPARE(g.CmpPfList, kept);
    if (!message.isEmpty())
        QCOMPARE(Messages::Test::shown().last().text, message);
}

void TestGraphSeries::captions_data()
{
    QTest::addColumn<bool>("rolling");
    QTest::addColumn<bool>("annual");
    QTest::addColumn<bool>("tax");
    QTest::addColumn<bool>("fee");
    QTest::addColumn<QString>("want");
    QTest::newRow("total") << false << false << false << false
                           << "IRR Total Performance 01/01/2023 to 07/20/2023";
    QTest::newRow("annualized, after tax, net of fees")
        << false << true << true << true
        << "IRR Annualized Performance 01/01/2023 to 07/20/2023 - After Tax - Net of Fees";
    QTest::newRow("rolling") << true << false << false << false
                             << "12-mo Avg Annualized Performance 01/01/2023 to 07/20/2023";
}

void TestGraphSeries::captions()
{
    QFETCH(bool, rolling);
    QFETCH(bool, annual);
    QFETCH(bool, tax);
    QFETCH(bool, fee);
    QFETCH(QString, want);
    RollMonths = 12;
    GraphRequest g;
    g.GrfAnn = annual;
    g.GrfTax = tax;
    g.GrfFee = fee;
    QCOMPARE(GraphSeries::graphCaption(g, rolling, Start, Start + 200), want);
}

QTEST_GUILESS_MAIN(TestGraphSeries)
#include "tst_graphseries.moc"
