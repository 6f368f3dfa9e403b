// The cumulative report of a composite, from the database to the report file: its members,
// passes and line order, the member flow totals, the composite's capital-weighted return, the
// missing-Balance question and the return series handed to the graph.
#include "reports/vncumnonlink.h"

#include "reports/cumfixture.h"

#include "app/state.h"
#include "db/state.h"
#include "engine/composite.h"
#include "engine/flows.h"
#include "engine/rorrun.h"
#include "engine/rorrun_model.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/daynum.h"
#include "platform/messages.h"
#include "report/output.h"
#include "report/reportfixture.h"
#include "report/state.h"
#include "support/dbfixture.h"
#include "support/requestfixture.h"
#include "support/testenv.h"

#include <QTest>
#include <cmath>

using RorModel::day;
using RorModel::Rec;

namespace {

QList<Rec> makeBook()
{
    QList<Rec> b;
    auto add = [&](const char *id, int date, char type, double amount, double tax = 0) {
        b.append({QString::fromLatin1(id), date, QChar(type), amount, tax});
    };
    const int dec = day(2020, 12, 31), jan = day(2021, 1, 31), feb = day(2021, 2, 28),
              mar = day(2021, 3, 31);
    // One year, no flows: 10 % and 20 %.
    add("AAA", dec, 'B', 300);
    add("AAA", day(2021, 12, 31), 'B', 330);
    add("BBB", dec, 'B', 100);
    add("BBB", day(2021, 12, 31), 'B', 120);
    // Three members over three months, with deposits, withdrawals, fees and taxes.
    const int ends[4] = {dec, jan, feb, mar};
    const double ca[4] = {1000, 1030, 1500, 1490}, caTax[4] = {10, 12, 15, 14};
    const double cb[4] = {2000, 1980, 2050, 2100}, cbTax[4] = {20, 18, 25, 30};
    const double cc[4] = {500, 520, 515, 560};
    for (int k = 0; k < 4; ++k) {
        add("CA", ends[k], 'B', ca[k], caTax[k]);
        add("CB", ends[k], 'B', cb[k], cbTax[k]);
        add("CC", ends[k], 'B', cc[k]);
    }
    add("CA", day(2021, 2, 16), 'D', 400);
    add("CA", day(2021, 3, 10), 'W', 50);
    add("CA", day(2021, 1, 20), 'T', 8);
    add("CB", day(2021, 1, 15), 'W', 100);
    add("CB", day(2021, 2, 15), 'F', 12.5);
    add("CC", day(2021, 3, 10), 'D', 25);
    add("CC", mar, 'F', 5); // a fee on the span's end
    // Its last non-zero Balance lies inside the second month.
    add("END", dec, 'B', 700);
    add("END", jan, 'B', 720);
    add("END", day(2021, 2, 10), 'B', 730);
    // Emptied by a closing withdrawal in the middle of February.
    add("EMP", dec, 'B', 800);
    add("EMP", jan, 'B', 790);
    add("EMP", day(2021, 2, 15), 'B', 0);
    add("EMP", day(2021, 2, 15), 'W', 795);
    // No Balance at all.
    add("NOB", day(2021, 1, 15), 'D', 100);
    // Every Balance before the Beginning Date.
    add("OLD", day(2020, 10, 31), 'B', 400);
    add("OLD", day(2020, 11, 30), 'B', 410);
    // A negative beginning Balance: no return for it.
    const double neg[4] = {-100, 50, 60, 70};
    for (int k = 0; k < 4; ++k)
        add("NEG", ends[k], 'B', neg[k]);
    // Flow totals: a withdrawal halfway through 30 days, a deposit on the span's end.
    add("FLW", day(2021, 4, 1), 'B', 1000);
    add("FLW", day(2021, 4, 16), 'W', 200);
    add("FLW", day(2021, 5, 1), 'D', 50);
    add("FLW", day(2021, 5, 1), 'B', 900);
    // Records that end before the span's end.
    add("SHT", day(2021, 4, 1), 'B', 500);
    add("SHT", day(2021, 4, 10), 'D', 60);
    return b;
}

using Request = RequestFixture::RorRequest;
using CumFixture::CumRequest;
using CumFixture::run;

Request monthly(const QStringList &ids)
{
    Request r;
    r.ids = ids;
    r.perFreq = 1;
    r.beg = day(2020, 12, 31);
    r.end = day(2021, 3, 31);
    r.comp = true;
    return r;
}

// Cents of an amount, and a weighted flow as the member computation rounds it: to four decimals,
// halves to even, from a single-precision day weight.
double cents(double v)
{
    return std::round(v * 100) / 100;
}

double weighted(double amount, int end, int date, int beg)
{
    const float w = float(end - date) / float(end - beg);
    return std::nearbyint(double(std::llround(amount * 10000)) * double(w)) / 10000;
}

// The lines that read `text` (report lines are blank-filled to the report's width).
int headings(const QStringList &lines, const QString &text)
{
    int n = 0;
    for (const QString &line : lines)
        n += line.trimmed() == text ? 1 : 0;
    return n;
}

} // namespace

Q_DECLARE_METATYPE(CumRequest)

class TestVNCumComposite : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DbFixture> m_db;
    QList<Rec> m_book = makeBook();

    // The composite's returns over beg..end, worked out from the records: each member's own
    // money-weighted return weighted by its capital (beginning value plus its day-weighted
    // deposits and withdrawals); a member without a return on a basis weighs nothing there.
    RorModel::Returns compositeReturns(const QStringList &members, int beg, int end,
                                       const RorModel::Options &o) const;
    void checkReturns(const QStringList &lines, const CumRequest &c);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void twoMembersOneYear();
    void reports_data();
    void reports();
    void shareOnCumulativeRowsOnly();
    void oneUsableMember();
    void memberClosingInsideSpan_data();
    void memberClosingInsideSpan();
    void memberEndingInsidePeriodTwo();
    void failingMember();
    void compositeCapital_data();
    void compositeCapital();
    void flowTotals_data();
    void flowTotals();
    void seriesWithPortfolioLeftOut();
};

void TestVNCumComposite::initTestCase()
{
    TestEnv::isolate();
    m_db = CumFixture::makeDatabase(QStringLiteral("cumcmp.mdb"), m_book);
}

void TestVNCumComposite::init()
{
    CumFixture::resetState();
}

void TestVNCumComposite::cleanup()
{
    TestEnv::checkUiScripts();
}

RorModel::Returns TestVNCumComposite::compositeReturns(const QStringList &members, int beg, int end,
                                                       const RorModel::Options &o) const
{
    RorModel::Returns out;
    for (int t = 0; t <= (o.tax ? 1 : 0); ++t) {
        double capitalSum = 0, gain = 0;
        for (const QString &id : members) {
            const RorModel::Returns own = RorModel::periodReturns(m_book, id, beg, end, o);
            if (std::isnan(own.per[t]))
                continue;
            double capital = 0;
            for (const Rec &r : m_book) {
                if (r.id != id)
                    continue;
                if (r.type == u'B' && r.date == beg)
                    capital += cents(r.amount);
                if ((r.type == u'D' || r.type == u'W') && r.date > beg && r.date <= end)
                    capital += weighted(r.type == u'W' ? -r.amount : r.amount, end, r.date, beg);
            }
            capitalSum += capital;
            gain += capital * own.per[t];
        }
        if (capitalSum <= 0)
            continue;
        const double r = gain / capitalSum;
        out.per[t] = r;
        out.ann[t] = (std::pow(1 + r, o.cmpdDays / (end - beg)) - 1) * (365.25 / o.cmpdDays);
    }
    return out;
}

void TestVNCumComposite::checkReturns(const QStringList &lines, const CumRequest &c)
{
    int checked = 0;
    const RorModel::Options o{c.r.tax, c.r.fee, c.r.cmpd};
    const QString problem = RorModel::checkReturnCells(
        lines, m_book, c.r.ids, o, &checked, [&](const QStringList &members, int beg, int end) {
            return compositeReturns(members, beg, end, o);
        });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(checked > 0);
}

void TestVNCumComposite::twoMembersOneYear()
{
    CumRequest c;
    c.r = monthly({"AAA", "BBB"});
    c.r.perFreq = 3;
    c.r.end = day(2021, 12, 31);
    const QStringList lines = run(c);
    QVERIFY(!OpCancelled);
    QVERIFY(!NoData);
    QVERIFY(ReportFixture::matchesGolden(QStringLiteral("cumcmp_yearly_two.txt"),
                                         (lines.join(u'\n') + u'\n').toUtf8()));
    QStringList rows;
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("12/31/20")))
            rows.append(line);
    }
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].mid(63, 8), QStringLiteral("   10.00"));
    QCOMPARE(rows[1].mid(63, 8), QStringLiteral("   20.00"));
    // Capitals 300 and 100: (300 x 10 % + 100 x 20 %) / 400, over 365 days.
    QCOMPARE(rows[2].mid(63, 8), QStringLiteral("   12.50"));
    QCOMPARE(rows[2].mid(72, 8), QStringLiteral("   12.51"));
    QCOMPARE(headings(lines, QStringLiteral("AAA BBB - Composite  Aggregate")), 1);
    // The request's dates are back, the composite's series handed over.
    QCOMPARE(RptBegDte, c.r.beg);
    QCOMPARE(RptEndDte, c.r.end);
    QVERIFY(GrfHaveData);
    QCOMPARE(SelPfIDs, (std::vector<QString>{"cmp", "AAA", "BBB", "cmp"}));
}

void TestVNCumComposite::reports_data()
{
    QTest::addColumn<CumRequest>("request");
    QTest::addColumn<QString>("golden");

    auto req = [&](bool fromBeginning, QString detail, int width, bool tax, bool fee) {
        CumRequest c;
        c.fromBeginning = fromBeginning;
        c.r = monthly({"CA", "CB", "CC"});
        c.r.detail = detail;
        c.r.width = width;
        c.r.tax = tax;
        c.r.fee = fee;
        c.r.dispersion = true;
        return c;
    };
    for (bool fromBeginning : {true, false}) {
        const QString dir = fromBeginning ? QStringLiteral("beg") : QStringLiteral("end");
        auto row = [&](const char *name, const CumRequest &c) {
            const QString golden = QStringLiteral("cumcmp_%1_%2.txt").arg(dir, QLatin1String(name));
            QTest::newRow(qPrintable(golden)) << c << golden;
        };
        row("s80", req(fromBeginning, "S", 80, false, false));
        row("s80_tax", req(fromBeginning, "S", 80, true, false));
        row("s132_tax_fee", req(fromBeginning, "S", 132, true, true));
        row("d80_fee", req(fromBeginning, "D", 80, false, true));
        row("d80_tax", req(fromBeginning, "D", 80, true, false));
        CumRequest compositeOnly = req(fromBeginning, "S", 80, false, false);
        compositeOnly.r.compOnly = true;
        row("componly", compositeOnly);
    }
}

void TestVNCumComposite::reports()
{
    QFETCH(CumRequest, request);
    QFETCH(QString, golden);
    const QStringList lines = run(request);
    QVERIFY(!OpCancelled);
    QVERIFY(!NoData);
    QVERIFY(ReportFixture::matchesGolden(golden, (lines.join(u'\n') + u'\n').toUtf8()));
    checkReturns(lines, request);
    // Three sub-periods and two cumulative spans, each with its composite.
    QCOMPARE(headings(lines, QStringLiteral("CA CB CC - Composite  Aggregate")), 5);
    QVERIFY(Messages::Test::shown().isEmpty());
}

void TestVNCumComposite::shareOnCumulativeRowsOnly()
{
    for (bool fromBeginning : {true, false}) {
        CumRequest c;
        c.fromBeginning = fromBeginning;
        c.r = monthly({"CA", "CB", "CC"});
        const QStringList lines = run(c);
        const QString jan = QStringLiteral("01/31/21");
        int shares = 0;
        bool compositeRow = false;
        for (const QString &line : lines) {
            // The composite's own row follows its heading.
            const bool afterHeading = compositeRow;
            compositeRow = line.contains(u"- Composite");
            if (afterHeading || line.mid(RptColE - 1, 8).trimmed().isEmpty() ||
                !QDate::fromString(line.left(8), QStringLiteral("MM/dd/yy")).isValid())
                continue;
            const QString share = line.mid(DazColF - 1, 7).trimmed();
            // A cumulative row from the beginning: it starts on the Beginning Date and ends
            // after the first month.
            const bool cumulative =
                fromBeginning && line.startsWith(u"12/31/20") && line.mid(RptColC - 1, 8) != jan;
            QVERIFY2(share.isEmpty() != cumulative, qPrintable(line));
            shares += share.isEmpty() ? 0 : 1;
        }
        QCOMPARE(shares, fromBeginning ? 6 : 0);
    }
}

void TestVNCumComposite::oneUsableMember()
{
    // NOB has no Balance: CA is the only member left and is reported on its own.
    CumRequest c;
    c.r = monthly({"CA", "NOB"});
    const QStringList lines = run(c);
    QVERIFY(!CompFlg);
    QVERIFY(!NoData);
    QVERIFY(!lines.join(u'\n').contains(u"Composite"));
    checkReturns(lines, c);
    QCOMPARE(SelPfIDs, (std::vector<QString>{"cmp", "CA", "cmp"}));
}

void TestVNCumComposite::memberClosingInsideSpan_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("answered No") << false;
    QTest::newRow("answered Yes") << true;
}

void TestVNCumComposite::memberClosingInsideSpan()
{
    QFETCH(bool, cancel);
    // To the Ending Date, EMP closes on 15 February: the first span to the Ending Date asks once.
    Messages::Test::answer(cancel ? Messages::Yes : Messages::No,
                           QStringLiteral("All portfolios do not have Balance records on both "
                                          "Beginning & Ending Dates. Cancel report?"));
    CumRequest c;
    c.fromBeginning = false;
    c.r = monthly({"CA", "CB", "EMP"});
    const QStringList lines = run(c);
    QCOMPARE(Messages::Test::shown().size(), 1);
    QCOMPARE(Messages::Test::shown()[0].buttons, Messages::YesNo);
    QCOMPARE(Messages::Test::shown()[0].icon, Messages::Information);
    QCOMPARE(OpCancelled, cancel);
    const QString heading = QStringLiteral("CA CB EMP - Composite  Aggregate");
    if (cancel) {
        // Only the first month has a composite; nothing is computed after the question.
        QCOMPARE(headings(lines, heading), 1);
        QCOMPARE(lines.filter(QStringLiteral("02/28/21")).size(), 0);
        return;
    }
    // The first month has all three; the passes with EMP closing inside have none; March has
    // CA and CB only.
    QCOMPARE(headings(lines, heading), 1);
    QCOMPARE(headings(lines, QStringLiteral("CA CB - Composite  Aggregate")), 1);
    // EMP's second month ends on its closing Balance.
    QVERIFY(lines.join(u'\n').contains(u"02/15/21"));
    c.r.ids = QStringList{"CA", "CB"};
    checkReturns(lines, c);
}

void TestVNCumComposite::memberEndingInsidePeriodTwo()
{
    // END's last non-zero Balance is on 10 February: it leaves the composite from the second
    // month on, in the sub-period and the cumulative pass alike.
    CumRequest c;
    c.r = monthly({"CA", "END", "CB"});
    const QStringList lines = run(c);
    QCOMPARE(headings(lines, QStringLiteral("CA END CB - Composite  Aggregate")), 1);
    QCOMPARE(headings(lines, QStringLiteral("CA CB - Composite  Aggregate")), 4);
    checkReturns(lines, c);
    QVERIFY(GrfHaveData);
    QVERIFY(Messages::Test::shown().isEmpty());
}

void TestVNCumComposite::failingMember()
{
    // NEG begins below zero: its cells read "N/A", it adds no capital, and the dispersion is not
    // available while it is named.
    CumRequest c;
    c.r = monthly({"CA", "NEG"});
    c.r.dispersion = true;
    const QStringList lines = run(c);
    QVERIFY(ReportFixture::matchesGolden(QStringLiteral("cumcmp_failing_member.txt"),
                                         (lines.join(u'\n') + u'\n').toUtf8()));
    checkReturns(lines, c);
}

void TestVNCumComposite::compositeCapital_data()
{
    QTest::addColumn<double>("capital");
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("afterCapital");
    QTest::addColumn<double>("afterGain");
    QTest::addColumn<QString>("cells");

    // A year of 365 days, annual compounding.
    QTest::newRow("capital 400, 12.5 %")
        << 400.0 << 50.0 << 400.0 << 40.0 << "   12.50   12.51   10.00   10.01";
    QTest::newRow("no capital") << 0.0 << 0.0 << 400.0 << 40.0
                                << "     N/A     N/A   10.00   10.01";
    // A gain over negative capital would print as a loss the other way round.
    QTest::newRow("negative capital")
        << -50.0 << 5.0 << -50.0 << -5.0 << "     N/A     N/A     N/A     N/A";
    QTest::newRow("growth below zero")
        << 100.0 << -150.0 << 100.0 << 10.0 << "     N/A     N/A   10.00   10.01";
    QTest::newRow("total loss") << 100.0 << -100.0 << 100.0 << -100.0
                                << " -100.00 -100.00 -100.00 -100.00";
}

void TestVNCumComposite::compositeCapital()
{
    QFETCH(double, capital);
    QFETCH(double, gain);
    QFETCH(double, afterCapital);
    QFETCH(double, afterGain);
    CumRequest c;
    c.r = monthly({"AAA", "BBB"});
    c.r.tax = true;
    c.r.width = 132;
    RequestFixture::setRorRequest(c.r);
    const QByteArray text = ReportFixture::reportFileOf([&] {
        VNROI::startRun();
        VNCumNonLink::DimArrays();
        WgtBegDte = day(2020, 12, 31);
        WgtEndDte = day(2021, 12, 31);
        PerBegDte = WgtBegDte;
        PerEndDte = WgtEndDte;
        PerDays = WgtEndDte - WgtBegDte;
        VNCumNonLink::DlyCmpCap = {Currency::fromDouble(capital),
                                   Currency::fromDouble(afterCapital), Currency()};
        VNCumNonLink::DlyCmpGain = {gain, afterGain, 0};
        // An earlier pass's figures must not show through.
        AnnDaz[0][0] = AnnDaz[1][0] = 0.33;
        VNCumNonLink::TWComposite();
    });
    const QStringList lines = ReportFixture::linesOf(text);
    const QStringList rows = lines.filter(QStringLiteral("12/31/21"));
    QVERIFY(!rows.isEmpty());
    const QString row = rows.last();
    QTEST(row.mid(RptColE - 1, 8) + row.mid(RptColF - 1, 8) + row.mid(RptColG - 1, 8) +
              row.mid(RptColH - 1, 8),
          "cells");
}

void TestVNCumComposite::flowTotals_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QList<int>>("perDts");
    QTest::addColumn<QStringList>("subPeriod");
    QTest::addColumn<QStringList>("cumulative");

    const int apr = day(2021, 4, 1), may = day(2021, 5, 1);
    // 30 days: the withdrawal of 200 halfway through weighs -100; the deposit on the end is not
    // weighted; SHT's records end before the span's end, so it gets no total.
    QTest::newRow("one span") << QStringList{"FLW", "SHT"} << QList<int>{may, apr, may}
                              << QStringList{"900.0000", "900.0000", "0.0000"}
                              << QStringList{"900.0000", "900.0000", "0.0000"};
    // Two spans of 15 days: the first has the withdrawal on its end, the second no flow; the
    // cumulative span to the end of the second is the 30 days above.
    const int mid = day(2021, 4, 16);
    QTest::newRow("two spans") << QStringList{"FLW"} << QList<int>{may, apr, mid, may}
                               << QStringList{"1000.0000", "1000.0000", "0.0000", "0.0000"}
                               << QStringList{"1000.0000", "1000.0000", "900.0000", "900.0000"};
}

void TestVNCumComposite::flowTotals()
{
    QFETCH(QStringList, ids);
    QFETCH(QList<int>, perDts);
    QFETCH(QStringList, subPeriod);
    QFETCH(QStringList, cumulative);
    CumRequest c;
    c.r = monthly(ids);
    RequestFixture::setRorRequest(c.r);
    CumBeg = true;
    PerCnt = int(perDts.size()) - 2;
    VNROI::DimRunArrays();
    VNROI::sizeAssetWeights(PerCnt);
    VNCumNonLink::CumFlowWgt = CmpAssetWgt;
    PerDts.assign(perDts.begin(), perDts.end());
    CmpSpanBeg = perDts[1];
    CmpSpanEnd = perDts.last();
    VNCumNonLink::PerDateBal.assign(size_t(PerCnt) + 2,
                                    std::vector<CurrencySum>(size_t(NumSelPf) + 1));
    // FLW's Balance on each period date.
    for (int k = 1; k <= PerCnt; ++k)
        VNCumNonLink::PerDateBal[size_t(k)][1] =
            Currency::fromUnits(perDts[k] == perDts[1] ? 1000 : 0);
    {
        const KeptRecordsScope keeper;
        VNCumNonLink::CalcFlow();
        VNCumNonLink::CalcCumFlow();
    }
    QStringList gotSub, gotCum;
    for (int k = 1; k <= PerCnt; ++k) {
        for (int p = 0; p <= qMin(NumSelPf, 1); ++p) {
            gotSub.append(CmpAssetWgt[0][size_t(p)][size_t(k)].toDecimalString());
            gotCum.append(VNCumNonLink::CumFlowWgt[0][size_t(p)][size_t(k)].toDecimalString());
            // Both bases get the same totals.
            QCOMPARE(CmpAssetWgt[1][size_t(p)][size_t(k)], CmpAssetWgt[0][size_t(p)][size_t(k)]);
        }
        if (NumSelPf > 1) {
            gotSub.append(CmpAssetWgt[0][2][size_t(k)].toDecimalString());
            gotCum.append(VNCumNonLink::CumFlowWgt[0][2][size_t(k)].toDecimalString());
        }
    }
    QCOMPARE(gotSub, subPeriod);
    QCOMPARE(gotCum, cumulative);
}

void TestVNCumComposite::seriesWithPortfolioLeftOut()
{
    // OLD ends before the Beginning Date: left out of the report, the others move up with their
    // series and the composite's row follows them.
    ProEdition = true;
    CumRequest c;
    c.r = monthly({"CA", "OLD", "CB", "CC"});
    run(c);
    QVERIFY(GrfHaveData);
    QCOMPARE(CalcPfCnt, 3);
    QCOMPARE(SelPfIDs, (std::vector<QString>{"cmp", "CA", "CB", "CC", "cmp"}));
    const int dec = day(2020, 12, 31), jan = day(2021, 1, 31), feb = day(2021, 2, 28),
              mar = day(2021, 3, 31);
    const QList<int> ends{jan, feb, mar, mar};
    const RorModel::Options o;
    for (int row : {0, 2, 4}) {
        const std::vector<int> &dates = GrfRetDts[size_t(row)];
        QCOMPARE(dates[0], dec);
        for (int n = 1; n <= 4; ++n) {
            QCOMPARE(dates[size_t(n)], ends[n - 1]);
            // Each point is the cumulative return from the Beginning Date (the first one the
            // first month's); the fourth repeats the third.
            const int end = ends[n - 1];
            const double want = row == 2 ? RorModel::periodReturns(m_book, "CB", dec, end, o).per[0]
                                         : compositeReturns({"CA", "CB", "CC"}, dec, end, o).per[0];
            QVERIFY2(std::abs(GrfRetPcts[size_t(row)][size_t(n)][0] - 100 * want) < 1e-6,
                     qPrintable(QStringLiteral("row %1 point %2").arg(row).arg(n)));
        }
    }
    QCOMPARE(GrfRetPcts[4][2][0], GrfRetPcts[0][2][0]);
}

QTEST_MAIN(TestVNCumComposite)
#include "tst_vncumcomposite.moc"
