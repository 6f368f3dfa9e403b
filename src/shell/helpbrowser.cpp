// The help browser helpBrowser.
#include "shell/helpbrowser.h"

#include "app/state.h"
#include "common/ui/windowplace.h"
#include "platform/busy.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screen.h"
#include "platform/ui/services.h"
#include "platform/weblink.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace {

QPointer<helpBrowser> &theBrowser()
{
    static QPointer<helpBrowser> window;
    return window;
}

// The window's design size in twips.
constexpr double DesignW = 7275;
constexpr double DesignH = 8700;

// The page view keeps the line at its top when its width changes: the text flows anew at the
// new width, and the scroll offset it had would show another part of the page. The help
// narrowed beside the window F1 was pressed in showed the topic of another window ("Duplicate
// a Portfolio" for Ctrl+M), the topic's line being scrolled to before the narrowing.
class PageView : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        const bool reflows = event->oldSize().width() > 0 &&
                             event->oldSize().width() != event->size().width() &&
                             verticalScrollBar()->value() > 0;
        const int top = reflows ? cursorForPosition(QPoint(0, 0)).position() : -1;
        QTextBrowser::resizeEvent(event);
        if (top < 0)
            return;
        QTextCursor line(document());
        line.setPosition(std::min(top, document()->characterCount() - 1));
        QScrollBar *bar = verticalScrollBar();
        bar->setValue(bar->value() + cursorRect(line).top());
    }
};

} // namespace

helpBrowser::helpBrowser(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("helpBrowser"));
    setAttribute(Qt::WA_QuitOnClose, false);

    brwWebBrowser = new PageView(this);
    brwWebBrowser->setObjectName(QStringLiteral("brwWebBrowser"));
    brwWebBrowser->setOpenLinks(false);
    brwWebBrowser->setOpenExternalLinks(false);
    connect(brwWebBrowser, &QTextBrowser::anchorClicked, this,
            EventGuard::guarded([this](const QUrl &url) {
                if (WebLink::isWebAddress(url.toString()))
                    WebLink::open(url.toString());
                else
                    brwWebBrowser->setSource(brwWebBrowser->source().resolved(url));
            }));
    setCentralWidget(brwWebBrowser);

    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    tbToolBar->setFloatable(false);
    tbToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, tbToolBar);
    QStyle *style = this->style();
    const struct
    {
        const char *key;
        const char *text;
        const char *tip;
        QStyle::StandardPixmap icon;
    } buttons[] = {
        {"Back", "Back", "Back", QStyle::SP_ArrowBack},
        {"Forward", "Forward", "Forward", QStyle::SP_ArrowForward},
        {"Save", "Save", "Save to File", QStyle::SP_DialogSaveButton},
        {"Contents", "Contents", "Contents", QStyle::SP_DirHomeIcon},
        {"Search", "Find", "Find", QStyle::SP_FileDialogContentsView},
        {"Print", "Print", "Print", QStyle::SP_FileDialogDetailedView},
    };
    for (const auto &b : buttons) {
        QAction *action = tbToolBar->addAction(style->standardIcon(b.icon), QLatin1String(b.text));
        action->setObjectName(QLatin1String("tbToolBar_") + QLatin1String(b.key));
        action->setToolTip(QLatin1String(b.tip));
        const QString key = QLatin1String(b.key);
        connect(action, &QAction::triggered, this,
                EventGuard::guarded([this, key] { tbToolBar_ButtonClick(key); }));
    }
    // The find bar: a row of its own under the buttons, shown by the Search button.
    FindBar = new QToolBar(this);
    FindBar->setObjectName(QStringLiteral("FindBar"));
    FindBar->setMovable(false);
    FindBar->setFloatable(false);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, FindBar);
    TxtFind = new QLineEdit(FindBar);
    TxtFind->setObjectName(QStringLiteral("TxtFind"));
    TxtFind->setPlaceholderText(QStringLiteral("Find in page"));
    TxtFind->setToolTip(QStringLiteral("Type the text to find and press Enter; Esc closes"));
    TxtFind->setClearButtonEnabled(true);
    FindBar->addWidget(TxtFind);
    QAction *next = FindBar->addAction(QStringLiteral("Find Next"));
    next->setObjectName(QStringLiteral("FindBar_Next"));
    connect(next, &QAction::triggered, this, EventGuard::guarded([this] { findNext(); }));
    connect(TxtFind, &QLineEdit::returnPressed, this, EventGuard::guarded([this] { findNext(); }));
    // Esc in the find box closes the find bar.
    TxtFind->installEventFilter(this);
    FindBar->hide();
    Form_Load();
}

helpBrowser::~helpBrowser() = default;

QAction *helpBrowser::button(const QString &key) const
{
    return tbToolBar->findChild<QAction *>(QStringLiteral("tbToolBar_") + key);
}

helpBrowser *helpBrowser::load()
{
    if (!theBrowser())
        theBrowser() = new helpBrowser;
    return theBrowser();
}

helpBrowser *helpBrowser::instance()
{
    return theBrowser();
}

void helpBrowser::navigateTo(const QString &address)
{
    load()->navigate(address);
}

void helpBrowser::unload()
{
    if (helpBrowser *window = theBrowser()) {
        window->close();
        delete window;
    }
}

namespace {

double screenWidth()
{
    return ScreenW > 0 ? ScreenW : Screen::pixelsToTwipsX(1024);
}

double screenHeight()
{
    return ScreenH > 0 ? ScreenH : Screen::pixelsToTwipsY(768);
}

} // namespace

void helpBrowser::Form_Load()
{
    setWindowTitle(QStringLiteral("Varnolt Help"));
    WindowPlace::placesItself(this);
    // At the right edge of the screen, from its top.
    WindowPlace::placeOuter(this, screenWidth() - DesignW, 0, DesignW,
                            std::min(DesignH, screenHeight()));
    BrowserW = float(WindowPlace::outerWidth(this));
    BrowserH = float(WindowPlace::outerHeight(this));
}

namespace {

// The control the user works in within `window`, on the screen: the current cell of a grid, else
// the control with the keyboard; empty when it has none.
QRect workedControl(const QWidget *window)
{
    const QWidget *control = window->focusWidget();
    if (!control || control->window() != window)
        return {};
    if (const auto *view = qobject_cast<const QAbstractItemView *>(control)) {
        const QModelIndex current = view->currentIndex();
        const QRect cell = current.isValid() ? view->visualRect(current) : QRect();
        if (!cell.isEmpty())
            return {view->viewport()->mapToGlobal(cell.topLeft()), cell.size()};
    }
    return {control->mapToGlobal(QPoint(0, 0)), control->size()};
}

} // namespace

void helpBrowser::dockRight(QWidget *worked)
{
    // At the right edge of the screen from its top, as loaded; beside the window the user asked
    // from where the screen has room (narrowed to half at the least, or at its left, or below
    // it); where it has none, off that window's buttons and the control the user works in,
    // shortened or narrowed to half where that keeps them in sight. The help at the right edge
    // covered Undo, Save, Delete and Recurring Entries of Ctrl+T, and the Report Title editor's
    // Save. Measured in pixels, by the frame the window has once framed (two borders and the
    // caption bar before).
    const int screenRight = int(std::lround(screenWidth() / Screen::TppX()));
    const int screenBottom = int(std::lround(screenHeight() / Screen::TppY()));
    const QRect ownFrame = WindowPlace::frameOf(this);
    const int frameExtraW =
        std::max(ownFrame.width() - width(), int(std::lround(2.0 * BorderW / Screen::TppX())));
    const int frameExtraH = std::max(ownFrame.height() - height(),
                                     int(std::lround((CaptionH + 2.0 * BorderW) / Screen::TppY())));
    const QSize design(int(std::lround(DesignW / Screen::TppX())),
                       int(std::lround(std::min(DesignH, screenHeight()) / Screen::TppY())));
    QRect frame(QPoint(screenRight - design.width(), 0), design);
    QWidget *beside = nullptr;
    if (worked && worked != this && worked->isVisible() && !worked->isMinimized() &&
        worked->objectName() != QLatin1String("DAZMain")) {
        QList<QRect> controls = WindowPlace::reachableControls(worked);
        if (const QRect control = workedControl(worked); !control.isEmpty())
            controls.append(control);
        // The other windows' buttons in sight too where that costs nothing more: at the
        // Report Title editor's left the help covered the main window's toolbar.
        QList<QRect> otherControls;
        for (QWidget *other : QApplication::topLevelWidgets()) {
            if (other != worked && other != this && other->isVisible() && !other->isMinimized() &&
                (other->windowType() == Qt::Window || other->windowType() == Qt::Dialog))
                otherControls.append(WindowPlace::reachableControls(other));
        }
        frame = WindowPlace::besideWindow(frame, design / 2, WindowPlace::frameOf(worked), controls,
                                          otherControls, QRect(0, 0, screenRight, screenBottom));
        beside = worked;
    }
    besideWindow(beside);
    const QSize client(std::max(1, frame.width() - frameExtraW),
                       std::max(1, frame.height() - frameExtraH));
    if (client != size())
        resize(client);
    // A window that could not be made as small keeps its right edge.
    const int framed = width() + frameExtraW;
    WindowPlace::moveFrame(
        this, QPoint(frame.right() + 1 - std::max(frame.width(), framed), frame.top()));
}

void helpBrowser::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (isMinimized())
        return;
    fitToolBar();
    // The page area follows the window (the main-window layout keeps its distance to the edges).
    BrowserW = float(WindowPlace::outerWidth(this));
    BrowserH = float(WindowPlace::outerHeight(this));
}

void helpBrowser::fitToolBar()
{
    // Every button in sight at every width: where the captions under the icons do not fit (the
    // help narrowed beside the window F1 was pressed in), the buttons show their icons alone,
    // with their tips; Find and Print stood in the toolbar's overflow menu.
    tbToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    if (tbToolBar->sizeHint().width() > width())
        tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void helpBrowser::navigate(const QString &address)
{
    const qsizetype hash = address.indexOf(QLatin1Char('#'));
    ContentsUrl = hash < 0 ? address : address.left(hash);
    open(address);
    if (WebLink::isWebAddress(address))
        return;

    // The window the user works in, and its control with the keyboard.
    const QPointer<QWidget> worked = QApplication::activeWindow();
    const QPointer<QWidget> keys = QApplication::focusWidget();
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != this) {
        // A modal window is open: the help comes beside it as a window of its own, so that both
        // can be used (modal over it, the help held the window back until it was closed).
        besideModal(modal);
        m_cameOver = modal;
        m_cameOverFocus = QApplication::focusWidget();
    }
    // Whatever asks for it (F1 in any window, modal or not, the Help menu), the help docks at
    // the right edge of the screen from its top, as loaded, also where that covers a part of the
    // main window, and also when it was open elsewhere: one place each time. The placement that
    // moves other windows off the open windows' buttons, or centres a modal one, leaves it there
    // (WindowPlace::placesItself).
    QMainWindow::show();
    if (isMinimized())
        showNormal();
    dockRight(worked);
    raise();
    // The keyboard stays in the window the pointer is on: under a window manager whose focus
    // follows the pointer the user types on there, and Esc over the Report Title editor closed
    // the help the user was not looking at. With the pointer on the help, or on no window the
    // user asked from, the help takes the keyboard.
    const QPoint pointer = QCursor::pos();
    if (worked && worked != this && worked->isVisible() &&
        WindowPlace::frameOf(worked).contains(pointer) &&
        !WindowPlace::frameOf(this).contains(pointer)) {
        worked->activateWindow();
        if (keys && keys->window() == worked)
            keys->setFocus(Qt::OtherFocusReason);
        return;
    }
    activateWindow();
}

void helpBrowser::besideWindow(QWidget *window)
{
    if (m_beside && m_beside != window && m_beside != parentWidget())
        m_beside->removeEventFilter(this);
    m_beside = window;
    if (window)
        window->installEventFilter(this);
}

void helpBrowser::open(const QString &address)
{
    if (WebLink::isWebAddress(address)) {
        WebLink::open(address);
        return;
    }
    const qsizetype hash = address.indexOf(QLatin1Char('#'));
    const QString path = hash < 0 ? address : address.left(hash);
    const QString anchor = hash < 0 ? QString() : address.mid(hash + 1);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (!anchor.isEmpty())
        url.setFragment(anchor, QUrl::DecodedMode);
    brwWebBrowser->setSource(url, QTextDocument::HtmlResource);
    if (anchor.isEmpty())
        brwWebBrowser->verticalScrollBar()->setValue(0);
}

void helpBrowser::tbToolBar_ButtonClick(const QString &key)
{
    if (key == QLatin1String("Back")) {
        brwWebBrowser->backward();
        letEventsRun();
    } else if (key == QLatin1String("Forward")) {
        brwWebBrowser->forward();
        letEventsRun();
    } else if (key == QLatin1String("Save")) {
        saveFile();
    } else if (key == QLatin1String("Print")) {
        printPage();
    } else if (key == QLatin1String("Contents")) {
        open(ContentsUrl);
    } else if (key == QLatin1String("Search")) {
        FindBar->show();
        TxtFind->setFocus();
        TxtFind->selectAll();
    }
}

void helpBrowser::besideModal(QWidget *modal)
{
    if (parentWidget() == modal)
        return;
    // A window belonging to the modal one is the only kind the modal window lets the user reach;
    // it keeps its own place on the screen.
    const bool shown = isVisible();
    const QPoint at = pos();
    if (QWidget *previous = parentWidget(); previous && previous != m_beside)
        previous->removeEventFilter(this);
    m_reparenting = true;
    setParent(modal, windowFlags() | Qt::Window);
    m_reparenting = false;
    setWindowModality(Qt::NonModal);
    if (modal)
        modal->installEventFilter(this);
    if (shown) {
        move(at);
        QMainWindow::show();
    }
}

bool helpBrowser::eventFilter(QObject *watched, QEvent *event)
{
    // The window the help stands beside grows (Ctrl+T ticked for its net-change column): the
    // help makes room for it again, once its own layout has run, rather than the window moving
    // away from the help.
    if (watched == m_beside && event->type() == QEvent::Resize && isVisible() && !isMinimized()) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        if (resize->size().width() > resize->oldSize().width() ||
            resize->size().height() > resize->oldSize().height()) {
            EventGuard::post(this, [this] {
                if (m_beside && m_beside->isVisible() && isVisible())
                    dockRight(m_beside);
            });
        }
    }
    // The modal window the help belongs to goes: the help stays open, beside the modal window
    // under it if there is one, else on its own.
    if (watched == parentWidget() && event->type() == QEvent::Hide &&
        !static_cast<QHideEvent *>(event)->spontaneous()) {
        QWidget *next = QApplication::activeModalWidget();
        m_cameOver = nullptr;
        m_cameOverFocus = nullptr;
        besideModal(next == parentWidget() || next == this ? nullptr : next);
        return false;
    }
    if (watched == TxtFind && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        FindBar->hide();
        brwWebBrowser->setFocus();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Esc closes the help (the find box's Esc closes only the find bar): a window manager may draw no
// close button, and while the help stands modally over another window nothing else reaches it.
void helpBrowser::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void helpBrowser::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    if (event->spontaneous() || m_reparenting || !m_cameOver)
        return;
    QList<QWidget *> shown = Ui::shownWindows();
    shown.removeAll(this);
    Ui::giveKeyboardBack(m_cameOver, m_cameOverFocus, shown);
    m_cameOver = nullptr;
    m_cameOverFocus = nullptr;
}

void helpBrowser::findNext()
{
    const QString text = TxtFind->text();
    if (text.isEmpty())
        return;
    if (brwWebBrowser->find(text))
        return;
    // From the top once more before giving up.
    QTextCursor cursor = brwWebBrowser->textCursor();
    cursor.movePosition(QTextCursor::Start);
    brwWebBrowser->setTextCursor(cursor);
    if (!brwWebBrowser->find(text)) {
        // A beep alone told nothing where no sound is heard.
        Messages::show(QStringLiteral("\"%1\" was not found in the help.").arg(text),
                       Messages::OkOnly, Messages::Information);
        TxtFind->setFocus();
        TxtFind->selectAll();
    }
}

void helpBrowser::printPage()
{
    QPrinter printer;
    if (!Dialogs::print(printer, {QStringLiteral("Print"), true}))
        return;
    brwWebBrowser->document()->print(&printer);
}

void helpBrowser::saveFile()
{
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Save As");
    request.filter = QStringLiteral("HTML Files (*.html)|*.html|All Files (*.*)|*.*");
    request.filterIndex = 0;
    request.fileName = windowTitle() + QStringLiteral(".htm");
    request.overwritePrompt = false;
    const std::optional<QString> chosen = Dialogs::saveFile(request);
    if (!chosen)
        return;
    const QString &name = *chosen;
    const QFileInfo info(name);
    if (info.exists() && info.size() > 0) {
        QApplication::beep();
        if (Messages::show(name + QStringLiteral(" already exists - overwrite it?"),
                           Messages::OkCancel, Messages::Question) != Messages::Ok)
            return;
    }
    QSaveFile file(name);
    const QByteArray html = brwWebBrowser->document()->toHtml().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size() || !file.commit())
        Messages::show(QStringLiteral("The page could not be saved as ") + name +
                           QStringLiteral(".\n") + file.errorString(),
                       Messages::OkOnly, Messages::Exclamation);
}
