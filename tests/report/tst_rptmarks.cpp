// Marks of a report window's blocks for a graph, and reading them, on rows without widgets.
#include "report/rptcommon.h"
#include "reports/rptmarks.h"

#include <QTest>

namespace {

// Pads to 80 columns with blanks. Longer text would pass through uncut, since leftJustified
// truncates only when asked to.
QString pad(const QString &text)
{
    return text.leftJustified(80, QLatin1Char(' '));
}

// Heading rows (2), then: AA block (4 rows), blank, BB block (2), blank, Dispersion, composite.
std::vector<RptGrid::Row> report()
{
    // Row numbers used by the tests count from 0 here: AA is rows 2 to 5, BB rows 7 and 8,
    // Dispersion row 10, the composite rows 11 to 13. Inserting a row shifts the expected numbers
    // in every test that calls report().
    const QStringList texts{pad("  Date             Balance        Withdrawal(-)"),
                            pad("------------------------------------------------"),
                            pad("AA  Alpha"),
                            pad("12/31/21         23,500.00"),
                            pad("12/31/22         24,100.00         1,000.00"),
                            pad("        Return      5.20%"),
                            pad(""),
                            pad("BB  Beta"),
                            pad("12/31/22         15,900.00"),
                            pad(""),
                            pad("Dispersion  1.58"),
                            pad("AA BB - Composite  Aggregate"),
                            pad("12/31/22         40,000.00"),
                            pad("12/31/23         41,000.00")};
    // One key for each text, in the same order. A block's first row has an empty key and the rows
    // below it carry the ID; the composite's rows carry cmp.
    const QStringList keys{"", "", "", "AA", "AA", "AA", "", "", "BB", "", "", "", "cmp", "cmp"};
    // Colours as the report loader gives them.
    const int balanceCol = int(texts[0].indexOf(QLatin1String("Balance"))) + 1;
    std::vector<RptGrid::Row> rows;
    RptColor prev = RptBlack;
    for (int i = 0; i < texts.size(); ++i) {
        const RptColor c = i < 2 ? RptBlack : Common::RptLineColor(texts[i], balanceCol, prev);
        // Each line's colour is an input to the next one's. A blank line sets it back to black, so
        // a block's colour does not run on into the next block.
        prev = texts[i].trimmed().isEmpty() ? RptBlack : c;
        rows.push_back({texts[i], keys[i], c});
    }
    return rows;
}

} // namespace

// Each test builds its own rows, wraps them in RptMarks::Rows and clicks by row number. The
// toggles write keys and colours through the pointer into the test's vector, so results are read
// both from rows and from r.highlight.
class TestRptMarks : public QObject
{
    Q_OBJECT

private slots:
    void toggle_data();
    void toggle();
    void limitAndRepeat();
    void indentedRowsAndLastRow();
    void reading();
    void dates();
};

void TestRptMarks::toggle_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<int>>("markedRows");
    QTest::addColumn<int>("highlighted"); // rows drawn in the highlight colours
    // The mark sits on the block's first row whichever of its rows is clicked, and the whole block
    // is highlighted: a click on row 2 or row 4 marks row 2 and paints rows 2 to 5, which makes 4.
    QTest::newRow("heading line") << QList<int>{2} << QList<int>{2} << 4;
    QTest::newRow("inner line") << QList<int>{4} << QList<int>{2} << 4;
    QTest::newRow("blank line") << QList<int>{6} << QList<int>{} << 0;
    QTest::newRow("Dispersion") << QList<int>{10} << QList<int>{} << 0;
    QTest::newRow("two blocks") << QList<int>{3, 8} << QList<int>{2, 7} << 6;
    // Rows 3 and 5 both belong to AA, so the second click takes away the mark set by the first.
    QTest::newRow("second click") << QList<int>{3, 5} << QList<int>{} << 0;
    QTest::newRow("composite") << QList<int>{12} << QList<int>{11} << 3;
}

void TestRptMarks::toggle()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, markedRows);
    QFETCH(int, highlighted);
    auto rows = report();
    // The highlight vector needs one flag for each row. The 2 is the number of heading rows above
    // the first block.
    RptMarks::Rows r{&rows, std::vector<bool>(rows.size()), 2};
    for (int c : clicks)
        RptMarks::GrfRowToggle(r, c, 5);
    // A marked block is recognised by MarkKey in the key of its first row, so the marks are
    // collected from the keys and compared apart from markCount.
    QList<int> marked;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].key == RptMarks::MarkKey)
            marked << int(i);
    QCOMPARE(marked, markedRows);
    QCOMPARE(int(std::count(r.highlight.begin(), r.highlight.end(), true)), highlighted);
    QCOMPARE(RptMarks::markCount(r), int(markedRows.size()));
}

// At the limit nothing more is marked; unmarking restores the report colours and the keys.
void TestRptMarks::limitAndRepeat()
{
    auto rows = report();
    // Set before the copy below, so that the comparison at the end expects black here whatever
    // colour report() gave the row.
    rows[2].color = RptBlack; // a block's first row is restored black
    const auto before = rows;
    RptMarks::Rows r{&rows, std::vector<bool>(rows.size()), 2};
    // The last argument is the limit. With 1, AA takes the only place and BB is refused, but a
    // click on marked AA still unmarks it, because the limit holds back new marks only.
    QCOMPARE(RptMarks::GrfRowToggle(r, 2, 1), RptMarks::Toggle::Marked);
    QCOMPARE(RptMarks::GrfRowToggle(r, 8, 1), RptMarks::Toggle::Limit);
    QCOMPARE(RptMarks::markCount(r), 1);
    QCOMPARE(RptMarks::GrfRowToggle(r, 4, 1), RptMarks::Toggle::Unmarked);
    for (size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].key, before[i].key);
        QCOMPARE(rows[i].color, before[i].color);
    }
    QVERIFY(std::none_of(r.highlight.begin(), r.highlight.end(), [](bool b) { return b; }));
}

// A long block is painted down to, not including, its tenth indented row; a block starting on
// the last row is never marked (and not counted).
void TestRptMarks::indentedRowsAndLastRow()
{
    // Row 0 starts the block, rows 1 to 12 are its indented lines and row 13 starts CC. There are
    // no heading rows, hence the 0 in Rows below.
    std::vector<RptGrid::Row> rows{{pad("AA  Alpha"), "", RptBlack}};
    for (int i = 0; i < 12; ++i)
        rows.push_back({pad(QStringLiteral("        line %1").arg(i)), "AA", RptBlack});
    rows.push_back({pad("CC  Last"), "", RptBlack});
    RptMarks::Rows r{&rows, std::vector<bool>(rows.size()), 0};
    QCOMPARE(RptMarks::GrfRowToggle(r, 5, 10), RptMarks::Toggle::Marked);
    // The block's first row and nine indented ones, rows 0 to 9, are painted. Row 10 is the tenth
    // indented row and stays plain.
    QCOMPARE(int(std::count(r.highlight.begin(), r.highlight.end(), true)), 1 + 9);
    QVERIFY(!r.highlight[10]);
    // One mark of ten is in use, so the None comes from the row's place at the end and not from
    // the limit.
    QCOMPARE(RptMarks::GrfRowToggle(r, int(rows.size()) - 1, 10), RptMarks::Toggle::None);
    QCOMPARE(RptMarks::markCount(r), 1);
}

void TestRptMarks::reading()
{
    auto rows = report();
    RptMarks::Rows r{&rows, std::vector<bool>(rows.size()), 2};
    QVERIFY(RptMarks::readMarks(r, 2, 10).empty());
    // Marked from the bottom up, while the IDs are expected in row order. The text of row 11 does
    // not contain cmp, so that ID has to come from the keys of the rows below it.
    RptMarks::GrfRowToggle(r, 12, 5);
    RptMarks::GrfRowToggle(r, 8, 5);
    RptMarks::GrfRowToggle(r, 3, 5);
    // Starts true so that the check for false proves the call wrote to it. With three marks and
    // room for two, the first two are returned and more becomes true.
    bool more = true;
    QCOMPARE(RptMarks::readMarks(r, 2, 10, &more), (std::vector<QString>{"AA", "BB", "cmp"}));
    QVERIFY(!more);
    QCOMPARE(RptMarks::readMarks(r, 2, 2, &more), (std::vector<QString>{"AA", "BB"}));
    QVERIFY(more);
}

void TestRptMarks::dates()
{
    // The lists run in parallel by index. "AA " matches AA despite its trailing blank. CC is not
    // asked for; its 10 would otherwise become the earliest start.
    const std::vector<QString> good{"", "AA ", "BB", "CC"};
    const std::vector<int> beg{0, 100, 50, 10};
    const std::vector<int> end{0, 400, 300, 20};
    int dt0 = 0, dt1 = 0;
    // The result spans the portfolios asked for: the earlier start of 100 and 50, the later end of
    // 400 and 300. The starting 0 in dt0 must count as unset, or it would win as the minimum.
    RptMarks::GetDates({"AA", "BB"}, good, beg, end, dt0, dt1);
    QCOMPARE(dt0, 50);
    QCOMPARE(dt1, 400);
    dt0 = dt1 = 0;
    // An ID that is not in the list leaves both dates at 0.
    RptMarks::GetDates({"ZZ"}, good, beg, end, dt0, dt1);
    QCOMPARE(dt0, 0);
    QCOMPARE(dt1, 0);
}

QTEST_GUILESS_MAIN(TestRptMarks)
#include "tst_rptmarks.moc"
