// The Portfolio Gain/Loss Report from the database to the report file: periods, the cells and
// their columns, after-tax and net-of-fees values, the grand total and Detail lines.
#include "reports/vngainloss.h"

#include "app/state.h"
#include "db/state.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/clock.h"
#include "report/reportfixture.h"
#include "report/state.h"
#include "support/dbfixture.h"
#include "support/requestfixture.h"
#include "support/testenv.h"

#include <QTest>

using ReportFixture::linesOf;
using ReportFixture::matchesGolden;
using ReportFixture::reportFileOf;

namespace {

struct GLRequest
{
    QStringList ids;
    QString beg = QStringLiteral("2024-01-31");
    QString end = QStringLiteral("2024-03-31");
    int perFreq = 0; // 4: every Balance record
    bool detail = false;
    bool tax = false;
    bool fee = false;
};

QStringList run(const GLRequest &g)
{
    static const char *const names[] = {"", "Monthly", "Quarterly", "Annual",
                                        "All Balance Records"};
    static const char *const letters[] = {"S", "M", "Q", "Y", "A"};
    RequestFixture::RorRequest r;
    r.ids = g.ids;
    r.beg = DbFixture::day(g.beg);
    r.end = DbFixture::day(g.end);
    r.detail = g.detail ? QStringLiteral("D") : QStringLiteral("S");
    r.tax = g.tax;
    r.fee = g.fee;
    r.width = g.tax || g.fee ? 132 : 80;
    r.selPfKey = QStringLiteral("AllPF");
    RequestFixture::setRorRequest(r);
    FuncMode = Mode::PfGainLoss;
    PerFreq = g.perFreq;
    PerName = QString::fromLatin1(names[g.perFreq]);
    PerLtr = QString::fromLatin1(letters[g.perFreq]);
    return linesOf(reportFileOf([] { VNGainLoss::Main(); }));
}

QString lineStarting(const QStringList &lines, const QString &start, int from = 0)
{
    for (qsizetype i = from; i < lines.size(); ++i)
        if (lines[i].startsWith(start))
            return lines[i];
    return QString();
}

// The amount that ends at 1-based column `end`, read back (0 when the cell is blank).
double amountEndingAt(const QString &line, int end, int width)
{
    QString text = line.mid(end - width, width).trimmed();
    text.remove(u',');
    return text.toDouble();
}

} // namespace

Q_DECLARE_METATYPE(GLRequest)

class TestVNGainLoss : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DbFixture> m_db;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void singlePeriod();
    void afterTax();
    void lossWiderThanItsColumn();
    void reports_data();
    void reports();
    void grandTotal_data();
    void grandTotal();
};

void TestVNGainLoss::initTestCase()
{
    TestEnv::isolate();
    m_db = std::make_unique<DbFixture>(QStringLiteral("gainloss.mdb"));
    dao::Transaction t(TranDb);
    const auto add = [&](const char *id, const char *date, const char *type, const char *amount) {
        m_db->addTran(QString::fromLatin1(id), QString::fromLatin1(date), QString::fromLatin1(type),
                      QString::fromLatin1(amount));
    };
    m_db->addPortfolio(QStringLiteral("G1"), QStringLiteral("Granite Income"));
    add("G1", "2024-01-31", "B", "10000");
    add("G1", "2024-02-10", "D", "1000");
    add("G1", "2024-02-20", "W", "400");
    add("G1", "2024-02-29", "B", "10600");
    add("G1", "2024-03-31", "B", "11100");
    // A tax paid by a withdrawal, and no Balance at the end of February.
    m_db->addPortfolio(QStringLiteral("G2"), QStringLiteral("Granite Growth"));
    add("G2", "2024-01-31", "B", "5000");
    add("G2", "2024-02-15", "T", "30");
    add("G2", "2024-02-15", "W", "30");
    add("G2", "2024-03-15", "F", "12.5");
    add("G2", "2024-03-15", "W", "12.5");
    add("G2", "2024-03-31", "B", "5200");
    // Starts after the Beginning Date.
    m_db->addPortfolio(QStringLiteral("G3"), QStringLiteral("Granite Late"));
    add("G3", "2024-02-29", "B", "4000");
    add("G3", "2024-03-31", "B", "4100");
    // Only a Deposit in its period.
    m_db->addPortfolio(QStringLiteral("G4"), QStringLiteral("Granite Savings"));
    add("G4", "2024-01-31", "B", "2000");
    add("G4", "2024-02-10", "D", "100");
    add("G4", "2024-03-31", "B", "2150");
    // A loss of nearly 900 x 10^12.
    m_db->addPortfolio(QStringLiteral("G5"), QStringLiteral("Granite Collapse"));
    add("G5", "2024-01-31", "B", "900000000000000");
    add("G5", "2024-03-31", "B", "100");
    // No record between the dates.
    m_db->addPortfolio(QStringLiteral("G6"), QStringLiteral("Granite Closed"));
    add("G6", "2023-06-30", "B", "700");
    add("G6", "2023-12-31", "B", "710");
    t.commit();
}

void TestVNGainLoss::init()
{
    RequestFixture::resetRunState();
    VNGainLoss::resetGainLossState();
    Clock::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(14, 5, 9)));
}

void TestVNGainLoss::cleanup()
{
    TestEnv::checkUiScripts();
}

void TestVNGainLoss::cleanupTestCase()
{
    m_db.reset();
}

// 10,000.00 to 11,100.00 with a Deposit of 1,000.00 and a Withdrawal of 400.00: deposits less
// withdrawals 600.00, change 1,100.00, gain 500.00, each ending under its heading word.
void TestVNGainLoss::singlePeriod()
{
    GLRequest g;
    g.ids = {QStringLiteral("G1")};
    const QStringList lines = run(g);
    QVERIFY(matchesGolden(QStringLiteral("gl_single.txt"), lines.join(u'\n').toUtf8()));
    QVERIFY(!NoData);
    QCOMPARE(HdgLines, 7);
    const QString begin = lineStarting(lines, QStringLiteral("01/31/24"));
    QCOMPARE(amountEndingAt(begin, 25, 16), 10000.0);
    const QString total = lineStarting(lines, QStringLiteral("03/31/24"));
    QCOMPARE(amountEndingAt(total, 25, 16), 11100.0);
    QCOMPARE(amountEndingAt(total, 43, 17), 1100.0);
    QCOMPARE(amountEndingAt(total, 61, 17), 600.0);
    QCOMPARE(amountEndingAt(total, 80, 17), 500.0);
    const QString captions = lines[HdgLines - 2];
    QCOMPARE(captions.mid(37, 6), QStringLiteral("Change"));
    QCOMPARE(captions.mid(71, 9), QStringLiteral("Gain/Loss"));
    QVERIFY(lineStarting(lines, QStringLiteral("Grand Total")).isEmpty());
}

// After tax, a Tax of 30.00 paid by a Withdrawal of 30.00: the gain is 30.00 lower than before
// tax and the taxes cell shows 30.00; net of fees the fee comes off as well.
void TestVNGainLoss::afterTax()
{
    GLRequest g;
    g.ids = {QStringLiteral("G2")};
    const QString before = lineStarting(run(g), QStringLiteral("03/31/24"));
    QCOMPARE(amountEndingAt(before, 80, 17), 200.0 + 30 + 12.5);
    g.tax = true;
    const QStringList lines = run(g);
    const QString after = lineStarting(lines, QStringLiteral("03/31/24"));
    QCOMPARE(after.size(), 132);
    QCOMPARE(amountEndingAt(after, 94, 17), 30.0);
    QCOMPARE(amountEndingAt(after, 132, 18), 200.0 + 12.5);
    QCOMPARE(amountEndingAt(after, 76, 18), -42.5);
    QVERIFY(lines[2].startsWith(QStringLiteral("After Tax ")));
    g.fee = true;
    const QStringList both = run(g);
    QCOMPARE(amountEndingAt(lineStarting(both, QStringLiteral("03/31/24")), 112, 17), 12.5);
    QCOMPARE(amountEndingAt(lineStarting(both, QStringLiteral("03/31/24")), 132, 18), 200.0);
    QVERIFY(both[2].startsWith(QStringLiteral("After Tax and Net of Fees ")));
}

// A change and a loss of nearly 900 x 10^12 are printed whole, grouped, apart from each other
// and from the balance before them: the line reads as its words (the loss read "-9.00E+14").
void TestVNGainLoss::lossWiderThanItsColumn()
{
    GLRequest g;
    g.ids = {QStringLiteral("G5")};
    const QStringList lines = run(g);
    const QString loss = QStringLiteral("-899,999,999,999,900.00");
    QCOMPARE(lineStarting(lines, QStringLiteral("01/31/24")).split(u' ', Qt::SkipEmptyParts),
             (QStringList{"01/31/24", "900,000,000,000,000.00"}));
    const QStringList end =
        lineStarting(lines, QStringLiteral("03/31/24")).split(u' ', Qt::SkipEmptyParts);
    QCOMPARE(end.value(0), QStringLiteral("03/31/24"));
    QCOMPARE(end.value(1), QStringLiteral("100.00"));
    QCOMPARE(end.value(2), loss); // the change
    QCOMPARE(end.last(), loss);   // the gain/loss
}

void TestVNGainLoss::reports_data()
{
    QTest::addColumn<GLRequest>("request");
    QTest::addColumn<QString>("golden");
    GLRequest g;
    g.ids = {QStringLiteral("G1"), QStringLiteral("G2")};
    g.perFreq = 1;
    QTest::newRow("monthly, a missing month end") << g << "gl_monthly.txt";
    g.perFreq = 4;
    g.ids = {QStringLiteral("G1")};
    QTest::newRow("all Balance records") << g << "gl_all_balances.txt";
    g.perFreq = 0;
    g.detail = true;
    g.ids = {QStringLiteral("G1"), QStringLiteral("G4")};
    QTest::newRow("detail") << g << "gl_detail.txt";
    g.tax = g.fee = true;
    g.ids = {QStringLiteral("G2")};
    g.perFreq = 4;
    QTest::newRow("detail, Balance records, after tax and net of fees") << g << "gl_detail_132.txt";
}

void TestVNGainLoss::reports()
{
    QFETCH(GLRequest, request);
    QFETCH(QString, golden);
    const QStringList lines = run(request);
    QVERIFY(matchesGolden(golden, lines.join(u'\n').toUtf8()));
    if (request.perFreq == 1 && !request.tax) {
        // G1: February and March; G2 (no Balance at the end of February): nothing.
        QVERIFY(!lineStarting(lines, QStringLiteral("02/29/24")).isEmpty());
        QVERIFY(lineStarting(lines, QStringLiteral("G2 ")).isEmpty());
    }
    if (request.perFreq == 4 && !request.tax) {
        // Two periods: 31 January to 29 February and on to 31 March.
        const auto starting = [&](const char *date) {
            return std::count_if(lines.begin(), lines.end(), [&](const QString &l) {
                return l.startsWith(QString::fromLatin1(date));
            });
        };
        QCOMPARE(starting("01/31/24"), 1);
        QCOMPARE(starting("02/29/24"), 2);
        QCOMPARE(starting("03/31/24"), 1);
    }
    if (request.detail && !request.tax) {
        // G4's period has only a Deposit: one rule segment, over the deposit/withdrawal cell.
        const qsizetype at = lines.indexOf(lineStarting(lines, QStringLiteral("G4 ")));
        QVERIFY(at > 0);
        qsizetype rule = at;
        while (rule < lines.size() && !lines[rule].contains(QChar(0x2014)))
            ++rule;
        QVERIFY(rule < lines.size());
        QCOMPARE(lines[rule].trimmed(), QString(10, QChar(0x2014)));
        QCOMPARE(lines[rule].indexOf(QChar(0x2014)), 51);
    }
}

void TestVNGainLoss::grandTotal_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("printed");
    QTest::newRow("two on both dates") << QStringList{"G1", "G2"} << true;
    QTest::newRow("one starts late") << QStringList{"G1", "G3"} << false;
    QTest::newRow("one portfolio") << QStringList{"G1"} << false;
    // A portfolio without a record between the dates has no Balance on either: the total printed
    // with the ending date 12/30/99 when it was the last one selected.
    QTest::newRow("the last one without records") << QStringList{"G1", "G2", "G6"} << false;
    QTest::newRow("the first one without records") << QStringList{"G6", "G1", "G2"} << false;
}

void TestVNGainLoss::grandTotal()
{
    QFETCH(QStringList, ids);
    QFETCH(bool, printed);
    GLRequest g;
    g.ids = ids;
    const QStringList lines = run(g);
    const qsizetype at = lines.indexOf(lineStarting(lines, QStringLiteral("Grand Total")));
    QCOMPARE(at >= 0, printed);
    // No date cell shows day 0.
    for (const QString &line : lines)
        QVERIFY2(!line.contains(QStringLiteral("12/30/99")) &&
                     !line.contains(QStringLiteral("1899")),
                 qPrintable(line));
    if (!printed)
        return;
    QVERIFY(matchesGolden(QStringLiteral("gl_grand_total.txt"), lines.join(u'\n').toUtf8()));
    const QString total = lineStarting(lines, QStringLiteral("03/31/24"), int(at));
    QCOMPARE(amountEndingAt(lines[at + 1], 25, 16), 15000.0);
    QCOMPARE(amountEndingAt(total, 25, 16), 16300.0);
    QCOMPARE(amountEndingAt(total, 61, 17), 600.0 - 42.5);
    QCOMPARE(amountEndingAt(total, 80, 17), 500.0 + 242.5);
}

QTEST_GUILESS_MAIN(TestVNGainLoss)
#include "tst_vngainloss.moc"
