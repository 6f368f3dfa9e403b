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
    // The worked rows: ends made whole away from zero, then widened to a multiple of 4 steps.
    QTest::newRow("12,345.67 to 1,234.56")
        << 12345.67 << 1234.56 << 12346.0 << 1234.0
        << Labels{"$12,346", "$9,568", "$6,790", "$4,012", "$1,234"}
        << Labels{"$5,556", "$2,778", "0", "-$2,778", "-$5,556"};
    QTest::newRow("150.5 to -20.3")
        << 150.5 << -20.3 << 151.0 << -21.0 << Labels{"$151", "$108", "$65", "$22", "-$21"}
        << Labels{"$86", "$43", "0", "-$43", "-$86"};
    QTest::newRow("5.5 to -3.2, small format")
        << 5.5 << -3.2 << 5.5 << -3.2 << Labels{"$5.500", "$3.325", "$1.150", "-$1.025", "-$3.200"}
        << Labels{"$4.350", "$2.175", "0", "-$2.175", "-$4.350"};
    // 0 units become 1: the remainder 1 widens the top by 3 thousandths (the bottom is 0).
    QTest::newRow("both 0") << 0.0 << 0.0 << 0.003 << 0.0
                            << Labels{"$0.003", "$0.002", "$0.002", "$0.001", "0"}
                            << Labels{"$0.002", "$0.001", "0", "-$0.001", "-$0.002"};
    QTest::newRow("0 to -5,000: a multiple of 4 already")
        << 0.0 << -5000.0 << 0.0 << -5000.0
        << Labels{"0", "-$1,250", "-$2,500", "-$3,750", "-$5,000"}
        << Labels{"$2,500", "$1,250", "0", "-$1,250", "-$2,500"};
    // Ends in range whose span, 1,000,000,000,000,000, is not: steps of a quarter of it, by hand;
    // a span past 2,147,483,647 units is not widened.
    QTest::newRow("900 trillion to -100 trillion")
        << 900e12 << -100e12 << 900e12 << -100e12
        << Labels{"$900,000,000,000,000", "$650,000,000,000,000", "$400,000,000,000,000",
                  "$150,000,000,000,000", "-$100,000,000,000,000"}
        << Labels{"$500,000,000,000,000", "$250,000,000,000,000", "0", "-$250,000,000,000,000",
                  "-$500,000,000,000,000"};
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
    QTest::newRow("8.67 to 2.70: 597 cents widened to 600")
        << 8.67 << 2.70 << Labels{"$8.67", "$7.17", "$5.67", "$4.17", "$2.67"}
        << Labels{"$3.00", "$1.50", "0", "-$1.50", "-$3.00"} << "8.67";
    QTest::newRow("5.5 to -3.2: 870 cents widened to 872")
        << 5.5 << -3.2 << Labels{"$5.50", "$3.32", "$1.14", "-$1.04", "-$3.22"}
        << Labels{"$4.36", "$2.18", "0", "-$2.18", "-$4.36"} << "5.50";
    QTest::newRow("fractions of a cent, outward")
        << 2.6749 << 0.0051 << Labels{"$2.68", "$2.01", "$1.34", "$0.67", "0"}
        << Labels{"$1.34", "$0.67", "0", "-$0.67", "-$1.34"} << "2.67";
    QTest::newRow("12.40 to 4.05: 835 cents widened to 836")
        << 12.40 << 4.05 << Labels{"$12.40", "$10.31", "$8.22", "$6.13", "$4.04"}
        << Labels{"$4.18", "$2.09", "0", "-$2.09", "-$4.18"} << "12.40";
    QTest::newRow("12.34 to 2.70: 964 cents")
        << 12.34 << 2.70 << Labels{"$12.34", "$9.93", "$7.52", "$5.11", "$2.70"}
        << Labels{"$4.82", "$2.41", "0", "-$2.41", "-$4.82"} << "12.34";
    QTest::newRow("1,050 to 1,000: cents, grouped")
        << 1050.0 << 1000.0
        << Labels{"$1,050.00", "$1,037.50", "$1,025.00", "$1,012.50", "$1,000.00"}
        << Labels{"$25.00", "$12.50", "0", "-$12.50", "-$25.00"} << "1,050.00";
    // Doubles hold no exact cents of the largest amounts: whole units there, whatever the span
    // (the largest amount at both ends overflowed its rounding to cents).
    QTest::newRow("a trillion and 50 to a trillion: whole units")
        << 1000000000050.0 << 1000000000000.0
        << Labels{"$1,000,000,000,050", "$1,000,000,000,037", "$1,000,000,000,024",
                  "$1,000,000,000,011", "$999,999,999,998"}
        << Labels{"$26", "$13", "0", "-$13", "-$26"} << "1,000,000,000,050";
    QTest::newRow("1,212.40 to 404.05: whole units, the bottom down to 404, widened to 401")
        << 1212.40 << 404.05 << Labels{"$1,213", "$1,010", "$807", "$604", "$401"}
        << Labels{"$406", "$203", "0", "-$203", "-$406"} << "1,212";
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
    // The end labels of such a scale.
    QCOMPARE(GraphAxes::wholeAmountText(hi, s.small), top);
}

void TestGraphAxes::zeroTopRepair()
{
    // The build repairs a zero top to 1 and scales again: 5,001 widens the bottom by 3.
    GraphAxes::ValueScale s = GraphAxes::SetValScale(money(0), money(-5000), false);
    s = GraphAxes::SetValScale(money(1), s.lo, false);
    QCOMPARE(s.lo.toDouble(), -5003.0);
    QCOMPARE(toList(s.bal), (Labels{"$1", "-$1,250", "-$2,501", "-$3,752", "-$5,003"}));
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
    QTest::newRow("0.5") << 0.5 << ".50"
                         << "1";
    QTest::newRow("-0.25") << -0.25 << "-.25"
                           << "-0";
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
