// Helpers shared by the line writer, the page heading and the title lines.
#pragma once

#include "entry/state.h"

#include <QString>

namespace ReportWriterPrivate {

// A "Y"/"N" option of the request is "Y"; read for every line, so without a call to compare texts.
inline bool isYes(const QString &option)
{
    return option.size() == 1 && option.front() == u'Y';
}
// PrintOpt is "Y": margin, paging, page numbers and title lines apply.
inline bool printing()
{
    return isYes(PrintOpt);
}
// Lines go to the printer (ToPrinter "Y").
inline bool toPrinter()
{
    return isYes(ToPrinter);
}
bool isBlank(const QString &line);
// The text without leading and trailing blanks (other characters are kept).
QString trimBlanks(const QString &text);
// Bold and italic of the printer, when the run prints on one.
void setPrinterFont(bool bold, bool italic);
void setPrinterBold(bool bold);
// Outputs a line of the page heading or the titles: counted, PrevLineBlank untouched.
void outputHeadingLine(const QString &line);

} // namespace ReportWriterPrivate
