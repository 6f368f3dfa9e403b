// The rate-of-return heading block: period line, options line, rule and column captions.
#include "entry/state.h"
#include "platform/daynum.h"
#include "report/format.h"
#include "report/rptcommon.h"
#include "report/state.h"
#include "report/vncom.h"

#include <QLocale>

using VNCOM::putText;

namespace {
// The literals are plain Latin-1, so one character fills one report column and the column numbers
// below can be counted off the strings.
void put(int col, const char *text)
{
    putText(col, QString::fromLatin1(text));
}

// Starts a caption set: the rule line above the captions.
void ruleAbove()
{
    RptLine = RuleLine;
    VNCOM::PrtLine();
}

// In a rolling-average report listText replaces dayNumber altogether. It must parse in the
// regional date format; a text that does not is shown unchanged.
QString periodDate(int dayNumber, const QString &listText)
{
    QDate date = DayNum::toDate(dayNumber);
    if (RollAvg) {
        // The rolling-average report shows the dates chosen in the entry lists.
        date = QLocale().toDate(listText, ReportFormat::dateFmt());
        if (!date.isValid())
            return listText;
    }
    return QLocale().toString(date, ReportFormat::dateFmt());
}

// Counts give the hyphens on each side of words: 3, " B e g i n n i n g " (19 characters) and 3
// make 25 columns.
QString spacedBanner(int before, const char *words, int after)
{
    return QString(before, QLatin1Char('-')) + QString::fromLatin1(words) +
           QString(after, QLatin1Char('-'));
}
} // namespace

namespace Common {

// Prints the period and options lines, then leaves the rule and captions to one layout function.
// Each layout prints all but its last caption line, which is still unprinted on return, so the
// caller has to print it before it fills the next line.
void DazRptHeading()
{
    // Centres a period of two ten-character dates, 29 characters with " through ". At width 80, c
    // is 39 and the text fills columns 26 to 54, around column 40; at width 132 it fills 52 to 80,
    // around 66.
    const int c = RptWidth / 2 - 1;
    const QString period = periodDate(RptBegDte, EntryCtl.CboDt[0]) + QStringLiteral(" through ") +
                           periodDate(RptEndDte, EntryCtl.CboDt[1]);
    putText(c - 13, period, 40);
    VNCOM::PrtLine();

    putText(1, PerName, 11);
    // PerName has the first 11 columns, so the options follow at 12; for "S" they start at column
    // 1 instead.
    int d = PerLtr == QLatin1String("S") ? 1 : 12;
    if (FeeOpt) {
        put(d, "Net of Fees -");
        // "Net of Fees -" is 13 characters; the 14th column keeps a blank before the compounding
        // text.
        d += 14;
    }
    putText(d, CmpdFreq + QStringLiteral(" Compounding"));
    VNCOM::PrtLine();

    const bool detail = RptDetail == QLatin1String("D");
    // Widths other than 80 and 132 get no rule and no captions. At 80 detail is tested before tax,
    // because DazHdg80Detail handles TaxOpt itself; at 132 detail matters only together with tax.
    if (RptWidth == 80) {
        if (detail)
            DazHdg80Detail();
        else if (TaxOpt)
            DazHdg80Tax();
        else
            DazHdg80();
    } else if (RptWidth == 132) {
        if (TaxOpt && detail)
            DazHdg132TaxDetail();
        else if (TaxOpt)
            DazHdg132Tax();
        else
            DazHdg132();
    }
}

void DazHdg80()
{
    ruleAbove();
    // Without CompFlg the second date and balance stand further right, at 34 and 50. With it they
    // move to 31 and 45, which frees column 56 for the ending balance percentage that CompOnly
    // leaves out.
    if (!CompFlg) {
        put(67, "Total   Annual");
        VNCOM::PrtLine();
        put(3, "Date");
        put(20, "Balance");
        put(34, "Date");
        put(50, "Balance");
        put(66, "Return%    DAZ%");
        return;
    }
    if (!CompOnly)
        put(56, "% End");
    put(67, "Total   Annual");
    VNCOM::PrtLine();
    put(3, "Date");
    put(17, "Balance");
    put(31, "Date");
    put(45, "Balance");
    put(67, "Return%   DAZ%");
    if (!CompOnly)
        put(56, "End Bal");
}

void DazHdg80Tax()
{
    ruleAbove();
    // This layout has three caption lines, and CompFlg adds a percentage column between the tax
    // and the returns.
    if (!CompFlg) {
        put(50, "--Before Tax--   -- After Tax--");
        VNCOM::PrtLine();
        put(31, "Unrealized");
        put(50, "Total   Annual   Total   Annual");
        VNCOM::PrtLine();
        put(3, "Date");
        put(16, "Balance");
        put(38, "Tax");
        put(50, "Return     DAZ   Return     DAZ");
        return;
    }
    // Both strings must keep the same length up to the tax captions: 11 characters from column 41
    // put "--Before Tax-" at 52 in either case, and "--After Tax--" at 68.
    put(41, CompOnly ? "           --Before Tax-   --After Tax--"
                     : " Percent   --Before Tax-   --After Tax--");
    VNCOM::PrtLine();
    // "Total" also lands on 52 both ways, since 25 characters come before it from column 27.
    put(27, CompOnly ? "Unrealized               Total  Annual"
                     : "Unrealized     End Bal   Total  Annual");
    put(68, "Total  Annual");
    VNCOM::PrtLine();
    put(3, "Date");
    put(16, "Balance");
    put(34, "Tax");
    // The start columns differ but the captions agree: 42 plus 10 blanks and 41 plus 11 characters
    // both put "Return" at 52, below "Total".
    if (CompOnly)
        put(42, "          Return    DAZ   Return    DAZ");
    else
        put(41, "  Total    Return    DAZ   Return    DAZ");
}

void DazHdg80Detail()
{
    ruleAbove();
    // Tax is tested before fees, so a report with both options gets the tax captions and no Fees
    // column. Neither of these two layouts looks at CompFlg.
    if (TaxOpt) {
        put(51, "--Before Tax--  --After Tax --");
        VNCOM::PrtLine();
        put(51, "Total   Annual");
        put(67, "Total   Annual");
        put(27, "Deposit(+)");
        VNCOM::PrtLine();
        put(3, "Date");
        put(15, "Balance");
        put(25, "Withdrawal(-)");
        put(43, "Taxes");
        put(51, "Return     DAZ");
        put(67, "Return     DAZ");
        return;
    }
    if (FeeOpt) {
        put(37, "Deposit(+)");
        put(67, "Total   Annual");
        VNCOM::PrtLine();
        put(3, "Date");
        put(20, "Balance");
        put(35, "Withdrawal(-)");
        put(59, "Fees   Return%    DAZ%");
        return;
    }
    // The columns around 54 to 62 serve one of two uses: "End Bal" when CompFlg is set without
    // CompOnly, "Gain/Loss" when CompFlg is off. With both flags set they stay blank.
    const bool members = CompFlg && !CompOnly;
    put(37, "Deposit(+)");
    if (members)
        put(57, "% End");
    if (!CompFlg)
        put(54, "Portfolio");
    put(67, "Total   Annual");
    VNCOM::PrtLine();
    put(3, "Date");
    put(20, "Balance");
    put(35, "Withdrawal(-)");
    put(66, "Return%    DAZ%");
    if (members)
        put(56, "End Bal");
    if (!CompFlg)
        put(54, "Gain/Loss");
}

void DazHdg132()
{
    ruleAbove();
    // The two caption strings are aligned by their inner blanks: 30 characters precede "Total"
    // here and "Return%" below, so both start at 118. Change them together.
    put(88, " Beg Bal +       % W'td       Total    Annual");
    VNCOM::PrtLine();
    put(3, "Date");
    put(20, "Balance");
    put(35, "Date              Balance");
    // Fees use a gap in the layout, so no other caption moves.
    if (FeeOpt)
        put(75, " Fees");
    put(88, "Wtd Dep/Wth      Beg Bal      Return%    DAZ%");
}

void DazHdg132Tax()
{
    ruleAbove();
    // A Fees column at 92 needs room, so the captions to its left move: "Tax" from 73 to 65 and
    // "Taxes" from 86 to 78. The returns stay at 100 and 118.
    if (FeeOpt) {
        // The banner covers columns 1 to 25, ending with "Balance" at 19 to 25; the next covers 28
        // to 67, ending with "Tax".
        putText(1, spacedBanner(3, " B e g i n n i n g ", 3));
        putText(28, spacedBanner(13, " E n d i n g ", 14));
        put(100, "-- Before Tax---");
        put(118, "-- After Tax---");
        VNCOM::PrtLine();
        put(58, "Unrealized");
        put(101, "Total    Annual   Total   Annual");
        VNCOM::PrtLine();
        put(3, "Date");
        put(19, "Balance");
        put(30, "Date");
        put(46, "Balance");
        put(65, "Tax");
        put(78, "Taxes");
        put(92, "Fees");
        put(100, "Return%    DAZ%");
        put(118, "Return%    DAZ%");
        return;
    }
    // The wider layout needs longer banners: 27 columns from 1, again ending with "Balance", and
    // 42 from 36.
    putText(1, spacedBanner(4, " B e g i n n i n g ", 4));
    putText(36, spacedBanner(14, " E n d i n g ", 15));
    put(101, "-- Before Tax--");
    put(119, "-- After Tax--");
    VNCOM::PrtLine();
    put(66, "Unrealized");
    put(101, "Total    Annual   Total   Annual");
    VNCOM::PrtLine();
    put(3, "Date");
    put(21, "Balance");
    put(36, "Date");
    put(53, "Balance");
    put(73, "Tax");
    put(86, "Taxes");
    put(100, "Return%    DAZ%");
    put(118, "Return%    DAZ%");
}

void DazHdg132TaxDetail()
{
    ruleAbove();
    put(101, "-- Before Tax--");
    put(119, "-- After Tax--");
    VNCOM::PrtLine();
    // The tax banner line is already printed and common to both layouts. Only the columns left of
    // 100 differ.
    if (FeeOpt) {
        put(40, "Deposit(+)");
        put(56, "Unrealized");
        put(101, "Total    Annual   Total   Annual");
        VNCOM::PrtLine();
        put(3, "Date");
        put(23, "Balance");
        put(38, "Withdrawal(-)");
        put(63, "Tax");
        put(75, "Taxes");
        put(91, "Fees");
        put(100, "Return%    DAZ%");
        put(118, "Return%    DAZ%");
        return;
    }
    put(37, "Deposit(+)");
    put(60, "Unrealized");
    put(101, "Total    Annual   Total   Annual");
    VNCOM::PrtLine();
    put(3, "Date");
    put(20, "Balance");
    put(35, "Withdrawal(-)");
    put(67, "Tax");
    put(85, "Taxes");
    put(100, "Return%    DAZ%");
    put(118, "Return%    DAZ%");
}

} // namespace Common
