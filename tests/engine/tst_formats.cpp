// Report cell formats: amounts, percentages and return cells with their fall-backs.
#include "engine/formats.h"
#include "common/regional.h"
#include "engine/state.h"
#include "entry/state.h"

#include <QTest>
#include <cmath>
#include <limits>

class TestFormats : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        resetEngineState();
        resetRequestState();
        Common::ReadIntlSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void fmtAmt_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("showZero");
        QTest::addColumn<bool>("wholeUnits"); // report entry without "&Include Cents"
        QTest::addColumn<QString>("expected");
        QTest::newRow("two decimals") << 12.5 << 8 << true << false << "   12.50";
        QTest::newRow("grouping") << 1234567.891 << 12 << true << false << "1,234,567.89";
        QTest::newRow("negative grouping") << -1234.5 << 10 << true << false << " -1,234.50";
        QTest::newRow("zero shown") << 0.0 << 6 << true << false << "  0.00";
        QTest::newRow("zero in whole units is blank") << 0.0 << 6 << true << true << "      ";
        QTest::newRow("whole units") << 1234.5 << 8 << true << true << "   1,235";
        QTest::newRow("half away from zero") << -2.5 << 4 << true << true << "  -3";
        QTest::newRow("zero band blank") << 0.00005 << 6 << false << false << "      ";
        QTest::newRow("band open at 0.0001") << 0.0001 << 6 << false << false << "  0.00";
        QTest::newRow("band open at -0.0001") << -0.0001 << 6 << false << false << "  0.00";
        QTest::newRow("without grouping to fit") << 1234567.891 << 10 << true << false << "1234567.89";
        QTest::newRow("below one without a zero") << 0.5 << 3 << true << false << ".50";
        QTest::newRow("scientific") << 123000000.123 << 10 << true << false << "  1.23E+08";
        QTest::newRow("scientific carry") << 99950000000.0 << 8 << true << false << "1.00E+11";
        QTest::newRow("stars") << 123000000.123 << 5 << true << false << "*****";
        QTest::newRow("not a number") << std::nan("") << 6 << true << false << "      ";
    }
    void fmtAmt()
    {
        QFETCH(double, value);
        QFETCH(int, width);
        QFETCH(bool, showZero);
        QFETCH(bool, wholeUnits);
        QFETCH(QString, expected);
        EntryCtl.origin = RequestOrigin::ReportEntry;
        EntryCtl.ChkCents = !wholeUnits;
        VNCOM::FmtAmt(value, width, showZero);
        QCOMPARE(FmtOut, expected);
        QCOMPARE(FmtOut.size(), width);
    }

    void fmtAmtCurrencyIsExact()
    {
        VNCOM::FmtAmt(Currency::fromDecimalString(u"1000000000000.005"), 20, true);
        QCOMPARE(FmtOut, QStringLiteral("1,000,000,000,000.01"));
        VNCOM::FmtAmt(Currency::fromDecimalString(u"-0.005"), 6, true);
        QCOMPARE(FmtOut, QStringLiteral(" -0.01"));
        VNCOM::FmtAmt(Currency(), 6, false);
        QCOMPARE(FmtOut, QStringLiteral("      "));
    }

    // Whole units follow the report entry's box only for runs the report entry asked for.
    void wholeUnitsOnlyForTheEntry()
    {
        EntryCtl.origin = RequestOrigin::Graph;
        EntryCtl.ChkCents = false;
        VNCOM::FmtAmt(1234.5, 8, true);
        QCOMPARE(FmtOut, QStringLiteral("1,234.50"));
    }

    void fmtPct_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one decimal fewer") << 12.3456 << 6 << 3 << "1234.6";
        QTest::newRow("stars") << 123.456 << 4 << 1 << "****";
        QTest::newRow("zero, one decimal") << 0.0 << 5 << 1 << "   .0";
        QTest::newRow("whole units at the width") << 123.4 << 5 << 1 << "12340";
        QTest::newRow("whole units one short") << 123.4 << 6 << 1 << " 12340";
        QTest::newRow("carry shortened again") << 0.9999 << 4 << 3 << " 100";
        QTest::newRow("carry in whole units") << 999.995 << 5 << 1 << "*****";
        QTest::newRow("not a number") << std::nan("") << 5 << 3 << "     ";
    }
    void fmtPct()
    {
        QFETCH(double, value);
        QFETCH(int, width);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        VNCOM::FmtPct(value, width, mode);
        QCOMPARE(FmtOut, expected);
    }

    void fmtDaz_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("negEnd");
        QTest::addColumn<QString>("expected");
        QTest::newRow("12.34") << 0.1234 << false << "   12.34";
        QTest::newRow("zero") << 0.0 << false << "     .00";
        QTest::newRow("loss") << -0.0525 << false << "   -5.25";
        QTest::newRow("small loss") << -0.00525 << false << "    -.53";
        QTest::newRow("rounds as written") << 0.12345 << false << "   12.35";
        QTest::newRow("negative rounds as written") << -0.12345 << false << "  -12.35";
        QTest::newRow("half of the last digit") << 0.00005 << false << "     .01";
        QTest::newRow("two decimals up to 99") << 99.0 << false << " 9900.00";
        QTest::newRow("one decimal above 99") << 150.0 << false << " 15000.0";
        QTest::newRow("fills the width") << 1000.0 << false << "100000.0";
        QTest::newRow("whole units") << 10000.0 << false << " 1000000";
        QTest::newRow("beyond range") << 100000.0 << false << " >99,999";
        QTest::newRow("beyond range marker") << 999999.0 << false << " >99,999";
        QTest::newRow("infinite") << inf << false << " >99,999";
        QTest::newRow("total loss") << -1.0 << false << " -100.00";
        QTest::newRow("more than a total loss") << -1.5 << false << " <-99.99";
        QTest::newRow("not available") << 0.1234 << true << "     N/A";
        QTest::newRow("not a number") << std::nan("") << false << "     N/A";
    }
    void fmtDaz()
    {
        QFETCH(double, value);
        QFETCH(bool, negEnd);
        QFETCH(QString, expected);
        IrrTot = value;
        IrrNegEnd = negEnd;
        VNCOM::FmtDaz();
        QCOMPARE(FmtOut, expected);
    }

    void formatFixedForms_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<bool>("leadingZero");
        QTest::addColumn<QString>("expected");
        QTest::newRow("carry adds a group") << 999999.995 << 2 << true << true << "1,000,000.00";
        QTest::newRow("tiny") << 1e-20 << 2 << false << true << "0.00";
        QTest::newRow("huge") << 1e20 << 0 << false << false << "100000000000000000000";
        QTest::newRow("1.005 as written") << 1.005 << 2 << false << true << "1.01";
        QTest::newRow("2.675 as written") << 2.675 << 2 << false << true << "2.68";
    }
    void formatFixedForms()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, grouped);
        QFETCH(bool, leadingZero);
        QFETCH(QString, expected);
        QCOMPARE(VNCOM::formatFixed(value, decimals, grouped, leadingZero), expected);
    }
};

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
