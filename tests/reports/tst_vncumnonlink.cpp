// The cumulative report of single portfolios, from the database to the report file; its Balance
// rules, flows, period table, hand-over to the graph and composite sums.
#include "reports/vncumnonlink.h"

#include "reports/cumfixture.h"

#include "app/state.h"
#include "db/state.h"
#include "engine/flows.h"
#include "engine/rorrun.h"
#include "engine/rorrun_model.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/daynum.h"
#include "report/output.h"
#include "report/reportfixture.h"
#include "report/state.h"
#include "support/dbfixture.h"
#include "support/requestfixture.h"
#include "support/sumtext.h"
#include "support/testenv.h"

#include <QTest>

using RorModel::day;
using RorModel::monthEnd;
using RorModel::Rec;

namespace {

// The records of the test database.
QList<Rec> makeBook()
{
    QList<Rec> b;
    auto add = [&](const char *id, int date, char type, double amount, double tax = 0) {
        b.append({QString::fromLatin1(id), date, QChar(type), amount, tax});
    };
    // Month-end Balances from December 2020 to December 2023, k = 0..36.
    for (int k = 0; k <= 36; ++k) {
        const int y = 2020 + (k + 11) / 12, m = (k + 11) % 12 + 1;
        const int end = monthEnd(y, m);
        add("AAA", end, 'B',
            10000 + 150.5 * k + (k % 3) * 40.25 + (k >= 2 ? 1000 : 0) - (k >= 3 ? 500 : 0), 20 + k);
        // Starts late, with its first Balance at the end of February 2021.
        if (k >= 2)
            add("LAT", end, 'B', 5000 + 90 * (k - 2) - (k % 4) * 21.5, 5 * k);
        // Emptied to a zero Balance at the end of September 2022 by a closing withdrawal.
        if (k <= 21) {
            const double value = k == 21 ? 0 : 8000 - 60 * k + (k % 2) * 45;
            add("EMP", end, 'B', value, k == 21 ? 0 : 12);
            if (k == 21)
                add("EMP", end, 'W', 6900);
        }
        // No Balance on the last Ending Date used below (31 December 2023).
        if (k <= 35)
            add("NOE", end, 'B', 3000 + 25 * k + (k % 5) * 7.75, 3);
    }
    // AAA's flows: one on a period end (31 January: the January period's), a Deposit, a
    // Withdrawal, a Fee on the end of March and Taxes.
    add("AAA", day(2021, 1, 31), 'D', 250);
    add("AAA", day(2021, 2, 15), 'D', 1000);
    add("AAA", day(2021, 3, 10), 'W', 500);
    add("AAA", day(2021, 3, 31), 'F', 35.25);
    add("AAA", day(2021, 1, 20), 'T', 80);
    add("AAA", day(2022, 6, 30), 'T', 120);
    add("AAA", day(2022, 8, 15), 'D', 2000);
    add("AAA", day(2023, 4, 12), 'F', 60);
    add("LAT", day(2021, 3, 12), 'D', 300);
    // One Balance date only.
    add("ONE", day(2021, 1, 31), 'B', 4000);
    add("ONE", day(2021, 1, 31), 'D', 100);
    // Its first period would end after the Ending Date of the monthly reports.
    add("FUT", day(2021, 3, 15), 'B', 2000);
    add("FUT", day(2021, 4, 15), 'B', 2100);
    // Quarter-end Balances to June 2021 and none on 30 September 2021; flows in every quarter,
    // one of them after the last Balance. Its first Balance lies before the Beginning Date of its
    // report (31 December 2020).
    add("GAP", day(2020, 9, 30), 'B', 1800, 30);
    add("GAP", day(2020, 12, 31), 'B', 2000, 40);
    add("GAP", day(2021, 2, 15), 'D', 500);
    add("GAP", day(2021, 3, 31), 'B', 2600, 50);
    add("GAP", day(2021, 5, 10), 'W', 100);
    add("GAP", day(2021, 6, 30), 'B', 2550, 45);
    add("GAP", day(2021, 8, 20), 'D', 300);
    return b;
}

using Request = RequestFixture::RorRequest;
using CumFixture::CumRequest;
using CumFixture::run;

} // namespace

Q_DECLARE_METATYPE(CumRequest)
Q_DECLARE_METATYPE(TranRow)

class TestVNCumNonLink : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DbFixture> m_db;
    QList<Rec> m_book = makeBook();

    void checkReturns(const QStringList &lines, const CumRequest &c);
    // Sizes the run arrays for one portfolio and puts `rows` into TranRecs.
    void setRows(const QList<TranRow> &rows);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reports_data();
    void reports();
    void periodTable_data();
    void periodTable();
    void balances_data();
    void balances();
    void build_data();
    void build();
    void leftOutAndHandOver();
    void seriesClearedWithoutEndingBalance();
    void earlierRunsSeriesNotHandedOver();
    void compositeSums_data();
    void compositeSums();
    void toEndingDateWithoutEndingBalance_data();
    void toEndingDateWithoutEndingBalance();
};

void TestVNCumNonLink::initTestCase()
{
    TestEnv::isolate();
    m_db = CumFixture::makeDatabase(QStringLiteral("cum.mdb"), m_book);
}

void TestVNCumNonLink::init()
{
    CumFixture::resetState();
}

void TestVNCumNonLink::cleanup()
{
    TestEnv::checkUiScripts();
}

// Compares every return cell of the report with the model's.
void TestVNCumNonLink::checkReturns(const QStringList &lines, const CumRequest &c)
{
    int checked = 0;
    const RorModel::Options o{c.r.tax, c.r.fee, c.r.cmpd};
    const QString problem = RorModel::checkReturnCells(lines, m_book, c.r.ids, o, &checked);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(checked > 0);
}

void TestVNCumNonLink::reports_data()
{
    QTest::addColumn<CumRequest>("request");
    QTest::addColumn<QString>("golden");

    const QStringList ids{"AAA", "LAT", "EMP", "NOE", "ONE", "FUT"};
    auto req = [&](bool fromBeginning, int freq, QString detail, int width, bool tax, bool fee) {
        CumRequest c;
        c.fromBeginning = fromBeginning;
        c.r.ids = ids;
        c.r.perFreq = freq;
        c.r.beg = freq == 1 ? day(2020, 12, 31) : day(2020, 12, 31);
        c.r.end = freq == 1 ? day(2021, 3, 31) : day(2023, 12, 31);
        c.r.detail = detail;
        c.r.width = width;
        c.r.tax = tax;
        c.r.fee = fee;
        return c;
    };
    for (bool fromBeginning : {true, false}) {
        const QString dir = fromBeginning ? QStringLiteral("beg") : QStringLiteral("end");
        auto row = [&](const char *name, const CumRequest &c) {
            const QString golden = QStringLiteral("cum_%1_%2.txt").arg(dir, QLatin1String(name));
            QTest::newRow(qPrintable(golden)) << c << golden;
        };
        row("monthly_s80", req(fromBeginning, 1, "S", 80, false, false));
        row("monthly_s80_tax", req(fromBeginning, 1, "S", 80, true, false));
        row("monthly_s132_tax", req(fromBeginning, 1, "S", 132, true, false));
        row("monthly_s132_tax_fee", req(fromBeginning, 1, "S", 132, true, true));
        row("monthly_d80_fee", req(fromBeginning, 1, "D", 80, false, true));
        row("monthly_d80_tax", req(fromBeginning, 1, "D", 80, true, false));
        row("yearly_s80", req(fromBeginning, 3, "S", 80, false, false));
        row("yearly_s80_tax", req(fromBeginning, 3, "S", 80, true, false));
        row("yearly_s132_tax_fee", req(fromBeginning, 3, "S", 132, true, true));
        row("yearly_d80_tax", req(fromBeginning, 3, "D", 80, true, false));
    }
}

void TestVNCumNonLink::reports()
{
    QFETCH(CumRequest, request);
    QFETCH(QString, golden);
    const QStringList lines = run(request);
    QVERIFY(!OpCancelled);
    QVERIFY(!NoData);
    QVERIFY(lines.size() > HdgLines);
    QVERIFY(ReportFixture::matchesGolden(golden, (lines.join(u'\n') + u'\n').toUtf8()));
    checkReturns(lines, request);
}

void TestVNCumNonLink::periodTable_data()
{
    QTest::addColumn<int>("end");
    QTest::addColumn<QList<int>>("perDts");

    // The month stepping keeps month ends; an Ending Date on a period end adds a period of no
    // days.
    QTest::newRow("to 31 March") << day(2021, 3, 31)
                                 << QList<int>{day(2021, 3, 31), day(2021, 1, 31), day(2021, 2, 28),
                                               day(2021, 3, 31), day(2021, 3, 31)};
    QTest::newRow("to 15 March") << day(2021, 3, 15)
                                 << QList<int>{day(2021, 3, 15), day(2021, 1, 31), day(2021, 2, 28),
                                               day(2021, 3, 15)};
}

void TestVNCumNonLink::periodTable()
{
    QFETCH(int, end);
    QFETCH(QList<int>, perDts);
    CumRequest c;
    c.r.ids = {"AAA"};
    c.r.perFreq = 1;
    c.r.beg = day(2021, 1, 31);
    c.r.end = end;
    c.r.calendar = true;
    run(c);
    QCOMPARE(PerCnt, int(perDts.size()) - 2);
    QCOMPARE(QList<int>(PerDts.begin(), PerDts.end()), perDts);
}

void TestVNCumNonLink::setRows(const QList<TranRow> &rows)
{
    NumSelPf = 1;
    SelPfIDs = {QString(), QStringLiteral("AAA")};
    PerFreq = 1;
    VNCOM::DimRptArrays();
    VNROI::DimRunArrays();
    TranRecs = {};
    TranRecs.rows.assign(rows.begin(), rows.end());
}

namespace {

TranRow balance(int date, double assets, double taxes = 0)
{
    return TranRow{date, true, u'B', Currency::fromDouble(assets), Currency::fromDouble(taxes)};
}

TranRow record(int date, char type, double amount)
{
    return TranRow{date, true, QChar(type), Currency::fromDouble(amount), Currency()};
}

} // namespace

void TestVNCumNonLink::balances_data()
{
    QTest::addColumn<QList<TranRow>>("rows");
    QTest::addColumn<bool>("fromBeginning");
    QTest::addColumn<int>("stopDte");
    QTest::addColumn<QString>("begVal");
    QTest::addColumn<int>("begStat");
    QTest::addColumn<QString>("endVal");
    QTest::addColumn<QString>("endValAT");
    QTest::addColumn<int>("endDte");
    QTest::addColumn<int>("endStat");

    // The period is 31 January to 28 February 2021.
    const int b = day(2021, 1, 31), e = day(2021, 2, 28);
    QTest::newRow("both on the period dates")
        << QList<TranRow>{balance(b, 1000), balance(e, 1100, 30)} << true << e << "1000.0000" << 0
        << "1100.0000"
        << "1070.0000" << e << 0;
    // A zero Balance on the start, then the portfolio's first non-zero one inside the period.
    QTest::newRow("began inside the period")
        << QList<TranRow>{balance(b, 0), balance(b + 5, 900), balance(e, 950)} << true << e
        << "900.0000" << 1 << "950.0000"
        << "950.0000" << e << 0;
    // The same, with a deposit before that Balance: no beginning Balance.
    QTest::newRow("activity before the later Balance")
        << QList<TranRow>{balance(b, 0), record(b + 2, 'D', 100), balance(b + 5, 900),
                          balance(e, 950)}
        << true << e << "0.0000" << 2 << "950.0000"
        << "950.0000" << e << 0;
    QTest::newRow("non-zero two days before the end")
        << QList<TranRow>{balance(b, 1000), balance(e - 2, 1010)} << true << e - 2 << "1000.0000"
        << 0 << "0.0000"
        << "0.0000" << 0 << 2;
    QTest::newRow("emptied, from the beginning")
        << QList<TranRow>{balance(b, 1000), balance(e - 3, 0), record(e - 3, 'W', 1005)} << true
        << e - 3 << "1000.0000" << 0 << "0.0000"
        << "0.0000" << 0 << 2;
    QTest::newRow("emptied, to the ending date")
        << QList<TranRow>{balance(b, 1000), balance(e - 3, 0), record(e - 3, 'W', 1005)} << false
        << e - 3 << "1000.0000" << 0 << "0.0000"
        << "0.0000" << e - 3 << 1;
    // A zero Balance before the portfolio's stop is no closing one.
    QTest::newRow("zero before the stop, to the ending date")
        << QList<TranRow>{balance(b, 1000), balance(e - 3, 0), balance(e + 10, 500)} << false
        << e + 10 << "1000.0000" << 0 << "0.0000"
        << "0.0000" << 0 << 2;
    QTest::newRow("cents, halves to even")
        << QList<TranRow>{balance(b, 12.345), balance(e, 12.355, 0.01)} << true << e << "12.3400"
        << 0 << "12.3600"
        << "12.3400" << e << 0;
}

void TestVNCumNonLink::balances()
{
    QFETCH(QList<TranRow>, rows);
    QFETCH(bool, fromBeginning);
    QFETCH(int, stopDte);
    setRows(rows);
    CumBeg = fromBeginning;
    CumEnd = !fromBeginning;
    const int b = day(2021, 1, 31), e = day(2021, 2, 28);
    // The portfolio's first non-zero Balance and first record other than a zero Balance.
    for (const TranRow &r : rows) {
        const bool zeroBalance = r.type == u'B' && r.assets.isZero();
        if (PfFirstTran[1] == 0 && !zeroBalance)
            PfFirstTran[1] = r.date;
        if (PfFirstBal[1] == 0 && r.type == u'B' && !zeroBalance)
            PfFirstBal[1] = r.date;
    }
    PfStopDte[1] = stopDte;
    WgtBegDte = b;
    PerIdx = 1;
    PfInclStat[1][1] = 2;
    PerBegDte = b;
    PerEndDte = e;
    VNCumNonLink::GetEndBal(1);
    PerBegDte = b;
    PfInclStat[0][1] = 2;
    VNCumNonLink::GetBegBal(1);

    QTEST(BegVal[0][1].toDecimalString(), "begVal");
    QCOMPARE(BegVal[1][1], BegVal[0][1]);
    QTEST(PfInclStat[0][1], "begStat");
    QTEST(EndVal[0][1].toDecimalString(), "endVal");
    QTEST(EndVal[1][1].toDecimalString(), "endValAT");
    QTEST(EndBalDte[1], "endDte");
    QTEST(PfInclStat[1][1], "endStat");
}

void TestVNCumNonLink::build_data()
{
    QTest::addColumn<TranRow>("row");
    QTest::addColumn<bool>("tax");
    QTest::addColumn<bool>("fee");
    QTest::addColumn<int>("flows");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("netFlow");

    const int b = day(2021, 1, 31), e = day(2021, 2, 28);
    QTest::newRow("deposit on the start: the previous period's")
        << record(b, 'D', 100) << false << false << 0 << ""
        << "0.0000";
    QTest::newRow("deposit on the end: this period's")
        << record(e, 'D', 100) << false << false << 1 << "100.0000"
        << "100.0000";
    QTest::newRow("withdrawal") << record(b + 3, 'W', 500) << false << false << 1 << "-500.0000"
                                << "-500.0000";
    QTest::newRow("tax without after-tax values")
        << record(b + 3, 'T', 40) << false << true << 0 << ""
        << "0.0000";
    QTest::newRow("tax with after-tax values")
        << record(b + 3, 'T', 40) << true << false << 1 << "0.0000"
        << "0.0000";
    QTest::newRow("fee without net of fees") << record(b + 3, 'F', 15) << true << false << 0 << ""
                                             << "0.0000";
    QTest::newRow("fee net of fees") << record(b + 3, 'F', 15) << false << true << 1 << "0.0000"
                                     << "0.0000";
}

void TestVNCumNonLink::build()
{
    QFETCH(TranRow, row);
    QFETCH(bool, tax);
    QFETCH(bool, fee);
    QFETCH(int, flows);
    setRows({row});
    TaxOpt = tax;
    FeeOpt = fee;
    RptDetail = QStringLiteral("S");
    PerBegDte = day(2021, 1, 31);
    PerEndDte = day(2021, 2, 28);
    FlowFirst = 1;
    FlowCnt = 1;
    TranAmtSum = Currency();
    TranRecs.pos = 0;
    VNROI::Build(1);
    QCOMPARE(FlowCnt - FlowFirst, flows);
    if (flows > 0)
        QTEST(FlowAmt[FlowCnt].toDecimalString(), "amount");
    QTEST(sumText(TranAmtSum), "netFlow");
}

void TestVNCumNonLink::leftOutAndHandOver()
{
    // ONE has one Balance date and FUT's first period would end after the Ending Date: neither
    // is reported, and the reported ones move up with their graph rows.
    ProEdition = true;
    CumRequest c;
    c.r.ids = {"ONE", "AAA", "FUT", "LAT"};
    c.r.perFreq = 1;
    c.r.beg = day(2020, 12, 31);
    c.r.end = day(2021, 3, 31);
    run(c);
    QVERIFY(GrfHaveData);
    QCOMPARE(CalcPfCnt, 2);
    QCOMPARE(ExclPfIDs, (std::vector<QString>{QString(), "AAA", "LAT"}));
    QCOMPARE(SelPfIDs, (std::vector<QString>{"cmp", "AAA", "LAT", "cmp"}));
    QCOMPARE(RptBegDte, c.r.beg);
    QCOMPARE(RptEndDte, c.r.end);
    // AAA's series: its start, then the end of each period with the return from its start.
    QCOMPARE(GrfRetDts[1][0], day(2020, 12, 31));
    QCOMPARE(GrfRetDts[1][1], day(2021, 1, 31));
    QCOMPARE(GrfRetDts[1][2], day(2021, 2, 28));
    QCOMPARE(GrfRetDts[1][3], day(2021, 3, 31));
    const RorModel::Returns toFeb =
        RorModel::periodReturns(m_book, "AAA", day(2020, 12, 31), day(2021, 2, 28), {});
    QVERIFY(std::abs(GrfRetPcts[1][2][0] - 100 * toFeb.per[0]) < 1e-6);
    // LAT's row (selected fourth) now stands second: its start is its first Balance.
    QCOMPARE(GrfRetDts[2][0], day(2021, 2, 28));
    QCOMPARE(GrfRetDts[2][2], day(2021, 3, 31));
    // The span printed for each portfolio, by its place in the selection (AAA was second, LAT
    // fourth).
    QCOMPARE(BegBalDte[2], day(2020, 12, 31));
    QCOMPARE(EndBalDte[2], day(2021, 3, 31));
    QCOMPARE(BegBalDte[4], day(2021, 2, 28));
    QCOMPARE(EndBalDte[4], day(2021, 3, 31));
}

void TestVNCumNonLink::seriesClearedWithoutEndingBalance()
{
    // NOE has no Balance on the Ending Date: the series are incomplete, nothing is handed over,
    // and the request dates are back all the same.
    CumRequest c;
    c.r.ids = {"ONE", "NOE"};
    c.r.perFreq = 3;
    c.r.beg = day(2020, 12, 31);
    c.r.end = day(2023, 12, 31);
    const QStringList lines = run(c);
    QVERIFY(!GrfHaveData);
    QCOMPARE(SelPfIDs, (std::vector<QString>{"nocmp", "ONE", "NOE"}));
    QCOMPARE(RptBegDte, c.r.beg);
    QCOMPARE(RptEndDte, c.r.end);
    QVERIFY(lines.size() > HdgLines);
}

void TestVNCumNonLink::earlierRunsSeriesNotHandedOver()
{
    // A run to the Ending Date after one from the beginning hands over no series of its own, and
    // no earlier ones either: the selection stays as it was.
    GrfHaveData = true;
    CumRequest c;
    c.fromBeginning = false;
    c.r.ids = {"ONE", "AAA"};
    c.r.perFreq = 1;
    c.r.beg = day(2020, 12, 31);
    c.r.end = day(2021, 3, 31);
    run(c);
    QVERIFY(!GrfHaveData);
    QCOMPARE(SelPfIDs, (std::vector<QString>{QString(), "ONE", "AAA"}));
    QCOMPARE(CalcPfCnt, 1);
}

void TestVNCumNonLink::compositeSums_data()
{
    QTest::addColumn<bool>("beforeFails");
    QTest::addColumn<bool>("afterFails");
    QTest::addColumn<QString>("capBefore");
    QTest::addColumn<QString>("capAfter");

    // Members: 1000 at 10 % (weighted flows 100 before and after tax) and the one under test,
    // 2000 at 5 % (no flows).
    QTest::newRow("both computed") << false << false << "3100.0000"
                                   << "3100.0000";
    QTest::newRow("before-tax solve failed") << true << false << "1100.0000"
                                             << "3100.0000";
    QTest::newRow("after-tax solve failed") << false << true << "3100.0000"
                                            << "1100.0000";
}

void TestVNCumNonLink::compositeSums()
{
    QFETCH(bool, beforeFails);
    QFETCH(bool, afterFails);
    setRows({});
    NumSelPf = 2;
    VNROI::DimRunArrays();
    VNCumNonLink::DimArrays();
    BegVal[0][1] = Currency::fromUnits(1000);
    BegVal[0][2] = Currency::fromUnits(2000);
    for (int t = 0; t <= 1; ++t) {
        PerDaz[t][1] = 0.10;
        PerDaz[t][2] = 0.05;
    }
    DazFail[0][2] = beforeFails;
    DazFail[1][2] = afterFails;
    if (beforeFails)
        PerDaz[0][2] = NAN;
    if (afterFails)
        PerDaz[1][2] = NAN;
    VNCumNonLink::DietzCmpWgt = {Currency::fromUnits(100), Currency::fromUnits(100)};
    for (int t = 0; t <= 1; ++t)
        VNCumNonLink::SaveForComposite(1, t);
    VNCumNonLink::DietzCmpWgt = {};
    for (int t = 0; t <= 1; ++t)
        VNCumNonLink::SaveForComposite(2, t);
    QTEST(sumText(VNCumNonLink::DlyCmpCap[0]), "capBefore");
    QTEST(sumText(VNCumNonLink::DlyCmpCap[1]), "capAfter");
    for (int t = 0; t <= 1; ++t) {
        const double gain = 1100 * 0.10 + ((t == 0 ? beforeFails : afterFails) ? 0 : 2000 * 0.05);
        QVERIFY(std::isfinite(VNCumNonLink::DlyCmpGain[t]));
        QCOMPARE(VNCumNonLink::DlyCmpGain[t], gain);
    }
}

void TestVNCumNonLink::toEndingDateWithoutEndingBalance_data()
{
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("tax");
    QTest::addColumn<QStringList>("expected"); // the lines under the portfolio's heading
    const QString rule(11, QChar(0x2014));
    // 2,000 on 31 December, 500 in on 15 February, 2,600 on 31 March: the first quarter's own
    // line, its return against the model below. Without a Balance on the Ending Date the spans
    // to it end on day 0: one row without an ending date or value (its beginning value is none
    // either), all its returns "N/A", and no later quarter. The span reads every record of the
    // portfolio again, not only the report's: the search for its beginning Balance stops at the
    // first record, as no record lies before day 0, and the row carries that record's date, the
    // Balance of 30 September 2020 before the Beginning Date (the report's records would start on
    // 31 December).
    QTest::newRow("summary")
        << "S" << false
        << QStringList{
               u"12/31/20          2,000.00     03/31/21         2,600.00           4.46    19.38"_qs,
               u"09/30/20              0.00                          0.00            N/A      N/A"_qs,
               QString()};
    // In detail the span row lists no flow: the first quarter's Deposit stays with its line.
    QTest::newRow("detail with tax")
        << "D" << true
        << QStringList{
               u"12/31/20     2,000.00"_qs,
               u"02/15/21                    500.00"_qs,
               u"                       "_qs + rule,
               u"03/31/21     2,600.00       500.00                  4.46   19.38    2.23    9.36"_qs,
               QString(),
               u"09/30/20         0.00"_qs,
               u"                 0.00                                N/A     N/A     N/A     N/A"_qs,
               QString()};
}

// One portfolio to the Ending Date, which has no Balance there: the first period, then its span
// to the Ending Date without a result, and the portfolio ends.
void TestVNCumNonLink::toEndingDateWithoutEndingBalance()
{
    QFETCH(QString, detail);
    QFETCH(bool, tax);
    QFETCH(QStringList, expected);
    CumRequest c;
    c.fromBeginning = false;
    c.r.ids = {"GAP"};
    c.r.perFreq = 2;
    c.r.beg = day(2020, 12, 31);
    c.r.end = day(2021, 9, 30);
    c.r.detail = detail;
    c.r.tax = tax;
    const QStringList lines = run(c);
    qsizetype head = 0;
    while (head < lines.size() && !lines[head].startsWith(u"GAP Portfolio GAP"))
        ++head;
    QVERIFY2(head < lines.size(), qPrintable(lines.join(u'\n')));
    QStringList body;
    for (QString line : lines.mid(head + 1)) {
        while (line.endsWith(u' '))
            line.chop(1);
        body.append(line);
    }
    QCOMPARE(body, expected);
    // The first quarter's own return, worked out on its own.
    const RorModel::Returns own =
        RorModel::periodReturns(m_book, "GAP", day(2020, 12, 31), day(2021, 3, 31), {tax, false});
    QCOMPARE(QString::number(own.per[0] * 100, 'f', 2), u"4.46"_qs);
    QVERIFY(!GrfHaveData);
}

QTEST_MAIN(TestVNCumNonLink)
#include "tst_vncumnonlink.moc"
