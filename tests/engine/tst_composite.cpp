// The composite of a rate-of-return report: the aggregate Modified Dietz return, the dispersion,
// the heading and flow listing.
#include "report/reportfixture.h"

#include "common/state.h"
#include "engine/composite.h"
#include "engine/flows.h"
#include "engine/formats.h"
#include "engine/state.h"
#include "platform/daynum.h"
#include "report/vncom.h"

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
    VNROI::DimRunArrays();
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

} // namespace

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
    QTest::addColumn<QString>("annCell");
    QTest::newRow("annual") << 365.25 << u"    8.27"_qs;
    QTest::newRow("daily") << 1.0 << u"    7.95"_qs;
}

void TestComposite::dietzAnnualizes()
{
    QFETCH(double, cmpdDays);
    QFETCH(QString, annCell);
    openPeriod(91, 1000, 1020, 1020);
    closePeriod();
    CmpdDays = cmpdDays;
    VNROI::DietzAggregate();
    QCOMPARE(returnCell(0, false), u"    2.00"_qs);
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
    // A last piece of 68 characters gets the mark once, on its own line.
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

QTEST_MAIN(TestComposite)
#include "tst_composite.moc"
