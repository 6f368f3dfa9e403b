// ExtendNoLnk: the extended report's lines, its page heading and the text of its cells.
#include "reports/extendnolnk.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/state.h"
#include "engine/calcirr.h"
#include "engine/formats.h"
#include "engine/periods.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "report/rptcommon.h"
#include "report/state.h"
#include "report/vncom.h"

#include <cmath>
#include <optional>

namespace ExtendNoLnk {

namespace {

// The largest period return, as a fraction, that a cell shows as a number.
constexpr double LargestReturn = 99999.99;

bool shown(int col)
{
    return ExtCols[size_t(col)][1] == 1;
}

// Width of the number field. A column as wide as the field (eight at 80 characters) is filled
// by it; a narrower one (nine columns at 80 characters are 7 wide) gets a field one shorter than
// the column, which keeps one blank before it instead of running into the field on its left.
int fieldWidth()
{
    return Ext.ExtNumWid > Ext.ExtColWid ? Ext.ExtColWid - 1 : Ext.ExtNumWid;
}

// Last character (1-based) of the j-th shown column.
int columnEnd(int j)
{
    const int first = RptWidth - Ext.ExtColCnt * Ext.ExtColWid + 1;
    return first + (j + 1) * Ext.ExtColWid - 1;
}

void putEndingAt(int lastCol, const QString &text)
{
    VNCOM::putText(lastCol - int(text.size()) + 1, text);
}

// A number field ending at lastCol; a return that fills the field keeps a blank before it and
// widens the cell (VNCOM::putCell).
void putFieldEndingAt(int lastCol, const QString &text)
{
    const int width = fieldWidth();
    VNCOM::putCell(lastCol - width + 1, text, width);
}

// The caption of the last column, Since Inception: the longest form that leaves a blank between
// it and the caption of the column before (all nine columns at 80 characters are 7 wide).
QString sinceInceptionCaption(bool columnBefore)
{
    const int room = Ext.ExtColWid - (columnBefore ? 1 : 0);
    for (const char *text : {"Inception", "Incept."})
        if (int(qstrlen(text)) <= room)
            return QString::fromLatin1(text);
    return QStringLiteral("Incep.");
}

QString dateText(int day)
{
    return Common::formatDay(day, DateFmt);
}

QString notAvailableText(int width)
{
    return QStringLiteral("N/A").rightJustified(width);
}

QString overflowText(int width)
{
    return width < 8 ? QStringLiteral(">99999").rightJustified(width)
                     : QStringLiteral(">99,999").rightJustified(width);
}

// The block header's date, "Value" and the ending value, placed from the line's end.
void putValueHeader(std::optional<Currency> value)
{
    VNCOM::putText(RptWidth - 33, dateText(RptEndDte));
    VNCOM::putText(RptWidth - 22, u"Value");
    VNCOM::FmtAmt(value, 17, true);
    VNCOM::putCell(RptWidth - 16, FmtOut, 17);
}

QString columnCaption(int col)
{
    static const char *const captions[] = {"",     "Month", "QTR",  "YTD",
                                           "1 Yr", "3 Yr",  "5 Yr", "10 Yr"};
    if (col != 0)
        return QString::fromLatin1(captions[col]);
    const std::optional<int> since = Common::parseRegionalDate(EntryCtl.CboSinceDt);
    return since ? dateText(*since) : QString();
}

} // namespace

QString cellText(int col, int pf, int pass)
{
    const int width = fieldWidth();
    const size_t c = size_t(col);
    if (Ext.ExtCellNA[c][size_t(pf)][size_t(pass)])
        return notAvailableText(width);
    const double r = Ext.PerDaz[c][size_t(pf)][size_t(pass)];
    const int start = col == SinceInception ? PfFirstBal[size_t(pf)] : ExtCols[c][0];
    const int span = RptEndDte - start;
    double value = r;
    if (AnnOpt == 1 && Common::SpanUnderYear(start, RptEndDte)) {
        Ext.ExtCmpNA[c] = true;
        return notAvailableText(width);
    }
    if (AnnOpt != 0) {
        // Growth below zero has no annualized value; one too large for a double overflows.
        if (1 + r < 0 || span <= 0)
            return notAvailableText(width);
        value = (std::pow(1 + r, CmpdDays / span) - 1) * (365.25 / CmpdDays);
        IrrAnn = value;
        if (!std::isfinite(value) || value > LargestReturn)
            return overflowText(width);
    }
    if (!std::isfinite(r) || r > LargestReturn)
        return overflowText(width);
    VNCOM::FmtPct(value, width, value > 999 ? 1 : 3);
    return FmtOut;
}

void YTDLine(int pf, int pass)
{
    QString label;
    if (pass == 1) {
        label = QStringLiteral("After Tax ");
    } else if (pf > 0) {
        label = PfFirstBal[size_t(pf)] == 0 ? QStringLiteral("Unknown   ")
                                            : dateText(PfFirstBal[size_t(pf)]);
    } else if (!Ext.ExtCellNA[SinceInception][0][0] && shown(SinceInception)) {
        label = dateText(PfFirstBal[0]);
    } else if (TaxOpt) {
        label = QStringLiteral("Before Tax");
    }
    VNCOM::putText(1, label, 10);
    for (int col = 0, j = 0; col < ColCount; ++col) {
        if (!shown(col))
            continue;
        putFieldEndingAt(columnEnd(j), cellText(col, pf, pass));
        ++j;
    }
    VNCOM::PrtLine();
}

void YTDNewPage()
{
    if (FeeOpt)
        VNCOM::putText(1, u"Net of Fees");
    VNCOM::putText(int(std::lround(RptWidth / 2.0 - 1)) - 5, dateText(RptEndDte));
    VNCOM::PrtLine();
    VNCOM::putText(1, CmpdFreq + QStringLiteral(" Compounding"));
    static const char *const notes[] = {"Not Annualized", "  Annualized", "Annualized"};
    putEndingAt(RptWidth, QString::fromLatin1(notes[std::clamp(AnnOpt, 0, 2)]));
    VNCOM::PrtLine();
    RptLine = RuleLine;
    VNCOM::PrtLine();

    if (!CompOnly)
        VNCOM::putText(1, u"Inception");
    for (int col = 0, j = 0; col < ColCount; ++col) {
        if (!shown(col))
            continue;
        if (col == 0 || col == SinceInception)
            putEndingAt(columnEnd(j), QStringLiteral("Since"));
        else if (col <= 2)
            putEndingAt(columnEnd(j), QStringLiteral("Last"));
        ++j;
    }
    VNCOM::PrtLine();

    if (!CompOnly)
        VNCOM::putText(4, u"Date");
    for (int col = 0, j = 0; col < ColCount; ++col) {
        if (!shown(col))
            continue;
        if (col != SinceInception)
            putEndingAt(columnEnd(j), columnCaption(col));
        else
            putEndingAt(RptWidth, sinceInceptionCaption(j > 0));
        ++j;
    }
    // The last row stays in RptLine: the page start prints it with the rule under it.
}

void PrtComposite()
{
    VNCOM::NewPage();
    if (!CompOnly) {
        for (int pf = 1; pf <= NumSelPf; ++pf) {
            CurPfID = paddedPfId(SelPfIDs[size_t(pf)]);
            VNCOM::PrtLine();
            VNCOM::putText(1, CurPfID + QLatin1Char(' ') + PfNames[size_t(pf)]);
            putValueHeader(Ext.EndVal[size_t(pf)][0].value());
            VNCOM::PrtLine();
            YTDLine(pf, 0);
            if (TaxOpt)
                YTDLine(pf, 1);
        }
    }
    if (!CompFlg)
        return;
    if (!CompOnly)
        VNCOM::PrtLine();
    const QString title = QStringLiteral(" Composite ");
    const bool all = NumSelPf > 6 && NameInfoTbl.isOpen() && NumSelPf == NameInfoTbl.recordCount();
    const QString members = all ? QStringLiteral("All Portfolios ") : CmpMembers;
    if (members.size() < RptWidth - 11 - 31) {
        VNCOM::putText(1, members + title);
        putValueHeader(Ext.EndVal[0][0].value());
        VNCOM::PrtLine();
    } else {
        VNCOM::putText(1, title);
        putValueHeader(Ext.EndVal[0][0].value());
        VNCOM::PrtLine();
        for (qsizetype from = 0; from < members.size(); from += RptWidth) {
            VNCOM::putText(1, members.mid(from, RptWidth).trimmed());
            VNCOM::PrtLine();
        }
    }
    YTDLine(0, 0);
    if (TaxOpt)
        YTDLine(0, 1);
}

} // namespace ExtendNoLnk
