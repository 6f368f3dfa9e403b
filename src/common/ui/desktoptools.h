// Help topics, the calculator and system-information tools, and the printed site map.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace Common {

// Hands the address of the help file at the topic ("" for its start) to the help browser.
void ShowHelp(const QString &Topic);
// The help browser's navigate, which takes every help address; set by the help browser. Until
// one is set the addresses are only kept (lastHelpAddress).
void setHelpNavigator(std::function<void(const QString &address)> navigate);
// The last address ShowHelp gave.
QString lastHelpAddress();

// Starts a calculator; "Calculator is not available." when none is found or it does not start.
void RunCalculator();
// Starts the system-information program; "System Information Is Unavailable At This Time" when
// none is found or it does not start.
void RunSysInfo();
// Ends the calculators RunCalculator started that still run (at program end).
void EndToolTasks();

// The print set-up that PrintSiteMap runs: it sets ToPrinter, ToFile and RptFile (and the printer),
// or leaves OpCancelled raised. Without one set, the set-up cancels.
void setPrintSetup(std::function<void()> prtSetup);
// Prints the site map through the line writer: the form's cmdPrint and TreeView1 are disabled
// meanwhile and enabled again on every path; printRoutine writes the lines.
void PrintSiteMap(QWidget *form, const std::function<void()> &printRoutine);

} // namespace Common
