// The extended report: its column starts, cells, composite, lines and heading, and a selected
// portfolio's Balance on an exact date.
#include "reports/extcolumns.h"
#include "reports/extendnolnk.h"

#include "../engine/rorrun_model.h"
#include "../report/reportfixture.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/state.h"
#include "engine/state.h"
#include "entry/state.h"
#include "support/dbfixture.h"
#include "support/requestfixture.h"
#include "support/sumtext.h"
#include "support/testenv.h"

#include <QTest>

#include <cmath>

namespace {

using AllColumns = std::array<bool, 9>;
// Every column the window offers: all but the hidden "Since".
constexpr AllColumns StandardColumns = {false, true, true, true, true, true, true, true, true};

struct ExtRequest
{
    QStringList ids;
    QString end; // "yyyy-MM-dd"
    AllColumns design = StandardColumns;
    int width = 80;
    int ann = 0;
    bool tax = false;
    bool fee = false;
    bool comp = false;
    bool compOnly = false;
    QString selPfKey;
    QString since; // the text of the since-date list
};

// The request as the report entry leaves it with "E&xtended Report" ticked, run into a report file.
QByteArray runExtended(const ExtRequest &x)
{
    RequestFixture::resetRunState();
    DateFmt = QStringLiteral("MM/DD/YYYY");
    DateFmtYY = QStringLiteral("MM/DD/YY");
    RequestFixture::RorRequest r;
    r.ids = x.ids;
    r.end = DbFixture::day(x.end);
    r.beg = r.end;
    r.width = x.width;
    r.tax = x.tax;
    r.fee = x.fee;
    r.comp = x.comp;
    r.compOnly = x.compOnly;
    r.selPfKey = x.selPfKey;
    RequestFixture::setRorRequest(r);
    EntryCtl.ChkExtended = true;
    EntryCtl.OptAnn = x.ann;
    EntryCtl.CboSinceDt = x.since;
    AnnOpt = x.ann;
    ExtendNoLnk::GetExtDts(x.design, RptEndDte);
    return ReportFixture::reportFileOf(ExtendNoLnk::YTDReturn);
}

// The return line (before tax, or the one after it) under the block header that begins with
// `head`; empty when there is none.
QString returnLine(const QStringList &lines, const QString &head, int pass = 0)
{
    for (qsizetype i = 0; i + 1 + pass < lines.size(); ++i) {
        if (lines[i].startsWith(head))
            return lines[i + 1 + pass];
    }
    return QString();
}

// The number field of column `col` (1..8) of a line of eight columns at 80 characters.
QString field80(const QString &line, int col)
{
    return line.mid(16 + (col - 1) * 8, 8);
}

// A return as a cell of eight characters with two decimals.
QString cell(double r)
{
    return QString::number(r * 100, 'f', 2).rightJustified(8);
}

const QString NA = QStringLiteral("     N/A");

} // namespace

Q_DECLARE_METATYPE(AllColumns)

class TestExtendNoLnk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void cleanup() { TestEnv::checkUiScripts(); }
    void columnStarts_data();
    void columnStarts();
    void compositeExample_data();
    void compositeExample();
    void cells_data();
    void cells();
    void annualization_data();
    void annualization();
    void headings_data();
    void headings();
    void headingTextsApart_data();
    void headingTextsApart();
    void compositeHeaders_data();
    void compositeHeaders();
    void lateStarterInComposite();
    void closedMemberInComposite();
    void balOnDate_data();
    void balOnDate();
};

void TestExtendNoLnk::balOnDate_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("balTot");
    QTest::addColumn<QString>("balTotAT");

    QTest::newRow("exact day") << "AAA"
                               << "2025-03-31" << true << "1500.0000"
                               << "1450.0000";
    // A Balance a day earlier or later is not taken in its place.
    QTest::newRow("day before a Balance") << "AAA"
                                          << "2025-03-30" << false << "0.0000"
                                          << "0.0000";
    QTest::newRow("day after a Balance") << "AAA"
                                         << "2025-04-01" << false << "0.0000"
                                         << "0.0000";
    // Deposits and other records of the day do not count as a Balance.
    QTest::newRow("only a deposit that day") << "AAA"
                                             << "2025-02-14" << false << "0.0000"
                                             << "0.0000";
    // Found and worth nothing: Null amounts count as 0.
    QTest::newRow("Null amounts") << "AAA"
                                  << "2025-05-31" << true << "0.0000"
                                  << "0.0000";
    // A tax credit raises the after-tax value; no limit applies.
    QTest::newRow("tax credit") << "AAA"
                                << "2025-06-30" << true << "800.0000"
                                << "820.0000";
    // Two Balances on one day are not added together.
    QTest::newRow("two Balances that day") << "AAA"
                                           << "2025-07-31" << true << "300.0000"
                                           << "300.0000";
    // The ID compares without letter case and trailing blanks, as the database compares it.
    QTest::newRow("trailing blank") << "AB "
                                    << "2025-03-31" << true << "700.0000"
                                    << "700.0000";
    QTest::newRow("letter case") << "ab"
                                 << "2025-03-31" << true << "700.0000"
                                 << "700.0000";
    // An ID that reaches the query as a value, never as SQL text.
    QTest::newRow("quote in ID") << "A'B"
                                 << "2025-03-31" << false << "0.0000"
                                 << "0.0000";
}

void TestExtendNoLnk::balOnDate()
{
    QFETCH(QString, id);
    QFETCH(QString, date);
    QFETCH(bool, found);
    QFETCH(QString, balTot);
    QFETCH(QString, balTotAT);

    DbFixture db;
    db.addPortfolio(QStringLiteral("AAA"));
    db.addPortfolio(QStringLiteral("AB"));
    db.addTran("AAA", "2025-01-31", "B", "1000");
    db.addTran("AAA", "2025-02-14", "D", "400");
    db.addTran("AAA", "2025-03-31", "B", "1500", "50");
    db.addTran("AAA", "2025-03-31", "W", "100");
    db.addTran("AAA", "2025-05-31", "B");
    db.addTran("AAA", "2025-06-30", "B", "800", "-20");
    db.addTran("AAA", "2025-07-31", "B", "300");
    db.addTran("AAA", "2025-07-31", "B", "500");
    db.addTran("AB", "2025-03-31", "B", "700");

    SelPfIDs = {QString(), QStringLiteral("XYZ"), id};
    NumSelPf = 2;
    BalTot = Currency::fromUnits(99);
    BalTotAT = Currency::fromUnits(99);
    ExtendNoLnk::BalOnDate(DbFixture::day(date), 2);
    QCOMPARE(PfNotFound, !found);
    QCOMPARE(sumText(BalTot), balTot);
    QCOMPARE(sumText(BalTotAT), balTotAT);
}

void TestExtendNoLnk::columnStarts_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("starts"); // columns 1..7

    // A month end steps to month ends; another day keeps its day of month.
    QTest::newRow("month end") << "2021-03-31"
                               << QStringList{"2021-02-28", "2020-12-31", "2020-12-31",
                                              "2020-03-31", "2018-03-31", "2016-03-31",
                                              "2011-03-31"};
    QTest::newRow("mid-month") << "2021-03-15"
                               << QStringList{"2021-02-15", "2020-12-15", "2020-12-31",
                                              "2020-03-15", "2018-03-15", "2016-03-15",
                                              "2011-03-15"};
    QTest::newRow("29 February") << "2024-02-29"
                                 << QStringList{"2024-01-31", "2023-11-30", "2023-12-31",
                                                "2023-02-28", "2021-02-28", "2019-02-28",
                                                "2014-02-28"};
}

void TestExtendNoLnk::columnStarts()
{
    QFETCH(QString, end);
    QFETCH(QStringList, starts);
    RequestFixture::resetRunState();
    AllColumns design{};
    design[4] = true;
    ExtendNoLnk::GetExtDts(design, DbFixture::day(end));
    for (int col = 1; col <= 7; ++col)
        QCOMPARE(ExtCols[size_t(col)][0], DbFixture::day(starts[col - 1]));
    QCOMPARE(ExtCols[4][1], 1);
    QCOMPARE(ExtCols[1][1], 0);
}

void TestExtendNoLnk::compositeExample_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("golden");
    QTest::newRow("80") << 80 << "extended_composite80.txt";
    QTest::newRow("132") << 132 << "extended_composite132.txt";
}

// Two members over the first quarter: AAA with a deposit inside it, BBB without change.
void TestExtendNoLnk::compositeExample()
{
    QFETCH(int, width);
    QFETCH(QString, golden);
    DbFixture db;
    db.addPortfolio(QStringLiteral("AAA"), QStringLiteral("Growth"));
    db.addPortfolio(QStringLiteral("BBB"), QStringLiteral("Income"));
    db.addTran("AAA", "2020-12-31", "B", "300");
    db.addTran("AAA", "2021-01-30", "D", "50");
    db.addTran("AAA", "2021-03-31", "B", "375");
    db.addTran("BBB", "2020-12-31", "B", "200");
    db.addTran("BBB", "2021-03-31", "B", "200");
    ExtRequest x;
    x.ids = QStringList{"AAA", "BBB"};
    x.end = QStringLiteral("2021-03-31");
    x.width = width;
    x.comp = true;
    const QByteArray report = runExtended(x);
    QVERIFY(ReportFixture::matchesGolden(golden, report));
    if (width != 80)
        return;
    const QStringList lines = ReportFixture::linesOf(report);
    // (575 - 500 - 50) / (500 + 50 * 60 / 90)
    const QString comp = returnLine(lines, QStringLiteral("AAA BBB  Composite "));
    QCOMPARE(field80(comp, 1), NA);
    for (int col : {2, 3, 8})
        QCOMPARE(field80(comp, col), QStringLiteral("    4.69"));
    const QString aaa = returnLine(lines, QStringLiteral("AAA Growth"));
    const double r = RorModel::solve(300, 375, 90, {{30, 50}}, 365.25)->first;
    QCOMPARE(field80(aaa, 2), cell(r));
    QCOMPARE(field80(aaa, 8), cell(r));
    QCOMPARE(field80(returnLine(lines, QStringLiteral("BBB Income")), 3),
             QStringLiteral("     .00"));
}

void TestExtendNoLnk::cells_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("recs"); // "date type amount [tax]"
    QTest::addColumn<int>("col");
    QTest::addColumn<double>("expected"); // NaN: "N/A"

    const QString end = QStringLiteral("2021-12-31");
    const double na = std::nan("");
    QTest::newRow("no flows") << end << QStringList{"2020-12-31 B 1000", "2021-12-31 B 1100"} << 4
                              << 0.1;
    // A Deposit on the start is in the beginning Balance; one on the Ending Date is a flow.
    QTest::newRow("deposits on start and end")
        << end
        << QStringList{"2020-12-31 B 1000", "2020-12-31 D 100", "2021-12-31 B 1300",
                       "2021-12-31 D 200"}
        << 4 << RorModel::solve(1000, 1300, 365, {{365, 200}}, 365.25)->first;
    QTest::newRow("flow inside") << end
                                 << QStringList{"2020-12-31 B 1000", "2021-04-01 W 100",
                                                "2021-12-31 B 950"}
                                 << 4
                                 << RorModel::solve(1000, 950, 365, {{91, -100}}, 365.25)->first;
    // The next non-zero Balance stands in only for a portfolio that began there.
    QTest::newRow("zero Balance on the start")
        << end
        << QStringList{"2020-06-30 B 900", "2020-12-31 B 0", "2021-03-31 B 1000",
                       "2021-12-31 B 1100"}
        << 4 << na;
    QTest::newRow("inception inside the column")
        << end << QStringList{"2021-03-31 B 1000", "2021-12-31 B 1100"} << 4 << na;
    QTest::newRow("since inception")
        << end << QStringList{"2021-03-31 B 1000", "2021-12-31 B 1100"} << 8 << 0.1;
    // Closed by a zero Balance: the return up to the closing date.
    QTest::newRow("closed inside the column")
        << end << QStringList{"2020-12-31 B 1000", "2021-06-30 B 0", "2021-06-30 W 1050"} << 4
        << RorModel::solve(1000, 0, 181, {{181, -1050}}, 365.25)->first;
    QTest::newRow("no Balance on the Ending Date")
        << end << QStringList{"2020-12-31 B 1000", "2021-11-30 B 1100", "2021-12-31 D 5"} << 4
        << na;
    QTest::newRow("year to date on 1 January")
        << "2022-01-01" << QStringList{"2021-12-31 B 1000", "2022-01-01 B 1010"} << 3 << na;
    // Eight characters fill the eight-character column: two decimals, and a blank before them
    // (the cell widens; before, the 1 Year return ran into the year to date's, "11778.2611778.26").
    QTest::newRow("return as wide as the column")
        << end << QStringList{"2020-12-31 B 1000", "2021-12-31 B 118782.6"} << 4 << 117.7826;
    QTest::newRow("negative ending value")
        << end << QStringList{"2020-12-31 B 1000", "2021-12-31 B -100"} << 4 << na;
}

// One portfolio's cell against the returns worked out on their own.
void TestExtendNoLnk::cells()
{
    QFETCH(QString, end);
    QFETCH(QStringList, recs);
    QFETCH(int, col);
    QFETCH(double, expected);
    DbFixture db;
    db.addPortfolio(QStringLiteral("AAA"));
    db.addPortfolio(QStringLiteral("ZZZ"));
    for (const QString &rec : recs) {
        const QStringList f = rec.split(QLatin1Char(' '));
        db.addTran("AAA", f[0], f[1], f[2]);
    }
    ExtRequest x;
    x.ids = QStringList{"AAA"};
    x.end = end;
    const QStringList lines = ReportFixture::linesOf(runExtended(x));
    const QString line = returnLine(lines, QStringLiteral("AAA "));
    QVERIFY2(!line.isEmpty(), qPrintable(lines.join(u'\n')));
    const QString shown = std::isnan(expected) ? NA : cell(expected);
    if (shown.front() == u' ') {
        QCOMPARE(field80(line, col), shown);
    } else {
        // A text that fills its field widens its cell: it is the col-th value after the line's
        // date, with a blank before it.
        QCOMPARE(line.split(u' ', Qt::SkipEmptyParts).value(col), shown);
        QVERIFY2(line.contains(u' ' + shown), qPrintable(line));
    }
}

void TestExtendNoLnk::annualization_data()
{
    QTest::addColumn<int>("ann");
    QTest::addColumn<QString>("month");     // AAA's Last Month
    QTest::addColumn<QString>("year");      // AAA's 1 Year of 365 days
    QTest::addColumn<QString>("inception"); // BBB's Since Inception, four months
    QTest::addColumn<QString>("note");

    const double month = 1050.0 / 1010 - 1;
    const auto ann = [](double r, int days) {
        return RorModel::solve(1, 1 + r, days, {}, 365.25)->second;
    };
    QTest::newRow("not annualized")
        << 0 << cell(month) << cell(0.05) << cell(0.04) << "Not Annualized";
    QTest::newRow("a year or more") << 1 << NA << cell(ann(0.05, 365)) << NA << "  Annualized";
    QTest::newRow("all periods") << 2 << cell(ann(month, 31)) << cell(ann(0.05, 365))
                                 << cell(ann(0.04, 122)) << "Annualized";
}

void TestExtendNoLnk::annualization()
{
    QFETCH(int, ann);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QString, inception);
    QFETCH(QString, note);
    DbFixture db;
    db.addPortfolio(QStringLiteral("AAA"));
    db.addPortfolio(QStringLiteral("BBB"));
    db.addTran("AAA", "2020-12-31", "B", "1000");
    db.addTran("AAA", "2021-11-30", "B", "1010");
    db.addTran("AAA", "2021-12-31", "B", "1050");
    db.addTran("BBB", "2021-08-31", "B", "500");
    db.addTran("BBB", "2021-12-31", "B", "520");
    ExtRequest x;
    x.ids = QStringList{"AAA", "BBB"};
    x.end = QStringLiteral("2021-12-31");
    x.ann = ann;
    const QStringList lines = ReportFixture::linesOf(runExtended(x));
    const QString aaa = returnLine(lines, QStringLiteral("AAA "));
    QCOMPARE(field80(aaa, 1), month);
    QCOMPARE(field80(aaa, 4), year);
    QCOMPARE(field80(returnLine(lines, QStringLiteral("BBB ")), 8), inception);
    QVERIFY(lines.filter(QStringLiteral("Annual Compounding")).value(0).endsWith(note));
}

void TestExtendNoLnk::headings_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<AllColumns>("design");
    QTest::addColumn<QString>("golden");
    QTest::newRow("four at 80") << 80 << AllColumns{false, false, false, true, true,
                                                    true,  false, false, true}
                                << "extended_four80.txt";
    QTest::newRow("nine at 80") << 80
                                << AllColumns{true, true, true, true, true, true, true, true, true}
                                << "extended_nine80.txt";
    QTest::newRow("nine at 132") << 132
                                 << AllColumns{true, true, true, true, true, true, true, true, true}
                                 << "extended_nine132.txt";
}

// Column layouts other than the standard eight, with after-tax lines and net of fees.
void TestExtendNoLnk::headings()
{
    QFETCH(int, width);
    QFETCH(AllColumns, design);
    QFETCH(QString, golden);
    DbFixture db;
    db.addPortfolio(QStringLiteral("AAA"), QStringLiteral("Growth"));
    db.addTran("AAA", "2010-06-30", "B", "1000", "10");
    db.addTran("AAA", "2020-06-30", "B", "5000", "100");
    db.addTran("AAA", "2020-09-30", "F", "20");
    db.addTran("AAA", "2020-12-31", "B", "4000", "80");
    db.addTran("AAA", "2021-03-31", "T", "30");
    db.addTran("AAA", "2021-05-31", "B", "6100", "400");
    db.addTran("AAA", "2021-06-30", "B", "6200", "420");
    ExtRequest x;
    x.ids = QStringList{"AAA"};
    x.end = QStringLiteral("2021-06-30");
    x.design = design;
    x.width = width;
    x.tax = true;
    x.fee = true;
    x.ann = 2;
    x.since = QStringLiteral("06/30/2020");
    QVERIFY(ReportFixture::matchesGolden(golden, runExtended(x)));
}

void TestExtendNoLnk::headingTextsApart_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<AllColumns>("design");
    // Every column count at both widths, each with the widest captions: the since-date of column
    // 0 with the first columns, and the last columns up to Since Inception.
    for (int width : {80, 132}) {
        for (int n = 1; n <= 9; ++n) {
            AllColumns first{}, last{};
            for (int c = 0; c < n - 1; ++c)
                first[size_t(c)] = true;
            first[8] = true;
            for (int c = 9 - n; c < 9; ++c)
                last[size_t(c)] = true;
            QTest::addRow("%d columns at %d, first ones", n, width) << width << first;
            QTest::addRow("%d columns at %d, last ones", n, width) << width << last;
        }
    }
}

// No two texts of the report touch or overlap, whatever the number of columns.
void TestExtendNoLnk::headingTextsApart()
{
    QFETCH(int, width);
    QFETCH(AllColumns, design);
    DbFixture db;
    db.addPortfolio(QStringLiteral("AAA"), QStringLiteral("Growth"));
    db.addTran("AAA", "2010-06-30", "B", "1000");
    db.addTran("AAA", "2021-06-30", "B", "1500");
    ExtRequest x;
    x.ids = QStringList{"AAA"};
    x.end = QStringLiteral("2021-06-30");
    x.design = design;
    x.width = width;
    x.fee = true;
    x.ann = 1;
    x.since = QStringLiteral("06/30/2020");
    ReportFixture::OverlapWatch watch(QStringLiteral("Compounding"), true);
    const QStringList lines = ReportFixture::linesOf(runExtended(x));
    QVERIFY(lines.size() > 8);
    QVERIFY2(watch.overlaps().isEmpty(), qPrintable(watch.overlaps().join(u'\n')));
}

void TestExtendNoLnk::compositeHeaders_data()
{
    QTest::addColumn<int>("members");
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("compOnly");
    QTest::addColumn<QString>("golden");
    QTest::newRow("ABC DEF") << 2 << false << false << "extended_members2.txt";
    QTest::newRow("ten members") << 10 << false << false << "extended_members10.txt";
    QTest::newRow("all portfolios") << 7 << true << false << "extended_allportfolios.txt";
    QTest::newRow("composite only") << 2 << false << true << "extended_componly.txt";
}

// The composite block's header: short member lists beside the title, long ones under it.
void TestExtendNoLnk::compositeHeaders()
{
    QFETCH(int, members);
    QFETCH(bool, all);
    QFETCH(bool, compOnly);
    QFETCH(QString, golden);
    static const char *const ids[] = {"ABC", "DEF", "GHI", "JKL", "MNO",
                                      "PQR", "STU", "VWX", "YZA", "BCD"};
    DbFixture db;
    ExtRequest x;
    for (int k = 0; k < members; ++k) {
        const QString id = QString::fromLatin1(ids[k]);
        db.addPortfolio(id);
        db.addTran(id, "2020-12-31", "B", QString::number(100 * (k + 1)));
        db.addTran(id, "2021-12-31", "B", QString::number(110 * (k + 1)));
        x.ids << id;
    }
    if (!all)
        db.addPortfolio(QStringLiteral("ZZZ"));
    x.end = QStringLiteral("2021-12-31");
    x.comp = true;
    x.compOnly = compOnly;
    x.selPfKey = all ? QStringLiteral("AllPF") : QString();
    QVERIFY(ReportFixture::matchesGolden(golden, runExtended(x)));
}

// A member that began inside the column enters the composite as money put in on its first
// Balance; its own cells read "N/A". A composite with no capital left has no return.
void TestExtendNoLnk::lateStarterInComposite()
{
    DbFixture db;
    db.addPortfolio(QStringLiteral("AAA"));
    db.addPortfolio(QStringLiteral("BBB"));
    db.addPortfolio(QStringLiteral("CCC"));
    db.addTran("AAA", "2020-12-31", "B", "1000");
    db.addTran("AAA", "2021-12-31", "B", "1100");
    db.addTran("BBB", "2021-06-30", "B", "500");
    db.addTran("BBB", "2021-12-31", "B", "550");
    ExtRequest x;
    x.ids = QStringList{"AAA", "BBB"};
    x.end = QStringLiteral("2021-12-31");
    x.comp = true;
    x.tax = true;
    QStringList lines = ReportFixture::linesOf(runExtended(x));
    const double r = (1650.0 - 1000 - 500) / (1000 + 500.0 * 184 / 365);
    const QString comp = returnLine(lines, QStringLiteral("AAA BBB  Composite "));
    for (int pass : {0, 1}) {
        const QString line = returnLine(lines, QStringLiteral("AAA BBB  Composite "), pass);
        QCOMPARE(field80(line, 4), cell(r));
        QCOMPARE(field80(line, 8), cell(r));
        QCOMPARE(field80(returnLine(lines, QStringLiteral("BBB "), pass), 4), NA);
        QCOMPARE(field80(returnLine(lines, QStringLiteral("AAA "), pass), 4), cell(0.1));
    }
    QVERIFY(comp.startsWith(QStringLiteral("12/31/2020")));

    // Capital B + W below zero (a withdrawal larger than the beginning values early on) and a
    // loss: no return, where the ratio of the two would show a gain.
    db.addTran("CCC", "2020-12-31", "B", "100");
    db.addTran("CCC", "2021-01-01", "W", "1500");
    db.addTran("CCC", "2021-12-31", "B", "-2000");
    x.ids = QStringList{"CCC", "AAA"};
    x.tax = false;
    lines = ReportFixture::linesOf(runExtended(x));
    QCOMPARE(field80(returnLine(lines, QStringLiteral("CCC AAA  Composite ")), 4), NA);
}

// A member closed by a zero Balance inside the column: in the beginning sum, not in the ending
// sum, its closing withdrawal a flow; its own cells read "N/A".
void TestExtendNoLnk::closedMemberInComposite()
{
    DbFixture db;
    db.addPortfolio(QStringLiteral("AAA"));
    db.addPortfolio(QStringLiteral("CCC"));
    db.addTran("AAA", "2020-12-31", "B", "1000");
    db.addTran("AAA", "2021-12-31", "B", "1100");
    db.addTran("CCC", "2020-12-31", "B", "500");
    db.addTran("CCC", "2021-06-30", "B", "0");
    db.addTran("CCC", "2021-06-30", "W", "520");
    ExtRequest x;
    x.ids = QStringList{"AAA", "CCC"};
    x.end = QStringLiteral("2021-12-31");
    x.comp = true;
    const QStringList lines = ReportFixture::linesOf(runExtended(x));
    const double r = (1100.0 - 1500 + 520) / (1500 - 520.0 * 184 / 365);
    const QString comp = returnLine(lines, QStringLiteral("AAA CCC  Composite "));
    QCOMPARE(field80(comp, 4), cell(r));
    QCOMPARE(field80(returnLine(lines, QStringLiteral("CCC ")), 4), NA);

    // Without a composite its cell shows the return up to the closing date.
    x.ids = QStringList{"CCC"};
    x.comp = false;
    const QString ccc = returnLine(ReportFixture::linesOf(runExtended(x)), QStringLiteral("CCC "));
    QCOMPARE(field80(ccc, 4), cell(RorModel::solve(500, 0, 181, {{181, -520}}, 365.25)->first));
}

QTEST_MAIN(TestExtendNoLnk)
#include "tst_extendnolnk.moc"
