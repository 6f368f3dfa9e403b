// The Portfolio Gain/Loss Report and its page heading.
#include "reports/vngainloss.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/typedinput.h"
#include "db/commondb.h"
#include "db/module1.h"
#include "db/state.h"
#include "engine/flows.h"
#include "engine/formats.h"
#include "engine/leftout.h"
#include "engine/periods.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/busy.h"
#include "platform/textfile.h"
#include "report/state.h"
#include "report/vncom.h"
#include "report/vndummy.h"
#include "reports/filelist.h"

#include <algorithm>
#include <optional>

using VNCOM::putText;

namespace VNGainLoss {

GainLossState GL;

namespace {

// A cell: its first and last column.
struct Cell
{
    int from = 0;
    int to = 0;
};

struct Cells
{
    Cell balance, change, flow, taxes, fees, gain;
};

const Cells &cells()
{
    static const Cells narrow{{10, 25}, {27, 43}, {45, 61}, {}, {}, {64, 80}};
    static const Cells wide{{14, 30}, {36, 53}, {59, 76}, {78, 94}, {96, 112}, {115, 132}};
    return RptWidth == 132 ? wide : narrow;
}

// A cell of row p: "N/A" for a value that could not be computed (the sum is past the range of
// amounts, or the row's values are).
void putAmount(int p, const Cell &cell, CurrencySum value, bool showZero)
{
    if (cell.from == 0)
        return;
    const int width = cell.to - cell.from + 1;
    VNCOM::FmtAmt(VNROI::rowInRange(p) ? value.value() : std::nullopt, width, showZero);
    VNCOM::putCell(cell.from, FmtOut, width);
}

// Row p's sums past the range of amounts leave all its values "N/A".
void checkSums(int p)
{
    const size_t k = size_t(p);
    if (!GL.GLFlow[k].inRange() || !GL.GLTax[k].inRange() || !GL.GLFee[k].inRange())
        OutOfRange.insert(p);
}

bool detail()
{
    return RptDetail == u"D";
}

void BegCells(int p)
{
    putText(1, reportDate(PerBegDte), 8);
    putAmount(p, cells().balance, TaxOpt ? BegVal[1][p] : BegVal[0][p], true);
}

void EndCells(int p, int k)
{
    putText(1, reportDate(PerEndDte), 8);
    putAmount(p, cells().balance, EndVal[k][p], true);
}

void GainCells(int p, int k)
{
    const CurrencySum change = EndVal[k][p] - BegVal[0][p];
    putAmount(p, cells().change, change, true);
    CurrencySum gain = change - GL.GLFlow[p];
    if (TaxOpt) {
        putAmount(p, cells().taxes, GL.GLTax[p], false);
        gain -= GL.GLTax[p];
    }
    if (FeeOpt) {
        putAmount(p, cells().fees, GL.GLFee[p], false);
        gain -= GL.GLFee[p];
    }
    putAmount(p, cells().gain, gain, true);
}

void GLTotalLine(int p)
{
    if (detail()) {
        // Ten rule characters over the right end of each total that is not zero.
        const QString segment(10, TextFile::RuleChar);
        bool any = false;
        const auto rule = [&](const Cell &cell, CurrencySum total, bool shown) {
            if (shown && cell.to > 0 && !total.isZero()) {
                putText(cell.to - 9, segment);
                any = true;
            }
        };
        rule(cells().flow, GL.GLFlow[p], true);
        rule(cells().taxes, GL.GLTax[p], TaxOpt);
        rule(cells().fees, GL.GLFee[p], FeeOpt);
        if (any)
            VNCOM::PrtLine();
        else
            RptLine = blankLine(RptWidth);
    }
    const int k = TaxOpt ? 1 : 0;
    GainCells(p, k);
    EndCells(p, k);
    putAmount(p, cells().flow, GL.GLFlow[p], false);
    VNCOM::PrtLine();
    VNCOM::PrtLine();
}

// A record the period's sums count: no Balance, nothing on the day the period starts from (its
// first record's), Taxes and Fees only where the report shows them.
bool isGLRecord(const TranRow &r, int begDate)
{
    if (r.type == u'B' || r.date <= begDate)
        return false;
    return !((r.type == u'T' && !TaxOpt) || (r.type == u'F' && !FeeOpt));
}

// The record into portfolio p's sums, taken wide: a record past the range (the negative of the
// smallest amount, four amounts adding up past it) reads "N/A" on its own line, and its sums where
// they are shown.
void AddGLTran(int p, const TranRow &r)
{
    const CurrencySum amount = r.flow();
    if (r.type == u'T')
        GL.GLTax[p] += amount;
    else if (r.type == u'F')
        GL.GLFee[p] += amount;
    else if (r.type == u'D' || r.type == u'W')
        GL.GLFlow[p] += amount;
}

// The Detail line of one record: its own amount, whatever its portfolio's sums came to.
void PutGLTranLine(const TranRow &r)
{
    constexpr int recordLine = -1;
    const CurrencySum amount = r.flow();
    putText(1, reportDate(RecDte), 8);
    if (r.type == u'D' || r.type == u'W')
        putAmount(recordLine, cells().flow, amount, false);
    else if (r.type == u'T')
        putAmount(recordLine, cells().taxes, amount, false);
    else if (r.type == u'F')
        putAmount(recordLine, cells().fees, amount, false);
    VNCOM::PrtLine();
}

void PrtGL(int p)
{
    NoData = false;
    PerDays = PerEndDte - PerBegDte;
    if (FirstPage || (p > 1 && RptPgBreak && !SkipPfBreak))
        VNCOM::NewPage();
    if (!SkipPfBreak) {
        VNCOM::PfHdgLine(p);
        VNCOM::PrtLine();
        SkipPfBreak = true;
    }
    const auto &rows = TranRecs.rows;
    int k = TranRecs.pos;
    const bool onRow = k >= 0 && k < int(rows.size());
    const int begDate = onRow ? rows[k].date : PerBegDte;
    if (onRow)
        ++k;
    int end = k;
    while (end >= 0 && end < int(rows.size()) && rows[end].date <= PerEndDte)
        ++end;
    // The period's own sums decide its cells, the beginning line's too, never those of the
    // period before: they are taken before that line is written.
    OutOfRange.remove(p);
    GL.GLFlow[p] = GL.GLFee[p] = GL.GLTax[p] = Currency();
    for (int j = k; j < end; ++j)
        if (isGLRecord(rows[j], begDate) && !rows[j].assets.isZero())
            AddGLTran(p, rows[j]);
    checkSums(p);
    BegCells(p);
    VNCOM::PrtLine();
    if (onRow) {
        PerBegDte = begDate;
        RecDte = PerBegDte;
    }
    BalTot = TranTaxAmt = TranAmt = Currency();
    for (int j = k; j < end; ++j) {
        if (!isGLRecord(rows[j], PerBegDte))
            continue;
        RecDte = rows[j].date;
        if (detail() && !rows[j].assets.isZero())
            PutGLTranLine(rows[j]);
    }
    TranRecs.pos = end;
    IrrFail = IrrFailAT = false;
}

void GLPeriod(int p)
{
    using VNROI::Lack;
    PfInclStat[1][p] = 2;
    letEventsRunOnTimer();
    if (OpCancelled)
        return;
    PerEndDte = std::min({PerEndDte, RptEndDte, PfStopDte[p]});
    // Each return below passes the period over: it notes what the portfolio lacked for it, in the
    // period's own dates.
    const int periodStart = PerBegDte;
    const int periodEnd = PerEndDte;
    const auto passOver = [p, periodEnd](Lack lack, const QString &reason) {
        VNROI::missPeriod(p, lack, reason, periodEnd);
    };
    if (PerEndDte != 0)
        VNROI::GetEndBal(p);
    if (OpCancelled)
        return;
    if (EndBalDte[p] == 0) {
        // A period cut at the portfolio's stop date that is not after its start (none at all:
        // its one record between the dates is the Balance the period starts from) has no Balance
        // after its start up to the Ending Date.
        if (periodEnd <= periodStart)
            VNROI::missPeriod(p, Lack::Other, VNROI::nothingAfter(periodStart, RptEndDte),
                              RptEndDte);
        else
            passOver(Lack::EndBalance, VNROI::noEndBalance(periodStart, periodEnd));
        return;
    }
    VNROI::GetBegBal(p);
    if (BegVal[0][p].isZero()) {
        passOver(Lack::StartBalance, VNROI::noStartBalance(periodStart, periodEnd));
        return;
    }
    if (EndBalDte[p] < PerBegDte) {
        passOver(Lack::Other, VNROI::endsBeforeStart(EndBalDte[p], PerBegDte));
        return;
    }
    if (PerFreq != 0 && PfInclStat[1][p] != 0) {
        passOver(Lack::EndBalance, VNROI::noEndBalance(periodStart, periodEnd));
        return;
    }
    if (PerFreq == 0) {
        PerBegDte = BegBalDte[p];
        PerEndDte = EndBalDte[p];
        if (PerBegDte == PerEndDte) {
            passOver(Lack::Other, VNROI::nothingAfter(PerBegDte, periodEnd));
            return;
        }
    }
    VNROI::missed(p).computed = true;
    PrtGL(p);
    GLTotalLine(p);
}

// The grand total runs over the report's dates: every portfolio in it has its Balances on both.
void GLGrandTotal()
{
    PerBegDte = RptBegDte;
    PerEndDte = RptEndDte;
    putText(1, u"Grand Total");
    VNCOM::PrtLine();
    checkSums(0);
    BegCells(0);
    VNCOM::PrtLine();
    GLTotalLine(0);
}

// The single period's balances of every portfolio, added up for the grand total; the grand total
// is dropped when a portfolio starts after the Beginning Date or ends before the Ending Date, or
// has no record between the dates (nor then a Balance on either).
void grandTotalBalances()
{
    WgtBegDte = RptBegDte;
    GL.GLGrandTotal = NumSelPf > 1;
    std::array<CurrencySum, 2> beg;
    std::array<CurrencySum, 2> end;
    for (int p = 1; p <= NumSelPf; ++p) {
        PerBegDte = RptBegDte;
        PerEndDte = RptEndDte;
        CurPfID = paddedPfId(SelPfIDs[size_t(p)]);
        loadPfRecords(p);
        if (OpCancelled)
            return;
        narrowTranRs(RptBegDte, RptEndDte);
        if (TranRecs.rows.empty()) {
            GL.GLGrandTotal = false;
            continue;
        }
        PfInclStat[0][p] = 2;
        VNROI::GetBegBal(p);
        if (PfInclStat[0][p] != 0) {
            GL.GLGrandTotal = false;
            continue;
        }
        for (size_t t = 0; t <= 1; ++t)
            beg[t] += BegVal[t][p];
        PfInclStat[1][p] = 2;
        VNROI::GetEndBal(p);
        if (PfInclStat[1][p] != 0) {
            GL.GLGrandTotal = false;
            continue;
        }
        for (size_t t = 0; t <= 1; ++t)
            end[t] += EndVal[t][p];
        if (!VNROI::rowInRange(p))
            OutOfRange.insert(0);
    }
    BegVal[0][0] = beg[0];
    BegVal[1][0] = beg[0];
    EndVal[0][0] = end[0];
    EndVal[1][0] = end[1];
}

// The Balance dates of the portfolio within the report dates (BalRs holds its Balances).
std::vector<int> balanceDates()
{
    std::vector<int> dates;
    try {
        for (BalRs.moveFirst(); !BalRs.eof(); BalRs.moveNext()) {
            const int d = BalRs.fieldDay(PortfField::TranDate);
            if (d >= RptBegDte && d <= RptEndDte)
                dates.push_back(d);
        }
    } catch (const dao::DaoError &) {
    }
    return dates;
}

// One portfolio's periods; false when the run was cancelled.
bool portfolio(int p)
{
    PerEndDte = 0;
    MonAnchor = 0;
    CurPfID = paddedPfId(SelPfIDs[size_t(p)]);
    // A portfolio without lines is named at the report's end with what it lacks (noteMissed).
    const auto leftOut = [p](const QString &reason) {
        VNROI::missWhole(p, reason);
        return true;
    };
    const QString noneToMeasureFrom = QStringLiteral("no Balance that is not zero on or after the "
                                                     "Beginning Date ") +
                                      VNROI::reasonDate(RptBegDte);
    std::vector<int> balDates;
    if (PerFreq == 4) {
        VNCOM::BalSQL(CurPfID);
        if (OpCancelled)
            return false;
        if (PfNotFound)
            return leftOut(VNROI::notFoundReason(SelPfIDs[size_t(p)]));
        balDates = balanceDates();
        if (balDates.empty())
            return leftOut(QStringLiteral("no Balance between the dates"));
    } else {
        CurPfName.clear();
        MODULE1::SeekNameInfo(CurPfID);
        if (PfNotFound)
            return leftOut(QStringLiteral("not found in this database"));
    }
    PfNames[size_t(p)] = NameInfoTbl.field(QStringLiteral("Name")).toString();
    SkipPfBreak = false;
    EndBalDte[p] = 0;
    if (PerFreq >= 1 && PerFreq <= 3 && EntryCtl.ChkCal)
        MonEndFlag = true;
    if (PerFreq == 4) {
        // BalRs holds the portfolio's Balances already.
        VNCOM::clearOpeningBalance(p);
        VNCOM::openingBalance(p);
    } else {
        VNCOM::Get1stLast(p);
    }
    if (OpCancelled)
        return false;
    // Fewer than two Balance records: the look-up found none to measure.
    if (PerFreq != 4 && PfNotFound)
        return leftOut(VNROI::notFoundReason(SelPfIDs[size_t(p)]));
    // Its first Balance that is not zero from the Beginning Date on may lie after the Ending Date:
    // no period starts there.
    if (PfFirstDte[p] == 0 || PfFirstDte[p] >= RptEndDte) {
        ChartSlotReq = false;
        return leftOut(PfFirstDte[p] == 0
                           ? noneToMeasureFrom
                           : noneToMeasureFrom + QStringLiteral(" and before the Ending Date ") +
                                 VNROI::reasonDate(RptEndDte));
    }
    VNCOM::GetActiveSpan(p);
    if (OpCancelled)
        return false;
    BegBalDte[p] = PfFirstDte[p];
    PerBegDte = PfFirstDte[p];
    if (PerFreq == 0)
        PerEndDte = RptEndDte;
    else if (PerFreq == 4)
        PerEndDte = 0;
    else
        VNCOM::NextPerEnd();
    if (PerEndDte > RptEndDte)
        return leftOut(QStringLiteral("no whole period between the dates"));
    Common::StepGauge();
    VNROI::GetBegBal(p);
    if (BegVal[0][p].isZero() && !(EndBalDte[p] >= PerBegDte && PerBegDte < RptEndDte)) {
        if (PerBegDte >= RptEndDte)
            return leftOut(noneToMeasureFrom + QStringLiteral(" and before the Ending Date ") +
                           VNROI::reasonDate(RptEndDte));
        // No stop date: its one record between the dates is the Balance it would start from.
        return leftOut(EndBalDte[p] == 0 ? VNROI::nothingAfter(PerBegDte, RptEndDte)
                                         : VNROI::endsBeforeStart(EndBalDte[p], PerBegDte));
    }
    BegBalDte[p] = PerBegDte;
    PfFirstDte[p] = PerBegDte;
    // The periods between Balance records are all laid out by the loop below: before it, the
    // first has no end.
    if (PerFreq != 4)
        GLPeriod(p);
    // A portfolio whose own sums failed leaves the grand total without them as well.
    if (!VNROI::rowInRange(p))
        OutOfRange.insert(0);
    GL.GLFlow[0] += GL.GLFlow[p];
    GL.GLTax[0] += GL.GLTax[p];
    GL.GLFee[0] += GL.GLFee[p];
    if (OpCancelled)
        return false;
    if (PerFreq == 0)
        return true;
    size_t next = 0;
    // Every step moves the period end on (a period end or the next Balance date), so the loop
    // ends at the Ending Date, the portfolio's last Balance or its last Balance date.
    for (;;) {
        const int q = PerEndDte;
        if (q >= PfStopDte[p] || q >= RptEndDte)
            break;
        PerBegDte = q;
        if (PerFreq == 4) {
            // The first period starts on the first Balance record between the dates: before it
            // there is no period to measure.
            if (q == 0) {
                PerBegDte = balDates[next++];
                if (PerBegDte >= PfStopDte[p])
                    break;
            }
            if (next >= balDates.size())
                break;
            PerEndDte = balDates[next++];
        } else {
            VNCOM::NextPerEnd();
        }
        if (PerEndDte <= q && PerFreq != 4)
            break;
        GLPeriod(p);
        if (OpCancelled)
            return false;
        if (PerEndDte == RptEndDte)
            break;
    }
    return true;
}

} // namespace

void Main()
{
    CompFlg = false;
    CompOnly = false;
    RptWidth = TaxOpt || FeeOpt ? 132 : 80;
    RptLine = blankLine(RptWidth);
    RuleLine = ruleLine(RptWidth);
    RptHdg = QStringLiteral("Portfolio Gain/Loss Report");
    HdgLines = 7;
    HdgRowLine = 0;
    RptColA = RptWidth == 132 ? 17 : 16;
    RptColB = RptColD = RptWidth == 132 ? 14 : 10;
    RptColC = 1;
    if (!PerName.isEmpty() && (TaxOpt || FeeOpt))
        PerName += QStringLiteral(" - ");
    if (TaxOpt && FeeOpt)
        PerName += QStringLiteral("After Tax and Net of Fees");
    else if (TaxOpt)
        PerName += QStringLiteral("After Tax");
    else if (FeeOpt)
        PerName += QStringLiteral("Net of Fees");

    GL = GainLossState();
    VNCOM::DimRptArrays();
    const size_t n = size_t(NumSelPf) + 1;
    for (auto *a : {&BegVal, &EndVal})
        for (auto &row : *a)
            row.assign(n, CurrencySum());
    for (auto &row : PfInclStat)
        row.assign(n, 0);
    GL.GLFlow.assign(n, Currency());
    OutOfRange.clear();
    GL.GLTax.assign(n, Currency());
    GL.GLFee.assign(n, Currency());
    BegBalDte.assign(n, 0);
    Common::SetMonthEndFlag(RptBegDte);
    GaugeStep = 100.0 / (NumSelPf + 1);
    VNDUMMY::setHeadingRoutine(VNDUMMY::HeadingRoutine::GainLossHdg, FILELIST::GainLossHdg);

    // Each portfolio's records are read once for the whole run.
    KeptRecordsScope keep;
    restartEventTimer();
    if (PerFreq == 0) {
        grandTotalBalances();
        if (OpCancelled)
            return;
    }
    LeftOutPfs.clear();
    PfMissed.assign(n, MissedPeriods());
    for (int p = 1; p <= NumSelPf; ++p)
        if (!portfolio(p))
            return;
    if (GL.GLGrandTotal)
        GLGrandTotal();
    // Every portfolio without a line is named, with what its checks and its periods lacked.
    VNROI::noteMissed();
    VNROI::noteLeftOut(QStringLiteral("no gain or loss between the dates"));
    VNROI::ReleaseRunArrays();
}

void resetGainLossState()
{
    GL = GainLossState();
}

} // namespace VNGainLoss

namespace FILELIST {

void GainLossHdg()
{
    const int c = RptWidth / 2 - 1;
    putText(c - 13,
            Common::formatDay(RptBegDte, DateFmt) + QStringLiteral(" through ") +
                Common::formatDay(RptEndDte, DateFmt),
            40);
    VNCOM::PrtLine();
    putText(1, PerName, 50);
    VNCOM::PrtLine();
    RptLine = RuleLine;
    VNCOM::PrtLine();
    const auto put = [](int col, const char *text) { putText(col, QString::fromLatin1(text)); };
    if (RptWidth == 132) {
        put(47, "Balance");
        put(66, "Deposit(+)");
        put(124, "Portfolio");
        VNCOM::PrtLine();
        put(3, "Date");
        put(24, "Balance");
        put(48, "Change");
        put(64, "Withdrawal(-)");
        put(124, "Gain/Loss");
        if (TaxOpt)
            put(90, "Taxes");
        if (FeeOpt)
            put(109, "Fees");
    } else {
        put(37, "Balance");
        put(51, "Deposit(+)");
        put(72, "Portfolio");
        VNCOM::PrtLine();
        put(3, "Date");
        put(19, "Balance");
        put(38, "Change");
        put(49, "Withdrawal(-)");
        put(72, "Gain/Loss");
    }
}

} // namespace FILELIST
