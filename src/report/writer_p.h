// Helpers shared by the line writer, the page heading and the title lines.
#pragma once

#include <QString>

namespace ReportWriterPrivate {

// PrintOpt is "Y": margin, paging, page numbers and title lines apply.
bool printing();
// Lines go to the printer (ToPrinter "Y").
bool toPrinter();
bool isBlank(const QString &line);
// The text without leading and trailing blanks (other characters are kept).
QString trimBlanks(const QString &text);
// Bold and italic of the printer, when the run prints on one.
void setPrinterFont(bool bold, bool italic);
void setPrinterBold(bool bold);
// Outputs a line of the page heading or the titles: counted, PrevLineBlank untouched.
void outputHeadingLine(const QString &line);

} // namespace ReportWriterPrivate
