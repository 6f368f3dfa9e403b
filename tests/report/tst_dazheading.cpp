// Rate-of-return heading blocks: period and options lines and the captions of every option set.
#include "app/modes.h"
#include "reportfixture.h"

#include "platform/daynum.h"
#include "report/vncom.h"
#include "support/requestfixture.h"

using namespace ReportFixture;

namespace {
// Puts a rate-of-return request into the shared report globals. `comp` is 0 for one portfolio, 1
// for a composite with its members and 2 for the composite alone, so 2 sets both `CompFlg` and
// `CompOnly`. `RptInit` is called last, with the whole request in place. Flags not named here,
// such as `RollAvg`, keep their values.
void setRequest(int width, bool detail, bool tax, bool fee, int comp)
{
    FuncMode = Mode::DAZ;
    RptWidth = width;
    RptDetail = detail ? QStringLiteral("D") : QStringLiteral("S");
    TaxOpt = tax;
    FeeOpt = fee;
    CompFlg = comp > 0;
    CompOnly = comp == 2;
    RptBegDte = DayNum::fromYmd(2025, 12, 31);
    RptEndDte = DayNum::fromYmd(2026, 12, 31);
    RptLine = blankLine(width);
    RuleLine = ruleLine(width);
    PageNo = RecCnt = PgLineCnt = 0;
    VNCOM::RptInit();
}

// The lines of one heading block as written to a report file.
QStringList headingBlock()
{
    // `NewPage` is itself the body of the run, so the file holds one heading block. If the file
    // could not be opened, the result is the single line "no report file".
    return linesOf(reportFileOf(VNCOM::NewPage));
}

// The period and options lines alone (the lines after the heading line).
QStringList periodAndOptions()
{
    // Index 0 of the result is the period line and index 1 the options line.
    return headingBlock().mid(1, 2);
}
} // namespace

class TestDazHeading : public QObject
{
    Q_OBJECT
private slots:
    void init() { reset(); }
    void cleanup() { TestEnv::checkUiScripts(); }

    // Every caption set with every option that can change it, in one golden file.
    void captionSets()
    {
        static const char *const compNames[] = {"one portfolio", "composite with members",
                                                "composite only"};
        QByteArray all;
        for (int width : {80, 132}) {
            for (bool detail : {false, true}) {
                for (bool tax : {false, true}) {
                    for (bool fee : {false, true}) {
                        for (int comp : {0, 1, 2}) {
                            // `init()` runs once for the whole test function, so the loop must
                            // clear the state itself; otherwise one combination would start with
                            // what the one before left behind.
                            reset();
                            setRequest(width, detail, tax, fee, comp);
                            const QStringList block = headingBlock();
                            // Labels the block in the golden file, for example "# 80 Detail, net
                            // of fees, composite with members" for width 80 with detail, no tax,
                            // fees and `comp` 1.
                            all += QStringLiteral("# %1 %2%3%4, %5\n")
                                       .arg(width)
                                       .arg(detail ? "Detail" : "Summary", tax ? ", after tax" : "",
                                            fee ? ", net of fees" : "", compNames[comp])
                                       .toUtf8();
                            // The heading line at index 0 stays out of the golden text; only its
                            // width is checked below.
                            for (const QString &line : block.mid(1))
                                all += line.toUtf8() + '\n';
                            // Every block fills exactly its heading lines, and no caption passes
                            // the report width.
                            QCOMPARE(block.size(), HdgLines);
                            for (const QString &line : block)
                                QCOMPARE(line.size(), width);
                        }
                    }
                }
            }
        }
        // A failed check in the loop returns from the function, so the golden file is compared
        // only after all 48 blocks (2 x 2 x 2 x 2 x 3) had the right size.
        QVERIFY(matchesGolden(QStringLiteral("dazheadings.txt"), all));
    }

    void optionsLine_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("perFreq");
        QTest::addColumn<bool>("fee");
        QTest::addColumn<QString>("compounding");
        QTest::addColumn<QString>("expected");
        // `perFreq` 0 prints no frequency word and the text starts in column 1. With 1 or 2 the
        // word is padded to 11 characters ("Monthly" and 4 blanks, "Quarterly" and 2), so the rest
        // starts in column 12.
        QTest::newRow("single, no fees") << 80 << 0 << false << "Annual"
                                         << "Annual Compounding";
        QTest::newRow("quarterly, fees") << 80 << 2 << true << "Annual"
                                         << "Quarterly  Net of Fees - Annual Compounding";
        QTest::newRow("single, fees") << 132 << 0 << true << "Daily"
                                      << "Net of Fees - Daily Compounding";
        QTest::newRow("monthly, no fees") << 80 << 1 << false << "Daily"
                                          << "Monthly    Daily Compounding";
    }
    void optionsLine()
    {
        QFETCH(int, width);
        QFETCH(int, perFreq);
        QFETCH(bool, fee);
        QFETCH(QString, compounding);
        QFETCH(QString, expected);
        setRequest(width, false, false, fee, 0);
        // Frequency and compounding are set after `setRequest`, so the heading must pick them up
        // when `NewPage` runs.
        RequestFixture::setPeriodFrequency(perFreq);
        CmpdFreq = compounding;
        // Padding the expected text to the width makes this a comparison of the whole line,
        // including the blanks after the text.
        QCOMPARE(periodAndOptions().at(1), expected.leftJustified(width));
    }

    void periodLine()
    {
        setRequest(132, false, false, false, 0);
        const QString line = periodAndOptions().at(0);
        QCOMPARE(line.indexOf(QLatin1String("12/31/2025 through 12/31/2026")), 51); // column 52

        // The rolling-period average report shows the dates of the entry lists.
        setRequest(80, false, false, false, 0);
        // Stays on for the last case below too, which changes only the list texts.
        RollAvg = true;
        EntryCtl.CboDt = {QStringLiteral("3/31/2020"), QStringLiteral("6/30/2024")};
        QCOMPARE(periodAndOptions().at(0).indexOf(QLatin1String("3/31/2020 through 6/30/2024")),
                 25);

        // Long period texts stop after 40 characters.
        EntryCtl.CboDt = {QStringLiteral("Beginning of the very first period"),
                          QStringLiteral("End")};
        // The first text has 34 characters, which leaves room for 6 of " through "; the cut falls
        // after " throu" and "End" does not appear.
        QCOMPARE(periodAndOptions().at(0).mid(25).trimmed(),
                 QStringLiteral("Beginning of the very first period throu"));
    }
};

QTEST_MAIN(TestDazHeading)
#include "tst_dazheading.moc"
