// Axes of the graph window: the value scale and its labels, percent labels, IRR texts, the
// return range and the date axis.
#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "engine/formats.h"
#include "engine/state.h"
#include "graph/axes.h"
#include "platform/daynum.h"
#include "platform/messages.h"
#include "support/allstate.h"
#include "support/testenv.h"

#include <QTest>
#include <cmath>
#include <limits>

using Labels = QStringList;

namespace {

Currency money(double v)
{
    return Currency::fromDouble(v);
}

Labels toList(const std::array<QString, 5> &a)
{
    return Labels(a.begin(), a.end());
}

int ymd(int y, int m, int d)
{
    return DayNum::fromYmd(y, m, d);
}

} // namespace

class TestGraphAxes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        resetAllState();
        TestEnv::isolate();
    }
    void cleanup() { TestEnv::checkUiScripts(); }

    void valueScale_data();
    void valueScale();
    void moneyScale_data();
    void moneyScale();
    void zeroTopRepair();
    void logScale();
    void logRefused();
    void percentLabels_data();
    void percentLabels();
    void irrTexts_data();
    void irrTexts();
    void returnRange();
    void barMarks_data();
    void barMarks();
    void pinPositions_data();
    void pinPositions();
    void legendTexts_data();
    void legendTexts();
    void tickSteps_data();
    void tickSteps();
    void dateAxis_data();
    void dateAxis();
    void stripLabels_data();
    void stripLabels();
    void endLabelsApart_data();
    void endLabelsApart();
};

void TestGraphAxes::valueScale_data()
{
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("wantHi");
    QTest::addColumn<double>("wantLo");
    QTest::addColumn<Labels>("bal");
    QTest::addColumn<Labels>("dw");
    // The worked rows: ends made whole outward, then four steps of the first round value (1,
    // 1.5, 2, 2.5, 3, 4, 5, 6 or 8 times a power of ten) that holds them from a bottom on a whole
    // number of steps. The axis read "$12,346 / $9,568 / $6,790 ..." before: steps of a quarter
    // of the span, whatever they came to.
    // 12,346 - 1,234 = 11,112, a quarter 2,778: 2,000 reaches 8,000, 2,500 10,000, 3,000
    // 12,000 from 0, all short of 12,346; 4,000 reaches 16,000.
    QTest::newRow("12,345.67 to 1,234.56") << 12345.67 << 1234.56 << 16000.0 << 0.0
                                           << Labels{"$16,000", "$12,000", "$8,000", "$4,000", "0"}
                                           << Labels{"$8,000", "$4,000", "0", "-$4,000", "-$8,000"};
    // 151 + 21 = 172, a quarter 43: 50 from -50 reaches 150, short of 151; 60 from -60 180.
    QTest::newRow("150.5 to -20.3")
        << 150.5 << -20.3 << 180.0 << -60.0 << Labels{"$180", "$120", "$60", "0", "-$60"}
        << Labels{"$120", "$60", "0", "-$60", "-$120"};
    // In thousandths: 5,500 + 3,200 = 8,700, a quarter 2,175: 2,500 from -5,000 reaches 5,000;
    // 3,000 from -6,000 6,000. Steps of whole percents show no decimals (the total-return axis
    // read "6.000%, 3.000%, ..."); steps of tenths or thousandths show as many as they need.
    QTest::newRow("5.5 to -3.2, small format")
        << 5.5 << -3.2 << 6.0 << -6.0 << Labels{"$6", "$3", "0", "-$3", "-$6"}
        << Labels{"$6", "$3", "0", "-$3", "-$6"};
    // 7,300 - 400 = 6,900, a quarter 1,725: 2,000 from 0 reaches 8,000.
    QTest::newRow("7.3 to 0.4, whole steps")
        << 7.3 << 0.4 << 8.0 << 0.0 << Labels{"$8", "$6", "$4", "$2", "0"}
        << Labels{"$4", "$2", "0", "-$2", "-$4"};
    // 2,700 - 300 = 2,400, a quarter 600: 600 from 0 reaches 2,400, short of 2,700; 800 from 0
    // 3,200.
    // 9,300 + 3,100 = 12,400, a quarter 3,100: 4,000 from -4,000 reaches 12,000. The top,
    // written before the rounding took the range past 10, read "$12.000" above "$8".
    QTest::newRow("9.3 to -3.1, rounded past 10")
        << 9.3 << -3.1 << 12.0 << -4.0 << Labels{"$12", "$8", "$4", "0", "-$4"}
        << Labels{"$8", "$4", "0", "-$4", "-$8"};
    QTest::newRow("2.7 to 0.3, tenths")
        << 2.7 << 0.3 << 3.2 << 0.0 << Labels{"$3.2", "$2.4", "$1.6", "$0.8", "0"}
        << Labels{"$1.6", "$0.8", "0", "-$0.8", "-$1.6"};
    // A rolling graph's returns of 28.3 % to -18.6 %: 29 + 19 = 48, a quarter 12: 10 from -20
    // reaches 20; 15 from -30 30 (the axis read "29%, 17%, 5%, -7%, -19%").
    QTest::newRow("28.3 to -18.6, returns")
        << 28.3 << -18.6 << 30.0 << -30.0 << Labels{"$30", "$15", "0", "-$15", "-$30"}
        << Labels{"$30", "$15", "0", "-$15", "-$30"};
    // 0 units become 1: the remainder 1 widens the top by 3 thousandths (the bottom is 0).
    QTest::newRow("both 0") << 0.0 << 0.0 << 0.003 << 0.0
                            << Labels{"$0.003", "$0.002", "$0.002", "$0.001", "0"}
                            << Labels{"$0.002", "$0.001", "0", "-$0.001", "-$0.002"};
    // A quarter of 5,000 is 1,250: 1,000 from -5,000 reaches -1,000; 1,500 from -6,000 0.
    QTest::newRow("0 to -5,000") << 0.0 << -5000.0 << 0.0 << -6000.0
                                 << Labels{"0", "-$1,500", "-$3,000", "-$4,500", "-$6,000"}
                                 << Labels{"$3,000", "$1,500", "0", "-$1,500", "-$3,000"};
    // Ends in range whose span, 1,000,000,000,000,000, is not: a quarter 2.5 x 10^14; 2.5 x 10^14
    // from -2.5 x 10^14 reaches 7.5 x 10^14, 3 x 10^14 from -3 x 10^14 9 x 10^14, in range.
    QTest::newRow("900 trillion to -100 trillion")
        << 900e12 << -100e12 << 900e12 << -300e12
        << Labels{"$900,000,000,000,000", "$600,000,000,000,000", "$300,000,000,000,000", "0",
                  "-$300,000,000,000,000"}
        << Labels{"$600,000,000,000,000", "$300,000,000,000,000", "0", "-$300,000,000,000,000",
                  "-$600,000,000,000,000"};
    // Round steps that would pass the range of amounts (2 x 10^14 reaches 8 x 10^14, 2.5 x 10^14
    // 10^15): the span's quarters, as before; 922,337,203,685,476 / 4 = 230,584,300,921,369.
    QTest::newRow("near the largest amount to 0")
        << 922337203685476.0 << 0.0 << 922337203685476.0 << 0.0
        << Labels{"$922,337,203,685,476", "$691,752,902,764,107", "$461,168,601,842,738",
                  "$230,584,300,921,369", "0"}
        << Labels{"$461,168,601,842,738", "$230,584,300,921,369", "0", "-$230,584,300,921,369",
                  "-$461,168,601,842,738"};
}

void TestGraphAxes::valueScale()
{
    QFETCH(double, hi);
    QFETCH(double, lo);
    QFETCH(double, wantHi);
    QFETCH(double, wantLo);
    QFETCH(Labels, bal);
    QFETCH(Labels, dw);
    const GraphAxes::ValueScale s = GraphAxes::SetValScale(money(hi), money(lo), false);
    QCOMPARE(s.hi.toDouble(), wantHi);
    QCOMPARE(s.lo.toDouble(), wantLo);
    QCOMPARE(toList(s.bal), bal);
    QCOMPARE(toList(s.dw), dw);
}

// The balance graph's axis of amounts: a scale spanning less than 100 moves its ends outward to
// whole cents and steps in cents, its labels and end labels show cents (they read "$2.670", and
// the end labels "9" and "3" for 8.67 and 2.70); a scale of larger amounts keeps whole units. Both
// hold their ends: the bottom of 12.40 to 4.05 was 5 and of 1,212.40 to 404.05 was 405.
void TestGraphAxes::moneyScale_data()
{
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("lo");
    QTest::addColumn<Labels>("bal");
    QTest::addColumn<Labels>("dw");
    QTest::addColumn<QString>("top"); // the end label of the top amount
    // In cents, four round steps from a bottom on a whole number of them (by hand as in
    // valueScale): 597 cents, a quarter 149.25: 150 from 150 reaches 750; 200 from 200 1,000.
    QTest::newRow("8.67 to 2.70") << 8.67 << 2.70
                                  << Labels{"$10.00", "$8.00", "$6.00", "$4.00", "$2.00"}
                                  << Labels{"$4.00", "$2.00", "0", "-$2.00", "-$4.00"} << "8.67";
    // 870 cents, a quarter 217.5: 250 from -500 reaches 500; 300 from -600 600.
    QTest::newRow("5.5 to -3.2") << 5.5 << -3.2 << Labels{"$6.00", "$3.00", "0", "-$3.00", "-$6.00"}
                                 << Labels{"$6.00", "$3.00", "0", "-$3.00", "-$6.00"} << "5.50";
    // 268 to 0 cents, a quarter 67: 60 reaches 240; 80 320.
    QTest::newRow("fractions of a cent, outward")
        << 2.6749 << 0.0051 << Labels{"$3.20", "$2.40", "$1.60", "$0.80", "0"}
        << Labels{"$1.60", "$0.80", "0", "-$0.80", "-$1.60"} << "2.67";
    // 835 cents, a quarter 208.75: 200 from 400 reaches 1,200, short of 1,240; 250 from 250
    // 1,250 (the axis read "$12.40 / $10.31 / $8.22 / $6.13 / $4.04").
    QTest::newRow("12.40 to 4.05")
        << 12.40 << 4.05 << Labels{"$12.50", "$10.00", "$7.50", "$5.00", "$2.50"}
        << Labels{"$5.00", "$2.50", "0", "-$2.50", "-$5.00"} << "12.40";
    // 964 cents, a quarter 241: 250 from 250 reaches 1,250.
    QTest::newRow("12.34 to 2.70")
        << 12.34 << 2.70 << Labels{"$12.50", "$10.00", "$7.50", "$5.00", "$2.50"}
        << Labels{"$5.00", "$2.50", "0", "-$2.50", "-$5.00"} << "12.34";
    // 5,000 cents, a quarter 1,250: 1,000 from 100,000 reaches 104,000; 1,500 from 99,000
    // 105,000.
    QTest::newRow("1,050 to 1,000: cents, grouped")
        << 1050.0 << 1000.0 << Labels{"$1,050.00", "$1,035.00", "$1,020.00", "$1,005.00", "$990.00"}
        << Labels{"$30.00", "$15.00", "0", "-$15.00", "-$30.00"} << "1,050.00";
    // Doubles hold no exact cents of the largest amounts: whole units there, whatever the span.
    // 50, a quarter 12.5: 10 from 10^12 reaches 10^12 + 40; 15 from 999,999,999,990 10^12 + 50.
    QTest::newRow("a trillion and 50 to a trillion: whole units")
        << 1000000000050.0 << 1000000000000.0
        << Labels{"$1,000,000,000,050", "$1,000,000,000,035", "$1,000,000,000,020",
                  "$1,000,000,000,005", "$999,999,999,990"}
        << Labels{"$30", "$15", "0", "-$15", "-$30"} << "1,000,000,000,050";
    // 1,213 - 404 = 809, a quarter 202.25: 200 from 400 reaches 1,200; 250 from 250 1,250.
    QTest::newRow("1,212.40 to 404.05: whole units")
        << 1212.40 << 404.05 << Labels{"$1,250", "$1,000", "$750", "$500", "$250"}
        << Labels{"$500", "$250", "0", "-$250", "-$500"} << "1,212";
    // A token opening: a Balance of 0.01, 10,500 a year later. 10,500 to 0, a quarter 2,625:
    // 2,500 reaches 10,000; 3,000 12,000 (the axis read "$20,004 / $15,003 / $10,002 /
    // $5,001"). The start's end label shows its cents: "#,0" read it "0".
    QTest::newRow("a token opening")
        << 10500.0 << 0.01 << Labels{"$12,000", "$9,000", "$6,000", "$3,000", "0"}
        << Labels{"$6,000", "$3,000", "0", "-$3,000", "-$6,000"} << "10,500";
}

void TestGraphAxes::moneyScale()
{
    QFETCH(double, hi);
    QFETCH(double, lo);
    QFETCH(Labels, bal);
    QFETCH(Labels, dw);
    QFETCH(QString, top);
    const GraphAxes::ValueScale s = GraphAxes::SetValScale(money(hi), money(lo), false, true);
    QCOMPARE(toList(s.bal), bal);
    QCOMPARE(toList(s.dw), dw);
    QVERIFY(s.lo.toDouble() <= lo && hi <= s.hi.toDouble());
    // The end labels of such a scale; an amount under one unit with its cents on any scale.
    QCOMPARE(GraphAxes::wholeAmountText(hi, s.small), top);
    QCOMPARE(GraphAxes::wholeAmountText(0.01, s.small), QStringLiteral("0.01"));
    QCOMPARE(GraphAxes::wholeAmountText(-0.5, s.small), QStringLiteral("-0.50"));
}

void TestGraphAxes::zeroTopRepair()
{
    // The build repairs a zero top to 1 and scales again: 0 to -5,000 is 0 to -6,000 (valueScale);
    // 6,001, a quarter 1,500.25: 1,500 from -6,000 reaches 0, short of 1; 2,000 2,000.
    GraphAxes::ValueScale s = GraphAxes::SetValScale(money(0), money(-5000), false);
    s = GraphAxes::SetValScale(money(1), s.lo, false);
    QCOMPARE(s.lo.toDouble(), -6000.0);
    QCOMPARE(toList(s.bal), (Labels{"$2,000", "0", "-$2,000", "-$4,000", "-$6,000"}));
}

void TestGraphAxes::logScale()
{
    // ln(1 + 151 / 100) = 0.92028, ln(1 - 21 / 100) = -0.23572: the rounded ends as logarithms.
    const GraphAxes::ValueScale s = GraphAxes::SetValScale(money(150.5), money(-20.3), true);
    QVERIFY(!s.refused);
    QCOMPARE(s.hi.toDouble(), 0.9203);
    QCOMPARE(s.lo.toDouble(), -0.2357);
    QCOMPARE(s.bal[0], QStringLiteral("$151"));
}

void TestGraphAxes::logRefused()
{
    Messages::Test::answer(Messages::Ok,
                           QStringLiteral("Excessive decline; logarithmic scale not appropriate"));
    const GraphAxes::ValueScale s = GraphAxes::SetValScale(money(20), money(-100), true);
    QVERIFY(s.refused);
    QVERIFY(OpCancelled);
    QCOMPARE(s.lo.toDouble(), -100.0);
    OpCancelled = false;
}

void TestGraphAxes::percentLabels_data()
{
    QTest::addColumn<QString>("bal");
    QTest::addColumn<QString>("want");
    QTest::newRow("151") << "$151"
                         << "  151%";
    QTest::newRow("-21") << "-$21"
                         << "  -21%";
    QTest::newRow("zero") << "0"
                          << "  0%";
    QTest::newRow("1,250") << "$1,250"
                           << "  1,250%";
    QTest::newRow("small") << "$0.125"
                           << "  0.125%";
    QTest::newRow("small negative") << "-$1.025"
                                    << "  -1.025%";
}

void TestGraphAxes::percentLabels()
{
    QFETCH(QString, bal);
    QFETCH(QString, want);
    QCOMPARE(GraphAxes::pctLabel(bal), want);
}

// The IRR box prints what the report's return cell prints for the same return, with a percent
// sign (it printed "#####.00", "99999900.00%" where the report has ">99,999", and a scientific
// "1.64E+15%"), and leaves the formatter's shared cells as they were.
void TestGraphAxes::irrTexts_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QString>("want");
    QTest::newRow("half a percent") << 0.005 << ".50%";
    QTest::newRow("a loss") << -0.0025 << "-.25%";
    QTest::newRow("above 9,900 %, one decimal") << 123.4567 << "12345.7%";
    QTest::newRow("eight digits") << 1234.5678 << "123456.8%";
    QTest::newRow("beyond range") << 999999.0 << ">99,999%";
    QTest::newRow("a Balance from one cent to the largest amount") << 9.22e16 << ">99,999%";
    QTest::newRow("below a total loss") << -1.5 << "<-99.99%";
    QTest::newRow("no return") << std::numeric_limits<double>::quiet_NaN() << "N/A";
}

void TestGraphAxes::irrTexts()
{
    QFETCH(double, fraction);
    QFETCH(QString, want);
    IrrTot = 0.25;
    IrrNegEnd = true;
    FmtOut = QStringLiteral("kept");
    QCOMPARE(GraphAxes::irrText(fraction), want);
    QVERIFY(want.size() <= 9);
    QCOMPARE(IrrTot, 0.25);
    QVERIFY(IrrNegEnd);
    QCOMPARE(FmtOut, QStringLiteral("kept"));
    // The report's own cell for the same return.
    IrrTot = fraction;
    IrrNegEnd = false;
    VNCOM::FmtDaz();
    QCOMPARE(FmtOut.trimmed() + (want == u"N/A" ? QString() : QStringLiteral("%")), want);
}

void TestGraphAxes::returnRange()
{
    GraphRequest g;
    g.SerPct = {{0, 0, 0}, {0, 12.34567, 40}, {0, -3.21, -15}};
    g.SerCnt = {0, 1, 2};
    auto r = GraphAxes::GetGraphRetHiLo(g, 2);
    QVERIFY(r);
    QCOMPARE(r->first.toDouble(), 12.3457); // point 2 of series 1 is past its last point
    QCOMPARE(r->second.toDouble(), -15.0);
    // 4,000,000,000 is drawn, one money step more is not.
    QVERIFY(!GraphAxes::excessiveRange(money(4000000000.0), money(0)));
    QVERIFY(GraphAxes::excessiveRange(money(4000000000.0001), money(0)));
    // A value beyond the money range is an excessive range, not dropped.
    g.SerPct[1][1] = 1e300;
    QVERIFY(!GraphAxes::GetGraphRetHiLo(g, 2));
}

void TestGraphAxes::barMarks_data()
{
    QTest::addColumn<double>("fee");
    QTest::addColumn<double>("tax");
    QTest::addColumn<QVariant>("feeFrom"); // offsets from the mid line for a net of +100
    QTest::addColumn<QVariant>("taxFrom");
    const QVariant none;
    // The eight rows of the table: marks stack outward from the bar on each side.
    QTest::newRow("fee +, tax +") << 10.0 << 5.0 << QVariant(100.0) << QVariant(110.0);
    QTest::newRow("fee +, tax 0") << 10.0 << 0.0 << QVariant(100.0) << none;
    QTest::newRow("fee +, tax -") << 10.0 << -5.0 << QVariant(100.0) << QVariant(0.0);
    QTest::newRow("fee 0, tax +") << 0.0 << 5.0 << none << QVariant(100.0);
    QTest::newRow("fee 0, tax -") << 0.0 << -5.0 << none << QVariant(0.0);
    QTest::newRow("fee -, tax +") << -10.0 << 5.0 << QVariant(0.0) << QVariant(100.0);
    QTest::newRow("fee -, tax 0") << -10.0 << 0.0 << QVariant(0.0) << none;
    QTest::newRow("fee -, tax -") << -10.0 << -5.0 << QVariant(0.0) << QVariant(-10.0);
}

void TestGraphAxes::barMarks()
{
    QFETCH(double, fee);
    QFETCH(double, tax);
    QFETCH(QVariant, feeFrom);
    QFETCH(QVariant, taxFrom);
    auto check = [](const std::optional<double> &got, const QVariant &want, double sign) {
        QCOMPARE(got.has_value(), want.isValid());
        if (got)
            QCOMPARE(*got, want.toDouble() * sign);
    };
    // A net deposit of 100, and the mirror image: a net withdrawal with both amounts reversed.
    for (double sign : {1.0, -1.0}) {
        const GraphAxes::BarMarks m = GraphAxes::barMarks(100 * sign, fee * sign, tax * sign);
        check(m.feeFrom, feeFrom, sign);
        check(m.taxFrom, taxFrom, sign);
    }
    // A date whose flows cancel gets no marks at all.
    const GraphAxes::BarMarks none = GraphAxes::barMarks(0, fee, tax);
    QVERIFY(!none.feeFrom && !none.taxFrom);
}

void TestGraphAxes::pinPositions_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<double>("x");
    // 1,000 days: 2 - 50 < 0 starts at 0; 990 - 50 > 1,000 - 120 stops at 880 (940 maximised).
    QTest::newRow("near the left") << 2.0 << false << 0.0;
    QTest::newRow("near the right") << 990.0 << false << 880.0;
    QTest::newRow("near the left, maximised") << 2.0 << true << 0.0;
    QTest::newRow("near the right, maximised") << 990.0 << true << 940.0;
    QTest::newRow("inside") << 500.0 << false << 450.0;
}

void TestGraphAxes::pinPositions()
{
    QFETCH(double, v);
    QFETCH(bool, maximized);
    QFETCH(double, x);
    QCOMPARE(GraphAxes::pinTextX(v, 1000, maximized), x);
    // Rows: the first pin at 7.5 % of the height, the second at 12.5 %.
    QCOMPARE(GraphAxes::pinTextY(1, 200), 15.0);
    QCOMPARE(GraphAxes::pinTextY(2, 200), 25.0);
}

void TestGraphAxes::legendTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("endReturn");
    QTest::addColumn<QString>("amount");
    QTest::newRow("12.3456") << 12.3456 << "12.35"
                             << "12";
    QTest::newRow("1234.5") << 1234.5 << "1234.50"
                            << "1,235";
    // An amount under one unit shows its cents: whole units read it "1" or "-0" (and a
    // Balance of 0.01 "0").
    QTest::newRow("0.5") << 0.5 << ".50"
                         << "0.50";
    QTest::newRow("-0.25") << -0.25 << "-.25"
                           << "-0.25";
    QTest::newRow("0") << 0.0 << ".00"
                       << "0";
    QTest::newRow("999.5") << 999.5 << "999.50"
                           << "1,000";
    QTest::newRow("12.4") << 12.4 << "12.40"
                          << "12";
}

void TestGraphAxes::legendTexts()
{
    QFETCH(double, value);
    QFETCH(QString, endReturn);
    QFETCH(QString, amount);
    QCOMPARE(GraphAxes::endReturnText(value), endReturn);
    QCOMPARE(GraphAxes::wholeAmountText(value), amount);
}

void TestGraphAxes::tickSteps_data()
{
    QTest::addColumn<int>("span");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("monthStrip");
    QTest::newRow("1,095 days") << 1095 << 1 << true;
    QTest::newRow("1,096 days") << 1096 << 3 << false;
    QTest::newRow("3,285 days") << 3285 << 3 << false;
    QTest::newRow("3,286 days") << 3286 << 12 << false;
}

void TestGraphAxes::tickSteps()
{
    QFETCH(int, span);
    QFETCH(int, step);
    QFETCH(bool, monthStrip);
    const int beg = ymd(2001, 1, 15);
    const GraphAxes::DateAxis a = GraphAxes::dateAxis(beg, beg + span);
    QCOMPARE(a.tickStep, step);
    QCOMPARE(a.monthStrip, monthStrip);
}

void TestGraphAxes::dateAxis_data()
{
    QTest::addColumn<int>("beg");
    QTest::addColumn<int>("end");
    QTest::addColumn<QList<int>>("ticks"); // tick dates
    QTest::addColumn<QStringList>("months");
    QTest::addColumn<QList<double>>("monthMids");
    QTest::addColumn<QStringList>("years");

    const int jan15 = ymd(2005, 1, 15);
    const int apr10 = ymd(2005, 4, 10);
    // Ticks at month ends; "Jan" centred between Jan 15 and Jan 31 (x 0 and 16), "Apr" between
    // Mar 31 and Apr 10 (x 75 and 85); one year label over the whole strip.
    QTest::newRow("15 January to 10 April")
        << jan15 << apr10
        << QList<int>{ymd(2005, 1, 31), ymd(2005, 2, 28), ymd(2005, 3, 31), ymd(2005, 4, 30)}
        << QStringList{"Jan", "Feb", "Mar", "Apr"} << QList<double>{8, 30, 59.5, 80}
        << QStringList{" 2005"};
    const int mar31 = ymd(2005, 3, 31);
    QTest::newRow("from 31 March")
        << mar31 << ymd(2005, 5, 31) << QList<int>{ymd(2005, 4, 30), ymd(2005, 5, 31)}
        << QStringList{"Apr", "May"} << QList<double>{15, 45.5} << QStringList{" 2005"};
    // Quarterly: start tick 31 March; year labels at December ticks and at the end.
    const int may10 = ymd(2001, 5, 10);
    QTest::newRow("quarterly from 10 May")
        << may10 << ymd(2004, 6, 1)
        << QList<int>{ymd(2001, 6, 30), ymd(2001, 9, 30), ymd(2001, 12, 31), ymd(2002, 3, 31),
                      ymd(2002, 6, 30), ymd(2002, 9, 30), ymd(2002, 12, 31), ymd(2003, 3, 31),
                      ymd(2003, 6, 30), ymd(2003, 9, 30), ymd(2003, 12, 31), ymd(2004, 3, 31),
                      ymd(2004, 6, 30)}
        << QStringList{} << QList<double>{} << QStringList{" 2001", " 2002", " 2003", " 2004"};
}

void TestGraphAxes::dateAxis()
{
    QFETCH(int, beg);
    QFETCH(int, end);
    QFETCH(QList<int>, ticks);
    QFETCH(QStringList, months);
    QFETCH(QList<double>, monthMids);
    QFETCH(QStringList, years);
    const GraphAxes::DateAxis a = GraphAxes::dateAxis(beg, end);
    QList<int> gotTicks;
    for (double x : a.ticks)
        gotTicks << beg + int(x);
    QCOMPARE(gotTicks, ticks);
    QStringList gotMonths, gotYears;
    QList<double> gotMids;
    for (const auto &m : a.months) {
        gotMonths << m.text;
        gotMids << m.mid;
    }
    for (const auto &y : a.years)
        gotYears << y.text;
    QCOMPARE(gotMonths, months);
    QCOMPARE(gotMids, monthMids);
    QCOMPARE(gotYears, years);
}

// Labels of a strip 100 wide, each 10 wide and drawn from mid - 6: none runs past an end, and
// one moved inside onto its neighbour is left out.
void TestGraphAxes::stripLabels_data()
{
    QTest::addColumn<QList<double>>("mids");
    QTest::addColumn<QList<double>>("kept");
    QTest::newRow("all inside: unchanged")
        << QList<double>{20, 50, 80} << QList<double>{20, 50, 80};
    // A range ending a few days into a year: that year's label (mid 98) would end at 102; it
    // moves to mid 96 (96 - 6 + 10 = 100), clear of the one before (ending at 84 + 1).
    QTest::newRow("last past the right edge")
        << QList<double>{50, 80, 98} << QList<double>{50, 80, 96};
    // A range starting late in a year: mid 2 would start at -4; it moves to 6.
    QTest::newRow("first past the left edge") << QList<double>{2, 40} << QList<double>{6, 40};
    // The last label, moved in to 96 (from 90), would run into the one at 89 (ending at 93 + 1):
    // it is left out rather than drawn over it.
    QTest::newRow("moved onto its neighbour") << QList<double>{50, 89, 99} << QList<double>{50, 89};
}

void TestGraphAxes::stripLabels()
{
    QFETCH(QList<double>, mids);
    QFETCH(QList<double>, kept);
    std::vector<GraphAxes::DateLabel> labels;
    for (double m : mids)
        labels.push_back({0, m, QStringLiteral("2025")});
    QList<double> got;
    for (const auto &l : GraphAxes::stripLabels(labels, 6, 10, 1, 100))
        got << l.mid;
    QCOMPARE(got, kept);
}

// The balance and cumulative-investment labels at the right end, a line 10 high, tops allowed
// from 10 to 100: labels closer than a line move apart evenly about their middle.
void TestGraphAxes::endLabelsApart_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("wantA");
    QTest::addColumn<double>("wantB");
    QTest::newRow("a line apart: unchanged") << 60.0 << 50.0 << 60.0 << 50.0;
    QTest::newRow("far apart: unchanged") << 20.0 << 90.0 << 20.0 << 90.0;
    // 52 and 48 meet at 50: 55 and 45.
    QTest::newRow("overlapping") << 52.0 << 48.0 << 55.0 << 45.0;
    QTest::newRow("overlapping, the other way") << 48.0 << 52.0 << 45.0 << 55.0;
    // Equal (a balance equal to the money put in): the balance above.
    QTest::newRow("equal") << 40.0 << 40.0 << 45.0 << 35.0;
    // Both at the top (100): the lower one goes a line down.
    QTest::newRow("at the top") << 100.0 << 98.0 << 100.0 << 90.0;
    // Both at the bottom (10): the upper one goes a line up.
    QTest::newRow("at the bottom") << 10.0 << 10.0 << 20.0 << 10.0;
}

void TestGraphAxes::endLabelsApart()
{
    QFETCH(double, a);
    QFETCH(double, b);
    const auto [gotA, gotB] = GraphAxes::apartTops(a, b, 10, 10, 100);
    QTEST(gotA, "wantA");
    QTEST(gotB, "wantB");
}

QTEST_GUILESS_MAIN(TestGraphAxes)
#include "tst_graphaxes.moc"
