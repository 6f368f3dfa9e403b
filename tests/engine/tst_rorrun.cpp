// Rate-of-return run over single portfolios, from the database to the report file.
#include "engine/rorrun.h"
#include "engine/rorrun_model.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/state.h"
#include "engine/flows.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/busy.h"
#include "platform/daynum.h"
#include "platform/messages.h"
#include "report/format.h"
#include "report/output.h"
#include "report/state.h"
#include "support/dbfixture.h"
#include "support/fakemainform.h"
#include "support/golden.h"
#include "support/requestfixture.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using RorModel::day;
using RorModel::monthEnd;
using RorModel::Rec;

namespace {

// The test database: every portfolio the reports below read.
struct Book
{
    QList<Rec> recs;
    QList<std::pair<QString, QString>> names;

    void add(const QString &id, int date, char type, double amount, double tax = 0)
    {
        recs.append({id, date, QChar(type), amount, tax});
    }
};

Book makeBook()
{
    Book b;
    // Single periods over 2023.
    b.names = {{"SG1", "Steady Growth"},
               {"SG2", "Flows All Year"},
               {"LOS", "Loss Maker"},
               {"TLS", "Total Loss"},
               {"BIG", "Windfall"},
               {"ONE", "One Balance"},
               {"A", "Short Id"},
               {"GRW", "Monthly Grower"},
               {"LAT", "Late Starter"},
               {"CLS", "Closed Early"},
               {"EQO", "Equities Only"},
               {"ZMD", "Emptied Mid-Month"},
               {"Z  ", "Stored Blank-Filled"},
               {"MID", "Mid-Month Balances"}};
    b.add("SG1", day(2023, 1, 1), 'B', 10000);
    b.add("SG1", day(2023, 12, 31), 'B', 11000, 150);

    b.add("SG2", day(2023, 1, 1), 'B', 10000);
    b.add("SG2", day(2023, 4, 1), 'D', 5000);
    b.add("SG2", day(2023, 6, 30), 'T', 300);
    b.add("SG2", day(2023, 9, 15), 'W', 2000);
    b.add("SG2", day(2023, 12, 31), 'B', 14000, 400);
    b.add("SG2", day(2023, 12, 31), 'F', 120);

    b.add("LOS", day(2023, 1, 1), 'B', 10000);
    b.add("LOS", day(2023, 3, 10), 'D', 2000);
    b.add("LOS", day(2023, 12, 31), 'B', 9000, 0);

    b.add("TLS", day(2023, 1, 1), 'B', 10000);
    b.add("TLS", day(2023, 12, 31), 'B', 0);

    b.add("BIG", day(2023, 1, 1), 'B', 1);
    b.add("BIG", day(2023, 12, 31), 'B', 1000000);

    b.add("ONE", day(2023, 6, 30), 'B', 5000);

    b.add("A", day(2023, 1, 1), 'B', 2000.125);
    b.add("A", day(2023, 7, 1), 'D', 500);
    b.add("A", day(2023, 12, 31), 'B', 2600);

    // Periodic reports over 2021 and 2022, Balances at month ends.
    for (int k = 0; k <= 24; ++k) {
        const int y = 2020 + (k + 11) / 12, m = (k + 11) % 12 + 1;
        const int end = monthEnd(y, m);
        b.add("GRW", end, 'B', 20000 + 310.5 * k + (k % 3) * 95.25 + (k >= 6 ? 1500 : 0),
              40 + 3 * k);
        if (k == 6)
            b.add("GRW", day(y, m, 15), 'D', 1500);
        if (k == 14)
            b.add("GRW", day(y, m, 20), 'W', 800);
        if (k % 3 == 0 && k > 0) {
            b.add("GRW", end, 'F', 45.5);
            b.add("GRW", day(y, m, 10), 'T', 60);
        }
        if (k >= 5) {
            b.add("LAT", end, 'B', 8000 + 120 * (k - 5) - (k % 4) * 33.3, 10 * (k - 5));
            if (k == 9)
                b.add("LAT", day(y, m, 5), 'D', 400);
        }
        if (k <= 18) {
            const double value = k == 18 ? 0 : 15000 - 90 * k + (k % 2) * 70;
            b.add("CLS", end, 'B', value, k == 18 ? 0 : 25);
            if (k == 18)
                b.add("CLS", end, 'W', 13600);
            if (k == 11)
                b.add("CLS", day(y, m, 12), 'D', 1000);
        }
    }
    // Emptied on the 20th of December; a later Balance keeps the portfolio open past the report.
    b.add("ZMD", day(2023, 12, 10), 'B', 500);
    b.add("ZMD", day(2023, 12, 20), 'B', 0);
    b.add("ZMD", day(2024, 2, 1), 'B', 600);
    // Stored with its ID blank-filled to three characters.
    b.add("Z  ", day(2023, 1, 1), 'B', 700);
    b.add("Z  ", day(2023, 12, 31), 'B', 742);
    // Balances on the 15th of each month.
    for (int m = 1; m <= 6; ++m)
        b.add("MID", day(2023, m, 15), 'B', 4000 + 25 * m * m);
    // The first Balance lies wholly in equities (no Cash).
    b.add("EQO", day(2023, 1, 1), 'B', 3000);
    b.add("EQO", day(2023, 12, 31), 'B', 3300);
    return b;
}

// Fills the test database. The fixture puts amounts into Cash and taxes into Cash Tax; the rows of
// the portfolios in `spread` are then split over all four asset and tax fields, and "EQO" holds
// its amounts in Equities alone, so that the run must add the four fields up.
void fillDatabase(DbFixture &db, const Book &b, const QStringList &spread)
{
    dao::Transaction t(TranDb);
    for (const auto &[id, name] : b.names)
        db.addPortfolio(id, name);
    for (const Rec &r : b.recs) {
        const QString date = DayNum::toDate(r.date).toString(Qt::ISODate);
        db.addTran(r.id, date, QString(r.type), QString::number(r.amount, 'f', 4),
                   r.tax != 0 ? QString::number(r.tax, 'f', 4) : QString());
    }
    // Stored amounts are ten-thousandths: whole-number arithmetic splits them exactly.
    for (const QString &id : spread)
        TranDb.execute(
            QStringLiteral(
                "UPDATE Portf SET Equities = Cash / 40000 * 10000, "
                "[Fixed Income] = Cash / 40000 * 10000, [Cash Equivalents] = Cash / 40000 * 10000, "
                "Cash = Cash - 3 * (Cash / 40000 * 10000), "
                "[Equities Tax] = [Cash Tax] / 20000 * 10000, "
                "[Cash Tax] = [Cash Tax] - [Cash Tax] / 20000 * 10000 WHERE [PF ID] = ?"),
            {dao::Value(id)});
    TranDb.execute(QStringLiteral("UPDATE Portf SET Equities = Cash, Cash = 0 WHERE [PF ID] = ?"),
                   {dao::Value(QStringLiteral("EQO"))});
    t.commit();
}

using Request = RequestFixture::RorRequest;
using RequestFixture::setRorRequest;

} // namespace

Q_DECLARE_METATYPE(Request)

class TestRorRun : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<DbFixture> m_db;
    Book m_book = makeBook();
    QString m_rptFile;

    // Runs the request into the report file and returns its lines (empty when it wrote none).
    QStringList run(const Request &r, bool fillRequest = true);
    void checkReturns(const QStringList &lines, const Request &r);

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void reports_data();
    void reports();
    void oneBalanceRecord();
    void noDataMessage();
    void reportSpanFilter();
    void firstBalanceDate();
    void pageBreakPerPortfolio();
    void periodsOffTheBalanceDates_data();
    void periodsOffTheBalanceDates();
    void cancelledWhileEventsRun();
    void idComparesAsTheDatabase();
    void balancesAndRecordsReadOnce();
    void storedValuesReadAsTheirFields_data();
    void storedValuesReadAsTheirFields();
    void recordsKeptForTheRun();
    void graphModeAfterTax();
    void negativeBeginningValue();
    void graphModeWithoutReturn_data();
    void graphModeWithoutReturn();
    void chartSlotAndPortfolioList();
    void firstActivityByAmountSum();
    void secondRunRefusedWhileRunning();
    void gaugeSteps();
};

void TestRorRun::initTestCase()
{
    TestEnv::isolate();
    QVERIFY(m_dir.isValid());
    m_rptFile = m_dir.filePath(QStringLiteral("{RPT}.TMP"));
    m_db = std::make_unique<DbFixture>(QStringLiteral("rorrun.mdb"));
    fillDatabase(*m_db, m_book, {"SG2", "GRW", "LAT"});
}

void TestRorRun::init()
{
    RequestFixture::resetRunState();
    FuncMode = Mode::DAZ;
    EntryCtl.origin = RequestOrigin::ReportEntry;
    EntryCtl.OptAnn = 2; // annualize every period
}

void TestRorRun::cleanup()
{
    TestEnv::checkUiScripts();
}

void TestRorRun::cleanupTestCase()
{
    m_db.reset();
}

QStringList TestRorRun::run(const Request &r, bool fillRequest)
{
    if (fillRequest)
        setRorRequest(r);
    QFile::remove(m_rptFile);
    if (!ReportOutput::openReportFile(m_rptFile))
        return {};
    VNROI::RunDazReport();
    if (OpCancelled) {
        ReportOutput::abortOutput();
        return {};
    }
    ReportOutput::endOutput();
    QFile f(m_rptFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Compares every return cell of the report with the model's.
void TestRorRun::checkReturns(const QStringList &lines, const Request &r)
{
    int checked = 0;
    const RorModel::Options o{r.tax, r.fee, r.cmpd};
    const QString problem = RorModel::checkReturnCells(lines, m_book.recs, r.ids, o, &checked);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(checked > 0);
}

void TestRorRun::reports_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<QString>("golden");

    const QStringList singles{"SG1", "SG2", "LOS", "TLS", "BIG", "ONE", "A", "EQO", "ZMD"};
    const int b23 = day(2023, 1, 1), e23 = day(2023, 12, 31);
    const QStringList periodic{"GRW", "LAT", "CLS"};
    const int b21 = day(2020, 12, 31), e22 = day(2022, 12, 31);

    auto single = [&](QString detail, int width, bool tax, bool fee, double cmpd) {
        Request r;
        r.ids = singles;
        r.beg = b23;
        r.end = e23;
        r.detail = detail;
        r.width = width;
        r.tax = tax;
        r.fee = fee;
        r.cmpd = cmpd;
        return r;
    };
    auto periods = [&](int freq, QString detail, bool tax, bool fee, bool calendar) {
        Request r;
        r.ids = periodic;
        r.beg = b21;
        r.end = e22;
        r.perFreq = freq;
        r.detail = detail;
        r.tax = tax;
        r.fee = fee;
        r.calendar = calendar;
        return r;
    };
    QTest::newRow("single summary") << single("S", 80, false, false, 365.25) << "single_s80";
    QTest::newRow("single summary whole units") << [&] {
        Request r = single("S", 80, false, false, 365.25);
        r.cents = false;
        return r;
    }() << "single_s80_units";
    QTest::newRow("single summary daily") << single("S", 80, false, false, 1) << "single_s80_daily";
    QTest::newRow("single summary after tax")
        << single("S", 80, true, false, 365.25) << "single_s80_tax";
    QTest::newRow("single summary 132 after tax net of fees")
        << single("S", 132, true, true, 365.25) << "single_s132_tax_fee";
    QTest::newRow("single detail") << single("D", 80, false, false, 365.25) << "single_d80";
    QTest::newRow("single detail after tax net of fees")
        << single("D", 80, true, true, 365.25) << "single_d80_tax_fee";
    QTest::newRow("monthly summary") << periods(1, "S", false, false, false) << "monthly_s80";
    QTest::newRow("monthly detail net of fees")
        << periods(1, "D", false, true, false) << "monthly_d80_fee";
    QTest::newRow("quarterly calendar after tax")
        << periods(2, "S", true, false, true) << "quarterly_s80_tax_cal";
    QTest::newRow("yearly after tax daily") << [&] {
        Request r = periods(3, "S", true, false, false);
        r.cmpd = 1;
        return r;
    }() << "yearly_s80_tax_daily";
}

void TestRorRun::reports()
{
    QFETCH(Request, request);
    QFETCH(QString, golden);
    const QStringList lines = run(request);
    QVERIFY(!OpCancelled);
    QVERIFY(lines.size() > HdgLines);

    const QString text = lines.join(u'\n') + u'\n';
    QVERIFY(Golden::matchesGolden(golden + QStringLiteral(".txt"), text.toUtf8()));
    checkReturns(lines, request);
    // Without composite or benchmarks the run holds no array by portfolio and period: its
    // memory grows with the portfolios and with the periods, not with their product.
    for (const auto &pass : CmpAssetWgt)
        QVERIFY(pass.empty());
    for (const auto &slot : IdxInvVal)
        QVERIFY(slot.empty());
}

void TestRorRun::oneBalanceRecord()
{
    Request r;
    r.ids = {"ONE"};
    r.beg = day(2023, 1, 1);
    r.end = day(2023, 12, 31);
    Messages::Test::answer(Messages::Ok,
                           QStringLiteral(" Portfolio ONE has only one balance record"));
    QVERIFY(run(r).isEmpty());
    QVERIFY(OpCancelled);

    // Among several portfolios it is left out, and the report's last lines say so (it was left
    // out without a word); so is an ID the database does not hold.
    init();
    r.ids = {"ONE", "SG1", "NOT"};
    QStringList lines = run(r);
    QVERIFY(!OpCancelled);
    QCOMPARE(CalcPfCnt, 1);
    QCOMPARE(ExclPfIDs[1], QStringLiteral("SG1"));
    QVERIFY(!lines.join(u'\n').contains(QStringLiteral("One Balance")));
    // Lines keep their trailing blanks.
    for (QString &line : lines) {
        while (line.endsWith(u' '))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QVERIFY(lines.size() > 3);
    QCOMPARE(lines.mid(lines.size() - 3),
             (QStringList{"Not in this report (no return between the dates):",
                          "  ONE  only one Balance record", "  NOT  not found in this database"}));
}

void TestRorRun::noDataMessage()
{
    // A portfolio without any record: told unless every listed portfolio was asked for.
    CurPfID = QStringLiteral("NON");
    SelPfKey = QStringLiteral("NON");
    Messages::Test::answer(Messages::Ok, QStringLiteral("No data for NON"));
    VNCOM::PFSQL();
    QVERIFY(PfNotFound);
    QVERIFY(OpCancelled);

    OpCancelled = false;
    SelPfKey = QStringLiteral("AllPF");
    VNCOM::PFSQL();
    QVERIFY(PfNotFound);
    QVERIFY(!OpCancelled);
}

void TestRorRun::reportSpanFilter()
{
    // The portfolio's records are narrowed to the report span, in TranRs as in the rows walked.
    Request r;
    r.ids = {"SG2"};
    r.beg = day(2023, 1, 2);
    r.end = day(2023, 9, 30);
    run(r);
    // D, T and W; the Balances lie outside.
    QCOMPARE(int(TranRecs.rows.size()), 3);
    for (const TranRow &row : TranRecs.rows)
        QVERIFY(row.date >= r.beg && row.date <= r.end && row.type != u'B');
    QCOMPARE(CalcPfCnt, 0);
}

void TestRorRun::firstBalanceDate()
{
    // The first Balance of any value, also of a portfolio with one Balance only; a portfolio the
    // look-up does not find keeps its date rather than taking the previous one's.
    Request r;
    r.ids = {"ZMD", "ONE", "NOT"};
    r.beg = day(2023, 1, 1);
    r.end = day(2023, 12, 31);
    setRorRequest(r);
    VNCOM::DimRptArrays();
    VNCOM::FirstBalDte(1);
    QCOMPARE(PfFirstBal[1], day(2023, 12, 10));
    VNCOM::FirstBalDte(2);
    QCOMPARE(PfFirstBal[2], day(2023, 6, 30));
    PfFirstBal[3] = 7;
    VNCOM::FirstBalDte(3);
    QCOMPARE(PfFirstBal[3], 7);
}

void TestRorRun::pageBreakPerPortfolio()
{
    // One portfolio per page: the heading block comes again before every portfolio but the
    // first, and not again before its later periods.
    Request r;
    r.ids = {"GRW", "ONE", "LAT", "CLS"};
    r.beg = day(2020, 12, 31);
    r.end = day(2022, 12, 31);
    r.perFreq = 3;
    setRorRequest(r);
    RptPgBreak = true;
    const QStringList lines = run(r, false);
    QCOMPARE(lines.filter(QStringLiteral("RATE of RETURN")).size(), 3);
    QCOMPARE(lines.filter(QStringLiteral("LAT Late Starter")).size(), 1);
}

void TestRorRun::periodsOffTheBalanceDates_data()
{
    QTest::addColumn<bool>("calendar");
    QTest::addColumn<int>("results");
    // Calendar months end on month ends, where the portfolio has no Balance.
    QTest::newRow("calendar months") << true << 0;
    QTest::newRow("months from the first Balance") << false << 5;
}

void TestRorRun::periodsOffTheBalanceDates()
{
    QFETCH(bool, calendar);
    QFETCH(int, results);
    Request r;
    r.ids = {"MID"};
    r.beg = day(2023, 1, 15);
    r.end = day(2023, 6, 30);
    r.perFreq = 1;
    r.calendar = calendar;
    const QStringList lines = run(r);
    QVERIFY(!OpCancelled);
    const int printed = int(
        lines.filter(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d .*\\d$"))).size());
    QCOMPARE(printed, results);
    if (results > 0)
        checkReturns(lines, r);
}

void TestRorRun::cancelledWhileEventsRun()
{
    // A cancel that arrives while the run lets events run ends it after the current portfolio.
    Request r;
    r.ids = {"SG1", "SG2", "LOS"};
    r.beg = day(2023, 1, 1);
    r.end = day(2023, 12, 31);
    QTimer::singleShot(0, [] { OpCancelled = true; });
    QVERIFY(run(r).isEmpty());
    QCOMPARE(CalcPfCnt, 1);
    QCOMPARE(RecCnt, 0);
}

void TestRorRun::idComparesAsTheDatabase()
{
    // "Z" finds the rows stored as "Z  ".
    Request r;
    r.ids = {"Z"};
    r.beg = day(2023, 1, 1);
    r.end = day(2023, 12, 31);
    QVERIFY(run(r).join(u'\n').contains(QStringLiteral("742.00")));
    QCOMPARE(CalcPfCnt, 1);

    // "a" finds the rows stored as "A", and the three-character CurPfID "a  " finds them too.
    init();
    r.ids = {"a"};
    r.beg = day(2023, 1, 1);
    r.end = day(2023, 12, 31);
    const QStringList lines = run(r);
    QVERIFY(!OpCancelled);
    QCOMPARE(CalcPfCnt, 1);
    // The beginning Balance of 2000.125 is taken as 2,000.12 (half to the even cent).
    QVERIFY(lines.join(u'\n').contains(QStringLiteral("2,000.12")));
}

void TestRorRun::balancesAndRecordsReadOnce()
{
    // BalSQL's Balances are the records of type "B" as the database compares it ("b" too), in
    // date order; PFSQL then has every record, read again when anything changed in between.
    // The changes are rolled back however the case ends: the other cases share the database.
    dao::Transaction undo(TranDb);
    TranDb.execute(QStringLiteral("UPDATE Portf SET [Tran Type] = 'b' WHERE [PF ID] = 'SG2' AND "
                                  "[Tran Date] = ? AND [Tran Type] = 'F'"),
                   {dao::Value::fromDay(day(2023, 12, 31))});
    VNCOM::BalSQL(QStringLiteral("sg2"));
    QVERIFY(!PfNotFound);
    QCOMPARE(BalRs.recordCount(), 3); // the Fee of Dec 31 became a Balance too
    BalRs.moveFirst();
    QCOMPARE(BalRs.fieldDay(PortfField::TranDate), day(2023, 1, 1));
    CurPfID = QStringLiteral("SG2");
    VNCOM::PFSQL();
    QCOMPARE(int(TranRecs.rows.size()), 6);
    QCOMPARE(TranRecs.rows.front().date, day(2023, 1, 1));
    QCOMPARE(TranRecs.pos, 0);
    QCOMPARE(BalRs.recordCount(), 3);
    // Every record in date order, its type's first letter in upper case: the Balance of Jan 1,
    // Deposit, Tax, Withdrawal, then the Balance of Dec 31 and the Fee become "b".
    QString types;
    for (const TranRow &row : TranRecs.rows)
        types += row.type;
    QCOMPARE(types, QStringLiteral("BDTWBB"));

    VNCOM::BalSQL(QStringLiteral("SG2"));
    TranDb.execute(QStringLiteral("DELETE FROM Portf WHERE [PF ID] = 'SG2' AND [Tran Type] = 'D'"));
    VNCOM::PFSQL();
    QCOMPARE(int(TranRecs.rows.size()), 5);

    // An ID longer than three characters finds no Balances of the three-character one.
    VNCOM::BalSQL(QStringLiteral("SG2X"));
    QVERIFY(PfNotFound);
}

// Whatever a record's fields hold, the run's rows and Balances are what the fields' own reads
// give (Value's conversions, read here from a plain snapshot of the same query): the forward read
// takes the values the program stores as they are and must read everything else as before.
void TestRorRun::storedValuesReadAsTheirFields_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value"); // SQL, stored into SG2's Deposit of Apr 1
    QTest::newRow("null date") << "[Tran Date]"
                               << "NULL";
    QTest::newRow("fraction in a date") << "[Tran Date]"
                                        << "45017.75";
    QTest::newRow("text in a date") << "[Tran Date]"
                                    << "'45017 days'";
    QTest::newRow("null amount") << "Cash"
                                 << "NULL";
    QTest::newRow("fraction in an amount") << "Cash"
                                           << "1234.56789";
    QTest::newRow("text in an amount") << "Equities"
                                       << "'12.5'";
    QTest::newRow("text in a tax") << "[Cash Tax]"
                                   << "' 3'";
    QTest::newRow("whole number in a tax") << "[Equities Tax]"
                                           << "70000";
    QTest::newRow("null type") << "[Tran Type]"
                               << "NULL";
    QTest::newRow("balance in lower case") << "[Tran Type]"
                                           << "'b'";
    QTest::newRow("type beyond ASCII") << "[Tran Type]" << QStringLiteral("'\u00e9'");
    QTest::newRow("number as the type") << "[Tran Type]"
                                        << "6";
}

void TestRorRun::storedValuesReadAsTheirFields()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    dao::Transaction undo(TranDb);
    QCOMPARE(TranDb.execute(QStringLiteral("UPDATE Portf SET ") + column + QStringLiteral(" = ") +
                            value +
                            QStringLiteral(" WHERE [PF ID] = 'SG2' AND [Tran Type] = "
                                           "'D'")),
             qint64(1));
    // The model: every record of the query, each field read as a Value.
    std::vector<TranRow> expected;
    QList<int> balanceDays;
    const QString query = QStringLiteral("SELECT ") + QLatin1StringView(PortfField::RunColumns) +
                          QStringLiteral(" FROM Portf WHERE [PF ID] = 'SG2' ORDER BY [Tran "
                                         "Date], [Tran Type]");
    for (dao::Recordset rs = TranDb.openSnapshot(query); !rs.eof(); rs.moveNext()) {
        TranRow row;
        row.dated = !rs.field(PortfField::TranDate).isNull();
        row.date = rs.field(PortfField::TranDate).toDay();
        const QString type = rs.field(PortfField::TranType).toString();
        row.type = type.isEmpty() ? QChar(u' ') : type.at(0).toUpper();
        for (int k = 0; k < 4; ++k) {
            row.assets += rs.field(PortfField::FirstAsset + k).toCurrency();
            row.taxes += rs.field(PortfField::RunFirstTax + k).toCurrency();
        }
        // The query's comparison: letter case and trailing blanks do not count.
        QStringView kept(type);
        while (kept.endsWith(u' '))
            kept.chop(1);
        if (kept.compare(u"B", Qt::CaseInsensitive) == 0)
            balanceDays.append(row.date);
        expected.push_back(row);
    }
    VNCOM::BalSQL(QStringLiteral("SG2"));
    QVERIFY(!PfNotFound);
    QList<int> balances;
    for (BalRs.moveFirst(); !BalRs.eof(); BalRs.moveNext())
        balances.append(BalRs.field(PortfField::TranDate).toDay());
    QCOMPARE(balances, balanceDays);
    CurPfID = QStringLiteral("SG2");
    VNCOM::PFSQL();
    QCOMPARE(TranRecs.rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const TranRow &got = TranRecs.rows[i];
        const TranRow &want = expected[i];
        const QByteArray where = QByteArray("record ") + QByteArray::number(qulonglong(i)) +
                                 " with " + column.toUtf8() + " = " + value.toUtf8();
        QVERIFY2(got.dated == want.dated && got.date == want.date, where.constData());
        QVERIFY2(got.type == want.type, where.constData());
        QVERIFY2(got.assets == want.assets && got.taxes == want.taxes, where.constData());
    }
}

// While a keeper lives a portfolio's records are read once: a change made meanwhile is not seen
// (a run changes nothing), and after it the records are read again.
void TestRorRun::recordsKeptForTheRun()
{
    dao::Transaction undo(TranDb);
    SelPfIDs = {QString(), QStringLiteral("SG2"), QStringLiteral("GRW")};
    auto load = [](int i, const char *id) {
        CurPfID = paddedPfId(QString::fromLatin1(id));
        loadPfRecords(i);
        return int(TranRecs.rows.size());
    };
    const int sg2 = load(1, "SG2");
    const int grw = load(2, "GRW");
    QVERIFY(sg2 > 1 && grw > 1);
    {
        const KeptRecordsScope keeper;
        QCOMPARE(load(1, "SG2"), sg2);
        TranDb.execute(
            QStringLiteral("DELETE FROM Portf WHERE [PF ID] = 'SG2' AND [Tran Type] = 'D'"));
        {
            const KeptRecordsScope inner; // an inner keeper keeps nothing of its own
        }
        QCOMPARE(load(1, "SG2"), sg2);
        QCOMPARE(load(2, "GRW"), grw);
        TranRecs.narrow(day(2023, 1, 2), day(2023, 9, 30));
        QCOMPARE(load(1, "SG2"), sg2); // the kept rows, not the narrowed ones
        QCOMPARE(TranRecs.pos, 0);
        QCOMPARE(load(1, "GRW"), grw); // another portfolio in the slot is read
    }
    QCOMPARE(load(1, "SG2"), sg2 - 1);
}

void TestRorRun::graphModeAfterTax()
{
    // The graph's after-tax figure ends on the after-tax ending value, like the report's.
    Request r;
    r.ids = {"SG2"};
    r.beg = day(2023, 1, 1);
    r.end = day(2023, 12, 31);
    r.tax = true;
    setRorRequest(r);
    FuncMode = Mode::GrfPf;
    CurPfID = QStringLiteral("SG2");
    EntryCtl.origin = RequestOrigin::Graph;
    VNROI::RunDazReport();
    QVERIFY(!OpCancelled);
    const RorModel::Returns want =
        RorModel::periodReturns(m_book.recs, "SG2", r.beg, r.end, {true, false, 365.25});
    QVERIFY(std::abs(IrrTot - want.per[1]) < 1e-6);
    QVERIFY(std::abs(IrrAnn - want.ann[1]) < 1e-6);
    QCOMPARE(NumSelPf, 1);
    QCOMPARE(RecCnt, 0); // nothing printed
}

// A beginning value below 0 gives no return in either pass: its cells read "N/A", not figures
// left by the portfolio before it.
void TestRorRun::negativeBeginningValue()
{
    dao::Transaction undo(TranDb);
    m_db->addPortfolio(QStringLiteral("NG"), QStringLiteral("Overdrawn"));
    m_db->addTran(QStringLiteral("NG"), QStringLiteral("2023-01-31"), QStringLiteral("B"),
                  QStringLiteral("-100"));
    m_db->addTran(QStringLiteral("NG"), QStringLiteral("2023-02-28"), QStringLiteral("B"),
                  QStringLiteral("200"));
    Request r;
    r.ids = {"SG2", "NG"};
    r.beg = day(2023, 1, 1);
    r.end = day(2023, 12, 31);
    r.tax = true;
    r.selPfKey = QStringLiteral("AllPF");
    const QStringList lines = run(r);
    QCOMPARE(CalcPfCnt, 2);
    qsizetype at = 0;
    while (at < lines.size() && !lines[at].startsWith(u"NG  Overdrawn"))
        ++at;
    QVERIFY(at > 0 && at + 2 < lines.size());
    // The beginning line, then the ending line with the returns.
    for (int col : {RptColE, RptColF, RptColG, RptColH})
        QCOMPARE(lines[at + 2].mid(col - 1, 8), QStringLiteral("     N/A"));
}

// A period that loses everything has no return: the graph gets no figures (NaN), not what the
// solver's search left behind; the report's cells read "N/A".
void TestRorRun::graphModeWithoutReturn_data()
{
    QTest::addColumn<bool>("tax");
    QTest::newRow("before tax") << false;
    QTest::newRow("after tax") << true;
}

void TestRorRun::graphModeWithoutReturn()
{
    QFETCH(bool, tax);
    dao::Transaction undo(TranDb);
    m_db->addPortfolio(QStringLiteral("TL"), QStringLiteral("Total Loss"));
    m_db->addTran(QStringLiteral("TL"), QStringLiteral("2023-01-31"), QStringLiteral("B"),
                  QStringLiteral("1000"));
    m_db->addTran(QStringLiteral("TL"), QStringLiteral("2023-02-14"), QStringLiteral("D"),
                  QStringLiteral("500"));
    m_db->addTran(QStringLiteral("TL"), QStringLiteral("2023-02-28"), QStringLiteral("B"),
                  QStringLiteral("0"));
    Request r;
    r.ids = {"TL"};
    r.beg = day(2023, 1, 31);
    r.end = day(2023, 2, 28);
    r.tax = tax;
    setRorRequest(r);
    FuncMode = Mode::GrfPf;
    CurPfID = QStringLiteral("TL");
    EntryCtl.origin = RequestOrigin::Graph;
    VNROI::RunDazReport();
    QCOMPARE(CalcPfCnt, 1);
    QVERIFY(std::isnan(IrrTot));
    QVERIFY(std::isnan(IrrAnn));
}

void TestRorRun::chartSlotAndPortfolioList()
{
    Request r;
    r.ids = {"SG1", "ONE", "SG2"};
    r.beg = day(2023, 1, 1);
    r.end = day(2023, 12, 31);
    r.tax = true;
    sizeChartSlots(5);
    ChartSlot = 2;
    run(r);
    QCOMPARE(CalcPfCnt, 2);
    QCOMPARE(ExclPfIDs[1], QStringLiteral("SG1"));
    QCOMPARE(ExclPfIDs[2], QStringLiteral("SG2"));
    QCOMPARE(ChartLbls[2][1], QStringLiteral("SG1"));
    QCOMPARE(ChartLbls[2][2], QStringLiteral("SG2"));
    QCOMPARE(ChartVals[2][1][0], 11000.0);
    QCOMPARE(ChartVals[2][1][1], 10850.0);
    QCOMPARE(ChartVals[2][2][1], 13600.0);
    QVERIFY(ChartSlotReq);

    // A report that ends after the last Balance is charted but asks for no chart.
    init();
    sizeChartSlots(5);
    ChartSlot = 1;
    r.end = day(2024, 3, 31);
    run(r);
    QCOMPARE(ChartEntryCnt, 2);
    QVERIFY(!ChartSlotReq);

    ChartSlotUsed = {false, true, true, false, false, false};
    VNROI::FindFreeChtSlot();
    QCOMPARE(ChartSlot, 3);
    ChartSlotUsed = {false, true, true, true, true, true};
    VNROI::FindFreeChtSlot();
    QCOMPARE(ChartSlot, 0);
}

void TestRorRun::firstActivityByAmountSum()
{
    // A first Balance held wholly in equities is the portfolio's first activity.
    Request r;
    r.ids = {"EQO"};
    r.beg = day(2023, 1, 1);
    r.end = day(2023, 12, 31);
    setRorRequest(r);
    VNCOM::DimRptArrays();
    CurPfID = QStringLiteral("EQO");
    VNCOM::GetActiveSpan(1);
    QCOMPARE(PfFirstTran[1], day(2023, 1, 1));
    QCOMPARE(PfStopDte[1], day(2023, 12, 31));
}

void TestRorRun::secondRunRefusedWhileRunning()
{
    // A request that arrives while a run lets events run is refused; the first run goes on.
    Request r;
    r.ids = {"SG1", "SG2"};
    r.beg = day(2023, 1, 1);
    r.end = day(2023, 12, 31);
    bool innerRan = false;
    QTimer::singleShot(0, [&] {
        const int before = CalcPfCnt;
        VNROI::RunDazReport();
        innerRan = CalcPfCnt != before;
    });
    const QStringList lines = run(r);
    QVERIFY(!innerRan);
    QCOMPARE(CalcPfCnt, 2);
    QVERIFY(!VNROI::runActive());
    QVERIFY(!lines.isEmpty());
}

void TestRorRun::gaugeSteps()
{
    FakeMainForm form;
    Request r;
    r.ids = {"SG1", "SG2", "ONE"};
    r.beg = day(2023, 1, 1);
    r.end = day(2023, 12, 31);
    run(r);
    // Two steps of 100 / 4 / 2 for each computed portfolio; ONE is not found.
    QCOMPARE(form.Gauge1.Value, 50.0);
}

QTEST_MAIN(TestRorRun)
#include "tst_rorrun.moc"
