// Rate-of-return column layout for every width, detail and option case.
#include "reportfixture.h"

using namespace ReportFixture;

using Cols = QList<int>;
// Lets a Cols value be stored in the test data table and fetched again with QFETCH. Cols is only
// an alias, so the type declared here is QList<int>.
Q_DECLARE_METATYPE(Cols)

namespace {
// RptColA..RptColJ, DazColA, DazColB, DazColD, DazColE, DazColF, DazColG, DazColH, DazColV.
Cols current()
{
    // Positions matter more than names here: index 10 is DazColA, index 13 is DazColE and index 17
    // is DazColV. Moving or adding an entry shifts the meaning of every expected list in
    // layouts_data, so both must change together.
    return {RptColA, RptColB, RptColC, RptColD, RptColE, RptColF, RptColG, RptColH, RptColI,
            RptColJ, DazColA, DazColB, DazColD, DazColE, DazColF, DazColG, DazColH, DazColV};
}

// SetRptCols takes no arguments, so the request travels through these globals. All five are
// assigned on each call, which keeps one row's options from leaking into the next.
void setRequest(int width, const QString &detail, bool tax, bool fee, bool comp)
{
    RptWidth = width;
    RptDetail = detail;
    TaxOpt = tax;
    FeeOpt = fee;
    CompFlg = comp;
}
} // namespace

class TestRptCols : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each data row as well as before each plain test function.
    void init() { reset(); }
    void cleanup() { TestEnv::checkUiScripts(); }

    void layouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("tax");
        QTest::addColumn<bool>("fee");
        QTest::addColumn<bool>("comp");
        QTest::addColumn<Cols>("cols");
        //                                   A   B   C   D   E    F    G    H   I  J dA  dB dD  dE
        //                                   dF  dG  dH  dV
        QTest::newRow("80 S one") << 80 << "S" << false << false << false
                                  << Cols{15, 12, 32, 42, 64, 73, 0, 0, 0,
                                          0,  54, 0,  0,  0,  0,  0, 0, 0};
        // Same list as the row above: without tax or composite, the fee option moves nothing in
        // the 80 wide Summary.
        QTest::newRow("80 S one fees")
            << 80 << "S" << false << true << false
            << Cols{15, 12, 32, 42, 64, 73, 0, 0, 0, 0, 54, 0, 0, 0, 0, 0, 0, 0};
        // The composite moves 54 out of DazColA into DazColE and DazColF, and pulls RptColB from
        // 12 to 9.
        QTest::newRow("80 S comp")
            << 80 << "S" << false << false << true
            << Cols{15, 9, 29, 37, 64, 73, 0, 0, 0, 0, 0, 0, 0, 54, 54, 0, 0, 0};
        // Tax brings RptColG and RptColH into use at 65 and 73; without it both are 0 at width 80.
        QTest::newRow("80 S one tax")
            << 80 << "S" << true << false << false
            << Cols{14, 9, 1, 9, 49, 57, 65, 73, 0, 0, 54, 27, 0, 40, 40, 0, 27, 27};
        QTest::newRow("80 S comp tax fees")
            << 80 << "S" << true << true << true
            << Cols{14, 9, 1, 9, 49, 57, 65, 73, 0, 0, 0, 23, 0, 40, 40, 0, 23, 23};
        QTest::newRow("80 D") << 80 << "D" << false << false << true
                              << Cols{18, 9,  1,  9, 64, 73, 0,  0, 0,
                                      0,  45, 45, 0, 54, 54, 27, 0, 27};
        QTest::newRow("80 D fees")
            << 80 << "D" << false << true << false
            << Cols{18, 9, 1, 9, 64, 73, 0, 0, 0, 0, 0, 45, 0, 54, 54, 27, 0, 27};
        // No other row gives RptColI a place; here it is 45.
        QTest::newRow("80 D tax") << 80 << "D" << true << true << false
                                  << Cols{13, 9,  1,  9, 49, 57, 65, 73, 45,
                                          0,  45, 35, 0, 54, 54, 22, 37, 35};
        // Expects the same list as "80 D" although CompFlg differs, so composite alone changes
        // nothing in this layout.
        QTest::newRow("80 other detail code is Detail")
            << 80 << "X" << false << false << false
            << Cols{18, 9, 1, 9, 64, 73, 0, 0, 0, 0, 45, 45, 0, 54, 54, 27, 0, 27};
        QTest::newRow("132 S one")
            << 132 << "S" << false << false << false
            << Cols{15, 13, 34, 46, 99, 108, 116, 125, 0, 0, 0, 0, 0, 86, 86, 0, 61, 79};
        QTest::newRow("132 S one tax")
            << 132 << "S" << true << false << false
            << Cols{15, 13, 34, 46, 99, 108, 116, 125, 0, 0, 0, 0, 0, 86, 86, 0, 61, 79};
        // Only RptColD differs from the single portfolio row, 45 instead of 46.
        QTest::newRow("132 S comp")
            << 132 << "S" << false << false << true
            << Cols{15, 13, 34, 45, 99, 108, 116, 125, 0, 0, 0, 0, 0, 86, 86, 0, 61, 79};
        QTest::newRow("132 S fees")
            << 132 << "S" << true << true << true
            << Cols{15, 11, 28, 38, 99, 108, 116, 125, 0, 0, 0, 83, 0, 86, 0, 0, 53, 70};
        // The fallback is the reverse of the one at width 80, where an unknown code means Detail.
        // Both fallbacks have to be kept when the detail test is changed.
        QTest::newRow("132 other detail code is Summary")
            << 132 << "" << false << true << false
            << Cols{15, 11, 28, 38, 99, 108, 116, 125, 0, 0, 0, 83, 0, 86, 0, 0, 53, 70};
        QTest::newRow("132 D one")
            << 132 << "D" << false << false << false
            << Cols{15, 13, 1, 13, 99, 108, 116, 125, 0, 0, 0, 83, 0, 0, 86, 33, 55, 75};
        // Against "132 D one", DazColB drops from 83 to 0, DazColH goes from 55 to 61 and DazColV
        // from 75 to 79.
        QTest::newRow("132 D comp tax")
            << 132 << "D" << true << false << true
            << Cols{15, 13, 1, 13, 99, 108, 116, 125, 0, 0, 0, 0, 0, 0, 86, 33, 61, 79};
        QTest::newRow("132 D fees")
            << 132 << "D" << false << true << true
            << Cols{15, 15, 1, 15, 99, 108, 116, 125, 0, 0, 0, 80, 0, 0, 0, 33, 50, 65};
        QTest::newRow("any other width is 132")
            << 100 << "D" << false << true << false
            << Cols{15, 15, 1, 15, 99, 108, 116, 125, 0, 0, 0, 80, 0, 0, 0, 33, 50, 65};
    }
    void layouts()
    {
        QFETCH(int, width);
        QFETCH(QString, detail);
        QFETCH(bool, tax);
        QFETCH(bool, fee);
        QFETCH(bool, comp);
        QFETCH(Cols, cols);
        // Values left by another report never survive the layout.
        RptColJ = DazColD = RptColI = DazColA = 99;
        setRequest(width, detail, tax, fee, comp);
        Common::SetRptCols();
        QCOMPARE(current(), cols);
    }

    void compositeFallsBackToOnePortfolio()
    {
        setRequest(80, QStringLiteral("S"), false, false, true);
        Common::SetRptCols();
        const Cols composite = current();
        // Only the flag changes and nothing is reset, so the second call must overwrite the
        // composite layout: DazColA goes from 0 back to 54 and RptColB from 9 to 12.
        CompFlg = false;
        Common::SetRptCols();
        QVERIFY(current() != composite);
        QCOMPARE(DazColA, 54);
        QCOMPARE(RptColB, 12);
    }
};

QTEST_MAIN(TestRptCols)
#include "tst_rptcols.moc"
