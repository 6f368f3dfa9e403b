// The composite of a rate-of-return report: the aggregate Modified Dietz return, the dispersion,
// the heading and flow listing.
#include "report/reportfixture.h"

#include "common/regional.h"
#include "common/state.h"
#include "db/state.h"
#include "engine/composite.h"
#include "engine/flows.h"
#include "engine/formats.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "platform/daynum.h"
#include "report/vncom.h"
#include "support/dbfixture.h"
#include "support/requestfixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

const int Jan1 = DayNum::fromYmd(2025, 1, 1);

// Flows of a case as (days after the period start, amount).
using Flows = QList<QPair<int, double>>;

Currency money(double v)
{
    return Currency::fromDouble(v);
}

// The 8-character return cell of row 0, pass t.
QString returnCell(int t, bool annualized)
{
    IrrTot = annualized ? AnnDaz[t][0] : PerDaz[t][0];
    IrrNegEnd = t == 0 ? IrrFail : IrrFailAT;
    VNCOM::FmtDaz();
    return FmtOut;
}

// Run arrays for `members` portfolios and an empty cash-flow table.
void startComposite(int members)
{
    resetEngineState();
    resetRequestState();
    resetReportState();
    NumSelPf = members;
    SelPfIDs.assign(size_t(members) + 1, QString());
    PerCnt = 1;
    VNCOM::DimRptArrays();
    // Sized as for a composite run (the asset weights are sized only for one); the request's
    // other state stays as reset.
    CompFlg = true;
    VNROI::DimRunArrays();
    CompFlg = false;
    FlowCnt = 0;
    FlowFirst = 1;
}

void addFlow(int date, double amount, double tax = 0, double fee = 0)
{
    ++FlowCnt;
    while (FlowCnt >= int(FlowDte.size()) - 1)
        VNCOM::GrowFlowArrays();
    FlowDte[FlowCnt] = date;
    FlowAmt[FlowCnt] = money(amount);
    FlowTax[FlowCnt] = money(tax);
    FlowFee[FlowCnt] = money(fee);
}

// A composite period of `days` days from Jan1 whose members started with `beg` in all (their
// merged beginning entry) and ended with `end` before and `endAfterTax` after tax.
void openPeriod(int days, double beg, double end, double endAfterTax)
{
    startComposite(2);
    WgtBegDte = Jan1;
    WgtEndDte = Jan1 + days;
    BegVal[0][0] = money(beg);
    EndVal[0][0] = money(end);
    EndVal[1][0] = money(endAfterTax);
    if (beg != 0)
        addFlow(WgtBegDte, beg);
}

// The end mark, then the table sorted and merged as the composite return finds it.
void closePeriod()
{
    addFlow(WgtEndDte + 1, 0);
    VNCOM::SortFlows();
}

// Lines a piece of report writing produced, the report file's own page heading left out.
class CapturedLines
{
public:
    CapturedLines()
    {
        PrintOpt = QStringLiteral("N");
        ToPrinter = QStringLiteral("N");
        m_path = m_dir.filePath(QStringLiteral("report.txt"));
        ReportOutput::openReportFile(m_path);
        RecCnt = 1; // past the first line: no page heading
        RptLine = blankLine(RptWidth);
    }
    QStringList lines()
    {
        ReportOutput::endOutput();
        QString text = QString::fromUtf8(ReportFixture::readAll(m_path));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList out = text.split(u'\n');
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

using Request = RequestFixture::RorRequest;

// A composite request with the dispersion over `ids` from `beg` to `end` ("yyyy-MM-dd"), every
// listed portfolio selected.
Request compositeRequest(const QStringList &ids, const QString &beg, const QString &end,
                         int perFreq = 0)
{
    Request r;
    r.ids = ids;
    r.beg = DbFixture::day(beg);
    r.end = DbFixture::day(end);
    r.perFreq = perFreq;
    r.selPfKey = QStringLiteral("AllPF");
    r.comp = true;
    r.dispersion = true;
    return r;
}

void setRequest(const Request &r)
{
    RequestFixture::resetRunState();
    DateFmt = QStringLiteral("MM/DD/YYYY");
    DateFmtYY = QStringLiteral("MM/DD/YY");
    RequestFixture::setRorRequest(r);
}

// Runs the request into a report file and returns the file.
QByteArray runReportFile(const Request &r)
{
    setRequest(r);
    return ReportFixture::reportFileOf(VNROI::RunDazReport);
}

// The report's lines, page heading included.
QStringList runReport(const Request &r)
{
    return ReportFixture::linesOf(runReportFile(r));
}

// The first line that starts with `start`, and the lines after it.
QStringList linesFrom(const QStringList &lines, const QString &start)
{
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (lines[k].startsWith(start))
            return lines.mid(k);
    }
    return {};
}

// For each composite heading, the line `offset` lines below it.
QStringList compositeRows(const QStringList &lines, int offset)
{
    QStringList rows;
    for (qsizetype k = 0; k + offset < lines.size(); ++k) {
        if (lines[k].contains(u" - Composite  Aggregate "_qs))
            rows << lines[k + offset];
    }
    return rows;
}

QString cellAt(const QString &line, int col, int width = 8)
{
    return col > 0 ? line.mid(col - 1, width) : QString();
}

} // namespace

Q_DECLARE_METATYPE(Request)

class TestComposite : public QObject
{
    Q_OBJECT

private slots:
    void init() { ReportFixture::reset(); }

    void dietzAggregate_data();
    void dietzAggregate();
    void dietzAfterTaxCountsTaxes();
    void dietzAnnualizes_data();
    void dietzAnnualizes();
    void dispersion_data();
    void dispersion();
    void dispersionOffOrUnavailable();
    void heading_data();
    void heading();
    void flowListing();
    void twoMembersSinglePeriod();
    void memberJoinsOrLeaves_data();
    void memberJoinsOrLeaves();
    void memberWithoutEndingBalance();
    void oneUsableMember();
    void capitalNotPositive_data();
    void capitalNotPositive();
    void spanShorterThanAPeriod();
    void weightsIgnoreTrailingBlanks();
    void goldenReports_data();
    void goldenReports();
    void departedMemberAddsNothing();
};

// Members that start on the period start appear as one merged beginning entry; the cases list the
// other entries of the sorted table as (day, amount).
void TestComposite::dietzAggregate_data()
{
    QTest::addColumn<double>("beg");
    QTest::addColumn<double>("end");
    QTest::addColumn<Flows>("flows");
    QTest::addColumn<QString>("perCell");

    // 100 and 200 grow to 110 and 190 with 50 deposited into the first halfway: F 50, W 25.
    QTest::newRow("deposit halfway") << 300.0 << 300.0 << Flows{{50, 50}} << u"  -15.38"_qs;
    QTest::newRow("no flows") << 300.0 << 330.0 << Flows{} << u"   10.00"_qs;
    // A flow on the period end weighs nothing; on the day after the start it weighs 99/100.
    QTest::newRow("flow on the end") << 100.0 << 150.0 << Flows{{100, 40}} << u"   10.00"_qs;
    QTest::newRow("flow on day one") << 100.0 << 209.0 << Flows{{1, 100}} << u"    4.52"_qs;
    // A member joining inside the period is a deposit of its beginning value on its date, also
    // when no member started on the period start.
    QTest::newRow("joining member") << 100.0 << 260.0 << Flows{{50, 150}} << u"    5.71"_qs;
    QTest::newRow("only joiners") << 0.0 << 220.0 << Flows{{50, 100}, {75, 100}} << u"   26.67"_qs;
    // Capital B + W of zero or below has no return, whatever the gain.
    QTest::newRow("zero capital") << 100.0 << 0.0 << Flows{{50, -200}} << u"     N/A"_qs;
    QTest::newRow("negative capital, gain") << 100.0 << 0.0 << Flows{{25, -400}} << u"     N/A"_qs;
    QTest::newRow("negative capital, loss")
        << 100.0 << 0.0 << Flows{{25, -400}, {99, 500}} << u"     N/A"_qs;
    // A loss beyond everything put in: the growth factor 1 + r is below zero.
    QTest::newRow("negative growth") << 100.0 << 0.0 << Flows{{99, 1000}} << u"     N/A"_qs;
    QTest::newRow("total loss") << 100.0 << 0.0 << Flows{} << u" -100.00"_qs;
}

void TestComposite::dietzAggregate()
{
    QFETCH(double, beg);
    QFETCH(double, end);
    QFETCH(Flows, flows);
    QFETCH(QString, perCell);

    openPeriod(100, beg, end, end);
    // An earlier period's values must never show through.
    PerDaz[0][0] = AnnDaz[0][0] = 0.25;
    for (const auto &f : flows)
        addFlow(WgtBegDte + f.first, f.second);
    closePeriod();
    TaxOpt = true;

    VNROI::DietzAggregate();

    QCOMPARE(PerDays, 100);
    QCOMPARE(returnCell(0, false), perCell);
    QCOMPARE(returnCell(1, false), perCell);
    if (perCell.trimmed() == u"N/A") {
        QCOMPARE(returnCell(0, true), u"     N/A"_qs);
        QCOMPARE(returnCell(1, true), u"     N/A"_qs);
    } else {
        // Annualized over 100 days with annual compounding.
        const double r = PerDaz[0][0];
        QCOMPARE(AnnDaz[0][0], std::pow(1 + r, 365.25 / 100) - 1);
    }
}

void TestComposite::dietzAfterTaxCountsTaxes()
{
    openPeriod(100, 1000, 1100, 1080);
    addFlow(WgtBegDte + 50, 0, 20);    // a tax payment
    addFlow(WgtBegDte + 75, 0, 0, 10); // a fee, not deducted
    closePeriod();

    TaxOpt = true;
    VNROI::DietzAggregate();
    QCOMPARE(PerDaz[0][0], 0.1);
    // (1080 − 1000 − 20) / (1000 + 10)
    QCOMPARE(PerDaz[1][0], 60.0 / 1010.0);
    QVERIFY(!IrrFail && !IrrFailAT);

    FeeOpt = true;
    VNROI::DietzAggregate();
    // (1100 − 1000 − 10) / (1000 + 2.5)
    QCOMPARE(PerDaz[0][0], 90.0 / 1002.5);
    QCOMPARE(PerDaz[1][0], 50.0 / 1012.5);

    // A weighted flow is rounded to currency before it is added.
    openPeriod(3, 1000, 1100, 1100);
    addFlow(WgtBegDte + 2, 0.0001);
    addFlow(WgtBegDte + 1, 0.0001);
    closePeriod();
    VNROI::DietzAggregate();
    // 0.0001 × 1/3 and × 2/3 round to 0.0000 and 0.0001.
    QCOMPARE(PerDaz[0][0], (1100 - 1000 - 0.0002) / 1000.0001);
}

void TestComposite::dietzAnnualizes_data()
{
    QTest::addColumn<double>("cmpdDays");
    QTest::addColumn<int>("days");
    QTest::addColumn<double>("end");
    QTest::addColumn<QString>("perCell");
    QTest::addColumn<QString>("annCell");
    // 2 % over 91 days: 1.02^(365.25/91) − 1, or (1.02^(1/91) − 1) × 365.25.
    QTest::newRow("annual") << 365.25 << 91 << 1020.0 << u"    2.00"_qs << u"    8.27"_qs;
    QTest::newRow("daily") << 1.0 << 91 << 1020.0 << u"    2.00"_qs << u"    7.95"_qs;
    // A thousandfold gain in one day has no annualized figure in range.
    QTest::newRow("beyond range") << 365.25 << 1 << 1000000.0 << u" 99900.0"_qs << u" >99,999"_qs;
}

void TestComposite::dietzAnnualizes()
{
    QFETCH(double, cmpdDays);
    QFETCH(int, days);
    QFETCH(double, end);
    QFETCH(QString, perCell);
    QFETCH(QString, annCell);
    openPeriod(days, 1000, end, end);
    closePeriod();
    CmpdDays = cmpdDays;
    VNROI::DietzAggregate();
    QCOMPARE(returnCell(0, false), perCell);
    QCOMPARE(returnCell(0, true), annCell);
}

void TestComposite::dispersion_data()
{
    QTest::addColumn<QList<double>>("weights");
    QTest::addColumn<QList<double>>("returns");
    QTest::addColumn<QList<int>>("endOffsets"); // member's ending Balance date − period end
    QTest::addColumn<double>("composite");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("cell");

    QTest::newRow("equal weights 5 and 15") << QList<double>{500, 500} << QList<double>{0.05, 0.15}
                                            << QList<int>{0, 0} << 0.10 << 0.05 << u" 5.00"_qs;
    QTest::newRow("all alike") << QList<double>{300, 700} << QList<double>{0.08, 0.08}
                               << QList<int>{0, 0} << 0.08 << 0.0 << u"  .00"_qs;
    // A member ending off the period end adds no term, though its weight is in the total.
    QTest::newRow("member ending early")
        << QList<double>{500, 500} << QList<double>{0.05, 0.15} << QList<int>{0, -3} << 0.10
        << std::sqrt(12.5) * 0.01 << u" 3.54"_qs;
    QTest::newRow("unequal weights")
        << QList<double>{250, 750} << QList<double>{0.02, 0.06} << QList<int>{0, 0} << 0.05
        << std::sqrt(3.0) * 0.01 << u" 1.73"_qs;
}

void TestComposite::dispersion()
{
    QFETCH(QList<double>, weights);
    QFETCH(QList<double>, returns);
    QFETCH(QList<int>, endOffsets);
    QFETCH(double, composite);
    QFETCH(double, expected);
    QFETCH(QString, cell);

    const int n = int(weights.size());
    startComposite(n);
    EntryCtl.ChkDisp = true;
    NoDispersion = false;
    PerIdx = 1;
    PerEndDte = Jan1 + 90;
    double total = 0;
    for (int i = 1; i <= n; ++i) {
        EndBalDte[i] = PerEndDte + endOffsets[i - 1];
        for (int t = 0; t <= 1; ++t) {
            CmpAssetWgt[t][i][1] = money(weights[i - 1]);
            PerDaz[t][i] = returns[i - 1];
            AnnDaz[t][i] = returns[i - 1];
        }
        total += weights[i - 1];
    }
    for (int t = 0; t <= 1; ++t) {
        CmpAssetWgt[t][0][1] = money(total);
        PerDaz[t][0] = AnnDaz[t][0] = composite;
    }
    VNROI::CalcDispersion(PerDaz, AnnDaz, CmpAssetWgt);
    QVERIFY(!NoDispersion);
    for (int p = 0; p <= 1; ++p)
        for (int k = 0; k <= 1; ++k)
            QVERIFY2(std::abs(DispVal[p][k] - expected) < 1e-12,
                     qPrintable(QString::number(DispVal[p][k])));
    VNCOM::FmtPct(DispVal[0][0], 5, 3);
    QCOMPARE(FmtOut, cell);
}

void TestComposite::dispersionOffOrUnavailable()
{
    auto prepare = [] {
        startComposite(2);
        EntryCtl.ChkDisp = true;
        NoDispersion = false;
        PerIdx = 1;
        PerEndDte = Jan1 + 90;
        for (int i = 1; i <= 2; ++i) {
            EndBalDte[i] = PerEndDte;
            for (int t = 0; t <= 1; ++t) {
                CmpAssetWgt[t][i][1] = money(100);
                PerDaz[t][i] = AnnDaz[t][i] = 0.05 * i;
            }
        }
        for (int t = 0; t <= 1; ++t) {
            CmpAssetWgt[t][0][1] = money(200);
            PerDaz[t][0] = AnnDaz[t][0] = 0.075;
        }
    };

    // Box unchecked: the previous values stay and nothing is computed.
    prepare();
    EntryCtl.ChkDisp = false;
    DispVal[0][0] = 0.42;
    VNROI::CalcDispersion(PerDaz, AnnDaz, CmpAssetWgt);
    QCOMPARE(DispVal[0][0], 0.42);

    // An excluded member adds no term.
    prepare();
    CmpExcluded[2] = true;
    VNROI::CalcDispersion(PerDaz, AnnDaz, CmpAssetWgt);
    QCOMPARE(DispVal[0][0], std::sqrt(6.25 * 0.5) * 0.01);

    // A member whose withdrawals outweigh its capital: no dispersion at all.
    prepare();
    CmpAssetWgt[1][2][1] = money(-1);
    VNROI::CalcDispersion(PerDaz, AnnDaz, CmpAssetWgt);
    QVERIFY(NoDispersion);
    QCOMPARE(DispVal[0][0], 0.0);

    // A composite total below zero while every member's weight is positive (a member outside
    // the terms weighs far below zero): every share would be negative and the sum's root not a
    // number, so no dispersion at all.
    prepare();
    for (int t = 0; t <= 1; ++t)
        CmpAssetWgt[t][0][1] = money(-10254);
    VNROI::CalcDispersion(PerDaz, AnnDaz, CmpAssetWgt);
    QVERIFY(NoDispersion);
    QCOMPARE(DispVal[0][0], 0.0);
    QCOMPARE(DispVal[0][1], 0.0);

    // No composite return to spread around.
    prepare();
    PerDaz[0][0] = std::nan("");
    VNROI::CalcDispersion(PerDaz, AnnDaz, CmpAssetWgt);
    QVERIFY(NoDispersion);
    QCOMPARE(DispVal[0][0], 0.0);

    // Without after-tax columns a missing after-tax return is not needed.
    prepare();
    PerDaz[1][1] = std::nan("");
    TaxOpt = false;
    VNROI::CalcDispersion(PerDaz, AnnDaz, CmpAssetWgt);
    QVERIFY(!NoDispersion);
    QCOMPARE(DispVal[0][0], std::sqrt(6.25) * 0.01);
}

void TestComposite::heading_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("two members") << 80 << u"AAA BBB "_qs
                                 << QStringList{u"AAA BBB - Composite  Aggregate "_qs};
    QTest::newRow("no named member") << 80 << QString() << QStringList{u"Composite  Aggregate "_qs};
    // 60 + 10 characters fill 80 − 10 exactly: still one line, cut at the report's width.
    QTest::newRow("longest single line")
        << 80 << u"AAA "_qs.repeated(15)
        << QStringList{(u"AAA "_qs.repeated(15) + u"- Composite  Aggregate "_qs).left(80)};
    // 16 members: the list is printed on its own with the mark after it.
    QTest::newRow("one short piece")
        << 80 << u"AAA "_qs.repeated(16)
        << QStringList{u"AAA "_qs.repeated(15) + u"AAA - Composite"_qs};
    // 25 members: a full line, then the rest with the mark.
    QTest::newRow("two pieces") << 80 << u"AB1 "_qs.repeated(25)
                                << QStringList{u"AB1 "_qs.repeated(19) + u"AB1"_qs,
                                               u"AB1 AB1 AB1 AB1 AB1 - Composite"_qs};
    // 40 members: two full lines, and the mark on a line of its own.
    QTest::newRow("mark on its own line")
        << 80 << u"XYZ "_qs.repeated(40)
        << QStringList{u"XYZ "_qs.repeated(19) + u"XYZ"_qs, u"XYZ "_qs.repeated(19) + u"XYZ"_qs,
                       u"- Composite"_qs};
    // A last piece of 68 characters gets the mark once, inline after it, and no line of its own.
    QTest::newRow("mark not twice")
        << 80 << u"AAA "_qs.repeated(20) + u"BB "_qs.repeated(23)
        << QStringList{u"AAA "_qs.repeated(19) + u"AAA"_qs,
                       (u"BB "_qs.repeated(23)).trimmed() + u" - Composite"_qs};
}

void TestComposite::heading()
{
    QFETCH(int, width);
    QFETCH(QString, list);
    QFETCH(QStringList, expected);
    RptWidth = width;
    CapturedLines out;
    VNROI::ComposHeading(list);
    QStringList got = out.lines();
    for (QString &l : got)
        l = l.trimmed().isEmpty() ? QString() : l;
    QStringList want;
    for (const QString &l : expected)
        want << l.leftJustified(width, u' ');
    QCOMPARE(got, want);
    // Nothing of the label is left to show through the composite's next line.
    QCOMPARE(RptLine, blankLine(width));
}

void TestComposite::flowListing()
{
    startComposite(2);
    DateFmtYY = QStringLiteral("MM/DD/YY");
    RptWidth = 80;
    RptDetail = QStringLiteral("D");
    CompOnly = true;
    CompFlg = true;
    TaxOpt = true;
    FeeOpt = false;
    Common::SetRptCols();
    VNROI::DimRunArrays(); // a detail report keeps the composite flow list
    const int d = DayNum::fromYmd(2025, 3, 10);
    // Gathered member by member, out of date order.
    CmpFlowCnt = 0;
    auto add = [](int date, double amt, double tax, double fee) {
        ++CmpFlowCnt;
        CmpFlowDte[CmpFlowCnt] = date;
        CmpFlowAmt[CmpFlowCnt] = money(amt);
        CmpFlowTax[CmpFlowCnt] = money(tax);
        CmpFlowFee[CmpFlowCnt] = money(fee);
    };
    add(d + 5, 1000, 0, 0);
    add(d, -250.5, 0, 0);
    add(d + 5, 0, 0, 25);
    add(d + 2, 0, 12, 0);

    CapturedLines out;
    VNROI::CmpFlowDetail();
    const QStringList lines = out.lines();
    auto line = [](const QString &date, int col, const QString &amount) {
        QString l = blankLine(80);
        l.replace(0, 8, date);
        l.replace(col - 1, RptColA, amount.rightJustified(RptColA));
        return l;
    };
    QCOMPARE(lines, (QStringList{line(u"03/10/25"_qs, DazColG, u"-250.50"_qs),
                                 line(u"03/12/25"_qs, DazColV, u"12.00"_qs),
                                 line(u"03/15/25"_qs, DazColG, u"1,000.00"_qs)}));
    // The fee prints only when fees are deducted.
    FeeOpt = true;
    CapturedLines withFees;
    VNROI::CmpFlowDetail();
    const QStringList feeLines = withFees.lines();
    QCOMPARE(feeLines.size(), 4);
    QCOMPARE(feeLines.last(), line(u"03/15/25"_qs, DazColB, u"25.00"_qs));
}

void TestComposite::twoMembersSinglePeriod()
{
    DbFixture db;
    db.addPortfolio("AAA", "First Member");
    db.addPortfolio("BBB", "Second Member");
    // 100 and 200 grow to 110 and 190 over 100 days, with 50 deposited into AAA halfway.
    db.addTran("AAA", "2025-01-01", "B", "100");
    db.addTran("AAA", "2025-02-20", "D", "50");
    db.addTran("AAA", "2025-04-11", "B", "110");
    db.addTran("BBB", "2025-01-01", "B", "200");
    db.addTran("BBB", "2025-04-11", "B", "190");

    const QStringList lines =
        runReport(compositeRequest({"AAA", "BBB"}, "2025-01-01", "2025-04-11"));
    const QStringList comp = linesFrom(lines, u"AAA BBB - Composite  Aggregate "_qs);
    QVERIFY(comp.size() >= 3);
    QCOMPARE(cellAt(comp[1], RptColE), u"  -15.38"_qs);
    // Spread around -15.38 of -31.41 weighted 125/325 and -5.00 weighted 200/325.
    QCOMPARE(comp[2].mid(RptColE - 11), u"Dispersion   12.85    28.78"_qs);
    // The members' shares of the composite's ending value.
    QCOMPARE(cellAt(linesFrom(lines, u"AAA First"_qs).value(1), DazColF, 7), u"   36.7"_qs);
}

// A member joining inside the period enters as a deposit of its beginning value; one emptied
// inside the period leaves with its withdrawal. Either way the members' returns cover other
// spans than the composite's, and the dispersion is not available.
void TestComposite::memberJoinsOrLeaves_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("composite");

    // 1000 to 1100, and 500 joining on 1 April (weight 274/364): 120 / 1376.3736.
    QTest::newRow("joins") << "join"
                           << "    8.72";
    // 1000 to 1100, and 600 emptied on 30 June by a withdrawal of 610 (weight 184/364):
    // (1100 − 1600 + 610) / (1600 − 308.3516).
    QTest::newRow("leaves") << "leave"
                            << "    8.52";
}

void TestComposite::memberJoinsOrLeaves()
{
    QFETCH(QString, second);
    QFETCH(QString, composite);
    DbFixture db;
    db.addPortfolio("J1", "Whole Year");
    db.addPortfolio("J2", "Part Year");
    db.addTran("J1", "2025-01-01", "B", "1000");
    db.addTran("J1", "2025-12-31", "B", "1100");
    if (second == u"join") {
        db.addTran("J2", "2025-04-01", "B", "500");
        db.addTran("J2", "2025-12-31", "B", "520");
    } else {
        db.addTran("J2", "2025-01-01", "B", "600");
        db.addTran("J2", "2025-06-30", "B", "0");
        db.addTran("J2", "2025-06-30", "W", "610");
    }
    const QStringList lines = runReport(compositeRequest({"J1", "J2"}, "2025-01-01", "2025-12-31"));
    const QStringList comp = linesFrom(lines, u"J1 J2 - Composite  Aggregate "_qs);
    QVERIFY(comp.size() >= 4);
    QCOMPARE(cellAt(comp[1], RptColE), composite);
    QCOMPARE(comp[2].mid(RptColE - 9).trimmed(), u"Dispersion   N/A      N/A"_qs);
    QCOMPARE(comp[3].trimmed(), QString());
    if (second != u"join")
        return;
    // The composite's detail listing shows the joining value as a deposit on its date.
    Request detail = compositeRequest({"J1", "J2"}, "2025-01-01", "2025-12-31");
    detail.detail = QStringLiteral("D");
    detail.compOnly = true;
    const QStringList listed = linesFrom(runReport(detail), u"J1 J2 - Composite"_qs);
    QVERIFY(listed.size() >= 4);
    QCOMPARE(listed[2].left(8), u"04/01/25"_qs);
    QCOMPARE(cellAt(listed[2], DazColG, RptColA).trimmed(), u"500.00"_qs);
    QCOMPARE(cellAt(listed[3], DazColG, RptColA).trimmed(), u"500.00"_qs);
}

// A member whose last Balance before the period end is not on it drops out of the period: its
// deposit shows neither in the composite's flow listing nor in its totals.
void TestComposite::memberWithoutEndingBalance()
{
    DbFixture db;
    for (const char *id : {"N1", "N2", "N3"})
        db.addPortfolio(id);
    db.addTran("N1", "2025-01-01", "B", "1000");
    db.addTran("N1", "2025-03-01", "D", "100");
    db.addTran("N1", "2025-12-31", "B", "1200");
    db.addTran("N2", "2025-01-01", "B", "2000");
    db.addTran("N2", "2025-12-31", "B", "2100");
    db.addTran("N3", "2025-01-01", "B", "3000");
    db.addTran("N3", "2025-05-05", "D", "777");
    db.addTran("N3", "2025-09-30", "B", "4000");

    Request r = compositeRequest({"N1", "N2", "N3"}, "2025-01-01", "2025-12-31");
    r.detail = QStringLiteral("D");
    r.compOnly = true;
    const QStringList lines = runReport(r);
    const QStringList comp = linesFrom(lines, u"N1 N2 - Composite  Aggregate "_qs);
    // The composite's block, then the lines that name the member it left out, and why.
    QCOMPARE(comp.size(), 8);
    QCOMPARE(comp.mid(6).join(u'\n').simplified(),
             u"Not in this report (no return between the dates): N3 no Balance on the Ending "
             "Date 12/31/2025"_qs);
    QCOMPARE(comp[1].left(8), u"01/01/25"_qs);
    QCOMPARE(cellAt(comp[1], RptColB, RptColA).trimmed(), u"3,000.00"_qs);
    // The merged listing holds N1's deposit only; the closing line totals it.
    QCOMPARE(comp[2].left(8), u"03/01/25"_qs);
    QCOMPARE(cellAt(comp[2], DazColG, RptColA).trimmed(), u"100.00"_qs);
    QCOMPARE(cellAt(comp[3], DazColG, RptColA).trimmed(), u"100.00"_qs);
    QCOMPARE(cellAt(comp[3], RptColD, RptColA).trimmed(), u"3,300.00"_qs);
    QVERIFY(!lines.join(u'\n').contains(u"777"_qs));
}

// A selection left with one usable member is reported as that single portfolio.
void TestComposite::oneUsableMember()
{
    DbFixture db;
    db.addPortfolio("ONE", "Only Usable");
    db.addPortfolio("TWO", "One Balance");
    db.addTran("ONE", "2025-01-01", "B", "1000");
    db.addTran("ONE", "2025-12-31", "B", "1100");
    db.addTran("TWO", "2025-06-30", "B", "500");
    const QStringList lines =
        runReport(compositeRequest({"ONE", "TWO"}, "2025-01-01", "2025-12-31"));
    QVERIFY(!CompFlg);
    const QStringList one = linesFrom(lines, u"ONE Only Usable"_qs);
    QVERIFY(one.size() >= 2);
    QCOMPARE(cellAt(one[1], RptColE), u"   10.00"_qs);
    QVERIFY(!lines.join(u'\n').contains(u"Composite"_qs));
}

// Monthly composite: February's return stands; March's capital B + W is zero or negative, and
// its cells read "N/A" (neither February's figures nor a gain made of a loss).
void TestComposite::capitalNotPositive_data()
{
    QTest::addColumn<QString>("wDate");
    QTest::addColumn<QString>("withdrawal");
    QTest::addColumn<QString>("z1End");
    // B 200 less 500 × 30/31 is negative; the loss (−320 − 200 + 500) would read as a gain.
    QTest::newRow("negative capital, loss") << "2025-03-01"
                                            << "500"
                                            << "-420";
    QTest::newRow("negative capital, gain") << "2025-03-01"
                                            << "500"
                                            << "-380";
    // 310 × 20/31 is exactly the beginning value 200.
    QTest::newRow("zero capital") << "2025-03-11"
                                  << "310"
                                  << "-215";
}

void TestComposite::capitalNotPositive()
{
    QFETCH(QString, wDate);
    QFETCH(QString, withdrawal);
    QFETCH(QString, z1End);
    DbFixture db;
    db.addPortfolio("Z1");
    db.addPortfolio("Z2");
    db.addTran("Z1", "2025-01-31", "B", "100");
    db.addTran("Z1", "2025-02-28", "B", "100");
    db.addTran("Z1", wDate, "W", withdrawal);
    db.addTran("Z1", "2025-03-31", "B", z1End);
    db.addTran("Z2", "2025-01-31", "B", "90");
    db.addTran("Z2", "2025-02-28", "B", "100");
    db.addTran("Z2", "2025-03-31", "B", "100");
    Request r = compositeRequest({"Z1", "Z2"}, "2025-01-31", "2025-03-31", 1);
    r.tax = true;
    const QStringList rows = compositeRows(runReport(r), 2);
    QCOMPARE(rows.size(), 2);
    const QString feb = u"    5.26"_qs;
    QCOMPARE(cellAt(rows[0], RptColE), feb);
    QCOMPARE(cellAt(rows[0], RptColG), feb);
    for (int col : {RptColE, RptColF, RptColG, RptColH})
        QCOMPARE(cellAt(rows[1], col), u"     N/A"_qs);
}

// A periodic composite whose span is shorter than one report period ends on the Ending Date.
void TestComposite::spanShorterThanAPeriod()
{
    DbFixture db;
    db.addPortfolio("S1");
    db.addPortfolio("S2");
    db.addTran("S1", "2025-01-01", "B", "100");
    db.addTran("S1", "2025-01-20", "B", "104");
    db.addTran("S2", "2025-01-01", "B", "300");
    db.addTran("S2", "2025-01-20", "B", "300");
    const QStringList lines =
        runReport(compositeRequest({"S1", "S2"}, "2025-01-01", "2025-01-20", 1));
    const QStringList comp = linesFrom(lines, u"S1 S2 - Composite"_qs);
    QVERIFY(comp.size() >= 2);
    QCOMPARE(cellAt(comp[1], RptColC), u"01/20/25"_qs);
    QCOMPARE(cellAt(comp[1], RptColE), u"    1.00"_qs);
}

// An ID with trailing blanks finds the same records and gets the same asset weight.
void TestComposite::weightsIgnoreTrailingBlanks()
{
    DbFixture db;
    db.addPortfolio("AB");
    db.addTran("AB", "2025-01-01", "B", "1000");
    db.addTran("AB", "2025-01-11", "D", "300");
    db.addTran("AB", "2025-01-21", "W", "100");
    db.addTran("AB", "2025-01-31", "B", "1250");
    QList<CurrencySum> weights;
    for (const char *id : {"AB", "AB ", "ab"}) {
        startComposite(1);
        SelPfIDs[1] = QString::fromLatin1(id);
        PerBegDte = DbFixture::day("2025-01-01");
        PerEndDte = DbFixture::day("2025-01-31");
        BegVal[0][1] = money(1000);
        VNROI::CalcFlow();
        weights << CmpAssetWgt[0][1][1];
        QCOMPARE(CmpAssetWgt[1][1][1], CmpAssetWgt[0][1][1]);
        QCOMPARE(CmpAssetWgt[0][0][1], CmpAssetWgt[0][1][1]);
    }
    // 1000 + 300 × 20/30 − 100 × 10/30
    QCOMPARE(weights[0], CurrencySum(money(1166.6667)));
    QCOMPARE(weights[1], weights[0]);
    QCOMPARE(weights[2], weights[0]);
}

namespace {

// Two portfolios with month-end Balances over the first half of 2025; with taxes, unrealized tax
// on the Balances, a tax payment and fees as well.
void addMonthlyPair(DbFixture &db, bool taxes)
{
    db.addPortfolio("M1", "Growth Account");
    db.addPortfolio("M2", "Income Account");
    const char *ends[] = {"2024-12-31", "2025-01-31", "2025-02-28", "2025-03-31",
                          "2025-04-30", "2025-05-31", "2025-06-30"};
    const char *m1[] = {"10000", "10150", "11300", "11420", "11200", "11650", "11900"};
    const char *m2[] = {"5000", "5050", "4980", "5100", "4870", "4950", "5020"};
    for (int k = 0; k < 7; ++k) {
        db.addTran("M1", ends[k], "B", m1[k], taxes ? QString::number(100 + 15 * k) : QString());
        db.addTran("M2", ends[k], "B", m2[k], taxes ? QString::number(40 + 5 * k) : QString());
    }
    db.addTran("M1", "2025-02-10", "D", "1000");
    db.addTran("M2", "2025-04-15", "W", "300");
    if (taxes) {
        db.addTran("M1", "2025-04-15", "T", "85");
        db.addTran("M1", "2025-03-31", "F", "25");
        db.addTran("M2", "2025-03-31", "F", "12.5");
    }
}

// Three portfolios with year-end Balances from 2020 to 2023; the third closes at the end of 2022.
void addYearlyTrio(DbFixture &db)
{
    db.addPortfolio("Y1", "Core Holdings");
    db.addPortfolio("Y2", "Bond Ladder");
    db.addPortfolio("Y3", "Closed Fund");
    db.addTran("Y1", "2020-12-31", "B", "20000");
    db.addTran("Y1", "2021-05-01", "D", "2000");
    db.addTran("Y1", "2021-12-31", "B", "23500");
    db.addTran("Y1", "2022-06-30", "F", "120");
    db.addTran("Y1", "2022-12-31", "B", "24100");
    db.addTran("Y1", "2023-03-15", "W", "1500");
    db.addTran("Y1", "2023-12-31", "B", "24800");
    db.addTran("Y2", "2020-12-31", "B", "15000");
    db.addTran("Y2", "2021-12-31", "B", "15600");
    db.addTran("Y2", "2022-08-01", "D", "500");
    db.addTran("Y2", "2022-12-31", "B", "15900");
    db.addTran("Y2", "2023-12-31", "B", "17100");
    db.addTran("Y3", "2020-12-31", "B", "8000");
    db.addTran("Y3", "2021-09-30", "D", "700");
    db.addTran("Y3", "2021-12-31", "B", "9000");
    db.addTran("Y3", "2022-04-01", "W", "400");
    db.addTran("Y3", "2022-12-31", "B", "0");
    db.addTran("Y3", "2022-12-31", "W", "8900");
}

// P1 gains 10 % in February 2023; P2 gets a deposit of 500 and ends the month at nothing, a
// total loss that has no return.
void addLostMember(DbFixture &db)
{
    db.addPortfolio("P1", "Gaining Member");
    db.addPortfolio("P2", "Lost Member");
    db.addTran("P1", "2023-01-31", "B", "1000");
    db.addTran("P1", "2023-02-28", "B", "1100");
    db.addTran("P2", "2023-01-31", "B", "1000");
    db.addTran("P2", "2023-02-14", "D", "500");
    db.addTran("P2", "2023-02-28", "B", "0");
}

} // namespace

void TestComposite::goldenReports_data()
{
    QTest::addColumn<QString>("golden");
    QTest::addColumn<Request>("request");

    Request monthly = compositeRequest({"M1", "M2"}, "2024-12-31", "2025-06-30", 1);
    QTest::newRow("two members monthly") << "composite_two_monthly.txt" << monthly;
    Request compOnly = monthly;
    compOnly.detail = QStringLiteral("D");
    compOnly.compOnly = true;
    compOnly.tax = true;
    compOnly.fee = true;
    QTest::newRow("two members monthly, composite only, detail after tax net of fees")
        << "composite_two_monthly_componly.txt" << compOnly;
    Request yearly = compositeRequest({"Y1", "Y2", "Y3"}, "2020-12-31", "2023-12-31", 3);
    yearly.detail = QStringLiteral("D");
    yearly.fee = true;
    QTest::newRow("three members yearly, detail net of fees")
        << "composite_three_yearly.txt" << yearly;
    // A member without a return: the dispersion is not available, as its cells are not.
    QTest::newRow("single period, a member lost everything")
        << "composite_lost_member.txt"
        << compositeRequest({"P1", "P2"}, "2023-01-31", "2023-02-28");
}

void TestComposite::goldenReports()
{
    QFETCH(QString, golden);
    QFETCH(Request, request);
    DbFixture db;
    if (request.ids.first() == u"M1")
        addMonthlyPair(db, request.tax);
    else if (request.ids.first() == u"P1")
        addLostMember(db);
    else
        addYearlyTrio(db);
    QVERIFY(ReportFixture::matchesGolden(golden, runReportFile(request)));
}

// Y3 closes at the end of 2022 with withdrawals of 9,300; in 2023 it is out of the composite and
// adds nothing to the composite's totals.
void TestComposite::departedMemberAddsNothing()
{
    DbFixture db;
    addYearlyTrio(db);
    Request r = compositeRequest({"Y1", "Y2", "Y3"}, "2020-12-31", "2023-12-31", 3);
    r.detail = QStringLiteral("D");
    r.fee = true;
    // Each composite block: heading, beginning line, closing line with the totals.
    const QStringList closing = compositeRows(runReport(r), 2);
    QCOMPARE(closing.size(), 3);
    QCOMPARE(closing[1].left(8), u"12/31/22"_qs);
    QCOMPARE(cellAt(closing[1], DazColG, RptColA).trimmed(), u"-8,800.00"_qs);
    QCOMPARE(cellAt(closing[1], DazColB, RptColA).trimmed(), u"120.00"_qs);
    QCOMPARE(closing[2].left(8), u"12/31/23"_qs);
    QCOMPARE(cellAt(closing[2], DazColG, RptColA).trimmed(), u"-1,500.00"_qs);
    QCOMPARE(cellAt(closing[2], DazColB, RptColA).trimmed(), QString());
}

QTEST_MAIN(TestComposite)
#include "tst_composite.moc"
