// Graph data around the series: hand-over operations, the balance/deposit/withdrawal range,
// series colours, the read-out date and the zoom drag.
#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/state.h"
#include "entry/state.h"
#include "graphdata/bdw.h"
#include "graphdata/handover.h"
#include "graphdata/readout.h"
#include "graphdata/state.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"

#include <QTest>

namespace {

// A record of a case: days after the start, type, amount, tax.
struct Rec
{
    int day;
    const char *type;
    double amount;
    double tax = 0;
};
using Recs = QList<Rec>;

const QDate StartDate(2023, 1, 1);

} // namespace

class TestGraphData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init();
    void cleanup();

    void passOperations();
    void bdwRange_data();
    void bdwRange();
    void bdwRangeWithoutRecords();
    void seriesColor_data();
    void seriesColor();
    void readOut_data();
    void readOut();
    void zoomDrag_data();
    void zoomDrag();
};

void TestGraphData::init()
{
    resetAllState();
    TestEnv::isolate();
}

void TestGraphData::cleanup()
{
    TestEnv::checkUiScripts();
    resetAllState();
}

void TestGraphData::passOperations()
{
    const GrfIdList list{QString(), "A  ", "B  "};
    // Only a ticked box (1) turns a B/D/W option on; a greyed one (2) is off.
    for (int tx : {0, 1, 2}) {
        GraphRequest g;
        g.PassDtArray({{1, 2}}, 100, 200, 5, list, tx, tx, false);
        QCOMPARE(g.BdwTax, tx == 1);
        QCOMPARE(g.BdwFee, tx == 1);
        QCOMPARE(g.GrfATyp, 5);
        QCOMPARE(g.GrfPfPass, list);
    }
    // The three range-setting operations leave exactly the hand-over range on the stack.
    auto checkRange = [](const GraphRequest &g) {
        QCOMPARE(g.ZoomLoStack.front(), 100);
        QCOMPARE(g.ZoomHiStack.front(), 200);
        QCOMPARE(g.CurLoDt, 100);
        QCOMPARE(g.CurHiDt, 200);
        QCOMPARE(g.OrigLoDt, 100);
        QCOMPARE(g.OrigHiDt, 200);
    };
    GraphRequest g;
    g.PassDtArray({}, 100, 200, 5, list, 0, 0, false);
    checkRange(g);
    g.CurLoDt = 150;
    g.PassDAZTime(100, 200, list, {{110, 120}}, {{1.5, 2.5}}, 3, 0.01, true);
    checkRange(g);
    QCOMPARE(g.SerDt, (GrfDateRows{{110, 120}}));
    QCOMPARE(g.SerPct, (GrfPctRows{{1.5, 2.5}}));
    QCOMPARE(g.RollAlpha, 3.0);
    g.PassHaveData(100, 200, 5, {}, {}, false, true, "G", 1, "N", list, false, {}, {}, {}, true,
                   "I", true, false, false, {}, {}, {}, {});
    checkRange(g);
    QVERIFY(g.HaveDataMode);
    QCOMPARE(g.CmpPfList, list);

    // PassGrfArraysGrf only sets the flags; PassHaveData assigns them.
    GraphRequest f;
    f.PassGrfArraysGrf({}, {}, 0, 0, false, true, true, "G", 0, "N", {}, list, false, {}, {});
    f.PassGrfArraysGrf({}, {}, 0, 0, false, false, false, "G", 0, "N", {}, list, false, {}, {});
    QVERIFY(f.GrfTax);
    QVERIFY(f.GrfFee);
    f.PassHaveData(1, 2, 5, {}, {}, false, false, "G", 0, "N", list, false, {}, {}, {}, false, "I",
                   false, false, false, {}, {}, {}, {});
    QVERIFY(!f.GrfTax);
    QVERIFY(!f.GrfFee);

    // A gross-of-fees hand-over leaves the fee flag off even when net of fees is asked.
    GraphRequest c;
    c.PassCmpArrays({{1, 2}}, {{0, 5}}, true, true, "G", {}, list, {}, {}, false, true);
    QVERIFY(!c.GrfFee);
    QVERIFY(c.GrfTax);
    QVERIFY(c.GrfGross);
    QCOMPARE(c.GrfRetPct[0][1][c.taxIndex()], 5.0);
    c.PassDAZTyp("I", true, true, true, false);
    QVERIFY(c.GrfAnn && c.GrfCompos && c.GrfNoSing);
}

void TestGraphData::bdwRange_data()
{
    QTest::addColumn<Recs>("recs");
    QTest::addColumn<int>("feeFlag");
    QTest::addColumn<int>("taxFlag");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("maxDW");

    QTest::newRow("Balances only")
        << Recs{{0, "B", 100}, {10, "B", 120}, {20, "B", 90}} << 0 << 0 << 120.0 << 90.0 << 0.0;
    // Net flow 50 - 20 = 30; the invested amount peaks at 1,050 (the deposit before the
    // withdrawal). The top is the data's: the value scale makes the room for the bars.
    QTest::newRow("a deposit and a withdrawal on one date net")
        << Recs{{0, "B", 1000}, {10, "D", 50}, {10, "W", 20}, {20, "B", 1030}} << 0 << 0 << 1050.0
        << 1000.0 << 30.0;
    // One side 40 + 5 + 3 = 48; the top the Balance and invested 1,040.
    QTest::newRow("deposit, fee and tax on one side")
        << Recs{{0, "B", 1000}, {10, "D", 40}, {10, "F", 5}, {10, "T", 3}, {20, "B", 1040}} << 1
        << 1 << 1040.0 << 1000.0 << 48.0;
    // Sides 10 (fee) and 30 (withdrawal); the low is the invested 970.
    QTest::newRow("a withdrawal and a fee: two sides")
        << Recs{{0, "B", 1000}, {10, "W", 30}, {10, "F", 10}, {20, "B", 970}} << 1 << 0 << 1000.0
        << 970.0 << 30.0;
    QTest::newRow("fees ignored without the fee flag")
        << Recs{{0, "B", 1000}, {10, "F", 500}, {20, "B", 1000}} << 0 << 0 << 1000.0 << 1000.0
        << 0.0;
    QTest::newRow("taxes ignored without the tax flag")
        << Recs{{0, "B", 1000}, {10, "T", 500}, {20, "B", 1000}} << 0 << 0 << 1000.0 << 1000.0
        << 0.0;
    QTest::newRow("a deposit on the beginning date counts nowhere")
        << Recs{{0, "B", 1000}, {0, "D", 500}, {20, "B", 1000}} << 0 << 0 << 1000.0 << 1000.0
        << 0.0;
    // A range of 100 with a largest flow of 80: the top stays the data's 1,100 (it was raised to
    // 1,000 + 160, which the value scale's rounding then took further than the bars need).
    QTest::newRow("the top not raised for the bars")
        << Recs{{0, "B", 1000}, {10, "D", 80}, {20, "B", 1100}} << 0 << 0 << 1100.0 << 1000.0
        << 80.0;
    QTest::newRow("the last date's fee counts like any other")
        << Recs{{0, "B", 1000}, {20, "B", 1000}, {20, "F", 70}} << 1 << 0 << 1000.0 << 1000.0
        << 70.0;
    QTest::newRow("the last date's net deposit counts")
        << Recs{{0, "B", 1000}, {20, "B", 1060}, {20, "D", 60}} << 0 << 0 << 1060.0 << 1000.0
        << 60.0;
    // Two deposits of 600,000,000,000,000 on one day: the invested amount and the day's flow
    // pass the largest amount (922,337,203,685,477.5807), where the axis stops.
    QTest::newRow("a day's deposits past the range")
        << Recs{{0, "B", 1000}, {10, "D", 600e12}, {10, "D", 600e12}, {20, "B", 1000}} << 0 << 0
        << 922337203685477.5807 << 1000.0 << 922337203685477.5807;
    // 1,000 less 150 of tax.
    QTest::newRow("after tax") << Recs{{0, "B", 1000, 150}, {20, "B", 1000, 150}} << 0 << 1 << 850.0
                               << 850.0 << 0.0;
}

void TestGraphData::bdwRange()
{
    QFETCH(Recs, recs);
    QFETCH(int, feeFlag);
    QFETCH(int, taxFlag);
    QFETCH(double, hi);
    QFETCH(double, lo);
    QFETCH(double, maxDW);
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"));
    db.addPortfolio(QStringLiteral("Z"));
    for (const Rec &r : recs)
        db.addTran(QStringLiteral("A"), StartDate.addDays(r.day).toString(Qt::ISODate),
                   QString::fromLatin1(r.type), QString::number(r.amount, 'f', 2),
                   r.tax != 0 ? QString::number(r.tax, 'f', 2) : QString());
    // Another portfolio's records and records outside the range play no part.
    db.addTran(QStringLiteral("Z"), StartDate.addDays(10).toString(Qt::ISODate),
               QStringLiteral("D"), QStringLiteral("99999"));
    db.addTran(QStringLiteral("A"), StartDate.addDays(40).toString(Qt::ISODate),
               QStringLiteral("B"), QStringLiteral("99999"));
    const int beg = DbFixture::day(StartDate.toString(Qt::ISODate));
    CurPfID = QStringLiteral("A  ");
    RptBegDte = beg;
    RptEndDte = beg + 20;
    dao::Recordset rs;
    Common::OpenBdwRs(rs);
    QVERIFY(!PfNotFound);
    GrfLoVal = Currency::fromUnits(-5000); // left from an earlier graph
    Common::BdwGraphRange(rs, beg, beg + 20, -1, feeFlag, taxFlag, taxFlag == 1);
    QCOMPARE(GrfHiVal.toDouble(), hi);
    QCOMPARE(GrfLoVal.toDouble(), lo);
    QCOMPARE(MaxDW.toDouble(), maxDW);
    QVERIFY(!rs.eof());
    QCOMPARE(rs.fieldDay(1), beg);
}

void TestGraphData::bdwRangeWithoutRecords()
{
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"));
    CurPfID = QStringLiteral("A  ");
    RptBegDte = 1;
    RptEndDte = 100000;
    dao::Recordset rs;
    PfNotFound = false;
    Common::OpenBdwRs(rs);
    QVERIFY(PfNotFound);
    dao::Recordset none;
    PfNotFound = false;
    Common::BdwGraphRange(none, 1, 2, -1, 0, 0, false);
    QVERIFY(PfNotFound);
}

void TestGraphData::seriesColor_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("series");
    QTest::addColumn<uint>("want"); // 0x00BBGGRR

    QTest::newRow("dark 0 light green") << true << 0 << 0x0000FF00u;
    QTest::newRow("dark 3 yellow") << true << 3 << 0x0000FFFFu;
    QTest::newRow("dark 5 light blue") << true << 5 << 0x00FF0000u;
    QTest::newRow("dark 8 orange") << true << 8 << 0x000080FFu;
    QTest::newRow("dark 11 light grey") << true << 11 << 0x00C0C0C0u;
    QTest::newRow("light 0 blue") << false << 0 << 0x00FF0000u;
    QTest::newRow("light 2") << false << 2 << 0x0000C000u;
    QTest::newRow("light 5") << false << 5 << 0x007E7E00u;
    QTest::newRow("light 11 as 5") << false << 11 << 0x007E7E00u;
    QTest::newRow("dark 12") << true << 12 << 0u;
    QTest::newRow("light 12") << false << 12 << 0u;
    QTest::newRow("dark -1") << true << -1 << 0u;
    QTest::newRow("light -1") << false << -1 << 0u;
}

void TestGraphData::seriesColor()
{
    QFETCH(bool, dark);
    QFETCH(int, series);
    QFETCH(uint, want);
    DarkGrf = dark;
    QCOMPARE(uint(Common::SeriesColor(series)), want);
}

void TestGraphData::readOut_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("want");
    QTest::newRow("right 10.6: whole days") << 2 << 10.6 << "1/11/05";
    QTest::newRow("left 10.6: rounded") << 1 << 10.6 << "1/12/05";
    QTest::newRow("left 0.4") << 1 << 0.4 << "1/1/05";
    QTest::newRow("left 0.5") << 1 << 0.5 << "1/2/05";
}

void TestGraphData::readOut()
{
    QFETCH(int, button);
    QFETCH(double, x);
    QFETCH(QString, want);
    const int first = DbFixture::day(QStringLiteral("2005-01-01"));
    QCOMPARE(Common::MouseDtLabel(button, x, first), want);
    QCOMPARE(Common::MouseDtLabel2(button, x, first), want);
}

void TestGraphData::zoomDrag_data()
{
    QTest::addColumn<double>("startX");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("lo");
    QTest::addColumn<int>("hi");
    // The caller set the start to F + 7 before (the date under the mouse-down point).
    QTest::newRow("to the left 100.3 to 20.8") << 100.3 << 20.8 << 20 << 101;
    QTest::newRow("to the right, released at the end") << 7.0 << 365.0 << 7 << 365;
    QTest::newRow("to the right, released at 364.2") << 7.0 << 364.2 << 7 << 365;
    QTest::newRow("to the right, inside") << 7.0 << 100.5 << 7 << 101;
    QTest::newRow("released where it started") << 50.0 << 50.0 << 7 << -1;
}

void TestGraphData::zoomDrag()
{
    QFETCH(double, startX);
    QFETCH(double, x);
    QFETCH(int, lo);
    QFETCH(int, hi);
    const int first = 40000;
    int zoomLo = first + 7;
    int zoomHi = first - 1;
    Common::ZoomDtRange(2, x, startX, zoomLo, zoomHi, first + 365, first);
    QCOMPARE(zoomLo - first, lo);
    QCOMPARE(zoomHi - first, hi);
}

QTEST_GUILESS_MAIN(TestGraphData)
#include "tst_graphdata.moc"
