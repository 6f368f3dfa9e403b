// The paged output of a report window's text.
#include "report/gridprint.h"

#include "entry/state.h"
#include "report/output.h"
#include "report/state.h"
#include "report/vncom.h"
#include "report/writer_p.h"

namespace GridPrint {
namespace {

using ReportWriterPrivate::toPrinter;

// Puts `text` into `line` from 0-based column `col`, cut at the line's end.
void place(QString &line, int col, const QString &text)
{
    // A text too long for the line is cut and never lengthens it, so the line keeps its width.
    for (int i = 0; i < text.size() && col + i < line.size(); ++i)
        line[col + i] = text[i];
}

// Starts a page: page break, title lines, then exactly HdgLines heading lines. Missing headings
// come out blank and surplus ones are dropped.
void printHeader(const Job &job, const QStringList &headings, bool firstPage)
{
    PrintOpt = QStringLiteral("Y");
    const int length = job.width + RptMargin;
    RptLine = blankLine(length);
    int start = RptMargin;
    if (!firstPage) {
        if (toPrinter()) {
            if (Printer) {
                Printer->setTextColor(0xff000000);
                Printer->newPage();
            }
        } else {
            // In a print file the page break is a form feed in the first character of the first
            // line. Without a margin the heading text starts one column later so as not to
            // overwrite it.
            RptLine[0] = QChar(12);
            if (RptMargin == 0)
                start = 1;
        }
    }
    ++PageNo;
    // Reset first, so that the line count at the end holds this page's titles only.
    PgTitleLines = 0;
    if (RptTitleLines > 0)
        VNCOM::PrtTitle();
    for (int i = 0; i < HdgLines; ++i) {
        // The first line is not blanked here, as it may carry the form feed.
        if (i > 0)
            RptLine = blankLine(length);
        const QString text = i < headings.size() ? headings[i] : QString();
        place(RptLine, i == 0 ? start : RptMargin, text);
        if (i == 0) {
            const QString page = QStringLiteral("Page %1").arg(PageNo);
            // Right-aligned: with width 80 and margin 5, "Page 3" fills the last 6 of 85 columns.
            place(RptLine, length - int(page.size()), page);
        }
        if (toPrinter() && Printer) {
            Printer->setTextColor(0xff000000);
            if (job.ruleAsHyphens && RptLine == job.ruleLine) {
                ReportOutput::writeLine(QString(job.width, QLatin1Char('-')));
                continue;
            }
        }
        ReportOutput::writeLine(RptLine);
    }
    PgLineCnt = PgTitleLines + HdgLines;
}

} // namespace

QStringList pageHeadings(const Job &job)
{
    QStringList headings;
    const QString hyphens(job.width, QLatin1Char('-'));
    for (const QString &row : job.headings)
        headings.append(row == hyphens ? job.ruleLine : row);
    if (!headings.isEmpty()) {
        // printGrid numbers the pages anew, so the old number must not stay beside the new one.
        QString &first = headings.first();
        // Columns width - 20 to width (1-based) hold the heading's own page number.
        for (int col = job.width - 21; col < job.width && col < first.size(); ++col) {
            if (col >= 0)
                first[col] = QLatin1Char(' ');
        }
    }
    return headings;
}

void printGrid(const Job &job)
{
    const QStringList headings = pageHeadings(job);
    // A full count forces a heading before the first row. An empty body therefore writes nothing,
    // not even a heading.
    PgLineCnt = PgLen;
    PageNo = 0;
    RptLine = blankLine(job.width);
    const QString margin(RptMargin, QLatin1Char(' '));
    bool firstPage = true;
    for (const BodyLine &row : job.body) {
        // One line of PgLen stays free: with PgLen 60 and 8 title and heading lines, 51 rows bring
        // the count to 59 and the next row starts a page.
        if (PgLineCnt >= PgLen - 1) {
            printHeader(job, headings, firstPage);
            firstPage = false;
        }
        ++PgLineCnt;
        // Set for every row, since the heading switches the printer to black.
        if (toPrinter() && Printer)
            Printer->setTextColor(job.colours ? row.color : 0xff000000);
        ReportOutput::writeLine(margin + row.text);
    }
}

} // namespace GridPrint
