// The page heading line and the user's title lines at the top of each page.
#include "entry/state.h"
#include "platform/clock.h"
#include "report/format.h"
#include "report/output.h"
#include "report/rptcommon.h"
#include "report/state.h"
#include "report/titles.h"
#include "report/vncom.h"
#include "report/writer_p.h"

#include <QLocale>
#include <cmath>

using namespace ReportWriterPrivate;

namespace {
// Under the default rounding mode, ties go to the even neighbour: 30.5 gives 30 and 31.5 gives 32.
int roundHalfEven(double value)
{
    return int(std::nearbyint(value));
}
} // namespace

namespace Common {

// Builds the heading in RptLine and outputs it, after any title lines. The order matters: the page
// break depends on the old PageNo, while the titles and the page number need the new one.
void PageHeading()
{
    const bool print = printing();
    const int width = RptWidth + (print ? RptMargin : 0);
    if (print) {
        setPrinterFont(true, true);
        // A page that follows a coloured detail line starts in black.
        if (toPrinter() && Printer)
            Printer->setTextColor(RptBlack);
    }
    RptLine = blankLine(width);
    FirstPage = false;
    PgLineCnt = 0;
    int col = print ? RptMargin + 1 : 1;
    if (PageNo > 0) {
        if (toPrinter() && Printer)
            Printer->newPage();
        // The form feed takes column 1, so the text starts one column further right and does not
        // overwrite it.
        if (ToFile == QLatin1String("Y")) {
            RptLine[0] = QChar(12);
            col = RptMargin + 2;
        }
    }
    // Raised only after the break test, so the first page gets neither newPage() nor a form feed.
    ++PageNo;
    VNCOM::PrtTitle();
    // Title lines have already gone out, the first one carrying the form feed, and RptLine is
    // blank again, so the heading returns to its normal start column.
    if (PgTitleLines != 0)
        col = print ? RptMargin + 1 : 1;

    const QDateTime now = Clock::now();
    const QString date = QLocale().toString(now.date(), ReportFormat::dateFmt());
    VNCOM::putText(col, date);
    VNCOM::putText(col + int(date.size()) + 2,
                   QLocale().toString(now.time(), ReportFormat::timeFmt()));
    const double half = RptHdg.size() / 2.0;
    if (!print) {
        // The heading is centred unless date and time reach that far; then it follows them after a
        // blank. With RptWidth 80 and a 20-character heading, centre is 40 + 0.5 - 10 = 30.5,
        // which rounds to column 30.
        const int used = int(trimBlanks(RptLine).size());
        const double centre = RptWidth / 2.0 + 0.5 - half;
        VNCOM::putText(used < centre ? roundHalfEven(centre) : used + 2, RptHdg);
    } else {
        VNCOM::putText(roundHalfEven(RptWidth / 2.0 + RptMargin + 0.5 - half), RptHdg);
        const QString page = QStringLiteral("Page ") + QString::number(PageNo);
        // Right-aligned: with a width of 85, "Page 3" takes columns 80 to 85.
        VNCOM::putText(width - int(page.size()) + 1, page);
    }
    outputHeadingLine(RptLine);
    RptLine = blankLine(RptWidth);
}

} // namespace Common

namespace VNCOM {

void PrtTitle()
{
    // Cleared before the early return, so PageHeading() does not see the previous page's count
    // when no titles are printed.
    PgTitleLines = 0;
    if (!printing() || RptTitleLines == 0)
        return;
    const int width = RptWidth + RptMargin;
    setPrinterBold(true);
    bool onThisPage = false;
    // PageNo already counts the page being started, so the first page is 1. A value outside 0 to 3
    // prints no titles.
    switch (RptPagesOpt[0]) {
    case 0:
        onThisPage = true;
        break;
    case 1:
        onThisPage = PageNo % 2 == 0;
        break;
    case 2:
        onThisPage = PageNo % 2 == 1;
        break;
    case 3:
        onThisPage = PageNo == 1;
        break;
    default:
        break;
    }
    if (onThisPage) {
        PgTitleLines = RptTitleLines;
        const QStringList rows = ReportTitles::rows();
        qsizetype row = 0;
        for (int i = 1; i <= PgTitleLines; ++i) {
            const QString text =
                row < rows.size() && !rows[row].isNull() ? rows[row] : QStringLiteral(" ");
            // The first title of a later page keeps the form feed in column 1 of a print file.
            const bool shifted = i == 1 && PageNo != 1;
            if (RptPagesOpt[1] == 0) {
                const QString centred = trimBlanks(text);
                // With margin 5, width 80 and a 21-character title, 5 + 40 - 10.5 = 34.5 gives
                // column 34.
                int col = roundHalfEven(RptMargin + RptWidth / 2.0 - centred.size() / 2.0);
                if (!toPrinter() && shifted)
                    ++col;
                putText(col, centred);
            } else {
                putText(shifted ? 2 : 1, text, RptWidth - 1);
            }
            outputHeadingLine(RptLine);
            RptLine = blankLine(width);
            // Once the stored rows run out, one blank line is output and the loop ends: three rows
            // with RptTitleLines 5 give three titles and one blank line.
            if (row >= rows.size())
                break;
            ++row;
        }
    }
    setPrinterBold(false);
}

} // namespace VNCOM
