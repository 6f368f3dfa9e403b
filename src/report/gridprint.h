// The output of a report window's text, paged anew for the printer or a print file.
#pragma once

#include "report/output.h"
#include <QString>
#include <QStringList>
#include <vector>

namespace GridPrint {

struct BodyLine
{
    QString text;
    RptColor color = 0xff000000;
};

struct Job
{
    QStringList headings;       // the heading block, one entry per fixed row
    std::vector<BodyLine> body; // the report lines below it
    int width = 80;             // the report's width
    QString ruleLine;           // the report's rule line (width rule characters)
    bool colours = false;       // printed lines take their row's colour
    bool ruleAsHyphens = false; // the printer font has no rule character
};

// The heading lines to repeat on every page: a row of `width` hyphens becomes the rule line, and
// the page number the report's own heading put at the end of the first line is blanked.
QStringList pageHeadings(const Job &job);

// Writes the job page by page through ReportOutput (printer or open print file) with RptMargin,
// PgLen, the title lines of Report Setup and "Page n" at column width + RptMargin. HdgLines is
// the number of heading lines. Uses and leaves PageNo, PgLineCnt and RptLine.
void printGrid(const Job &job);

} // namespace GridPrint
