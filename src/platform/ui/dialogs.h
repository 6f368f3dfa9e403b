// The print and font dialogs of the dialog service (platform/dialogs.h), scripted in tests.
#pragma once

#include "platform/dialogs.h"

#include <QFont>

class QPainter;
class QPrinter;

namespace Dialogs {

// Each returns nullopt (or false) when the user cancels.
// Lets the user choose and set up the printer. Printing to a file leaves the file name in
// printer.outputFileName(); printing to a printer leaves it empty.
bool print(QPrinter &printer, const PrintRequest &request = {});
std::optional<QFont> chooseFont(const FontRequest &request);
// The program's own printer dialog (platform/ui/printerdialog.h).
std::optional<PrinterChoice> choosePrinter(const PrinterRequest &request);
// Begins painting on printer, as painter.begin(&printer) does. A command that failed a step
// prints nothing more, on paper or into a PDF file: dao::StepFailed before anything is written
// (dao::refuseForFailedCommand, the gate of every file the program writes).
bool beginPrinting(QPainter &painter, QPrinter &printer);

namespace Test {
// Accepts the print dialog; a file name means "print to file" into it.
void answerPrint(const QString &printToFile = QString(), const QString &expectTitle = QString());
void answerFont(const QFont &font, const QString &expectTitle = QString());
void answerPrinter(const PrinterChoice &choice, const QString &expectTitle = QString());
} // namespace Test

} // namespace Dialogs
