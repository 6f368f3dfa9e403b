// The start-up window DAZInit and the program entry.
#include "shell/dazinit.h"

#include "app/state.h"
#include "common/startup.h"
#include "common/ui/desktoptools.h"
#include "common/ui/lineprinter.h"
#include "common/ui/prtsetup.h"
#include "db/commondb.h"
#include "platform/ui/screen.h"
#include "portfolios/ui/idadd.h"
#include "shell/dazmain.h"
#include "shell/helpbrowser.h"
#include "shell/initandrun.h"
#include "transfer/undo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QWindow>
#include <cmath>

namespace {
int roundTwips(double twips)
{
    return int(std::lround(twips));
}
} // namespace

double SysInfo::ScrollBarSize() const
{
    return m_owner->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_owner) *
           double(Screen::TppX());
}

DAZInit::DAZInit() : SysInfo1(this)
{
    setObjectName(QStringLiteral("DAZInit"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void measureWindowMetrics(const DAZInit &init, int frameBorderPx, int frameCaptionPx)
{
    const int tppX = Screen::TppX();
    const int tppY = Screen::TppY();
    const QScreen *screen = init.screen() ? init.screen() : QGuiApplication::primaryScreen();
    const QSize pixels = screen ? screen->geometry().size() : QSize(1024, 768);
    ScreenW = roundTwips(double(tppX) * pixels.width());
    ScreenH = roundTwips(double(tppY) * pixels.height());
    ScrollBarW = roundTwips(init.SysInfo1.ScrollBarSize());
    ProEdition = false;
    OsPlatform = init.SysInfo1.OSPlatform();

    // Without a frame from the window system (no window manager yet, or an offscreen screen) the
    // style's title bar and frame stand in for it.
    const QStyle *style = init.style();
    const int borderPx =
        frameBorderPx >= 0 ? frameBorderPx
                           : style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &init);
    const int captionPx = frameCaptionPx >= 0
                              ? frameCaptionPx
                              : style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &init);
    BorderW = roundTwips(borderPx * double(tppX));
    if (4 * tppX > BorderW)
        BorderW = roundTwips(4.0 * tppX);
    // The smallest window is its two borders and its caption bar.
    const double smallestHeight = (captionPx + 2.0 * borderPx) * tppY;
    CaptionH = std::max(0, roundTwips(smallestHeight - 2.0 * BorderW - tppY));
    NonClientH = roundTwips(2.0 * tppY + (2.0 * BorderW + CaptionH) + 60);
}

std::unique_ptr<DAZMain> DAZInit::Form_Load()
{
    Common::StartUp();
    // The frame the window system puts around a window of ours, when it tells it before showing.
    int borderPx = -1;
    int captionPx = -1;
    if (const QWindow *handle = windowHandle()) {
        const QMargins m = handle->frameMargins();
        if (m.left() > 0)
            borderPx = m.left();
        if (m.top() > m.bottom())
            captionPx = m.top() - m.bottom();
    }
    measureWindowMetrics(*this, borderPx, captionPx);
    // Help is always shown as pages in the program's own help browser.
    HtmlHelp = true;
    CurPfID = QStringLiteral("   ");
    GrfPickOn = true;

    auto main = std::make_unique<DAZMain>();
    main->Form_Load();

    // Window order: with no task window opened by the load, the main window ends in front.
    InSetup = true;
    if (main->isVisible()) {
        main->raise();
        main->activateWindow();
    }
    // The Add Portfolio window of an empty database, with its notice, stays in front.
    if (IDAdd *add = IDAdd::instance(); add && add->isVisible())
        IDAdd::bringToFront();
    InSetup = false;
    return main;
}

namespace InitAndRun {

std::unique_ptr<DAZMain> Main()
{
    // Qt registers its controls itself; nothing to prepare before the first window.
    // Every help request of the run ends in the one help browser.
    Common::setHelpNavigator(&helpBrowser::navigateTo);
    // The site map prints as an 80-column report.
    Common::setPrintSetup([] { VNCOM::PrtSetup(80, FuncMode); });
    // An import's undo lists are paged for the printer the set-up chose.
    ImportUndo::setPageLengthSource(
        [] { return LinePrinter(&VNCOM::printerDevice(), VNCOM::printerFont()).linesPerPage(); });
    auto init = std::make_unique<DAZInit>();
    init->winId();
    std::unique_ptr<DAZMain> main = init->Form_Load();
    init.reset();
    return main;
}

void EndProgram()
{
    ProgramEnded = true;
    // Before the event loop runs, the entry sees programEnded() and does not start it; telling
    // the application to quit then would leave a stale request for the next loop.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

bool programEnded()
{
    return ProgramEnded;
}

} // namespace InitAndRun
