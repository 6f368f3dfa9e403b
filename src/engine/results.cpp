// Result lines of the rate-of-return report: the cells of one row and period, and the lines after
// it.
#include "engine/rorrun.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "engine/calcirr.h"
#include "engine/formats.h"
#include "engine/state.h"
#include "entry/state.h"
#include "report/state.h"
#include "report/vncom.h"

#include <limits>
#include <optional>

namespace {

bool isDetail()
{
    return RptDetail == u'D';
}

// An amount cell of the layout's width at column col; a layout without the column skips it.
template <typename Amount> void putAmount(int col, Amount value, bool showZero, int width = 0)
{
    if (col <= 0)
        return;
    VNCOM::FmtAmt(value, width > 0 ? width : RptColA, showZero);
    VNCOM::putCell(col, FmtOut, width > 0 ? width : RptColA);
}

using VNROI::putRowAmountCell;

// The number a printed return cell shows, read back as the user's locale writes it: leading
// blanks, an optional sign, digits and the decimal separator; anything else ends the number.
double readBackCell(const QString &cell)
{
    qsizetype k = 0;
    while (k < cell.size() && cell.at(k) == u' ')
        ++k;
    QString text;
    if (k < cell.size() && (cell.at(k) == u'-' || cell.at(k) == u'+'))
        text += cell.at(k++);
    bool seenSep = false;
    for (; k < cell.size(); ++k) {
        const QChar c = cell.at(k);
        if (c.isDigit()) {
            text += c;
        } else if (!seenSep && c == DecSep) {
            text += u'.';
            seenSep = true;
        } else {
            break;
        }
    }
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : 0.0;
}

// The rolling points of row p exist (the rolling driver sizes them; a lone run does not).
void ensureTrendRow(int p)
{
    if (int(TrendCnt.size()) <= p)
        TrendCnt.resize(p + 1);
    if (int(TrendX.size()) <= p)
        TrendX.resize(p + 1);
    if (int(TrendY.size()) <= p)
        TrendY.resize(p + 1);
}

// Midpoint of the period in days from the row's first beginning date.
void addTrendX(int p)
{
    ensureTrendRow(p);
    const int n = TrendCnt[p];
    auto &xs = TrendX[p];
    if (n < 0)
        return;
    if (n >= int(xs.size()))
        xs.resize(n + 1);
    xs[n] = double(PerEndDte - PerBegDte) / 2.0 + double(PerBegDte - PfRunBeg[p]);
}

} // namespace

QString reportDate(int dayNumber)
{
    // Day 0 is no date a report found: its cell stays blank rather than show 12/30/99.
    Q_ASSERT(dayNumber != 0);
    if (dayNumber == 0)
        return QString(8, u' ');
    // A report prints the same period ends again and again: keep the texts of this format.
    auto &texts = ReportDateTexts.texts;
    if (ReportDateTexts.format != DateFmtYY) {
        ReportDateTexts.format = DateFmtYY;
        texts.clear();
    }
    auto it = texts.constFind(dayNumber);
    if (it != texts.constEnd())
        return *it;
    if (texts.size() > 4096)
        texts.clear();
    return texts.insert(dayNumber, Common::formatDay(dayNumber, DateFmtYY)).value();
}

namespace VNROI {

bool periodInRange(const PeriodValues &v)
{
    return v.flowsInRange && v.beg.inRange() && v.end.inRange() && v.netFlow.inRange() &&
           (!TaxOpt || (v.endAfterTax.inRange() && v.begAfterTax.inRange()));
}

bool rowInRange(int p)
{
    // A line that is no row (a record's own line) has nothing past the range but its own cell.
    const auto at = [p](const SlotArray<CurrencySum> &a, int t) {
        return p >= 0 && p < int(a[size_t(t)].size()) ? a[size_t(t)][size_t(p)] : CurrencySum();
    };
    return periodInRange({at(BegVal, 0), at(EndVal, 0), at(EndVal, 1), at(PfFlowSum, LaterPeriod),
                          !OutOfRange.contains(p), CurrencySum()});
}

void putAmountCell(int col, CurrencySum value, bool showZero, int width)
{
    putAmount(col, value.value(), showZero, width);
}

void putRowAmountCell(int p, int col, CurrencySum value, bool showZero, int width)
{
    putAmount(col, rowInRange(p) ? value.value() : std::nullopt, showZero, width);
}

void putRowAmountCell(int p, int col, double value, bool showZero, int width)
{
    if (rowInRange(p))
        putAmount(col, value, showZero, width);
    else
        putAmount(col, std::optional<Currency>(), showZero, width);
}

void putReturnCell(int col, int t, int p, bool annualized)
{
    loadIrrResult(t, p, annualized);
    VNCOM::FmtDaz();
    if (col > 0)
        VNCOM::putCell(col, FmtOut, 8);
}

void PrtPerResults(int p)
{
    RollGrf = FuncMode.isRolling();
    if (p > 0 && CompOnly)
        return;
    if (p < 0 || p >= int(PfRunBeg.size()))
        return;
    if (PfRunBeg[p] == 0)
        PfRunBeg[p] = PerBegDte;
    PfRunEnd[p] = PerEndDte;

    if (isDetail()) {
        PrtDetailTotals(p);
        return;
    }

    clearRptLine();
    if (TaxOpt) {
        PutBegCells(p);
        if (RptWidth == 80)
            VNCOM::PrtLine();
        PutEndCells(p);
        PutUnrealTaxCell(p);
        if (RptWidth == 132) {
            putRowAmountCell(p, DazColV, PfTaxSum[0][p], false, 13);
            if (FeeOpt)
                putRowAmountCell(p, DazColB, PfFeeSum[0][p], false, 13);
        }
        Results(p);
    } else {
        if (!RollGrf) {
            PutBegCells(p);
            PutEndCells(p);
            if (RptWidth == 132 && !CompFlg)
                PutGainCell(p);
            if (RptWidth == 132 && FeeOpt)
                PutFeeCell(p);
        }
        Results(p);
    }
    if (RollAvg || RollGrf)
        addTrendX(p);
}

void PrtDetailTotals(int p)
{
    const CurrencySum n = PfFlowSum[0][p];
    RptLine = blankLine(RptWidth);
    if (p > 0 && putRuleSegments(n, PfFeeSum[0][p], PfTaxSum[0][p]))
        VNCOM::PrtLine();

    putRowAmountCell(p, DazColG, n, false);
    if (TaxOpt) {
        PutTaxCell(p);
        if (RptWidth == 132) {
            PutUnrealTaxCell(p);
            if (FeeOpt)
                PutFeeCell(p);
        }
    } else if (FeeOpt) {
        PutFeeCell(p);
    }
    if (!TaxOpt)
        PutGainCell(p);
    PutEndCells(p);
    Results(p);
    if (RollAvg)
        addTrendX(p);
    VNCOM::PrtLine();
}

bool putRuleSegments(CurrencySum netFlow, double fees, double taxes)
{
    const QString rule = ruleLine(RptWidth);
    bool ruled = false;
    auto rulePiece = [&](int col, int len) {
        if (col <= 0 || len <= 0)
            return;
        VNCOM::putText(col, rule, len);
        ruled = true;
    };
    if (!netFlow.isZero())
        rulePiece(DazColG + 2, RptColA - 2);
    if (fees != 0 && FeeOpt && (RptWidth == 132 || !TaxOpt))
        rulePiece(DazColB + 4, RptColA - 4);
    if (taxes != 0 && TaxOpt)
        rulePiece(DazColV + 4, RptColA - 4);
    return ruled;
}

void Results(int p)
{
    if (p == 0 && NoCmpResult)
        return;
    if (CompFlg)
        PutWeightCell(p);
    putReturnCell(RptColE, 0, p, false);
    if (RollAvg || RollGrf) {
        RollCnt[p] += 1;
        for (int t = 0; t <= 1; ++t) {
            RollDazSum[t][p] += PerDaz[t][p];
            RollAnnSum[t][p] += AnnDaz[t][p];
        }
    }
    putReturnCell(RptColF, 0, p, true);
    if (TaxOpt) {
        putReturnCell(RptColG, 1, p, false);
        putReturnCell(RptColH, 1, p, true);
    }
    if (!(RollGrf || (RollAvg && !CompFlg)))
        VNCOM::PrtLine();
    if (RollAvg || RollGrf) {
        ensureTrendRow(p);
        TrendCnt[p] += 1;
        auto &ys = TrendY[p];
        if (TrendCnt[p] >= int(ys.size()))
            ys.resize(TrendCnt[p] + 1);
        ys[TrendCnt[p]] = readBackCell(FmtOut);
    }
    if (FuncMode == Mode::GraphRollRet)
        return;
    if (!CompFlg && NumIdx == 0)
        VNCOM::PrtLine();
    if (p == 0 && EntryCtl.ChkDisp) {
        if (NoDispersion) {
            DispersionNALine();
            VNCOM::PrtLine();
        } else {
            PrtDispersion();
        }
    }
    if (NumIdx == 0) {
        if (p == 0 && NoDispersion)
            VNCOM::PrtLine();
        return;
    }
    // With benchmark indexes a member that spans the whole composite period ends here.
    if (p > 0 && CompFlg && BegBalDte[p] == WgtBegDte && EndBalDte[p] == WgtEndDte)
        return;
    if (RollAvg)
        return;
    if (!CompFlg)
        VNCOM::PrtLine();
    if (p == 0 || (!CompFlg && PerFreq == 0))
        VNCOM::PrtLine();
}

void PutBegCells(int p)
{
    if (p > 0 && CompOnly)
        return;
    VNCOM::putText(1, reportDate(PerBegDte), 8);
    putRowAmountCell(p, RptColB, BegVal[0][p], true);
}

void PutEndCells(int p)
{
    if (p > 0 && CompOnly)
        return;
    if (RptColC > 0)
        VNCOM::putText(RptColC, reportDate(PerEndDte), 8);
    putRowAmountCell(p, RptColD, EndVal[0][p], true);
}

void PutUnrealTaxCell(int p)
{
    if (p > 0 && CompOnly)
        return;
    putRowAmountCell(p, DazColH, EndVal[0][p] - EndVal[1][p], false);
}

void PutGainCell(int p)
{
    if (p > 0 && CompOnly)
        return;
    if (RptWidth == 80 && (FeeOpt || CompFlg))
        return;
    putRowAmountCell(p, DazColA, EndVal[0][p] - BegVal[0][p] - PfFlowSum[0][p], true);
}

void PutFeeCell(int p)
{
    putRowAmountCell(p, DazColB, PfFeeSum[0][p], false);
}

void PutTaxCell(int p)
{
    putRowAmountCell(p, DazColV, PfTaxSum[0][p], false);
}

void PutWeightCell(int p)
{
    if (NumSelPf <= 1 || !CompFlg || (TaxOpt && FeeOpt && RptWidth == 132) || p <= 0)
        return;
    if (EndVal[0][0].isZero() || (isDetail() && TaxOpt) || (isDetail() && RptWidth == 80 && FeeOpt))
        return;
    // A share of the composite's exact ending value, whatever the composite's own values: its
    // net flow is still being summed while its members' lines are written.
    if (!rowInRange(p))
        return;
    if (PfInclStat[1][p] != 0 || DazColF <= 0)
        return;
    const double v = EndVal[0][p].toDouble() / EndVal[0][0].toDouble();
    if (v == 0)
        return;
    VNCOM::FmtPct(v, 7, 1);
    VNCOM::putCell(DazColF, FmtOut, 7);
}

void PrtDispersion()
{
    if (NoDispersion || !EntryCtl.ChkDisp || NoCmpResult)
        return;
    if (RptColE > 10)
        VNCOM::putText(RptColE - 10, QStringLiteral("Dispersion"), 10);
    auto cell = [](int col, double v) {
        if (col <= 0)
            return;
        VNCOM::FmtPct(v, 5, v > 999 ? 1 : 3);
        VNCOM::putCell(col + 3, FmtOut, 5);
    };
    cell(RptColE, DispVal[0][0]);
    cell(RptColF, DispVal[0][1]);
    if (TaxOpt) {
        cell(RptColG, DispVal[1][0]);
        cell(RptColH, DispVal[1][1]);
    }
    VNCOM::PrtLine();
}

void DispersionNALine()
{
    if (!EntryCtl.ChkDisp)
        return;
    FmtOut = QStringLiteral("  N/A");
    if (RptColE > 8)
        VNCOM::putText(RptColE - 8, QStringLiteral("Dispersion"), 10);
    VNCOM::putText(RptColE + 3, FmtOut, 5);
    VNCOM::putText(RptColF + 3, FmtOut, 5);
    if (TaxOpt) {
        VNCOM::putText(RptColG + 3, FmtOut, 5);
        VNCOM::putText(RptColH + 3, FmtOut, 5);
    }
}

void keepIrrResult(int t, int p)
{
    // A failed pass has no return: what the search left in IrrTot and IrrAnn is no figure, and
    // nothing that reads the kept return (a dispersion, an average) may take it for one.
    const bool failed = t == 0 ? IrrFail : IrrFailAT;
    PerDaz[t][p] = failed ? std::numeric_limits<double>::quiet_NaN() : IrrTot;
    AnnDaz[t][p] = failed ? std::numeric_limits<double>::quiet_NaN() : IrrAnn;
    DazFail[t][p] = failed;
}

void loadIrrResult(int t, int p, bool annualized)
{
    IrrTot = annualized ? AnnDaz[t][p] : PerDaz[t][p];
    IrrNegEnd = DazFail[t][p];
}

} // namespace VNROI
