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
#include <utility>
#include <vector>

namespace ReportWriterPrivate {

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

// Starts a page while the line on its way out waits aside: the page's heading block is built in
// RptLine.
void newPageAside()
{
    QString waiting = std::exchange(RptLine, blankLine(RptWidth));
    VNCOM::NewPage();
    RptLine = std::move(waiting);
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
    if (HeadingDepth == 0 && !blank)
        ++ReportLines;
    PrevLineBlank = blank;
}
} // namespace

namespace VNCOM {

namespace {
std::function<void(int, int)> putTextWatch;

// The cells widened on the line being built (putCell): the column each was put at and the
// characters it added. They belong to the line of `widenedLength` characters only: a line of
// any other length (the next line, a heading built aside) has none.
struct Widening
{
    int col = 0;
    int extra = 0;
};
std::vector<Widening> widenings;
qsizetype widenedLength = -1;

// Where column `col` of the layout stands on the line: moved right by the cells widened left of
// it.
int lineColumn(int col)
{
    if (widenings.empty())
        return col;
    if (RptLine.size() != widenedLength) {
        widenings.clear();
        return col;
    }
    int at = col;
    for (const Widening &w : widenings)
        if (w.col < col)
            at += w.extra;
    return at;
}

// The blanks that run from `from` (0-based) towards the line's start (step -1) or end (step 1).
qsizetype blanksFrom(qsizetype from, int step)
{
    qsizetype n = 0;
    for (qsizetype i = from; i >= 0 && i < RptLine.size() && RptLine[i] == u' '; i += step)
        ++n;
    return n;
}

// A line that widened cells made longer than the report gives the room back where it has blanks
// to spare, so that no line is wider than the report: first each widened amount moves left over
// the blanks before it (its one leading blank stays), which puts it and every column right of it
// back under their headings; then the blanks at the line's end go; then the runs of blanks right
// of the widened amounts, from the left (one blank of each stays), which moves the columns right
// of each run back; last the runs left of the last widened amount, from it leftwards. Only a line
// whose text itself is wider than the report stays longer.
void fitWidenedLine()
{
    qsizetype over = RptLine.size() - qMax(0, RptWidth);
    if (widenings.empty() || RptLine.size() != widenedLength || over <= 0)
        return;
    std::sort(widenings.begin(), widenings.end(),
              [](const Widening &a, const Widening &b) { return a.col < b.col; });
    // Where each widened text starts on the line as it is now (0-based: its column moved by the
    // cells widened left of it) and where its amount ends (the first blank after the amount,
    // which follows the text's leading blanks and holds none).
    struct Span
    {
        qsizetype start = 0;
        qsizetype end = 0;
    };
    std::vector<Span> spans;
    int before = 0;
    for (const Widening &w : widenings) {
        Span sp;
        sp.start = w.col - 1 + before;
        before += w.extra;
        sp.end = sp.start + blanksFrom(sp.start, 1);
        while (sp.end < RptLine.size() && RptLine[sp.end] != u' ')
            ++sp.end;
        spans.push_back(sp);
    }
    const auto removeAt = [&](qsizetype at, qsizetype n) {
        RptLine.remove(at, n);
        for (Span &sp : spans) {
            if (sp.start >= at + n)
                sp.start -= n;
            if (sp.end >= at + n)
                sp.end -= n;
        }
        over -= n;
    };
    for (size_t k = 0; k < spans.size() && over > 0; ++k) {
        const qsizetype start = spans[k].start;
        // The blanks before the amount: the cell's own and those of the line before it.
        const qsizetype own = blanksFrom(start, 1);
        const qsizetype left = start > 0 ? blanksFrom(start - 1, -1) : 0;
        const qsizetype take = std::min({qsizetype(widenings[k].extra), over, own + left - 1});
        if (take > 0)
            removeAt(start + own - take, take);
    }
    if (over > 0) {
        const qsizetype trailing = blanksFrom(RptLine.size() - 1, -1);
        const qsizetype take = qMin(over, trailing);
        if (take > 0) {
            RptLine.chop(take);
            over -= take;
        }
    }
    // The runs of blanks right of the first widened amount, from the left: each gives all but
    // one of its blanks, which moves the columns right of it back.
    for (qsizetype i = spans.front().end; i < RptLine.size() && over > 0;) {
        const qsizetype run = blanksFrom(i, 1);
        if (run == 0) {
            ++i;
            continue;
        }
        const qsizetype take = std::min(over, run - 1);
        if (take > 0)
            removeAt(i, take);
        i += run - take;
    }
    // The runs of blanks left of the last widened amount, from it leftwards (one blank of each
    // stays): the cells between such a run and the amount move left with it.
    for (qsizetype i = spans.back().start - 1; i >= 0 && over > 0;) {
        const qsizetype run = blanksFrom(i, -1);
        if (run == 0) {
            --i;
            continue;
        }
        const qsizetype take = std::min(over, run - 1);
        if (take > 0)
            removeAt(i - run + 1, take);
        i -= run;
    }
}

// Kept out of putText, which runs for every cell: without a watch it only tests for one.
[[gnu::noinline]] void tellPutTextWatch(int col, int len)
{
    putTextWatch(col, len);
}

// Leaves RptLine blank for the next line. A blank line of RptWidth, as most blank lines are, is
// left as it is.
void blankAfter(bool blank)
{
    widenings.clear();
    if (!blank || RptLine.size() != qMax(0, RptWidth))
        clearRptLine();
}

// A blank line that is not output.
void dropBlankLine()
{
    PrevLineBlank = true;
    blankAfter(true);
}
} // namespace

void setPutTextWatch(std::function<void(int col, int len)> watch)
{
    putTextWatch = std::move(watch);
}

void putText(int col, QStringView text, int maxLen)
{
    if (col < 1)
        return;
    col = lineColumn(col);
    if (col > RptLine.size())
        return;
    qsizetype n = qMin(text.size(), RptLine.size() - col + 1);
    if (maxLen >= 0)
        n = qMin<qsizetype>(n, maxLen);
    // Written over the line's own characters: no text is built per cell.
    std::copy_n(text.begin(), n, RptLine.begin() + (col - 1));
    if (putTextWatch) [[unlikely]]
        tellPutTextWatch(col, int(n));
}

void putCell(int col, QStringView text, int width)
{
    const int extra = int(text.size()) - qMax(width, 0);
    if (extra <= 0 || col < 1) {
        putText(col, text, width);
        return;
    }
    const int at = lineColumn(col);
    if (at > RptLine.size())
        return;
    RptLine.insert(at - 1, blankLine(extra));
    std::copy_n(text.begin(), qMin(text.size(), RptLine.size() - at + 1),
                RptLine.begin() + (at - 1));
    widenings.push_back({col, extra});
    widenedLength = RptLine.size();
    if (putTextWatch) [[unlikely]]
        tellPutTextWatch(at, int(text.size()));
}

bool nextLineStartsPage()
{
    return !graphOnly() && (RecCnt == 0 || pageIsFull());
}

void PrtLine()
{
    if (putTextWatch)
        putTextWatch(0, 0);
    if (graphOnly()) {
        clearRptLine();
        return;
    }

    // The line goes out from RptLine itself (on paper a copy behind the margin), which is then
    // blanked in place for the next line: a line to a file is neither copied nor given new
    // storage on the way.
    fitWidenedLine();
    const bool onPaper = printing();
    const int margin = onPaper ? RptMargin : 0;
    const int width = qMax(0, RptWidth + margin);
    const bool blank = isBlank(RptLine);
    if (PrevLineBlank && blank && RptLine.size() + qMax(0, margin) == width) {
        dropBlankLine();
        return;
    }
    // A blank line after a text line goes out as `width` blanks, whatever its own length.
    const bool asBlanks = !PrevLineBlank && blank;

    if (RecCnt == 0)
        newPageAside();
    if (onPaper && blank && PgLineCnt == HdgLines) {
        dropBlankLine();
        return;
    }
    if (onPaper && pageIsFull()) {
        newPageAside();
        if (blank) {
            dropBlankLine();
            return;
        }
    }
    if (onPaper && blank && PgLineCnt == HdgLines + RptTitleLines) {
        dropBlankLine();
        return;
    }
    if (onPaper) {
        outputLine(asBlanks ? blankLine(width) : blankLine(margin) + RptLine, blank);
    } else {
        if (asBlanks && RptLine.size() != width)
            clearRptLine();
        outputLine(RptLine, blank);
    }
    blankAfter(blank);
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
