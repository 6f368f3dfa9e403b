// The Multi-Year Report from the database to the report file: the years between 31 December
// Balances, the member and composite returns (checked against returns computed here), the six
// layouts, the composite's ID lines and the run without a year.
#include "reports/multyrhd.h"

#include "db/state.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/clock.h"
#include "platform/daynum.h"
#include "report/reportfixture.h"
#include "report/state.h"
#include "support/dbfixture.h"
#include "support/requestfixture.h"
#include "support/testenv.h"

#include <QTest>
#include <cmath>

using ReportFixture::linesOf;
using ReportFixture::matchesGolden;
using ReportFixture::reportFileOf;

namespace {

int day(const char *iso)
{
    return DbFixture::day(QString::fromLatin1(iso));
}

void addRecord(const char *id, const char *date, const char *type, const char *amount,
               const char *equityTax = nullptr)
{
    TranDb.execute(
        QStringLiteral("INSERT INTO [Portf] ([PF ID], [Tran Date], [Tran Type], "
                       "[Equities], [Equities Tax]) VALUES (?, ?, ?, ?, ?)"),
        {QString::fromLatin1(id), dao::Value::fromDay(day(date)), QString::fromLatin1(type),
         Currency::fromDecimalString(QString::fromLatin1(amount)),
         equityTax ? dao::Value(Currency::fromDecimalString(QString::fromLatin1(equityTax)))
                   : dao::Value()});
}

struct MultRequest
{
    QStringList ids;
    const char *beg = "2019-12-31";
    const char *end = "2022-12-31";
    int width = 80;
    bool tax = false;
    bool fee = false;
    bool comp = true;
    bool compOnly = false;
    bool daily = false;
};

QStringList run(const MultRequest &m)
{
    RequestFixture::RorRequest r;
    r.ids = m.ids;
    r.beg = day(m.beg);
    r.end = day(m.end);
    r.width = m.width;
    r.tax = m.tax;
    r.fee = m.fee;
    r.comp = m.comp && m.ids.size() > 1;
    r.compOnly = m.compOnly;
    r.cmpd = m.daily ? 1 : 365.25;
    r.selPfKey = QStringLiteral("AllPF");
    RequestFixture::setRorRequest(r);
    EntryCtl.ChkMult = true;
    return linesOf(reportFileOf([] { MultYrHD::Main(); }));
}

// The year line of `year` below the line that starts with `block`.
QString yearLine(const QStringList &lines, const QString &block, int year)
{
    qsizetype i = 0;
    while (i < lines.size() && !lines[i].startsWith(block))
        ++i;
    for (++i; i < lines.size() && !lines[i].trimmed().isEmpty(); ++i)
        if (lines[i].startsWith(QString::number(year)))
            return lines[i];
    return QString();
}

// The cell from 1-based column `from` to `to`.
QString cell(const QString &line, int from, int to)
{
    return line.mid(from - 1, to - from + 1);
}

QString pct(double fraction)
{
    return QString::number(fraction * 100, 'f', 1).rightJustified(7);
}

// The period return of a year from its beginning and ending value and its flows (amount, days
// from the flow to the year's end), found by bisection on the money-weighted equation under
// annual compounding: beg (1 + r)^(n / 365.25) + sum of flow (1 + r)^(m / 365.25) = end; the
// period's growth (1 + r)^(n / 365.25) - 1.
double periodReturn(double beg, double end, const QList<std::pair<double, int>> &flows, int days)
{
    double lo = -0.99, hi = 10;
    auto f = [&](double r) {
        double v = beg * std::pow(1 + r, days / 365.25) - end;
        for (const auto &[amount, d] : flows)
            v += amount * std::pow(1 + r, d / 365.25);
        return v;
    };
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (f(mid) > 0 ? hi : lo) = mid;
    }
    return std::pow(1 + lo, days / 365.25) - 1;
}

} // namespace

Q_DECLARE_METATYPE(MultRequest)

class TestMultYrHD : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DbFixture> m_db;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void twoPortfoliosOneYear();
    void layouts_data();
    void layouts();
    void returns();
    void compositeIdLines();
    void noYear();
    void returnCell_data();
    void returnCell();
};

void TestMultYrHD::initTestCase()
{
    TestEnv::isolate();
    m_db = std::make_unique<DbFixture>(QStringLiteral("multyr.mdb"));
    dao::Transaction t(TranDb);
    for (const char *id : {"AAA", "BBB"}) {
        m_db->addPortfolio(QString::fromLatin1(id), QStringLiteral("Fund ") + id);
        addRecord(id, "2020-12-31", "B", "1000");
        addRecord(id, "2021-12-31", "B", "1100");
    }
    m_db->addPortfolio(QStringLiteral("M1"), QStringLiteral("Maple Balanced"));
    addRecord("M1", "2019-12-31", "B", "10000", "200");
    addRecord("M1", "2020-12-31", "B", "11000", "250");
    addRecord("M1", "2021-12-31", "B", "11500", "260");
    addRecord("M1", "2022-12-31", "B", "12650", "300");
    addRecord("M1", "2021-04-15", "D", "1000");
    // A fee and a tax each paid by a withdrawal of the same amount.
    addRecord("M1", "2021-06-30", "F", "50");
    addRecord("M1", "2021-06-30", "W", "50");
    addRecord("M1", "2021-09-30", "T", "40");
    addRecord("M1", "2021-09-30", "W", "40");
    // On the opening 31 December: the year before's.
    addRecord("M1", "2021-12-31", "W", "100");
    // On the closing 31 December: the year's.
    addRecord("M1", "2022-12-31", "D", "200");
    // No Balance on 31 December 2020: out of 2020 and 2021.
    m_db->addPortfolio(QStringLiteral("M2"), QStringLiteral("Maple Growth"));
    addRecord("M2", "2019-12-31", "B", "5000");
    addRecord("M2", "2021-12-31", "B", "5400");
    addRecord("M2", "2022-12-31", "B", "5940");
    addRecord("M2", "2020-06-30", "D", "100");
    t.commit();
}

void TestMultYrHD::init()
{
    RequestFixture::resetRunState();
    MultYrHD::resetMultState();
    Clock::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(14, 5, 9)));
}

void TestMultYrHD::cleanup()
{
    TestEnv::checkUiScripts();
}

void TestMultYrHD::cleanupTestCase()
{
    m_db.reset();
}

void TestMultYrHD::twoPortfoliosOneYear()
{
    MultRequest m;
    m.ids = {QStringLiteral("AAA"), QStringLiteral("BBB")};
    m.beg = "2020-12-31";
    m.end = "2021-12-31";
    const QStringList lines = run(m);
    QVERIFY(matchesGolden(QStringLiteral("mult_two_one_year.txt"), lines.join(u'\n').toUtf8()));
    QVERIFY(!NoData);
    const QString member = yearLine(lines, QStringLiteral("AAA"), 2021);
    QCOMPARE(cell(member, 1, 4), QStringLiteral("2021"));
    QCOMPARE(cell(member, 15, 21), QStringLiteral("   10.0"));
    QCOMPARE(cell(member, 59, 63), QStringLiteral(" 50.0"));
    QCOMPARE(cell(member, 65, 80), QStringLiteral("1,100.00").rightJustified(16));
    QVERIFY(cell(member, 40, 46).trimmed().isEmpty());
    QVERIFY(lines.contains(QStringLiteral("Composite - AAA,BBB").leftJustified(80)));
    const QString comp = yearLine(lines, QStringLiteral("Composite - "), 2021);
    QCOMPARE(cell(comp, 15, 21), QStringLiteral("   10.0"));
    QCOMPARE(cell(comp, 40, 46), QStringLiteral("      2"));
    QCOMPARE(cell(comp, 65, 80), QStringLiteral("        2,200.00"));
    QVERIFY(cell(comp, 59, 63).trimmed().isEmpty());
}

void TestMultYrHD::layouts_data()
{
    QTest::addColumn<MultRequest>("request");
    QTest::addColumn<QString>("golden");
    QTest::addColumn<int>("hdgLines");
    MultRequest m;
    m.ids = {QStringLiteral("M1"), QStringLiteral("M2")};
    QTest::newRow("80") << m << "mult_80.txt" << 6;
    m.fee = true;
    QTest::newRow("80 net of fees") << m << "mult_80_fee.txt" << 6;
    m.fee = false;
    m.tax = true;
    QTest::newRow("80 after tax") << m << "mult_80_tax.txt" << 6;
    m.fee = true;
    QTest::newRow("80 after tax, net of fees") << m << "mult_80_tax_fee.txt" << 7;
    m.width = 132;
    QTest::newRow("132 after tax, net of fees") << m << "mult_132_tax_fee.txt" << 7;
    m.fee = false;
    QTest::newRow("132 after tax") << m << "mult_132_tax.txt" << 6;
    m.daily = true;
    m.comp = false;
    QTest::newRow("132 after tax, daily, no composite") << m << "mult_132_tax_daily.txt" << 6;
}

void TestMultYrHD::layouts()
{
    QFETCH(MultRequest, request);
    QFETCH(QString, golden);
    QFETCH(int, hdgLines);
    const QStringList lines = run(request);
    QVERIFY(matchesGolden(golden, lines.join(u'\n').toUtf8()));
    QCOMPARE(HdgLines, hdgLines);
    QVERIFY(lines[hdgLines - 1].startsWith(RuleLine.left(10)));
    for (const QString &line : lines)
        QCOMPARE(line.size(), request.width);
    QVERIFY(!FeeOpt);
}

// Returns, assets and members of each year against values worked out here.
void TestMultYrHD::returns()
{
    MultRequest m;
    m.ids = {QStringLiteral("M1"), QStringLiteral("M2")};
    m.fee = true;
    const QStringList lines = run(m);
    // Gross return at 9-15, net at 28-34, number of portfolios at 40-46, assets at 65-80.
    const QString m1y2020 = yearLine(lines, QStringLiteral("M1 "), 2020);
    QCOMPARE(cell(m1y2020, 9, 15), pct(11000.0 / 10000 - 1));
    QCOMPARE(cell(m1y2020, 28, 34), pct(11000.0 / 10000 - 1));
    // 2021: a Deposit of 1,000 on 15 April; gross of fees the Withdrawals that paid the fee and
    // the tax are money out, and so is the Withdrawal on the closing 31 December.
    const int end = day("2021-12-31");
    const double gross = periodReturn(11000, 11500,
                                      {{1000, end - day("2021-04-15")},
                                       {-50, end - day("2021-06-30")},
                                       {-40, end - day("2021-09-30")},
                                       {-100, 0}},
                                      end - day("2020-12-31"));
    const QString m1y2021 = yearLine(lines, QStringLiteral("M1 "), 2021);
    QCOMPARE(cell(m1y2021, 9, 15), pct(gross));
    // Net of fees the Fee record offsets its Withdrawal: the net return is the lower.
    QVERIFY(cell(m1y2021, 28, 34).toDouble() < cell(m1y2021, 9, 15).toDouble());
    // 2022: the Deposit on the closing day is the year's, the Withdrawal on the opening day not.
    const QString m1y2022 = yearLine(lines, QStringLiteral("M1 "), 2022);
    QCOMPARE(cell(m1y2022, 9, 15), pct((12650.0 - 200) / 11500 - 1));
    QCOMPARE(yearLine(lines, QStringLiteral("M2 "), 2020), QString());
    QCOMPARE(yearLine(lines, QStringLiteral("M2 "), 2021), QString());
    QCOMPARE(cell(yearLine(lines, QStringLiteral("M2 "), 2022), 9, 15), pct(0.1));
    // The composite: 2020 and 2021 of M1 alone, 2022 of both as one portfolio.
    const QString c2020 = yearLine(lines, QStringLiteral("Composite - "), 2020);
    QCOMPARE(cell(c2020, 9, 15), pct(0.1));
    QCOMPARE(cell(c2020, 40, 46), QStringLiteral("      1"));
    const QString c2022 = yearLine(lines, QStringLiteral("Composite - "), 2022);
    QCOMPARE(cell(c2022, 9, 15), pct((12650.0 + 5940 - 200) / (11500 + 5400) - 1));
    QCOMPARE(cell(c2022, 40, 46), QStringLiteral("      2"));
    QCOMPARE(cell(c2022, 65, 80), QStringLiteral("18,590.00").rightJustified(16));
}

// A composite of many portfolios names them on lines of 77 to 80 characters, without a trailing
// comma, the first beginning "Composite - ", above its year lines.
void TestMultYrHD::compositeIdLines()
{
    MultRequest m;
    {
        dao::Transaction t(TranDb);
        for (int k = 0; k < 60; ++k) {
            m.ids << QStringLiteral("Z%1").arg(k, 2, 10, QLatin1Char('0'));
            const QByteArray id = m.ids.last().toLatin1();
            addRecord(id.constData(), "2020-12-31", "B", "1000");
            addRecord(id.constData(), "2021-12-31", "B", "1100");
        }
        t.commit();
    }
    m.beg = "2020-12-31";
    m.end = "2021-12-31";
    m.compOnly = true;
    const QStringList lines = run(m);
    QStringList idLines;
    for (qsizetype i = HdgLines; i < lines.size() && !lines[i].startsWith(u"2021"); ++i)
        if (!lines[i].trimmed().isEmpty())
            idLines << lines[i].trimmed();
    QVERIFY(idLines.size() >= 3);
    QVERIFY(idLines.first().startsWith(QStringLiteral("Composite - Z00,")));
    for (qsizetype i = 0; i + 1 < idLines.size(); ++i) {
        QVERIFY(idLines[i].size() >= 77 && idLines[i].size() <= 80);
        QVERIFY(!idLines[i].endsWith(u','));
    }
    QCOMPARE(idLines.join(u',').mid(12), m.ids.join(u','));
    QVERIFY(!yearLine(lines, QStringLiteral("Composite - "), 2021).isEmpty());
}

// Both dates in one year: no year, no year line, nothing to report: no portfolio's name and no
// composite block either, and no line a report window would show; the run's message names each
// portfolio with its reason.
void TestMultYrHD::noYear()
{
    MultRequest m;
    m.ids = {QStringLiteral("AAA"), QStringLiteral("BBB")};
    m.beg = "2021-01-31";
    m.end = "2021-12-31";
    const QStringList lines = run(m);
    QVERIFY(NoData);
    QCOMPARE(ReportLines, 0);
    QVERIFY(!lines.join(u'\n').contains(QStringLiteral("AAA Fund AAA")));
    QVERIFY(!lines.join(u'\n').contains(QStringLiteral("Composite - ")));
    QCOMPARE(LeftOutPfs.size(), size_t(2));
}

void TestMultYrHD::returnCell_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero is blank") << 0.0 << "       ";
    QTest::newRow("no result") << std::nan("") << "    N/A";
    QTest::newRow("ten percent") << 0.1 << "   10.0";
    QTest::newRow("loss") << -0.0525 << "   -5.3";
    QTest::newRow("capped") << 999999.0 << ">99,999";
}

void TestMultYrHD::returnCell()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(MultYrHD::returnCell(value, 7), text);
}

QTEST_GUILESS_MAIN(TestMultYrHD)
#include "tst_multyrhd.moc"
