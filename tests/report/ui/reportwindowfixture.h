// Opening report windows as the entry window's Report button does after a displayed run (header
// only; the benchmarks use it too).
#pragma once

#include "app/state.h"
#include "entry/state.h"
#include "report/output.h"
#include "report/state.h"
#include "report/ui/hdrept.h"

#include <QFile>
#include <QStringList>
#include <functional>

namespace ReportWindowFixture {

// Counts the window, runs `engine` into the report file, claims the chart slot a run filled and
// opens the report window; null when the window closed itself during its load.
inline HdRept *runAndOpen(const std::function<void()> &engine, QWidget *caller = nullptr,
                          int helpId = 3000)
{
    ++RptWinCount;
    ++RptWinOpen;
    PrintOpt = QStringLiteral("N");
    RptFile = ReportOutput::reportFilePath();
    if (!ReportOutput::openReportFile(RptFile))
        return nullptr;
    engine();
    ReportOutput::endOutput();
    if (ChartAvail && ChartSlot > 0)
        ChartSlotUsed[size_t(ChartSlot)] = true;
    return HdRept::openAfterRun(caller, helpId);
}

// A report of the given lines as a report engine would leave it: RptWidth, HdgLines, RuleLine
// and the function code set, the lines written to the report file (CR LF, UTF-8).
inline void setReport(const QString &funcMode, int width, int hdgLines, const QStringList &lines)
{
    FuncMode.setText(funcMode);
    RptWidth = width;
    HdgLines = hdgLines;
    RuleLine = ruleLine(width);
    RptHdg = QStringLiteral("Test Report");
    RptFile = ReportOutput::reportFilePath();
    QFile f(RptFile);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(lines.join(QStringLiteral("\r\n")).append(QStringLiteral("\r\n")).toUtf8());
}

// Opens a window on the report file as it stands.
inline HdRept *openReport(QWidget *caller = nullptr, int helpId = 3000)
{
    ++RptWinCount;
    ++RptWinOpen;
    return HdRept::openAfterRun(caller, helpId);
}

} // namespace ReportWindowFixture
