// The Multi-Year Report: the yearly returns of each portfolio and of the composite, and the
// report's lines and page heading.
#include "reports/multyrhd.h"

#include "app/state.h"
#include "common/baldates.h"
#include "common/periodends.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/commondb.h"
#include "db/module1.h"
#include "db/state.h"
#include "engine/calcirr.h"
#include "engine/flows.h"
#include "engine/formats.h"
#include "engine/leftout.h"
#include "engine/portffield.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/busy.h"
#include "platform/daynum.h"
#include "report/state.h"
#include "report/vncom.h"
#include "report/vndummy.h"

#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>

using VNCOM::putText;

namespace MultYrHD {

MultRunState Mult;

namespace {

struct Columns
{
    int daz, netBefore, assets, pctBefore, grossAfter, netAfter, assetsAT, pctAT, count;
};

// The cells of the six layouts: 80 columns without after-tax values and without or with net of
// fees, 80 and 132 columns with after-tax values, without or with net of fees.
Columns columnsOf(int width, bool tax, bool fee)
{
    if (!tax)
        return fee ? Columns{9, 28, 65, 55, 0, 0, 0, 0, 40}
                   : Columns{15, 0, 65, 59, 0, 0, 0, 0, 40};
    if (width == 132)
        return fee ? Columns{7, 22, 34, 57, 70, 85, 97, 120, 126}
                   : Columns{17, 0, 32, 56, 69, 0, 86, 108, 126};
    return fee ? Columns{6, 17, 24, 41, 48, 58, 65, 0, 0} : Columns{7, 0, 16, 35, 48, 0, 56, 76, 0};
}

int yearOf(int day)
{
    return DayNum::toDate(day).year();
}

// Each portfolio's year-end values as its Balance holds them, summed wide ([p][t]).
std::vector<std::array<CurrencySum, 2>> WideEnd;

// The Balance of the loaded records dated exactly `date` (the first of that day): its totals into
// BalTot and BalTotAT, summed wide; false, with both 0, when there is none.
bool balanceOn(int date)
{
    BalTot = Currency();
    BalTotAT = Currency();
    const auto &rows = TranRecs.rows;
    for (int k = TranRecs.firstOnOrAfter(date); k < int(rows.size()) && rows[k].date == date; ++k) {
        if (rows[k].type == u'B') {
            BalTot = rows[k].assets;
            BalTotAT = rows[k].assets - rows[k].taxes;
            return true;
        }
    }
    return false;
}

void appendEntry(int date)
{
    ++FlowCnt;
    if (FlowCnt >= int(FlowDte.size()))
        VNCOM::GrowFlowArrays();
    FlowDte[FlowCnt] = date;
    FlowAmt[FlowCnt] = Currency();
    FlowTax[FlowCnt] = Currency();
    FlowFee[FlowCnt] = Currency();
}

// The records of the year Build takes as flows: Taxes only with after-tax values, Fees only net
// of fees, nothing dated on the opening 31 December, no Balance and no record of no amount.
bool isYearFlow(const TranRow &r)
{
    if ((r.type == u'T' && !TaxOpt) || (r.type == u'F' && !FeeOpt))
        return false;
    return r.date > PerBegDte && r.type != u'B' && !r.assets.isZero();
}

// Portfolio p's year as the range rule (VNROI::periodInRange) reads it: its Balances (after tax,
// where the report shows them, at both ends: the after-tax pass starts from its own), each of its
// flows and their net flow.
VNROI::PeriodValues yearValues(int p)
{
    VNROI::PeriodValues v{BegVal[0][p],  EndVal[0][p], EndVal[1][p],
                          CurrencySum(), true,         BegVal[1][p]};
    const auto &rows = TranRecs.rows;
    for (int k = TranRecs.firstOnOrAfter(PerBegDte); k < int(rows.size()); ++k) {
        const TranRow &r = rows[size_t(k)];
        if (r.date > PerEndDte)
            break;
        if (!isYearFlow(r))
            continue;
        v.flowsInRange = v.flowsInRange && r.flow().inRange();
        if (r.type == u'D' || r.type == u'W')
            v.netFlow += r.flow();
    }
    return v;
}

// One record into the cash-flow table: Deposits in, Withdrawals out, Fees in the net-of-fees
// pass only (they offset the Withdrawal that paid them), Taxes in the tax column with after-tax
// values only; nothing dated on the opening 31 December. The year's flows are amounts
// (yearValues).
void Build(const TranRow &r)
{
    if (!isYearFlow(r))
        return;
    RecDte = r.date;
    TranAmt = VNROI::nearestAmount(r.flow());
    TranTaxAmt = Currency();
    TranFeeAmt = Currency();
    if (r.type == u'T') {
        TranTaxAmt = TranAmt;
        TranAmt = Currency();
    }
    VNROI::AddCashFlow();
    TranAmt = Currency();
    TranTaxAmt = Currency();
}

void solve(int t)
{
    TaxCalc = t == 1 && TaxOpt;
    FeeCalc = false;
    Common::CalcIrr();
}

// Portfolio p's return of the year for pass t: the year's return, as the composite's.
void Norm(int year, int p, int t)
{
    FlowAmt[FlowCnt] = Currency();
    FlowDte[FlowFirst] = PerBegDte;
    // The beginning value itself, not read back from the solver's double, which rounds the
    // largest amounts out of range.
    FlowAmt[FlowFirst] = VNROI::nearestAmount(BegVal[t][p]);
    FlowTax[FlowFirst] = Currency();
    solve(t);
    if (t == 0 && IrrFail) {
        Mult.MultExcl[year][p] = true;
        VNROI::missPeriod(p, VNROI::Lack::Other,
                          QStringLiteral("no return for the year ending ") +
                              VNROI::reasonDate(PerEndDte),
                          PerEndDte);
    }
}

void IRRAggregate(int year)
{
    if (!VNCOM::SortFlows() || Mult.MultTotalFail[size_t(year)]) {
        Mult.MultTotalFail[size_t(year)] = true;
        for (int t = 0; t <= 1; ++t)
            PerDaz[t][0] = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    for (int t = 0; t <= 1; ++t) {
        Common::setIrrBegVal(BegVal[t][0]);
        Common::setIrrEndVal(EndVal[t][0]);
        FlowDte[1] = PerBegDte;
        FlowAmt[1] = VNROI::nearestAmount(BegVal[t][0]);
        FlowTax[1] = Currency();
        const int saved = FlowCnt;
        appendEntry(PerEndDte + 1);
        FlowFirst = 1;
        solve(t);
        PerDaz[t][0] = IrrTot;
        FlowCnt = saved;
    }
}

// The year's records of portfolio p into its part of the cash-flow table, and its two returns.
void PfYear(int year, int p)
{
    PerDays = PerEndDte - PerBegDte;
    IrrFail = false;
    IrrFailAT = false;
    const auto &rows = TranRecs.rows;
    for (int k = TranRecs.firstOnOrAfter(PerBegDte); k < int(rows.size()); ++k) {
        if (rows[k].date > PerEndDte)
            break;
        Build(rows[k]);
    }
    appendEntry(PerEndDte);
    FlowDte[FlowFirst] = PerBegDte;
    FlowAmt[FlowFirst] = Currency();
    FlowTax[FlowFirst] = Currency();
    for (int t = 0; t <= 1; ++t) {
        Common::setIrrEndVal(EndVal[t][p]);
        Common::setIrrBegVal(BegVal[t][p]);
        Norm(year, p, t);
        PerDaz[t][p] = IrrTot;
    }
}

// One pass over the portfolios for the year; false when the run was cancelled.
bool PfLoop(int year)
{
    FlowFirst = 1;
    FlowCnt = 1;
    int processed = 0;
    WideEnd.assign(size_t(NumSelPf) + 1, {});
    // The composite's values: the members' Balances and net flows added up.
    VNROI::PeriodValues total;
    for (int p = 1; p <= NumSelPf; ++p) {
        if (Mult.MultExcl[year][p])
            continue;
        CurPfID = paddedPfId(SelPfIDs[size_t(p)]);
        loadPfRecords(p);
        if (OpCancelled)
            return false;
        EndVal[0][p] = CurrencySum();
        EndVal[1][p] = CurrencySum();
        if (!balanceOn(PerEndDte)) {
            Mult.MultExcl[year][p] = true;
            VNROI::missPeriod(p, VNROI::Lack::EndBalance,
                              QStringLiteral("no Balance on ") + VNROI::reasonDate(PerEndDte),
                              PerEndDte);
        }
        // A report without after-tax values solves its after-tax pass, which it never shows,
        // from the before-tax values: an after-tax value past the range has no part in it.
        const auto keep = [](SlotArray<CurrencySum> &values, int p) {
            values[0][p] = BalTot;
            values[1][p] = TaxOpt ? BalTotAT : BalTot;
        };
        WideEnd[p] = {BalTot, BalTotAT};
        keep(EndVal, p);
        BegVal[0][p] = CurrencySum();
        BegVal[1][p] = CurrencySum();
        if (!Mult.MultExcl[year][p] && balanceOn(PerBegDte))
            keep(BegVal, p);
        // A year whose values leave the range of amounts has no line and adds nothing to the
        // totals and the composite, as a year without its Balances.
        const VNROI::PeriodValues values = yearValues(p);
        if (BegVal[0][p].isZero() || PerBegDte == PerEndDte || !VNROI::periodInRange(values)) {
            // The year's first reason is the one noted (a year without its ending Balance has
            // none at its start either).
            if (!Mult.MultExcl[year][p]) {
                if (BegVal[0][p].isZero())
                    VNROI::missPeriod(p, VNROI::Lack::StartBalance,
                                      QStringLiteral("no Balance that is not zero on ") +
                                          VNROI::reasonDate(PerBegDte),
                                      PerEndDte);
                else
                    VNROI::missPeriod(p, VNROI::Lack::Other,
                                      QStringLiteral("a value past the range of amounts in the "
                                                     "year ending ") +
                                          VNROI::reasonDate(PerEndDte),
                                      PerEndDte);
            }
            Mult.MultExcl[year][p] = true;
            continue;
        }
        total.beg += values.beg;
        total.end += values.end;
        total.begAfterTax += values.begAfterTax;
        total.endAfterTax += values.endAfterTax;
        total.netFlow += values.netFlow;
        ++processed;
        letEventsRunOnTimer();
        if (OpCancelled)
            return false;
        PfYear(year, p);
        FlowFirst = FlowCnt;
    }
    // The composite has values under the same rule as its members: past the range it has no
    // return.
    if (!VNROI::periodInRange(total))
        Mult.MultTotalFail[size_t(year)] = true;
    BegVal[0][0] = total.beg;
    BegVal[1][0] = total.begAfterTax;
    EndVal[0][0] = total.end;
    EndVal[1][0] = total.endAfterTax;
    if (CompFlg && processed > 0)
        IRRAggregate(year);
    return true;
}

bool MultYrProcess(int year)
{
    for (int t = 0; t <= 1; ++t) {
        for (int p = 0; p <= NumSelPf; ++p) {
            PerDaz[t][p] = 0;
            BegVal[t][p] = CurrencySum();
            EndVal[t][p] = CurrencySum();
        }
    }
    PerBegDte = Mult.MultYrBeg[year];
    PerEndDte = Mult.MultYrEnd[year];
    SpanDays = PerEndDte - PerBegDte;
    if (!PfLoop(year))
        return false;
    auto &assets = Mult.MultAssets[year];
    if (Mult.MultPfCnt[year] == 0) {
        for (int p = 1; p <= NumSelPf; ++p) {
            if (Mult.MultExcl[year][p])
                continue;
            ++Mult.MultPfCnt[year];
            for (size_t t = 0; t <= 1; ++t) {
                assets[p][t] = WideEnd[p][t];
                assets[0][t] += WideEnd[p][t];
            }
        }
    }
    for (int p = 0; p <= NumSelPf; ++p) {
        auto &daz = Mult.MultDaz[year][p];
        daz[0] = PerDaz[0][p];
        daz[1] = PerDaz[1][p];
        if (FeeOpt) {
            daz[2] = daz[0];
            daz[3] = daz[1];
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The report

// A cell `width` characters wide at a column the layout has; a value wider than it (an amount,
// a return that fills its cell and keeps a blank before it) widens it (VNCOM::putCell).
void putCell(int col, const QString &text, int width)
{
    if (col > 0)
        VNCOM::putCell(col, text, width);
}

void MultYrLine(int p, int y)
{
    const auto &daz = Mult.MultDaz[y][p];
    putText(1, QString::number(yearOf(Mult.MultYrBeg[y]) + 1), 4);
    constexpr int ReturnWidth = 7;
    putCell(Mult.MultColDaz, returnCell(daz[0], ReturnWidth), ReturnWidth);
    putCell(RptColA, returnCell(daz[1], ReturnWidth), ReturnWidth);
    putCell(RptColB, returnCell(daz[2], ReturnWidth), ReturnWidth);
    putCell(RptColC, returnCell(daz[3], ReturnWidth), ReturnWidth);
    const auto &assets = Mult.MultAssets[y];
    const bool totalFailed = Mult.MultTotalFail[size_t(y)];
    constexpr int ShareWidth = 5;
    const auto share = [&](int t) {
        const CurrencySum total = assets[0][t];
        const float part =
            total.isZero() ? 0.0f : float(assets[p][t].toDouble() / total.toDouble());
        VNCOM::FmtPct(part, ShareWidth, 1);
        return FmtOut;
    };
    if (p != 0 && CompFlg && RptColF > 0)
        putCell(RptColF, share(0), ShareWidth);
    constexpr int AmountWidth = 16;
    const auto amountCell = [&](int t) {
        VNCOM::FmtAmt(p == 0 && totalFailed ? std::nullopt : assets[p][t].value(), AmountWidth,
                      true);
        return FmtOut;
    };
    putCell(Mult.MultColAssets, amountCell(0), AmountWidth);
    if (Mult.MultColAssetsAT > 0 && TaxOpt) {
        putCell(Mult.MultColAssetsAT, amountCell(1), AmountWidth);
        if (p != 0 && Mult.MultColPctAT > 0 && CompFlg)
            putCell(Mult.MultColPctAT, share(1), ShareWidth);
    }
    if (p == 0 && CompFlg && RptColE > 0)
        putCell(RptColE, QString::number(Mult.MultPfCnt[y]).rightJustified(7), 7);
    VNCOM::PrtLine();
    NoData = false;
}

bool compositeYear(int y)
{
    return !Mult.MultExcl[y][0] && Mult.MultPfCnt[y] >= 1;
}

void printComposite()
{
    if (!CompOnly)
        VNCOM::PrtLine();
    QString text = QStringLiteral("Composite - ");
    for (int p = 1; p <= NumSelPf; ++p) {
        text += SelPfIDs[size_t(p)].trimmed() + u',';
        if (text.size() >= 78) {
            text.chop(1);
            putText(1, text);
            VNCOM::PrtLine();
            text.clear();
        }
    }
    if (!text.isEmpty()) {
        text.chop(1);
        putText(1, text);
        VNCOM::PrtLine();
    }
    for (int y = 0; y < Mult.MultYears; ++y)
        if (compositeYear(y))
            MultYrLine(0, y);
}

// Portfolio p (0 the composite) has a year line.
bool anyYear(int p)
{
    for (int y = 0; y < Mult.MultYears; ++y)
        if (p == 0 ? compositeYear(y) : !Mult.MultExcl[y][p])
            return true;
    return false;
}

void MultYrReport()
{
    VNCOM::NewPage();
    // A portfolio without a year line is not headed: the closing lines, or the run's message,
    // name it with its reason.
    if (!CompOnly) {
        for (int p = 1; p <= NumSelPf; ++p) {
            if (!anyYear(p))
                continue;
            CurPfID = paddedPfId(SelPfIDs[size_t(p)]);
            CurPfName.clear();
            MODULE1::SeekNameInfo(CurPfID);
            putText(1, CurPfID + u' ' + (PfNotFound ? QString() : CurPfName));
            VNCOM::PrtLine();
            for (int y = 0; y < Mult.MultYears; ++y)
                if (!Mult.MultExcl[y][p])
                    MultYrLine(p, y);
        }
    }
    if (CompFlg && anyYear(0))
        printComposite();
}

void setColumns()
{
    const Columns c = columnsOf(RptWidth, TaxOpt, FeeOpt);
    Mult.MultColDaz = c.daz;
    RptColB = c.netBefore;
    Mult.MultColAssets = c.assets;
    RptColF = c.pctBefore;
    RptColA = c.grossAfter;
    RptColC = c.netAfter;
    Mult.MultColAssetsAT = c.assetsAT;
    Mult.MultColPctAT = c.pctAT;
    RptColE = c.count;
}

// The closing lines: each portfolio with no year line, and why.
void noteYearsLeftOut()
{
    for (int p = 1; p <= NumSelPf && p < int(SelPfIDs.size()); ++p) {
        if (anyYear(p))
            continue;
        VNROI::leaveOut(p, Mult.MultYears == 0 ? QStringLiteral("no whole year between the dates")
                                               : VNROI::missedReason(p, QStringLiteral("year")));
    }
    VNROI::noteLeftOut();
}

void YearLoop()
{
    NoData = true;
    setColumns();
    GaugeStep = 10;
    {
        // Each portfolio's records are read once for the whole run.
        KeptRecordsScope keep;
        restartEventTimer();
        for (int y = 0; y < Mult.MultYears; ++y) {
            if (Mult.MultFeeReq) {
                FeeOpt = true;
                if (!MultYrProcess(y))
                    return;
                Common::StepGauge();
            }
            FeeOpt = false;
            if (!MultYrProcess(y))
                return;
            Common::StepGauge();
        }
    }
    // The layout reads the request's choice of net-of-fees values.
    FeeOpt = Mult.MultFeeReq;
    MultYrReport();
    noteYearsLeftOut();
}

template <typename T> void sizeYears(std::vector<std::vector<T>> &a, int years, T value)
{
    a.assign(size_t(std::max(years, 0)) + 1, std::vector<T>(size_t(NumSelPf) + 1, value));
}

} // namespace

QString returnCell(double value, int width)
{
    if (value == 0)
        return QString(width, u' ');
    if (std::isnan(value))
        return QStringLiteral("N/A").rightJustified(width);
    if (value > 99999.99)
        return QStringLiteral(">99,999").rightJustified(width);
    VNCOM::FmtPct(value, width, 1);
    return FmtOut;
}

void Main()
{
    VNCOM::DimRptArrays();
    Mult = MultRunState();
    LeftOutPfs.clear();
    PfMissed.assign(size_t(std::max(NumSelPf, 0)) + 1, MissedPeriods());
    // A report without after-tax values has only the 80-column layouts.
    if (!TaxOpt)
        RptWidth = 80;
    RptLine = blankLine(RptWidth);
    RuleLine = ruleLine(RptWidth);
    Mult.MultYears = std::max(0, yearOf(RptEndDte) - yearOf(RptBegDte));
    const QDate beg = DayNum::toDate(RptBegDte);
    for (int k = 0; k < Mult.MultYears; ++k) {
        Mult.MultYrBeg.push_back(DayNum::fromDate(beg.addYears(k)));
        Mult.MultYrEnd.push_back(DayNum::fromDate(beg.addYears(k + 1)));
    }
    MonEndFlag = true;
    sizeYears(Mult.MultExcl, Mult.MultYears, false);
    sizeYears(Mult.MultDaz, Mult.MultYears, std::array<double, 4>{});
    sizeYears(Mult.MultAssets, Mult.MultYears, std::array<CurrencySum, 2>{});
    Mult.MultPfCnt.assign(size_t(Mult.MultYears) + 1, 0);
    Mult.MultTotalFail.assign(size_t(Mult.MultYears) + 1, false);
    for (auto *a : {&BegVal, &EndVal})
        for (auto &row : *a)
            row.assign(size_t(NumSelPf) + 1, Currency());
    for (auto &row : PerDaz)
        row.assign(size_t(NumSelPf) + 1, 0.0);
    Mult.MultFeeReq = FeeOpt;
    TaxCalc = TaxOpt;
    RptHdg = QStringLiteral("RATE of RETURN - Internal");
    HdgRowLine = 0;
    HdgLines = TaxOpt && FeeOpt ? 7 : 6;
    VNDUMMY::setHeadingRoutine(VNDUMMY::HeadingRoutine::MultNewPage, MultNewPage);
    YearLoop();
    FeeOpt = false;
    TaxCalc = TaxOpt;
    VNROI::ReleaseRunArrays();
}

void MultNewPage()
{
    HdgLines = TaxOpt && FeeOpt ? 7 : 6;
    HdgRowLine = 0;
    putText(RptWidth / 2 - 1 - 13,
            Common::formatDay(RptBegDte, DateFmt) + QStringLiteral(" through ") +
                Common::formatDay(RptEndDte, DateFmt),
            40);
    putText(1, CmpdFreq + QStringLiteral(" Compounding"));
    VNCOM::PrtLine();
    RuleLine = ruleLine(RptWidth);
    RptLine = RuleLine;
    VNCOM::PrtLine();

    const bool fee = Mult.MultFeeReq;
    const auto put = [](int col, const char *text) { putText(col, QString::fromLatin1(text)); };
    if (!TaxOpt && !fee) {
        put(16, "Portfolio               Number           % Total");
        VNCOM::PrtLine();
        put(1, "Year              DAZ                Portfolios          Assets           Assets");
    } else if (!TaxOpt) {
        put(9, "Gross of Fees      Net of Fees    Number     Percent");
        VNCOM::PrtLine();
        put(1, "Year        DAZ                DAZ        Pf's      Tot Assets           Assets");
    } else if (RptWidth != 132 && !fee) {
        put(9, "---------- Before Tax ---------         ----------- After Tax ----------");
        VNCOM::PrtLine();
        put(1, "Year      DAZ            Assets   % Tot            DAZ           Assets    % Tot");
    } else if (RptWidth != 132) {
        put(7, "------------- Before Tax --------------  ----------- After Tax -----------");
        VNCOM::PrtLine();
        put(1, "Year  Gross Fees  Net Fees       Assets    %   Gross Fees  Net Fees       Assets");
        VNCOM::PrtLine();
        for (const int col : {10, 21, 52, 62})
            put(col, "DAZ");
        put(43, "TOT");
    } else if (!fee) {
        put(20, "---------------- Before Tax ---------------         ----------------- After Tax "
                "---------------            Number");
        VNCOM::PrtLine();
        put(1, "Year                DAZ                  Assets      % Total            DAZ       "
               "             Assets    % Total          Portfolios");
    } else {
        put(7, "----------------------- Before Tax --------------------        "
               "--------------------- After Tax ----------------------   Number");
        VNCOM::PrtLine();
        put(7, "Gross of Fees  Net of Fees                      Percent");
        put(70, "Gross of Fees  Net of Fees                      Percent");
        put(129, "of");
        VNCOM::PrtLine();
        put(1, "Year");
        for (const int col : {11, 26, 74, 89})
            put(col, "DAZ");
        put(44, "Assets");
        put(107, "Assets");
        put(54, "of Total");
        put(117, "of Total    Pf's");
    }
}

namespace {

// Why portfolio id has no year to report, from its Balances; empty when it has one.
QString noWholeYear(const QString &id)
{
    MODULE1::SeekNameInfo(id);
    if (PfNotFound)
        return QStringLiteral("not found in this database");
    dao::Recordset rs = TranDb.openSnapshot(
        QStringLiteral("SELECT * FROM Portf WHERE [Tran Type] = 'B' AND [PF ID] = ? ORDER BY "
                       "[Tran Date]"),
        {dao::Value(id.trimmed())});
    bool yearEnd = false;
    int opening = 0;
    for (; !rs.eof(); rs.moveNext()) {
        const int date = rs.fieldDay(PortfField::TranDate);
        // The Balance of the day: every record of its date added (the recordset stops on the last).
        const CurrencySum total = Common::BalDtTotal(rs);
        if (!Common::IsYearEnd(date))
            continue;
        yearEnd = true;
        if (opening != 0)
            return QString(); // a year from `opening` to this one
        if (!total.isZero())
            opening = date;
    }
    if (opening != 0)
        return QStringLiteral("no Balance on a year end after ") + VNROI::reasonDate(opening);
    return yearEnd ? QStringLiteral("no Balance that is not zero on a year end")
                   : QStringLiteral("no Balance on a year end");
}

} // namespace

void noteNoWholeYear()
{
    for (int i = 1; i <= NumSelPf && i < int(SelPfIDs.size()); ++i) {
        QString reason;
        try {
            reason = noWholeYear(SelPfIDs[size_t(i)]);
        } catch (const dao::DaoError &error) {
            reason = QStringLiteral("its records could not be read: ") + error.text();
        }
        if (!reason.isEmpty())
            VNROI::leaveOut(i, reason);
    }
}

void resetMultState()
{
    Mult = MultRunState();
    LeftOutPfs.clear();
    PfMissed.assign(size_t(std::max(NumSelPf, 0)) + 1, MissedPeriods());
}

} // namespace MultYrHD
