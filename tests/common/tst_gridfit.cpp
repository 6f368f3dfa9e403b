// Tests of the widget-free arithmetic and texts of grid layout, editing, stretching and tools.
#include "common/gridfit.h"

#include <QTest>

// Runs layout and text functions on small tables: column shares and the widths made back from
// them, row counts, font sizes, stretching, font choice, ruler lines, captions and help addresses.
// A slot ending in _data fills the table, and Qt Test calls the slot of the same name once for
// each of its rows, where QFETCH reads the columns by name. The functions get what they need as
// arguments, so the tests share no state and can run in any order.
class TestGridFit : public QObject
{
    Q_OBJECT
private slots:
    void proportions_data();
    void proportions();
    void scrollFit_data();
    void scrollFit();
    void screenFit_data();
    void screenFit();
    void reportFont_data();
    void reportFont();
    void stretch_data();
    void stretch();
    void fixedFont_data();
    void fixedFont();
    void ruler();
    void stripChar_data();
    void stripChar();
    void orderTip_data();
    void orderTip();
    void editorAlignment_data();
    void editorAlignment();
    void helpAddress_data();
    void helpAddress();
};

void TestGridFit::proportions_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<double>>("shares");
    // The divisor is the sum of the widths plus the 15 passed to colProportions: 600 + 0 + 300 +
    // 15 = 915. The result has one entry more than there are columns, and that last entry is 0.
    QTest::newRow("hidden middle column")
        << QList<int>{600, 0, 300} << QList<double>{600.0 / 915, 0, 300.0 / 915, 0};
    // Sums past 32,767 twips are no failure.
    QTest::newRow("wide grid") << QList<int>{30000, 20000}
                               << QList<double>{30000.0 / 50015, 20000.0 / 50015, 0};
    // With no width to share out, the shares are 0, the extra entry included.
    QTest::newRow("nothing visible") << QList<int>{0, 0} << QList<double>{0, 0, 0};
}

void TestGridFit::proportions()
{
    QFETCH(QList<int>, widths);
    QFETCH(QList<double>, shares);
    const QList<double> got = Common::colProportions(widths, 15);
    // A failed QCOMPARE leaves the test here, which keeps shares.at(i) in range in the loop below.
    QCOMPARE(got.size(), shares.size());
    // qFuzzyCompare works relative to the size of its values and is of no use against 0. Adding 1
    // to both sides lets the shares of hidden columns be compared too.
    for (qsizetype i = 0; i < got.size(); ++i)
        QVERIFY2(qFuzzyCompare(1 + got.at(i), 1 + shares.at(i)), qPrintable(QString::number(i)));
}

void TestGridFit::scrollFit_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<double>>("shares");
    QTest::addColumn<int>("sb");
    QTest::addColumn<QList<int>>("expected");
    // 1000 x 0.4 = 400 each; the first of the equal largest takes 1000 - 400 - 200 - 15.
    QTest::newRow("equal largest shares, first absorbs")
        << QList<int>{1, 1, 1} << QList<double>{0.4, 0.4, 0.2, 0} << 0 << QList<int>{385, 400, 200};
    // The scroll bar comes off before the shares apply: (1000 - 200) x 0.25 = 200. The largest
    // share then takes what is left, 1000 - 200 - 15 - 200 = 585.
    QTest::newRow("scroll bar room") << QList<int>{1, 1} << QList<double>{0.25, 0.75, 0} << 200
                                     << QList<int>{200, 1000 - 200 - 15 - 200};
    // The hidden column keeps width 0, and the first of the two equal visible ones gives up the
    // 15: 1000 - 500 - 15 = 485.
    QTest::newRow("hidden column stays hidden")
        << QList<int>{0, 1, 1} << QList<double>{0, 0.5, 0.5, 0} << 0 << QList<int>{0, 485, 500};
    // Shares saved from a grid with fewer columns: the extra column keeps its width.
    QTest::newRow("column without a share keeps its width")
        << QList<int>{1, 1, 120} << QList<double>{0.5, 0.5} << 0 << QList<int>{365, 500, 120};
}

void TestGridFit::scrollFit()
{
    QFETCH(QList<int>, widths);
    QFETCH(QList<double>, shares);
    QFETCH(int, sb);
    QFETCH(QList<int>, expected);
    // The arguments are a total width of 1000, the scroll bar width and the 15 kept free. In the
    // row with a missing share, the unshared 120 also comes off the rest: 1000 - 500 - 120 - 15 =
    // 365.
    QCOMPARE(Common::scrollFitWidths(widths, shares, 1000, sb, 15), expected);
}

void TestGridFit::screenFit_data()
{
    QTest::addColumn<int>("windowTop");
    QTest::addColumn<int>("expected");
    // 0.95 x (9000 - top - 300 - 600) / 300
    QTest::newRow("at the top") << 0 << 25;
    // 0.95 x 5100 / 300 = 16.15, and the fraction is dropped. At the top it is 25.65, which gives
    // 25.
    QTest::newRow("lower") << 3000 << 16;
    // 0.95 x 100 / 300 is below one row, so the lower limit of 3 applies.
    QTest::newRow("too low for one row") << 8000 << 3;
}

void TestGridFit::screenFit()
{
    QFETCH(int, windowTop);
    QFETCH(int, expected);
    QCOMPARE(Common::screenFitRows(9000, windowTop, 300, 600, 300), expected);
}

void TestGridFit::reportFont_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("dialogFont");
    QTest::addColumn<bool>("wider");
    QTest::addColumn<double>("expected");
    // 14670 / 1200 = 12.225. The other font counts 18 instead of 15 for each of the 80 characters,
    // which gives 10.1875 in the next row.
    QTest::newRow("dialog font") << 18000 << true << false << 0.815 * 18000 / (80 * 15);
    QTest::newRow("other font") << 18000 << false << false << 0.815 * 18000 / (80 * 18);
    // 7335 / 1440 is about 5.1, which is raised to 8.
    QTest::newRow("floor of 8") << 9000 << false << false << 8.0;
    // The same width gave 12.225 above, but a grid wider than its window goes straight to 8.
    QTest::newRow("grid wider than window") << 18000 << true << true << 8.0;
}

void TestGridFit::reportFont()
{
    QFETCH(int, width);
    QFETCH(bool, dialogFont);
    QFETCH(bool, wider);
    QFETCH(double, expected);
    QCOMPARE(Common::reportFontGuess(width, 80, dialogFont, wider), expected);
}

void TestGridFit::stretch_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    // The rows fit one ratio of 3260 / 3000: 1500 becomes 1630, and 1000 becomes 1086.67, rounded
    // up to 1087.
    QTest::newRow("form height") << 3000 << 3260;
    QTest::newRow("control top") << 1500 << 1630;
    QTest::newRow("frame height") << 1000 << 1087;
    QTest::newRow("zero") << 0 << 0;
}

void TestGridFit::stretch()
{
    QFETCH(int, value);
    QFETCH(int, expected);
    const float ratio = Common::stretchRatio(3000, 200);
    QCOMPARE(Common::RoundUpTwips(ratio * value), expected);
    // With no height added the ratio is exactly 1, so sizes stay as they are.
    QCOMPARE(Common::stretchRatio(3000, 0), 1.0f);
}

void TestGridFit::fixedFont_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("expected");
    // The preferred name wins though it stands last in the list; matches come back in lower case.
    QTest::newRow("lucida sans typewriter wins wherever it is")
        << QStringList{"Lucida Console", "OCR B MT", "Lucida Sans Typewriter"}
        << "lucida sans typewriter";
    // Arial is passed over, and OCR B MT stands before QuickType Mono in the list of installed
    // fonts.
    QTest::newRow("first of the others in list order")
        << QStringList{"Arial", "OCR B MT", "QuickType Mono"} << "ocr b mt";
    QTest::newRow("quicktype ii mono") << QStringList{"QuickType II Mono"} << "quicktype ii mono";
    // Lucida Console is not accepted in place of Lucida Sans Typewriter. The fallback name is
    // lower-cased like the others.
    QTest::newRow("none: the system's fixed font")
        << QStringList{"Arial", "Lucida Console"} << "dejavu sans mono";
}

void TestGridFit::fixedFont()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, expected);
    QCOMPARE(Common::FixedFontName(installed, QStringLiteral("DejaVu Sans Mono")), expected);
}

void TestGridFit::ruler()
{
    const QString ones = Common::importRulerOnes();
    const QString tens = Common::importRulerTens();
    QCOMPARE(ones.size(), 260);
    QCOMPARE(tens.size(), 260);
    QVERIFY(ones.startsWith(QLatin1String("12345678901")));
    // Each number is right-aligned in ten places, so its last digit stands over the column it
    // names: 10 ends in column 10 and 20 in column 20.
    QCOMPARE(tens.left(20), QStringLiteral("        10        20"));
    // Position 90 is column 91, so these ten characters end in column 100.
    QCOMPARE(tens.mid(90, 10), QStringLiteral("       100"));
    QVERIFY(tens.endsWith(QLatin1String("       260")));
}

void TestGridFit::stripChar_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two in a row") << "a\r\rb\r"
                                  << "ab";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("none") << "abc"
                          << "abc";
}

void TestGridFit::stripChar()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // StripChar changes its argument as well as returning the result, so text itself is compared
    // next.
    QCOMPARE(Common::StripChar(text, QLatin1Char('\r')), expected);
    QCOMPARE(text, expected);
}

void TestGridFit::orderTip_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("expected");
    // A single ampersand marks the access key and drops out of the tip, while a doubled one stands
    // for a real ampersand.
    QTest::newRow("not selected") << "T&ype" << false << "Select to sort grid by Type";
    QTest::newRow("selected") << "Dat&e" << true << "Double Click to reverse order by Date";
    QTest::newRow("doubled ampersand")
        << "Fees && Tax" << false << "Select to sort grid by Fees & Tax";
}

void TestGridFit::orderTip()
{
    QFETCH(QString, caption);
    QFETCH(bool, selected);
    QFETCH(QString, expected);
    QCOMPARE(Common::orderOptionTip(caption, selected), expected);
}

void TestGridFit::editorAlignment_data()
{
    // The two code sets run in different orders: column codes 1, 4 and 7 are left, centre and
    // right, and the editor's codes for them are 0, 2 and 1. General alignment is edited as
    // centred.
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("editor");
    QTest::newRow("left") << 1 << 0;
    QTest::newRow("centre") << 4 << 2;
    QTest::newRow("right") << 7 << 1;
    QTest::newRow("general") << 9 << 2;
}

void TestGridFit::editorAlignment()
{
    QFETCH(int, column);
    QFETCH(int, editor);
    QCOMPARE(Common::editorAlignment(column), editor);
}

void TestGridFit::helpAddress_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("expected");
    QTest::newRow("topic") << "Site_Map"
                           << "/opt/v/help/Varnolt Help.htm#Site_Map";
    // Without a topic the address still ends in the number sign.
    QTest::newRow("contents") << ""
                              << "/opt/v/help/Varnolt Help.htm#";
}

void TestGridFit::helpAddress()
{
    QFETCH(QString, topic);
    QFETCH(QString, expected);
    QCOMPARE(Common::helpAddress(QStringLiteral("/opt/v/help"), topic), expected);
}

// No application object is created, since these functions need neither an event loop nor a widget.
QTEST_APPLESS_MAIN(TestGridFit)
#include "tst_gridfit.moc"
