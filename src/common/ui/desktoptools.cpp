// Help addresses, desktop tools and the printed site map.
#include "common/ui/desktoptools.h"

#include "app/state.h"
#include "common/gridfit.h"
#include "entry/state.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/tools.h"
#include "report/output.h"
#include "report/state.h"

#include <QDir>
#include <QWidget>

namespace Common {
namespace {

// Shows help topics, starts the calculator and system information programs, and prints the site
// map. The help navigator, the last help address and the print setup live in function-local
// statics, so windows hand their routines in before they are needed. PrintSiteMap runs the setup,
// then resets the shared report state, and only then calls the print routine.
std::function<void(const QString &)> &helpNavigator()
{
    static std::function<void(const QString &)> navigate;
    return navigate;
}

// Empty until the first ShowHelp.
QString &lastAddress()
{
    static QString address;
    return address;
}

// While none is set, PrintSiteMap ends as if the user had cancelled.
std::function<void()> &printSetup()
{
    static std::function<void()> setup;
    return setup;
}

void enableSiteMapControls(QWidget *form, bool enabled)
{
    // The site map names its print button CmdPrint; either spelling is found.
    for (QWidget *control : form->findChildren<QWidget *>()) {
        const QString name = control->objectName();
        if (name.compare(QLatin1String("cmdPrint"), Qt::CaseInsensitive) == 0 ||
            name == QLatin1String("TreeView1"))
            control->setEnabled(enabled);
    }
}

} // namespace

void ShowHelp(const QString &Topic)
{
    const QString helpFolder = QDir(Folders::assetFolder()).filePath(QStringLiteral("help"));
    // Stored before the navigator is called, so lastHelpAddress answers even when none is set.
    lastAddress() = helpAddress(helpFolder, Topic);
    if (helpNavigator())
        helpNavigator()(lastAddress());
}

// Replaces the earlier navigator; an empty function turns navigation off.
void setHelpNavigator(std::function<void(const QString &)> navigate)
{
    helpNavigator() = std::move(navigate);
}

QString lastHelpAddress()
{
    return lastAddress();
}

void RunCalculator()
{
    const QString path = Tools::findProgram(Tools::calculatorPrograms());
    // An empty path stops the test, so nothing is started without a program found.
    if (path.isEmpty() || !Tools::startCalculator(path))
        Messages::show(QStringLiteral("Calculator is not available."), Messages::OkOnly,
                       Messages::Information);
}

void RunSysInfo()
{
    const QString path = Tools::findProgram(Tools::sysInfoPrograms());
    if (path.isEmpty() || !Tools::startDetached(path))
        Messages::show(QStringLiteral("System Information Is Unavailable At This Time"));
}

// Covers the calculators only; the system information program is started detached and not ended
// here.
void EndToolTasks()
{
    Tools::endCalculators();
}

void setPrintSetup(std::function<void()> prtSetup)
{
    printSetup() = std::move(prtSetup);
}

void PrintSiteMap(QWidget *form, const std::function<void()> &printRoutine)
{
    if (!form)
        return;
    if (ReportOutput::reportFileOpen())
        ReportOutput::endOutput();
    // Disabled so that a second print cannot be started from the button; each way out below
    // enables it again.
    enableSiteMapControls(form, false);
    // Cleared so that a file name from an earlier report is not used again.
    RptFile.clear();
    if (printSetup())
        printSetup()();
    else
        OpCancelled = true;
    if (OpCancelled) {
        // Lowered so that this cancel does not carry over to the next operation.
        OpCancelled = false;
        form->unsetCursor();
        enableSiteMapControls(form, true);
        return;
    }
    PrintOpt = QStringLiteral("Y");
    bool ready = true;
    if (ToFile == QLatin1String("Y"))
        ready = ReportOutput::openReportFile(RptFile);
    PgLineCnt = 0;
    RecCnt = 0;
    PageNo = 0;
    HdgLines = 1;
    RptWidth = 80;
    // Takes its length from RptWidth, which must be set first.
    RptLine = blankLine(RptWidth);
    // When the report file does not open, printing is skipped, but the output is still ended and
    // the controls come back.
    if (ready && printRoutine)
        printRoutine();
    ReportOutput::endOutput();
    enableSiteMapControls(form, true);
}

} // namespace Common
