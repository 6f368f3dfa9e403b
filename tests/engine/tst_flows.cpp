// The cash-flow table and run arrays: allocation, growth, end marks, sort and merge.
#include "enginefixture.h"

#include "engine/rolling.h"

#include <QTest>

namespace {

// The engine takes a flow from globals, not arguments, so all four are set on each call; otherwise
// a tax or fee from the previous append would carry over. AddCashFlow then stores them in the next
// slot and raises FlowCnt.
void append(int date, const char *amount, const char *tax = "0", const char *fee = "0")
{
    RecDte = date;
    TranAmt = Currency::fromDecimalString(QString::fromLatin1(amount));
    TranTaxAmt = Currency::fromDecimalString(QString::fromLatin1(tax));
    TranFeeAmt = Currency::fromDecimalString(QString::fromLatin1(fee));
    VNROI::AddCashFlow();
}

// Expected values are parsed from decimal text just as append parses its input, so amounts such as
// 12.3456 are compared without passing through a double.
Currency money(const char *text)
{
    return Currency::fromDecimalString(QString::fromLatin1(text));
}

} // namespace

// The engine works on global state, so the tests stay independent only because Qt Test calls
// init() before each test function and before each data row.
class TestFlows : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        resetEngineState();
        resetRequestState();
        // NumSelPf has to be set before DimRptArrays, which sizes the portfolio arrays from it: 2
        // gives 4 entries.
        NumSelPf = 2;
        VNCOM::DimRptArrays();
    }

    // The arrays by portfolio and period are sized only for what the runs read: the asset
    // weights with a composite, for period 1 alone (each pass weighs its own period there), the
    // benchmark values with benchmarks. Two portfolios (rows 0..2) and three monthly periods
    // (0..3).
    void arraySizes_data()
    {
        QTest::addColumn<bool>("composite");
        QTest::addColumn<int>("benchmarks");
        QTest::addColumn<int>("weightRows");       // CmpAssetWgt[t]: portfolio rows
        QTest::addColumn<int>("benchmarkPeriods"); // IdxInvVal[t]: period entries
        QTest::newRow("neither") << false << 0 << 0 << 0;
        QTest::newRow("composite") << true << 0 << 3 << 0;
        QTest::newRow("two benchmarks") << false << 2 << 0 << 4;
        QTest::newRow("composite and a benchmark") << true << 1 << 3 << 4;
    }

    void arraySizes()
    {
        QFETCH(bool, composite);
        QFETCH(int, benchmarks);
        QFETCH(int, weightRows);
        QFETCH(int, benchmarkPeriods);
        // These three checks pin the sizes left by init(), so the later ones show that
        // DimRunArrays really resized: BegBalBkmk goes from 4 entries to 3, rows 0..2.
        QCOMPARE(BegBalBkmk.size(), std::size_t(NumSelPf + 2));
        QCOMPARE(PfRptBegBal[1].size(), std::size_t(NumSelPf + 2));
        QCOMPARE(FlowDte.size(), std::size_t(51));
        PerCnt = 3;
        PerFreq = 1;
        CompFlg = composite;
        NumIdx = benchmarks;
        VNROI::DimRunArrays();
        QCOMPARE(BegBalBkmk.size(), std::size_t(NumSelPf + 1));
        QCOMPARE(PerDaz[1].size(), std::size_t(NumSelPf + 1));
        QVERIFY(CmpFlowDte.empty()); // summary reports keep no composite flow list
        for (const auto &pass : CmpAssetWgt) {
            QCOMPARE(pass.size(), std::size_t(weightRows));
            // Two entries per row are index 0 and period 1. Without a composite the pass is empty
            // and this loop does not run.
            for (const auto &row : pass)
                QCOMPARE(row.size(), std::size_t(2));
        }
        // With benchmarks, slot 0 exists besides the numbered ones, so two benchmarks give 3
        // entries; with none the array stays empty.
        QCOMPARE(IdxDrawFlag.size(), std::size_t(benchmarks ? benchmarks + 1 : 0));
        for (const auto &slot : IdxInvVal) {
            QCOMPARE(slot.size(), std::size_t(benchmarkPeriods));
            for (const auto &period : slot) {
                QCOMPARE(period.size(), std::size_t(benchmarks + 1));
                QCOMPARE(period[0].size(), std::size_t(NumSelPf + 1));
            }
        }
    }

    void periodWithoutFlows()
    {
        FlowCnt = FlowFirst = 1;
        FlowDte[1] = 100;
        FlowAmt[1] = money("1000");
        PerEndDte = 130;
        // The mark goes in the slot after the last flow, dated one day past the period end (130 +
        // 1 = 131) with a zero amount, so a period holding just its beginning entry still gets a
        // second one.
        VNROI::AddFlowEndMark();
        QCOMPARE(FlowCnt, FlowFirst + 1);
        QCOMPARE(FlowDte[FlowCnt], 131);
        QVERIFY(FlowAmt[FlowCnt].isZero());
    }

    void growsPastSixteenBits()
    {
        FlowCnt = 0;
        for (int i = 1; i <= 49; ++i)
            append(i, "1");
        QCOMPARE(FlowDte.size(), std::size_t(51));
        // Slot 0 is not used for flows, so 51 entries hold flows 1..50. The table grows by 100 as
        // soon as slot 50 is filled, not on the next append, which leaves room for one more entry
        // such as an end mark.
        append(50, "1");
        QCOMPARE(FlowDte.size(), std::size_t(151));
        for (int i = 51; i <= 150; ++i)
            append(i, "1");
        QCOMPARE(FlowDte.size(), std::size_t(251));
        // 70000 exceeds what a 16-bit counter can hold. The remainder gives dates 0..999, and the
        // first 150 flows fall on dates within that range, so merging leaves 1000 entries.
        for (int i = 151; i <= 70000; ++i)
            append(i % 1000, "0.0001");
        QCOMPARE(FlowCnt, 70000);
        VNCOM::SortFlows();
        QCOMPARE(FlowCnt, 1000);
        QCOMPARE(FlowDte[1], 0);
        QCOMPARE(FlowDte[1000], 999);
        CurrencySum total;
        for (int i = 1; i <= FlowCnt; ++i)
            total += FlowAmt[i];
        // Merging must not lose a unit: 150 flows of 1 plus 69850 flows of 0.0001, each one raw
        // unit, make 156.985.
        QCOMPARE(total, CurrencySum(money("150")) + Currency::fromRaw(70000 - 150));
    }

    void sortSingleEntryChangesNothing()
    {
        FlowCnt = 1;
        FlowDte[1] = 7;
        FlowAmt[1] = money("5");
        VNCOM::SortFlows();
        QCOMPARE(FlowCnt, 1);
        // A single entry leaves the table at its full 51 slots, whereas the merge in
        // sortMergesOneDay cuts it to the count plus one.
        QCOMPARE(FlowDte.size(), std::size_t(51));
        QCOMPARE(FlowAmt[1], money("5"));
    }

    void sortMergesOneDay()
    {
        FlowCnt = 0;
        append(20, "100");
        append(10, "0", "12.3456");
        append(20, "250");
        append(20, "-50", "0", "1.5");
        append(5, "0.0001");
        // The three flows of day 20 add up to 100 + 250 - 50 = 300, with the fee of the last one
        // kept. Day 10 has a zero amount but survives with its tax. Slot 0 stays blank, so three
        // days need 4 slots.
        VNCOM::SortFlows();
        QCOMPARE(FlowCnt, 3);
        QCOMPARE(FlowDte.size(), std::size_t(4));
        QCOMPARE(FlowDte[0], 0);
        QVERIFY(FlowAmt[0].isZero());
        QCOMPARE(FlowDte[1], 5);
        QCOMPARE(FlowAmt[1], money("0.0001"));
        QCOMPARE(FlowDte[2], 10);
        QCOMPARE(FlowTax[2], money("12.3456"));
        QCOMPARE(FlowDte[3], 20);
        QCOMPARE(FlowAmt[3], money("300"));
        QCOMPARE(FlowFee[3], money("1.5"));
    }

    // Two composite members over the same period: one beginning entry, the flows by date, one
    // end mark.
    void sortMergesMemberSegments()
    {
        PerEndDte = 130;
        FlowCnt = 0;
        for (const char *beg : {"1000", "500.5"}) {
            // Each member's segment starts after the previous member's end mark, here at 1 and
            // then 4. The six entries merge by date into three, and the two marks of day 131
            // become one.
            FlowFirst = FlowCnt + 1;
            append(100, beg);
            append(115, "20");
            VNROI::AddFlowEndMark();
        }
        VNCOM::SortFlows();
        QCOMPARE(FlowCnt, 3);
        QCOMPARE(FlowAmt[1], money("1500.5"));
        QCOMPARE(FlowAmt[2], money("40"));
        QCOMPARE(FlowDte[3], 131);
    }

    void compositeDetailFlowList()
    {
        RptDetail = QStringLiteral("D");
        CompOnly = true;
        // The detail and composite settings must be in place before this call; with the summary
        // settings of arraySizes it leaves the composite flow list empty.
        VNROI::DimRunArrays();
        FlowCnt = 0;
        for (int i = 1; i <= 60; ++i)
            append(i, "3");
        // Each append also reaches the composite list, and 60 flows go beyond the 50 that the flow
        // table holds at first. The amounts here are CurrencySum, not Currency.
        QCOMPARE(CmpFlowCnt, 60);
        QCOMPARE(CmpFlowDte[60], 60);
        QCOMPARE(CmpFlowAmt[60], CurrencySum(money("3")));
    }

    // The engine's reset leaves nothing of a run behind: kept records, the look-up, the date
    // texts, the run mark and the rolling run's trend state as well.
    void resetLeavesNothing()
    {
        // init() has already reset everything, so each item is first given a value that differs
        // from its cleared state; otherwise the checks below would pass even if the reset skipped
        // it.
        TranRecs.rows.resize(3);
        TranRecs.pos = 2;
        LastBalances = {QStringLiteral("A  "), QStringLiteral("x.mdb"), 7, {TranRow{}}};
        KeptRecords.kept = true;
        KeptRecords.pf.resize(3);
        ReportDateTexts.format = QStringLiteral("MM/DD/YY");
        ReportDateTexts.texts.insert(1, QStringLiteral("01/01/00"));
        RunActive = true;
        TrendFit.assign(2, {});
        RollSeenCnt.assign(2, 1);
        RollGraphData.ready = true;
        resetEngineState();
        QVERIFY(TranRecs.rows.empty());
        QCOMPARE(TranRecs.pos, 0);
        QVERIFY(LastBalances.paddedId.isEmpty());
        QVERIFY(LastBalances.rows.empty());
        QVERIFY(!KeptRecords.kept);
        QVERIFY(KeptRecords.pf.empty());
        QVERIFY(ReportDateTexts.format.isEmpty());
        QVERIFY(ReportDateTexts.texts.isEmpty());
        QVERIFY(!RunActive);
        QVERIFY(TrendFit.empty());
        QVERIFY(RollSeenCnt.empty());
        QVERIFY(!RollGraphData.ready);
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestFlows)
#include "tst_flows.moc"
