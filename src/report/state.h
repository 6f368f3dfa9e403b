// Report-production shared state: the line buffer, page counters, printing options and column set.
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <vector>

class ReportPrinter;

// Line writer and paging.
extern QString RptLine;    // the line being built; RptWidth characters between outputs
extern int PgLen;          // lines per printed page (print set-up)
extern int PgLineCnt;      // lines output on the current page, heading and titles included
extern int RecCnt;         // lines output in the current run
extern bool PrevLineBlank; // the last line out was blank, or a heading block just ended
extern int HdgLines;       // lines of the report kind's heading block
extern int BalCol; // column of "Balance" in the printed page's column headings, margin not counted
// Page starts under way; a page cannot break inside its own heading block.
extern int HeadingDepth;
// Lines of the report's own in the current run: output outside a heading block and not blank.
// A run that ends with none has nothing to show, whatever blank lines it wrote.
extern int ReportLines;

// Page headings and title lines.
extern int PageNo;
extern QString RptHdg;
extern QString RuleLine; // RptWidth rule characters
extern int PgTitleLines; // title lines printed on the current page

// Printing options of Report Setup.
extern int RptMargin;
extern int RptTitleLines;
extern std::array<int, 2> RptPagesOpt; // [0] 0 all, 1 even, 2 odd, 3 first page; [1] 0 centred
extern bool RptChgFont;

// Rate-of-return run start and portfolio headings.
extern int HdgRowLine;
extern QString LastHdgPf;
// Name of each selected portfolio (0 = the composite); the engines fill it before headings.
extern std::vector<QString> PfNames;

// Rate-of-return column set: RptColA is a cell width, the others 1-based columns, 0 = none.
extern int RptColA, RptColB, RptColC, RptColD, RptColE, RptColF, RptColG, RptColH, RptColI, RptColJ;
extern int DazColA, DazColB, DazColD, DazColE, DazColF, DazColG, DazColH, DazColV;

// The printer of the current printed run (null when lines go to a file).
extern std::unique_ptr<ReportPrinter> Printer;

// `width` blanks: the empty line buffer.
QString blankLine(int width);
// RptLine as RptWidth blanks, copied over its own characters (the line just output hands its
// storage on to the next instead of each line taking new storage).
void clearRptLine();
// `width` rule characters (TextFile::RuleChar), as RuleLine is filled for a run.
QString ruleLine(int width);

// Back to the start-up values (for tests); drops the printer, closes the report file unsaved, and
// forgets the title provider, the heading routines and the run-state reset that runs installed.
void resetReportState();
