// The Report button's run of the report entry window: from the selection and the controls'
// values to the request state, the output, the engine and the end of the run. No widgets: the
// window hands in what it shows and the run reaches back through the hooks.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace Entry {

// What the window shows when Report is pressed, beside EntryCtl (which the window fills first).
struct RunControls
{
    QStringList selectedIds; // IDs of the selected list rows, top to bottom
    int listRows = 0;
    bool typedDates = false; // TxtBegDte shown ("TranList", "XPfTran")
    bool dateLists = false;  // CboDt(1) shown
    bool chkFees = false;
    bool chkComp0 = false; // "Sho&w Each Portfolio"
    bool chkComp1 = false; // "Com&posite Only"
    bool chkCumBeg = false;
    bool chkCumEnd = false;
    int periodButton = -1; // selected period: 0 single, 1-3 monthly to yearly, 4 all, -1 none
    int annButton = -1;    // the selected annualization button, -1 none
    bool optPrint = false; // OptPrt(1): "&Print", or the delimited export layout
    std::array<bool, 9> design{}; // the Report Design boxes of the extended report
    QString cboTypeText;
};

// Where the run reaches the user interface. A missing hook: Report Setup is not shown (the run
// goes on), the print set-up cancels, no report window opens, nothing closes.
struct RunHooks
{
    // Shows Report Setup modal; OpCancelled tells a cancel.
    std::function<void()> reportSetup;
    // The print set-up: sets ToPrinter/ToFile/RptFile and the printer, or OpCancelled.
    std::function<void()> printSetup;
    // Opens a new report window on the finished report file; false when none opened.
    std::function<bool()> openReportWindow;
    // Closes the entry window (export modes).
    std::function<void()> closeWindow;
    // The window's progress bar: a value, or its maximum when the value is negative.
    std::function<void(int)> setGauge;
    // Opens the graph of a graph mode ("GraphRet", "GraphRollRet") after the run.
    std::function<void()> openGraph;
};

// How a run ended.
enum class RunEnd {
    Stopped,   // a check refused the request, or a setup was cancelled
    Cancelled, // the engine was cancelled
    Export,    // export modes: the window closes for the main window's export
    NoReport,  // a message told that nothing was reported
    Shown,     // a report window opened
    Printed,   // the report went to the printer or the print file
};

// The run of the Report button for FuncMode.
RunEnd runRequest(const RunControls &controls, const RunHooks &hooks);

} // namespace Entry
