// Destinations of report lines: the report or print file, and the printer interface.
#pragma once

#include <QString>
#include <QtGlobal>

// A report line's colour as 0xAARRGGBB, the layout of RptColor, which the core cannot use (it
// belongs to the GUI module).
using RptColor = quint32;

// A printer that takes whole report lines; the line writer and the report window print through it.
class ReportPrinter
{
public:
    virtual ~ReportPrinter() = default;
    virtual void setBold(bool on) = 0;
    virtual void setItalic(bool on) = 0;
    virtual void setTextColor(RptColor color) = 0;
    virtual void printLine(const QString &line) = 0;
    virtual void newPage() = 0;
    // Ends the document; false when the job failed at any point.
    virtual bool endDoc() = 0;
    // Drops the job (nothing more is printed).
    virtual void abortDoc() = 0;
    virtual bool failed() const = 0;
};

namespace ReportOutput {

// The report file "{RPT}.TMP" of displayed reports, in the per-user folder.
QString reportFilePath();

// Opens the report output file of a run (the report file or a print file) for writing. The file
// replaces an existing one only when the run ends with endOutput(); false when it cannot be opened
// (the run's lines are then dropped and endOutput() reports the failure).
bool openReportFile(const QString &path);
bool reportFileOpen();
// Writes one line (UTF-8, ended by CR LF) to the report file, or to the printer when ToPrinter is
// "Y". A failure is remembered for endOutput().
void writeLine(const QString &line);
// Finishes the run's output: ends the print document or saves and closes the report file. When any
// write failed it returns false; for a printed report (PrintOpt "Y") it then says so first.
bool endOutput();
// Saves the report file of a run written to a file, without any message: false, with the reason
// in *error (the file named), when it could not be opened, written or saved. The old file of that
// name is left as it was then.
bool saveReportFile(QString *error);
// Abandons the run's output: aborts the print document, closes the report file without replacing
// the old one. For runs that were cancelled or produced nothing.
void abortOutput();

} // namespace ReportOutput
