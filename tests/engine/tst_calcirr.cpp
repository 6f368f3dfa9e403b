// The money-weighted return solver: gains, losses, failures, options and bounds of one period.
#include "enginefixture.h"

#include "engine/calcirr.h"
#include "engine/formats.h"
#include "engine/periods.h"
#include "engine/rorrun.h"
#include "platform/daynum.h"

#include <QTest>
#include <cmath>
#include <cstring>
#include <random>

namespace {
// NaN compares unequal to everything, itself included, so the expected value is tested with isnan
// before any tolerance is applied.
const double NA = std::nan("");
}

// Checks the solver that finds the period and annual return of one period from its beginning
// value, ending value and dated flows. The solver works on global state: a test fills the period
// with setUpPeriod, sets the origin and option where they matter, calls CalcIrr and reads IrrTot,
// IrrAnn and the flags. Tests of printed cells go on through keepIrrResult, loadIrrResult and
// FmtDaz, which leaves its text in FmtOut; they call DimRunArrays before a result is kept. The
// random test solves the same period twice, with and without the search's shortcut, and compares
// the results bit for bit.
class TestCalcIrr : public QObject
{
    Q_OBJECT
private slots:
    // Rows for solve. A flows string holds entries separated by semicolons, each
    // day:amount:tax:fee, the day counted from the period's start; trailing parts may be left out,
    // so "100:0:100" is a tax of 100 on day 100 with no deposit.
    void solve_data()
    {
        QTest::addColumn<double>("cmpd");
        QTest::addColumn<double>("beg");
        QTest::addColumn<double>("end");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("flows");
        QTest::addColumn<bool>("tax");
        QTest::addColumn<bool>("fee");
        QTest::addColumn<int>("origin");
        QTest::addColumn<int>("optAnn");
        QTest::addColumn<double>("expTot"); // NaN: not available
        QTest::addColumn<double>("expAnn");
        // Absolute tolerance for both returns. A row with 0.0 demands exact equality, used where
        // the result is a set bound or an exact zero.
        QTest::addColumn<double>("tol");
        // Expected failure flag of the pass the row runs. When it is true, solve stops after the
        // flags, so the NA in the two return columns is not compared.
        QTest::addColumn<bool>("failed");
        // Expected IrrNoConv. A true value also turns off the residual check, since a bounded
        // result need not solve the equation.
        QTest::addColumn<bool>("noConv");

        // Compounding period in days: 365.25 compounds once a year, while 1.0 in the daily rows
        // multiplies the rate of one day by 365.25.
        const double A = 365.25;
        const int Entry = int(RequestOrigin::ReportEntry);
        const int Graph = int(RequestOrigin::Graph);
        const int Other = int(RequestOrigin::Other);
        const QDate y0(2023, 1, 1), y1 = y0.addDays(365);
        // From m0 it is 365 days to 29 February and 366 to 1 March, because 2024 is a leap year;
        // the two ">= 1 Year" rows lie on either side of that boundary.
        const QDate m0(2023, 3, 1), feb29(2024, 2, 29), m1(2024, 3, 1);
        const QDate d30 = y0.addDays(30), d10 = y0.addDays(10);

        // No flows: the ratio of the values, annualized unless the entry window's option says not.
        QTest::newRow("no flows, gain, annual")
            << A << 1000.0 << 1100.0 << y0 << y1 << "" << false << false << Other << 2 << 0.1
            << 0.1000718114 << 1e-9 << false << false;
        // Daily compounding: (1.1^(1/365) - 1) × 365.25 = 0.09539, below the 0.10007 of annual
        // compounding for the same gain.
        QTest::newRow("no flows, gain, daily")
            << 1.0 << 1000.0 << 1100.0 << y0 << y1 << "" << false << false << Other << 2 << 0.1
            << 0.0953879142 << 1e-9 << false << false;
        QTest::newRow("no flows, No Periods")
            << A << 1000.0 << 1100.0 << y0 << y1 << "" << false << false << Entry << 0 << 0.1 << 0.1
            << 1e-12 << false << false;
        // Same period and option 0 as the row above, but from the graph: the option is ignored and
        // the return is annualized.
        QTest::newRow("no flows, option only from the entry")
            << A << 1000.0 << 1100.0 << y0 << y1 << "" << false << false << Graph << 0 << 0.1
            << 0.1000718114 << 1e-9 << false << false;
        // Flows all on the last day: the growth is the quotient of the amounts, but the period has
        // flows, and the option reads only a period without them: the annual rate is the search's,
        // 1.1^(365.25/182) - 1 (21.08 %), not the period's 10 %.
        for (const int option : {0, 1})
            QTest::addRow("flows all on the last day, option %d", option)
                << A << 1000.0 << 1600.0 << y0 << y0.addDays(182) << "182:500" << false << false
                << Entry << option << 0.1 << std::pow(1.1, 365.25 / 182) - 1 << 1e-12 << false
                << false;
        // Flows all on the last day and a loss past the floor (0.0001 kept over a year): the
        // quotient of the amounts, 0.01 left of 1,000,000.00, not the floor's -99.99 %.
        QTest::newRow("flows all on the last day, a loss past the floor")
            << A << 1000000.0 << 10000000.01 << y0 << y1 << "365:10000000" << false << false
            << Other << 2 << 0.01 / 1000000 - 1 << std::pow(0.01 / 1000000, 365.25 / 365) - 1
            << 1e-12 << false << false;
        // 365 days have passed but 1 March has not come round again, so the span counts as under a
        // year and option 1 leaves the 10 % as it is.
        QTest::newRow("no flows, >= 1 Year, 365 days to 29 Feb")
            << A << 1000.0 << 1100.0 << m0 << feb29 << "" << false << false << Entry << 1 << 0.1
            << 0.1 << 1e-12 << false << false;
        QTest::newRow("no flows, >= 1 Year, 366 days")
            << A << 1000.0 << 1100.0 << m0 << m1 << "" << false << false << Entry << 1 << 0.1
            << std::pow(1.1, 365.25 / 366) - 1 << 1e-12 << false << false;
        // Without flows a total loss is a valid -100 %, not a failure; the last row shows that a
        // deposit in the period turns it into one.
        QTest::newRow("no flows, total loss")
            << A << 1000.0 << 0.0 << y0 << y1 << "" << false << false << Other << 2 << -1.0 << -1.0
            << 1e-12 << false << false;
        // The growth of 1,000,000 gives a period return of exactly 999,999, and the annual figure
        // is held at that same bound instead of being raised to the power 365.25/30.
        QTest::newRow("no flows, beyond range")
            << A << 1.0 << 1000000.0 << y0 << d30 << "" << false << false << Other << 2 << 999999.0
            << 999999.0 << 0.0 << false << false;
        // The ratio of the values still gives a period return, but zero days cannot be annualized,
        // so only the annual figure is not available.
        QTest::newRow("zero days, no flows")
            << A << 1000.0 << 1100.0 << y0 << y0 << "" << false << false << Other << 2 << 0.1 << NA
            << 1e-12 << false << false;
        // With option 0 from the entry window the annual figure is the period's own, so zero days
        // do no harm here.
        QTest::newRow("zero days, No Periods")
            << A << 1000.0 << 1100.0 << y0 << y0 << "" << false << false << Entry << 0 << 0.1 << 0.1
            << 1e-12 << false << false;
        // Both returns are not available, yet neither failure flag is expected: NaN and failure
        // are separate outcomes.
        QTest::newRow("zero days with a flow")
            << A << 1000.0 << 1600.0 << y0 << y0 << "0:500" << false << false << Other << 2 << NA
            << NA << 0.0 << false << false;
        // 500 / -1000 - 1 = -1.5. The growth factor is -0.5, which has no real fractional power,
        // so there is no annual figure.
        QTest::newRow("negative beginning value")
            << A << -1000.0 << 500.0 << y0 << d30 << "" << false << false << Other << 2 << -1.5
            << NA << 1e-12 << false << false;

        // With flows: the rate found by the searches.
        QTest::newRow("deposit, gain, annual")
            << A << 1000.0 << 1600.0 << y0 << y1 << "182:500" << false << false << Other << 2
            << 0.0802658437 << 0.0803229715 << 1e-7 << false << false;
        // The period return g - 1 solves 1000 g + 500 g^(183/365) = 1600, as the deposit of day
        // 182 works for 183 days. Compounding does not touch it; it changes the annual figure
        // alone.
        QTest::newRow("deposit, gain, daily")
            << 1.0 << 1000.0 << 1600.0 << y0 << y1 << "182:500" << false << false << Other << 2
            << 0.0802658437 << 0.0772682159 << 1e-7 << false << false;
        QTest::newRow("deposit, loss, annual")
            << A << 1000.0 << 1200.0 << y0 << y1 << "182:500" << false << false << Other << 2
            << -0.2366794903 << -0.2368206796 << 1e-7 << false << false;
        QTest::newRow("deposit, loss, daily")
            << 1.0 << 1000.0 << 1200.0 << y0 << y1 << "182:500" << false << false << Other << 2
            << -0.2366794903 << -0.2701622912 << 1e-7 << false << false;
        // The change in value, 1100 - 1000, is exactly the deposit, so both returns must be 0 with
        // no rounding left over.
        QTest::newRow("flows equal the change")
            << A << 1000.0 << 1100.0 << y0 << y1 << "10:100" << false << false << Other << 2 << 0.0
            << 0.0 << 0.0 << false << false;
        // Taking the flow into account the period gains 2100 - 1000 - 1000 = 100. In a gain a
        // first-day flow is left out, so the return is 2100 / 1000 - 1 = 1.1; counted as capital
        // it would be 0.05.
        QTest::newRow("first-day flow left out of a gain")
            << A << 1000.0 << 2100.0 << y0 << y1 << "0:1000" << false << false << Other << 2 << 1.1
            << std::pow(2.1, 365.25 / 365) - 1 << 1e-6 << false << false;
        // Here the period loses 500, and in a loss the first-day flow is part of the capital: 1500
        // / (1000 + 1000) - 1 = -0.25.
        QTest::newRow("first-day flow counted in a loss")
            << A << 1000.0 << 1500.0 << y0 << y1 << "0:1000" << false << false << Other << 2
            << -0.25 << std::pow(0.75, 365.25 / 365) - 1 << 1e-7 << false << false;
        // The period gains 800 - 1000 + 500 - 200 = 100, so the first-day withdrawal is left out.
        // What remains, 1000 g + 200 g^(265/365) = 800, gives g = 0.6532: a gain by amount with a
        // rate below 0.
        QTest::newRow("first-day withdrawal, rate below 0")
            << A << 1000.0 << 800.0 << y0 << y1 << "0:-500;100:200" << false << false << Other << 2
            << -0.3468065087 << -0.3469970174 << 1e-6 << false << false;
        // Again a gain by amount, 0 - 100 + 200. With the withdrawal left out, 100 would have to
        // grow to 0, and the pass is expected to fail.
        QTest::newRow("first-day withdrawal, no rate")
            << A << 100.0 << 0.0 << y0 << y1 << "0:-200" << false << false << Other << 2 << NA << NA
            << 0.0 << true << false;
        QTest::newRow("tax entry, before-tax pass")
            << A << 1000.0 << 1100.0 << y0 << y1 << "100:0:100" << false << false << Other << 2
            << 0.1 << 0.1000718114 << 1e-7 << false << false;
        // After tax, the 100 paid counts like a deposit and equals the whole change in value, so
        // the return is exactly 0; the row above ignores the same entry.
        QTest::newRow("tax entry, after-tax pass")
            << A << 1000.0 << 1100.0 << y0 << y1 << "100:0:100" << true << false << Other << 2
            << 0.0 << 0.0 << 0.0 << false << false;
        QTest::newRow("fee entry, gross")
            << A << 1000.0 << 1100.0 << y0 << y1 << "100:0:0:50" << false << false << Other << 2
            << 0.1 << 0.1000718114 << 1e-7 << false << false;
        // Net of fees, the 50 counts like a deposit on day 100: 1000 g + 50 g^(265/365) = 1100
        // gives g = 1.04826. The gross row ignores it and keeps 10 %.
        QTest::newRow("fee entry, net of fees")
            << A << 1000.0 << 1100.0 << y0 << y1 << "100:0:0:50" << false << true << Other << 2
            << 0.0482594658 << 0.0482933058 << 1e-7 << false << false;
        // 1000 g + 10 g^(1/2) = 1e9 gives g = 999,990.00005, so the period return lies just inside
        // the range while the annual one is held at 999,999, and IrrNoConv is expected.
        QTest::newRow("beyond range with a flow")
            << A << 1000.0 << 1e9 << y0 << d10 << "5:10" << false << false << Other << 2
            << 999989.00005 << 999999.0 << 1e-3 << false << true;
        // The flow on the ending value's day is taken off it: the growth 1,499.9999 / 1,000 with
        // no search.
        QTest::newRow("beyond range over one day")
            << A << 1000.0 << 1500.0 << y0 << y0.addDays(1) << "1:0.0001" << false << false << Other
            << 2 << 0.4999999 << 999999.0 << 1e-9 << false << false;
        QTest::newRow("large loss over a month, annual")
            << A << 1000.0 << 181.95 << y0 << d30 << "15:100" << false << false << Other << 2
            << -0.8559976425 << -0.9999999999 << 1e-7 << false << false;
        // The daily rate times 365.25 has no floor at -100 %: (0.1440^(1/30) - 1) × 365.25 =
        // -22.85, while annual compounding of the same loss stays above -1.
        QTest::newRow("large loss over a month, daily")
            << 1.0 << 1000.0 << 181.95 << y0 << d30 << "15:100" << false << false << Other << 2
            << -0.8559976425 << -22.848327 << 1e-6 << false << false;
        // The equation would need a growth factor near 1e-8, since 100 × 1e-4 = 0.01. The period
        // return stops at -0.9999, and IrrNoConv marks it as a bound, not a solution.
        QTest::newRow("loss below the floor")
            << A << 1000.0 << 0.01 << y0 << d30 << "15:100" << false << false << Other << 2
            << -0.9999 << -1.0 << 1e-9 << false << true;
        QTest::newRow("total loss with a flow")
            << A << 1000.0 << 0.0 << y0 << y1 << "100:100" << false << false << Other << 2 << NA
            << NA << 0.0 << true << false;
    }
    // Solves one row and checks the flags first, then both returns, then that the period return
    // satisfies the flows' equation.
    void solve()
    {
        QFETCH(double, cmpd);
        QFETCH(double, beg);
        QFETCH(double, end);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, flows);
        QFETCH(bool, tax);
        QFETCH(bool, fee);
        QFETCH(int, origin);
        QFETCH(int, optAnn);
        QFETCH(double, expTot);
        QFETCH(double, expAnn);
        QFETCH(double, tol);
        QFETCH(bool, failed);
        QFETCH(bool, noConv);

        EngineFixture::setUpPeriod(beg, end, DayNum::fromDate(from), DayNum::fromDate(to), flows,
                                   cmpd, tax, fee);
        EntryCtl.origin = RequestOrigin(origin);
        EntryCtl.OptAnn = optAnn;
        Common::CalcIrr();

        // The two passes keep separate failure flags, so the one to read depends on which pass the
        // row ran.
        const bool passFailed = (tax ? IrrFailAT : IrrFail);
        QCOMPARE(passFailed, failed);
        QCOMPARE(IrrNoConv, noConv);
        if (failed)
            return;
        // The verify macros return from the lambda alone, so a wrong IrrTot does not keep IrrAnn
        // from being checked and reported too.
        auto check = [tol](double actual, double expected, const char *what) {
            if (std::isnan(expected)) {
                QVERIFY2(
                    std::isnan(actual),
                    qPrintable(
                        QStringLiteral("%1 = %2, expected N/A").arg(what).arg(actual, 0, 'g', 12)));
                return;
            }
            // A NaN result where a number is expected fails here as well, because any comparison
            // with NaN is false.
            QVERIFY2(std::fabs(actual - expected) <= tol,
                     qPrintable(QStringLiteral("%1 = %2, expected %3")
                                    .arg(what)
                                    .arg(actual, 0, 'g', 12)
                                    .arg(expected, 0, 'g', 12)));
        };
        check(IrrTot, expTot, "IrrTot");
        check(IrrAnn, expAnn, "IrrAnn");

        // Where a return was found within range, it solves the money-weighted equation of the
        // period's flows (the expected values above were worked out to ten digits; this check
        // needs none of them).
        if (!noConv && std::isfinite(expTot) && expTot > -1 && expTot < 999999) {
            // Rows expecting a total loss, the upper bound or NaN are kept out by the condition
            // above. A NaN residual fails both comparisons, and a negative one fails the first.
            const double residual = EngineFixture::relativeResidual();
            QVERIFY2(residual >= 0 && residual <= 1e-7,
                     qPrintable(QStringLiteral("relative residual %1").arg(residual, 0, 'g', 6)));
        }
    }

    // What the two return cells of a pass show.
    void printedCells_data()
    {
        QTest::addColumn<double>("cmpd");
        QTest::addColumn<double>("beg");
        QTest::addColumn<double>("end");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("flows");
        // Cells are compared with their leading blanks, so the 8-character width is tested along
        // with the number.
        QTest::addColumn<QString>("periodCell");
        QTest::addColumn<QString>("annualCell");
        QTest::newRow("month losing 85.6 %, annual") << 365.25 << 1000.0 << 181.95 << 30 << "15:100"
                                                     << "  -85.60"
                                                     << " -100.00";
        // The daily annual rate is about -2285 %, below what the cell shows, hence the "<-99.99";
        // under annual compounding the same loss rounds to -100.00.
        QTest::newRow("month losing 85.6 %, daily") << 1.0 << 1000.0 << 181.95 << 30 << "15:100"
                                                    << "  -85.60"
                                                    << " <-99.99";
        QTest::newRow("five days losing 99 %") << 365.25 << 1000.0 << 10.1 << 5 << "2:10"
                                               << "  -99.05"
                                               << " -100.00";
        QTest::newRow("no days") << 365.25 << 1000.0 << 1100.0 << 0 << ""
                                 << "   10.00"
                                 << "     N/A";
        // Growth of 1,499.9999 / 1,000 rounds to 50.00 %. Repeated over a year, one such day
        // passes the range, so the cell shows the bound.
        QTest::newRow("one day gaining 50 %") << 365.25 << 1000.0 << 1500.0 << 1 << "1:0.0001"
                                              << "   50.00"
                                              << " >99,999";
        QTest::newRow("total loss with a deposit") << 1.0 << 1000.0 << 0.0 << 201 << "37:3"
                                                   << "     N/A"
                                                   << "     N/A";
    }
    void printedCells()
    {
        QFETCH(double, cmpd);
        QFETCH(double, beg);
        QFETCH(double, end);
        QFETCH(int, days);
        QFETCH(QString, flows);
        QFETCH(QString, periodCell);
        QFETCH(QString, annualCell);
        EngineFixture::setUpPeriod(beg, end, 45000, 45000 + days, flows, cmpd);
        // Sizes the run arrays, which must be done before keepIrrResult stores pass 0 in row 1.
        VNROI::DimRunArrays();
        Common::CalcIrr();
        VNROI::keepIrrResult(0, 1);
        // The last argument chooses the period figure (false) or the annual one (true). FmtOut is
        // overwritten by the next FmtDaz, so each cell is compared before the other is loaded.
        VNROI::loadIrrResult(0, 1, false);
        VNCOM::FmtDaz();
        QCOMPARE(FmtOut, periodCell);
        VNROI::loadIrrResult(0, 1, true);
        VNCOM::FmtDaz();
        QCOMPARE(FmtOut, annualCell);
    }

    // A total loss with a deposit has no rate that meets the tolerance: "N/A" in the report, 0 in
    // the graph window.
    void outsideTolerance_data()
    {
        QTest::addColumn<int>("origin");
        QTest::addColumn<bool>("notAvailable");
        QTest::newRow("report") << int(RequestOrigin::ReportEntry) << true;
        QTest::newRow("other report") << int(RequestOrigin::Other) << true;
        QTest::newRow("graph") << int(RequestOrigin::Graph) << false;
    }
    void outsideTolerance()
    {
        QFETCH(int, origin);
        QFETCH(bool, notAvailable);
        // The same total loss as the last row of printedCells: 1000 and a deposit of 3 on day 37
        // end at 0 after 201 days.
        EngineFixture::setUpPeriod(1000, 0, 45000, 45201, QStringLiteral("37:3"), 1);
        EntryCtl.origin = RequestOrigin(origin);
        VNROI::DimRunArrays();
        Common::CalcIrr();
        // Both flags follow the origin: for the graph neither is raised, which is why its cell
        // prints .00 in place of N/A.
        QCOMPARE(IrrNegEnd, notAvailable);
        QCOMPARE(IrrFail, notAvailable);
        VNROI::keepIrrResult(0, 1);
        VNROI::loadIrrResult(0, 1, false);
        VNCOM::FmtDaz();
        if (notAvailable)
            QCOMPARE(FmtOut, QStringLiteral("     N/A"));
        else
            QCOMPARE(FmtOut, QStringLiteral("     .00"));
    }

    // Each pass keeps its own failure: a failed before-tax pass stays failed after the after-tax
    // pass succeeds, and the other way round.
    void failurePerPass_data()
    {
        QTest::addColumn<double>("begBefore");
        QTest::addColumn<double>("begAfter");
        QTest::newRow("before-tax pass fails") << 0.0 << 1000.0;
        QTest::newRow("after-tax pass fails") << 1000.0 << 0.0;
    }
    void failurePerPass()
    {
        QFETCH(double, begBefore);
        QFETCH(double, begAfter);
        // A beginning value of 0 without flows leaves nothing for the ending 1100 to be measured
        // against, which makes that pass fail.
        EngineFixture::setUpPeriod(begBefore, 1100, 45000, 45365, QString());
        VNROI::DimRunArrays();
        Common::CalcIrr();
        VNROI::keepIrrResult(0, 1);
        // The second pass changes the beginning value and the tax switch without setting up the
        // period again, so the first pass's flag is still there to be overwritten by mistake.
        IrrBegVal = begAfter;
        TaxCalc = true;
        Common::CalcIrr();
        VNROI::keepIrrResult(1, 1);
        // Both flags are read after both passes have run; checking IrrFail earlier would not show
        // whether the after-tax pass disturbs it.
        QCOMPARE(IrrFail, begBefore == 0);
        QCOMPARE(IrrFailAT, begAfter == 0);
        for (int t = 0; t < 2; ++t) {
            const bool failed = (t == 0 ? begBefore : begAfter) == 0;
            // The failure is also stored with the row, per pass, so that the period and annual
            // cells can print N/A after the globals have moved on.
            QCOMPARE(bool(DazFail[t][1]), failed);
            for (bool annualized : {false, true}) {
                VNROI::loadIrrResult(t, 1, annualized);
                VNCOM::FmtDaz();
                QCOMPARE(FmtOut == QStringLiteral("     N/A"), failed);
            }
        }
    }

    // The negative search's shortcut leaves out halvings whose side it knows and present values
    // whose bounds settle what it needs of them; on random periods (mostly losses, some gains) it
    // must give bit for bit what the plain halving gives.
    void shortcutMatchesPlainSearch()
    {
        // What one run leaves behind: returns, day rate, best present value, flags and the two
        // printed cells, so that a difference in any of them shows.
        struct Result
        {
            double tot, ann, dayRate, bestPv;
            bool fail, failAT, noConv, negEnd;
            int totalLoss;
            QString cells;
        };
        // Solves the period already set up, which both runs share; the comparison therefore relies
        // on CalcIrr leaving its inputs as it found them.
        auto solveOnce = [](bool shortcut) {
            Common::setRateShortcut(shortcut);
            Common::CalcIrr();
            // The values must stand in the order the members are declared. An absent best present
            // value becomes -1.0, so two runs without one still compare equal.
            Result r{IrrTot,    IrrAnn,    IrrDayRate, IrrBestPv.value_or(-1.0),
                     IrrFail,   IrrFailAT, IrrNoConv,  IrrNegEnd,
                     TotalLoss, QString()};
            VNROI::keepIrrResult(TaxCalc ? 1 : 0, 1);
            for (bool annualized : {false, true}) {
                VNROI::loadIrrResult(TaxCalc ? 1 : 0, 1, annualized);
                VNCOM::FmtDaz();
                r.cells += FmtOut;
            }
            return r;
        };
        // Compares bits, not values: two NaNs with the same bits match, where == would reject
        // them, and 0.0 differs from -0.0.
        auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        // The shortcut is on again however the loop ends.
        struct ShortcutBackOn
        {
            // A failed check returns from the middle of the loop, right after a run with the
            // shortcut off. The switch is global, so without this destructor later tests would run
            // the plain search.
            ~ShortcutBackOn() { Common::setRateShortcut(true); }
        } shortcutBackOn;
        // The fixed seed repeats the same cases on each run with the same standard library.
        // Adding, removing or reordering a draw below changes all the cases after it.
        std::mt19937_64 rng(20261214);
        auto uniform = [&rng](double lo, double hi) {
            return std::uniform_real_distribution<double>(lo, hi)(rng);
        };
        auto pick = [&rng](int lo, int hi) {
            // Both ends are included: pick(0, 3) == 0 is true one time in four, and pick(0, 12)
            // covers the 13 lengths, so its bound must change with that list.
            return std::uniform_int_distribution<int>(lo, hi)(rng);
        };
        const int lengths[] = {1, 5, 28, 30, 31, 90, 91, 182, 364, 365, 366, 730, 3652};
        for (int n = 0; n < 3000; ++n) {
            const int days = pick(0, 3) == 0 ? pick(1, 4000) : lengths[pick(0, 12)];
            const double cmpd = pick(0, 3) == 0 ? 1.0 : 365.25;
            // Spreads the beginning value evenly over the powers of ten, from 1 to 10 million,
            // rounded to cents.
            const double beg = std::round(std::pow(10.0, uniform(0, 7)) * 100) / 100;
            QStringList flows;
            double invested = beg;
            const int count = pick(0, 3) == 0 ? pick(0, 60) : pick(1, 5);
            for (int k = 0; k < count; ++k) {
                // Dividing by the count keeps the flows' total between about -30 % and +50 % of
                // the beginning value however many there are: with 1000 and 5 flows each lies
                // between -60 and 100.
                const double amount =
                    std::round(uniform(-0.3, 0.5) * beg * 100 / std::max(count, 1)) / 100;
                const double tax = std::round(uniform(0, 0.02) * beg * 100) / 100;
                invested += amount;
                flows << QStringLiteral("%1:%2:%3:%4")
                             .arg(pick(0, days))
                             .arg(amount, 0, 'f', 2)
                             .arg(tax, 0, 'f', 2)
                             .arg(pick(0, 1) ? 12.5 : 0.0, 0, 'f', 2);
            }
            // Gains, small losses (most months of a real portfolio) and losses of up to 99.9 %.
            const int kind = pick(0, 4);
            // Kinds 2 to 4, three cases in five, draw the share kept as a power of ten, so losing
            // 90 % and losing 99 % are both well represented.
            const double factor = kind == 0   ? uniform(1.0, 1.3)
                                  : kind == 1 ? uniform(0.95, 1.0)
                                              : std::pow(10.0, -uniform(0, 3));
            // The ending value is built from the capital put in, so the factor sets gain or loss.
            // Rounding can turn a small one into 0.00, as 2.00 × 0.002, which brings in total
            // losses.
            const double end = std::round(std::max(invested, 1.0) * factor * 100) / 100;
            const bool tax = pick(0, 1);
            const bool fee = pick(0, 1);
            EngineFixture::setUpPeriod(beg, end, 45000, 45000 + days, flows.join(u';'), cmpd, tax,
                                       fee);
            // The origin is varied because it decides how a loss without a rate is flagged, as
            // outsideTolerance shows.
            EntryCtl.origin = RequestOrigin(pick(0, 2));
            VNROI::DimRunArrays();
            const Result fast = solveOnce(true);
            const Result plain = solveOnce(false);
            const QString what = QStringLiteral("case %1: %2 days, c %3, %4 -> %5, flows %6")
                                     .arg(n)
                                     .arg(days)
                                     .arg(cmpd)
                                     .arg(beg)
                                     .arg(end)
                                     .arg(flows.join(u';'));
            // Seventeen significant digits tell any two different doubles apart, so the message
            // shows a difference even in the last bit.
            QVERIFY2(same(fast.tot, plain.tot) && same(fast.ann, plain.ann) &&
                         same(fast.dayRate, plain.dayRate) && same(fast.bestPv, plain.bestPv),
                     qPrintable(what + QStringLiteral(": %1 %2 against %3 %4")
                                           .arg(fast.tot, 0, 'g', 17)
                                           .arg(fast.ann, 0, 'g', 17)
                                           .arg(plain.tot, 0, 'g', 17)
                                           .arg(plain.ann, 0, 'g', 17)));
            QVERIFY2(fast.fail == plain.fail && fast.failAT == plain.failAT &&
                         fast.noConv == plain.noConv && fast.negEnd == plain.negEnd &&
                         fast.totalLoss == plain.totalLoss,
                     qPrintable(what));
            QCOMPARE(fast.cells, plain.cells);
        }
    }

    // The rule follows the calendar, not a day count: 365 days appear with both answers. A year is
    // complete once the starting day and month come round again.
    void spanUnderYear_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("under");
        QTest::newRow("364 days") << QDate(2023, 1, 1) << QDate(2023, 12, 31) << true;
        QTest::newRow("365 days, same day of month")
            << QDate(2023, 1, 15) << QDate(2024, 1, 15) << false;
        // From 1 March, the year ends on 1 March 2024, one day later; a test for fewer than 365
        // days would get this row wrong.
        QTest::newRow("365 days to 29 February") << QDate(2023, 3, 1) << QDate(2024, 2, 29) << true;
        QTest::newRow("366 days") << QDate(2023, 3, 1) << QDate(2024, 3, 1) << false;
        QTest::newRow("no days") << QDate(2023, 3, 1) << QDate(2023, 3, 1) << true;
    }
    void spanUnderYear()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, under);
        QCOMPARE(Common::SpanUnderYear(DayNum::fromDate(from), DayNum::fromDate(to)), under);
    }
};

// Runs the tests without a GUI application. The class with Q_OBJECT is defined in this source
// file, so its generated moc code has to be included below.
QTEST_GUILESS_MAIN(TestCalcIrr)
#include "tst_calcirr.moc"
