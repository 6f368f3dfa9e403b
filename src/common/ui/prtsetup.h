// VNCOM::PrtSetup: the printer or print file of a printed report, its font and lines per page.
#pragma once

#include "platform/dialogs.h"

#include <QFont>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class ReportPrinter;

namespace VNCOM {

// Asks for the printer (our printer dialog) or a print file, sets the printer's font from the
// report font settings of RptWidth (or from the font dialog when RptChgFont is set), and computes
// PgLen. Leaves ToPrinter, ToFile, RptFile, PgLen and, for the printer, the run's Printer; raises
// OpCancelled when the user cancelled or the set-up failed.
void PrtSetup();
// The same for a report of `width` columns in mode `funcMode` (a report window's own copies).
void PrtSetup(int width, const QString &funcMode);

// The printer dialog for a picture (a graph): print to file offered, no font step. Sets up
// printerDevice() for the printer chosen (the "PDF file" printer asks for its file). Returns
// nullopt when the user cancelled; the choice's toFile asks for a file of the picture instead.
// The dialog shows `landscape` as the orientation, and the page has the one chosen there.
std::optional<Dialogs::PrinterChoice> PicturePrtSetup(bool landscape);

// The printer device the set-up configured (one for the program, as its printer object).
QPrinter &printerDevice();
// The font the set-up chose for the printer.
QFont printerFont();

// The report font of the settings for `width` (80 or 132 columns): name, size, italic, bold.
QFont storedReportFont(int width);
// The settings keys of a font item at `width`: "FontName" or "FontName132" and so on.
QString fontKey(const QString &item, int width);

// The printers offered: the installed printers and "PDF file". Tests replace the list.
void setPrinterNames(std::function<QStringList()> names);
// Makes the run's printer on the configured device; tests put a recording printer in its place.
using PrinterFactory = std::function<std::unique_ptr<ReportPrinter>(QPrinter &, const QFont &)>;
void setPrinterFactory(PrinterFactory factory);
// Forgets the last chosen printer and the replacements above.
void resetPrtSetup();

} // namespace VNCOM
