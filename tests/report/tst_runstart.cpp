// Rate-of-return run start, portfolio heading lines, padding and the edition hooks.
#include "app/modes.h"
#include "reportfixture.h"

#include "report/vncom.h"

using namespace ReportFixture;

// The functions under test read and write global report state, such as FuncMode, HdgLines, RptLine
// and LastHdgPf. Each test therefore sets the globals it depends on, makes the call and compares
// the globals afterwards; init() gives every data row a fresh start.
class TestRunStart : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        reset();
        // The hooks set by the tests capture local variables by reference, so one left from an
        // earlier test must not be called after that test has returned.
        VNCOM::setRunStateReset({});
        // monthEnds() sets no mode of its own and relies on this one, in which RptInit starts a
        // run.
        FuncMode = Mode::DAZ;
    }
    void cleanup() { TestEnv::checkUiScripts(); }

    void runStart_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("rollGrf");
        QTest::addColumn<bool>("tax");
        QTest::addColumn<int>("hdgLines");
        QTest::addColumn<bool>("started");
        // runStart() presets 5 heading lines. A started run replaces that with 7, or 8 with
        // after-tax columns; the two graph modes leave the 5 even when tax is on.
        QTest::newRow("before tax") << "DAZ" << false << false << 7 << true;
        QTest::newRow("after tax") << "DAZ" << false << true << 8 << true;
        QTest::newRow("rolling graph") << "GraphRollRet" << true << true << 5 << false;
        QTest::newRow("portfolio graph") << "GrfPf" << false << true << 5 << false;
    }
    void runStart()
    {
        QFETCH(QString, mode);
        QFETCH(bool, rollGrf);
        QFETCH(bool, tax);
        QFETCH(int, hdgLines);
        QFETCH(bool, started);
        FuncMode.setText(mode);
        RollGrf = rollGrf;
        TaxOpt = tax;
        HdgLines = 5;
        // Values that a run start overwrites, so a mode that must not start one is caught if it
        // touches them.
        RptHdg = QStringLiteral("Earlier");
        HdgRowLine = 3;
        bool engineReset = false;
        VNCOM::setRunStateReset([&engineReset](bool) { engineReset = true; });
        VNCOM::RptInit();
        QCOMPARE(HdgLines, hdgLines);
        QCOMPARE(engineReset, started);
        QCOMPARE(RptHdg,
                 started ? QStringLiteral("RATE of RETURN - Internal") : QStringLiteral("Earlier"));
        QCOMPARE(HdgRowLine, started ? 0 : 3);
        // A start sets three blanks as the last heading's portfolio, which differs from the empty
        // string left by reset().
        QCOMPARE(LastHdgPf, started ? QStringLiteral("   ") : QString());
        QCOMPARE(RptColA != 0, started);
    }

    void monthEnds_data()
    {
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<QString>("perLtr");
        QTest::addColumn<int>("perFreq");
        QTest::addColumn<bool>("keep");
        QTest::newRow("calendar, monthly") << true << "M" << 1 << true;
        // With the calendar on, month ends are dropped only for S with frequency 0; S with
        // frequency 2 keeps them. Without the calendar they are dropped even for a yearly period.
        QTest::newRow("calendar, single") << true << "S" << 0 << false;
        QTest::newRow("calendar, rolling quarterly") << true << "S" << 2 << true;
        QTest::newRow("no calendar") << false << "Y" << 3 << false;
    }
    void monthEnds()
    {
        QFETCH(bool, calendar);
        QFETCH(QString, perLtr);
        QFETCH(int, perFreq);
        QFETCH(bool, keep);
        EntryCtl.ChkCal = calendar;
        PerLtr = perLtr;
        PerFreq = perFreq;
        int calls = 0;
        // Starts as the opposite of the expected value, so the comparison cannot pass unless the
        // hook has written to it.
        bool kept = !keep;
        VNCOM::setRunStateReset([&](bool keepMonthEnds) {
            ++calls;
            kept = keepMonthEnds;
        });
        VNCOM::RptInit();
        QCOMPARE(calls, 1);
        QCOMPARE(kept, keep);
    }

    // The steps build on each other: LastHdgPf and RptLine carry over from one call to the next,
    // so their order matters.
    void portfolioHeading()
    {
        RptWidth = 80;
        SelPfIDs = {QStringLiteral("cmp"), QStringLiteral("AB"), QStringLiteral("LONGID")};
        PfNames = {QStringLiteral("Composite"), QStringLiteral("Growth Fund"),
                   QStringLiteral("Cut")};
        int pf = 1;
        VNCOM::PfHdgLine(pf);
        // The ID fills three columns and a blank follows, so names begin in column 5. LONGID is
        // cut to LON in the line, while LastHdgPf keeps the full ID.
        QCOMPARE(RptLine, QStringLiteral("AB  Growth Fund").leftJustified(80));
        QCOMPARE(LastHdgPf, QStringLiteral("AB"));
        pf = 2;
        VNCOM::PfHdgLine(pf);
        QVERIFY(RptLine.startsWith(QLatin1String("LON Cut ")));
        QCOMPARE(LastHdgPf, QStringLiteral("LONGID"));

        // Composite Only: member headings leave the buffer and the last heading alone.
        CompOnly = true;
        RptLine = QStringLiteral("kept").leftJustified(80);
        pf = 1;
        VNCOM::PfHdgLine(pf);
        QVERIFY(RptLine.startsWith(QLatin1String("kept")));
        QCOMPARE(LastHdgPf, QStringLiteral("LONGID"));
        // Index 0 is the composite, whose heading is still written when CompOnly is set.
        pf = 0;
        VNCOM::PfHdgLine(pf);
        QVERIFY(RptLine.startsWith(QLatin1String("cmp Composite")));

        // An index without an ID or name leaves those parts out.
        CompOnly = false;
        ProEdition = true;
        // Beyond the three entries of both lists. The line is cleared to blanks and LastHdgPf
        // keeps cmp from the previous call.
        pf = 7;
        VNCOM::PfHdgLine(pf);
        QCOMPARE(RptLine, blankLine(80));
        QCOMPARE(LastHdgPf, QStringLiteral("cmp"));
    }

    void padRight_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("ok");
        QTest::newRow("wider") << 5 << "ABC  " << true;
        QTest::newRow("same") << 3 << "ABC" << true;
        // Text longer than the width gives no value instead of a cut string, so the expected text
        // of this row is not used.
        QTest::newRow("narrower") << 2 << "" << false;
    }
    void padRight()
    {
        QFETCH(int, width);
        QFETCH(QString, expected);
        QFETCH(bool, ok);
        const auto padded = Common::PadRight(QStringLiteral("ABC"), width);
        QCOMPARE(padded.has_value(), ok);
        // Reading an empty optional is undefined, so the text is compared only where a value is
        // due.
        if (ok)
            QCOMPARE(*padded, expected);
    }

    void putText()
    {
        RptLine = blankLine(10);
        // Columns count from 1 and the line keeps its length: from column 8 of 10 only ABC fits
        // and DE is dropped.
        VNCOM::putText(8, QStringLiteral("ABCDE"));
        QCOMPARE(RptLine, QStringLiteral("       ABC"));
        // The third argument limits the characters written, so xy goes to columns 2 and 3 and
        // column 4 stays blank.
        VNCOM::putText(2, QStringLiteral("xyz"), 2);
        QCOMPARE(RptLine, QStringLiteral(" xy    ABC"));
        // Columns 0 and 11 lie just outside the ten-column line, and nothing is written for
        // either.
        VNCOM::putText(0, QStringLiteral("never"));
        VNCOM::putText(11, QStringLiteral("never"));
        QCOMPARE(RptLine, QStringLiteral(" xy    ABC"));
    }

    // These hooks give neutral results: false, 0.0, an empty name, and vectors left as they were.
    void editionHooks()
    {
        QVERIFY(!VNDUMMY::IsPrcSymbol(QString()));
        QCOMPARE(VNDUMMY::GetIdxPrice(QStringLiteral("SPX"), 0, 1), 0.0);
        QCOMPARE(VNDUMMY::PfTypeName(QStringLiteral("T")), QString());
        // One vector stands for all the vector arguments, so a single check at the end shows that
        // none was filled.
        std::vector<double> empty;
        VNDUMMY::FillGrfPerRetsCmp(empty, 0, empty, empty, QString(), true, false, 0, 0, true,
                                   false);
        VNDUMMY::FillGrfPerRets(empty, 0, empty, empty, QString(), true, false, 0, 0, false);
        QVERIFY(empty.empty());
    }
};

QTEST_MAIN(TestRunStart)
#include "tst_runstart.moc"
