// VNCOM: the report line writer, page starts, title lines and the rate-of-return run start.
#pragma once

#include <QString>
#include <QStringView>
#include <functional>

namespace VNCOM {

// Puts `text` into RptLine from 1-based column `col`, at most `maxLen` characters (all when
// negative), never beyond the buffer's end; the buffer keeps its length. A column below 1 (a
// column the layout does not have) writes nothing.
void putText(int col, QStringView text, int maxLen = -1);
// Puts the cell `text` of a column `width` characters wide at `col`. A text wider than its
// column (an amount too large for it, VNCOM::FmtAmt) widens the cell: the line grows by the
// difference at the cell, so the text stands whole and everything right of it moves right with
// the columns put later. The line goes out that much longer than the report's width.
void putCell(int col, QStringView text, int width);

// Test hook: told the columns of every text put into RptLine (first column and length, as far
// as the line takes it) and, with (0, 0), of every line output by PrtLine. Empty: no watch.
void setPutTextWatch(std::function<void(int col, int len)> watch);

// Outputs RptLine (or drops it by the blank-line and paging rules) and leaves it blank.
void PrtLine();
// Whether the next line that PrtLine outputs starts a page first (the report's first line, or a
// full printed page). A report that colours its printed lines starts that page itself, so that
// the page heading's black does not replace the line's colour.
bool nextLineStartsPage();
// Writes the heading block of a new page: titles and heading line, the report kind's column
// headings, the rule line. The block holds exactly HdgLines lines besides the title lines.
void NewPage();
// Writes the title lines of the current printed page, if the pages option takes it.
void PrtTitle();

// Starts a rate-of-return run: heading text, heading lines, column layout, first-portfolio mark.
// The engine's own totals and flags are cleared through the hook below.
void RptInit();
// Clears the rate-of-return engine's run state (totals, flags, period dates, month-end stepping);
// the engine sets it. keepMonthEnds tells whether month stepping must keep month ends.
void setRunStateReset(std::function<void(bool keepMonthEnds)> reset);

// Builds the heading line of portfolio `pfIdx` (0 = the composite) in RptLine; not output.
void PfHdgLine(int &pfIdx);
// The professional edition's addition to the portfolio heading: nothing is added here.
void PfTypeDesc(int &pfIdx);

} // namespace VNCOM
