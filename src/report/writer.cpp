// The line writer: blank-line rules, paging, and the heading block of a new page.
#include "app/state.h"
#include "entry/state.h"
#include "report/output.h"
#include "report/rptcommon.h"
#include "report/state.h"
#include "report/vncom.h"
#include "report/vndummy.h"
#include "report/writer_p.h"

#include <algorithm>

namespace ReportWriterPrivate {

bool printing()
{
    return PrintOpt == QLatin1String("Y");
}

bool toPrinter()
{
    return ToPrinter == QLatin1String("Y");
}

bool isBlank(const QString &line)
{
    // A line that starts with a date or a name ends the test at once; the others are tested in one
    // pass without an early end, which the compiler vectorizes.
    if (!line.isEmpty() && line.front() != u' ')
        return false;
    const char16_t *at = QStringView(line).utf16();
    char16_t other = 0; // the bits in which any character differs from a blank
    for (qsizetype i = 0; i < line.size(); ++i)
        other |= at[i] ^ u' ';
    return other == 0;
}

QString trimBlanks(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == QLatin1Char(' '))
        ++from;
    while (to > from && text[to - 1] == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

void setPrinterFont(bool bold, bool italic)
{
    if (toPrinter() && Printer) {
        Printer->setBold(bold);
        Printer->setItalic(italic);
    }
}

void setPrinterBold(bool bold)
{
    if (toPrinter() && Printer)
        Printer->setBold(bold);
}

void outputHeadingLine(const QString &line)
{
    ReportOutput::writeLine(line);
    ++PgLineCnt;
    ++RecCnt;
}

} // namespace ReportWriterPrivate

using namespace ReportWriterPrivate;

namespace {
// Holds HeadingDepth raised for as long as it lives, also when a page start ends early.
class HeadingBlock
{
public:
    HeadingBlock() { ++HeadingDepth; }
    ~HeadingBlock() { --HeadingDepth; }
    HeadingBlock(const HeadingBlock &) = delete;
    HeadingBlock &operator=(const HeadingBlock &) = delete;
};

bool graphOnly()
{
    return FuncMode == Mode::GrfPf || FuncMode == Mode::GraphRet;
}

// A printed page holds PgLen - 1 lines, and always room for one line below its heading block.
bool pageIsFull()
{
    return printing() && HeadingDepth == 0 &&
           PgLineCnt >= qMax(PgLen - 1, PgTitleLines + HdgLines + 1);
}

bool colouredLines()
{
    return (FuncMode == Mode::DAZ || FuncMode == Mode::PfGainLoss) &&
           RptDetail == QLatin1String("D");
}

// Output of a line that has passed the blank-line and paging rules; `blank`: it holds only
// blanks.
void outputLine(const QString &line, bool blank)
{
    if (toPrinter() && Printer && colouredLines()) {
        // Title lines come before the heading block; the column headings are the block's
        // next-to-last line. The colour rules read the line as the report routine built it,
        // without the margin, where dates stand in column 1.
        const QString built = printing() ? line.mid(RptMargin) : line;
        if (PgLineCnt == PgTitleLines + 1)
            BalCol = 0;
        if (PgLineCnt == PgTitleLines + HdgLines - 2)
            BalCol = int(built.indexOf(QLatin1String("Balance"))) + 1;
        Printer->setTextColor(Common::RptLineColor(built, BalCol, RptBlack));
    }
    ReportOutput::writeLine(line);
    ++PgLineCnt;
    ++RecCnt;
    PrevLineBlank = blank;
}
} // namespace

namespace VNCOM {

namespace {
std::function<void(int, int)> putTextWatch;
}

void setPutTextWatch(std::function<void(int col, int len)> watch)
{
    putTextWatch = std::move(watch);
}

void putText(int col, QStringView text, int maxLen)
{
    if (col < 1 || col > RptLine.size())
        return;
    qsizetype n = qMin(text.size(), RptLine.size() - col + 1);
    if (maxLen >= 0)
        n = qMin<qsizetype>(n, maxLen);
    // Written over the line's own characters: no text is built per cell.
    std::copy_n(text.begin(), n, RptLine.begin() + (col - 1));
    if (putTextWatch)
        putTextWatch(col, int(n));
}

bool nextLineStartsPage()
{
    return !graphOnly() && (RecCnt == 0 || pageIsFull());
}

void PrtLine()
{
    if (putTextWatch)
        putTextWatch(0, 0);
    QString line = RptLine;
    RptLine = blankLine(RptWidth);
    if (graphOnly())
        return;

    // Paper or file: read once per line (a comparison of texts each time).
    const bool onPaper = printing();
    int width = RptWidth;
    if (onPaper) {
        width += RptMargin;
        line.prepend(blankLine(RptMargin));
    }
    const bool blank = isBlank(line);
    if (PrevLineBlank && blank && line.size() == qMax(0, width))
        return;
    if (!PrevLineBlank && blank)
        line = blankLine(width);

    if (RecCnt == 0)
        NewPage();
    if (onPaper && blank && PgLineCnt == HdgLines) {
        PrevLineBlank = true;
        RptLine = blankLine(RptWidth);
        return;
    }
    if (onPaper && pageIsFull()) {
        NewPage();
        if (blank) {
            PrevLineBlank = true;
            RptLine = blankLine(RptWidth);
            return;
        }
    }
    if (onPaper && blank && PgLineCnt == HdgLines + RptTitleLines) {
        PrevLineBlank = true;
        RptLine = blankLine(RptWidth);
        return;
    }
    outputLine(line, blank);
    RptLine = std::move(line);
    clearRptLine();
}

void NewPage()
{
    if (FuncMode == Mode::GraphRollRet || FuncMode == Mode::GrfPf)
        return;
    const HeadingBlock block;
    Common::PageHeading();
    // Lines of the block before its rule line: the heading line is already out.
    const int beforeRule = PgLineCnt - 1 + HdgLines - 1;
    VNDUMMY::NewPageRptHdg();
    const QString last = RptLine;
    RptLine = blankLine(RptWidth);
    if (graphOnly()) {
        RptLine = last;
        PrtLine();
    } else {
        // A kind with fewer column-heading lines (or none) still fills its block, so that every
        // heading block has HdgLines lines; its last heading line stays above the rule.
        const QString pad = blankLine(RptWidth + (printing() ? RptMargin : 0));
        while (PgLineCnt < beforeRule - 1)
            outputLine(pad, true);
        if (!isBlank(last)) {
            RptLine = last;
            PrtLine();
        } else if (PgLineCnt < beforeRule) {
            outputLine(pad, true);
        }
    }
    RptLine = RuleLine;
    PrtLine();
    PrevLineBlank = true;
    if (printing())
        setPrinterFont(false, false);
}

} // namespace VNCOM
