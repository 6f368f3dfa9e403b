// Outer-frame placement in twips.
#include "common/ui/windowplace.h"

#include "app/state.h"
#include "platform/eventguard.h"
#include "platform/settings.h"
#include "platform/ui/screen.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <tuple>

namespace WindowPlace {

namespace {
// The frame position last asked for a window (moveFrame), while it settles.
constexpr const char *FramePlace = "windowPlaceFrame";
// The last frame margins the window system gave a window while it was shown.
constexpr const char *KnownMargins = "windowPlaceMargins";
// The size the window's own layout last placed its controls for (markLaidOut).
constexpr const char *LaidOutSize = "windowPlaceLaidOut";
QMargins expectedMargins(const QWidget *window, const QWidgetList &windows);
} // namespace

void moveFrame(QWidget *window, const QPoint &topLeft)
{
    // The client area goes where the frame's place puts it, by the frame the window has, or
    // will have once the window manager frames it: a frame position asked of the window
    // system before then was taken by twm as the client area's, with the caption bar above
    // it, over whatever the place was to keep clear. QWidget::move places a window by the
    // frame the toolkit last recorded for it, which can date from before the framing: the
    // client's place is given through that record, so that it lands where it is meant to.
    // Moved even to the place it has: the move marks it as placed by the program (a dialog
    // would otherwise centre itself when shown).
    // A window not created yet is placed by its frame by the toolkit once it has one.
    if (!window->isWindow() || !window->windowHandle() ||
        !window->testAttribute(Qt::WA_WState_Created)) {
        window->move(topLeft);
        return;
    }
    const QMargins margins = expectedMargins(window, QApplication::topLevelWidgets());
    const QPoint client = topLeft + QPoint(margins.left(), margins.top());
    window->move(client - (window->geometry().topLeft() - window->pos()));
    // The window system may have the window elsewhere than the toolkit's record says (a move
    // of the window manager's not reported yet): it is asked directly.
    if (QWindow *handle = window->windowHandle();
        window->isVisible() && handle->position() != client)
        handle->setPosition(client);
    window->setProperty(FramePlace, topLeft);
}

void placeOuter(QWidget *window, double left, double top, double width, double height)
{
    const double clientW = width - 2.0 * BorderW;
    const double clientH = height - CaptionH - 2.0 * BorderW;
    moveFrame(window, QPoint(int(std::lround(left / Screen::TppX())),
                             int(std::lround(top / Screen::TppY()))));
    window->resize(std::max(1, int(std::lround(clientW / Screen::TppX()))),
                   std::max(1, int(std::lround(clientH / Screen::TppY()))));
}

double outerWidth(const QWidget *window)
{
    return double(window->width()) * Screen::TppX() + 2.0 * BorderW;
}

double outerHeight(const QWidget *window)
{
    return double(window->height()) * Screen::TppY() + CaptionH + 2.0 * BorderW;
}

namespace {

// Where each window was last left, by its name and caption: the top-left corner of its frame when
// it was hidden (closed, or kept for its next opening), as read from or written to the settings
// in this run.
QHash<QString, QPoint> &leftPlaces()
{
    static QHash<QString, QPoint> places;
    return places;
}

// Windows whose caption names the portfolio, the dates or the report shown: one place for every
// caption, else each new report or graph would open at a place of its own and the settings would
// fill with the captions of every report ever run.
bool placedByName(const QString &name)
{
    static const QStringList names{QStringLiteral("HdRept"), QStringLiteral("Graph"),
                                   QStringLiteral("MultEnt"), QStringLiteral("Chart")};
    return names.contains(name);
}

// The setting that keeps a window's place between runs: its name, "Place", and its caption for a
// window that shows several faces ("RptTitlePlace Report Title"); a "/" would open a group of
// the store.
QString settingKey(const QString &name, const QString &caption)
{
    QString key = name + QStringLiteral("Place");
    if (!placedByName(name))
        key += u' ' + caption;
    return key.replace(u'/', u'|').replace(u'\\', u'|');
}

// The place kept for a window: from this run, else from the settings (twips of the frame's
// top-left corner, "left,top").
std::optional<QPoint> keptPlace(const QString &key)
{
    if (const auto found = leftPlaces().constFind(key); found != leftPlaces().cend())
        return *found;
    const QStringList parts = Settings::getSetting(key).split(u',');
    bool okX = false;
    bool okY = false;
    const double x = parts.size() == 2 ? parts[0].toDouble(&okX) : 0;
    const double y = parts.size() == 2 ? parts[1].toDouble(&okY) : 0;
    if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e7 ||
        std::abs(y) > 1e7)
        return std::nullopt;
    const QPoint place(int(std::lround(x / Screen::TppX())), int(std::lround(y / Screen::TppY())));
    leftPlaces().insert(key, place);
    return place;
}

void keepPlace(const QString &key, const QPoint &place)
{
    const auto found = leftPlaces().constFind(key);
    if (found != leftPlaces().cend() && *found == place)
        return;
    leftPlaces().insert(key, place);
    Settings::saveSetting(key, QStringLiteral("%1,%2")
                                   .arg(qint64(place.x()) * Screen::TppX())
                                   .arg(qint64(place.y()) * Screen::TppY()));
}

int coveredCount(const QRect &frame, const QList<QRect> &buttons)
{
    return int(std::count_if(buttons.begin(), buttons.end(),
                             [&frame](const QRect &b) { return frame.intersects(b); }));
}

// A window that takes part: shown, a real window, neither a pop-up nor a tool tip.
bool placedWindow(const QWidget *w)
{
    if (!w->isWindow() || !w->isVisible())
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// A control the placement keeps clear: a button, check box or option (the report entry's
// options), a drop-down list, a box the user types into (the report entry's date boxes), or a
// list or grid a user picks from (one whose rows can be selected, as the portfolio list).
bool keptClear(const QWidget *w)
{
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
        qobject_cast<const QComboBox *>(w))
        return true;
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return !edit->isReadOnly() && !qobject_cast<const QAbstractSpinBox *>(w->parentWidget());
    const auto *view = qobject_cast<const QAbstractItemView *>(w);
    return view && view->selectionMode() != QAbstractItemView::NoSelection;
}

} // namespace

QList<QRect> reachableControls(QWidget *window)
{
    QList<QRect> out;
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *c : controls) {
        if (!keptClear(c) || !c->isVisible() || c->window() != window)
            continue;
        const QRect inWindow(c->mapTo(window, QPoint(0, 0)), c->size());
        if (!window->rect().contains(inWindow.center()))
            continue;
        QWidget *top = window->childAt(inWindow.center());
        if (top != c && !c->isAncestorOf(top))
            continue;
        out.append(QRect(c->mapToGlobal(QPoint(0, 0)), c->size()));
    }
    return out;
}

namespace {

// The frame margins as the window system has them now: none before the window manager has
// framed the window. The toolkit's own record (QWidget::frameGeometry) is taken when the window
// moves and is not renewed when the frame comes later: under twm it said "no frame" for as long
// as Report Setup was open, by turns with the frame's true place.
QMargins frameMargins(const QWidget *window)
{
    if (!window->isWindow() || !window->testAttribute(Qt::WA_WState_Created))
        return {};
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// Whether the window system shows the window: by then the window manager has framed it.
bool exposed(const QWidget *window)
{
    const QWindow *handle = window->isWindow() ? window->windowHandle() : nullptr;
    return handle && window->isVisible() && handle->isExposed();
}

// The frame margins the window had last while shown, kept for when it hides (the window manager
// takes its frame away as it goes).
QMargins knownMargins(const QWidget *window)
{
    const QMargins margins = frameMargins(window);
    return margins.isNull() ? window->property(KnownMargins).value<QMargins>() : margins;
}

void noteMargins(QWidget *window)
{
    if (const QMargins margins = frameMargins(window); !margins.isNull())
        window->setProperty(KnownMargins, QVariant::fromValue(margins));
}

// The frame margins a window about to show will have. The window manager frames it only once
// it shows, so until then it has none; it gets those it had when shown before, else those of the
// other open windows (the largest), whose caption bar would otherwise land on the controls the
// window had to miss.
QMargins expectedMargins(const QWidget *window, const QWidgetList &windows)
{
    // Shown, it has the frame it will keep (none where the window manager gives it none); one
    // shown before gets the frame it had.
    if (exposed(window))
        return frameMargins(window);
    QMargins margins = knownMargins(window);
    if (!margins.isNull())
        return margins;
    for (const QWidget *other : windows) {
        if (other == window || !placedWindow(other))
            continue;
        const QMargins m = knownMargins(other);
        margins =
            QMargins(std::max(margins.left(), m.left()), std::max(margins.top(), m.top()),
                     std::max(margins.right(), m.right()), std::max(margins.bottom(), m.bottom()));
    }
    return margins;
}

// The main window's banner on the screen; empty while no other window shows one.
QRect bannerOnScreen(const QWidget *window, const QWidgetList &windows)
{
    for (const QWidget *w : windows) {
        if (w == window || !placedWindow(w))
            continue;
        if (const auto *banner = w->findChild<QWidget *>(QStringLiteral("ImageApp"))) {
            if (banner->isVisible())
                return {banner->mapToGlobal(QPoint(0, 0)), banner->size()};
        }
    }
    return {};
}

// The part of the screen below the banner; the whole screen when that leaves no room.
QRect belowBanner(const QRect &screen, const QRect &banner)
{
    QRect area = screen;
    if (banner.bottom() < screen.bottom())
        area.setTop(banner.bottom() + 1);
    return area;
}

// The window a dialog belongs to: its parent's window, else the active window.
const QWidget *ownerOf(const QWidget *dialog)
{
    if (const QWidget *parent = dialog->parentWidget())
        return parent->window();
    const QWidget *active = QApplication::activeWindow();
    return active != dialog && active && placedWindow(active) ? active : nullptr;
}

// The window shown for this window handle, if any.
QWidget *widgetOf(const QObject *handle)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == handle)
            return top;
    }
    return nullptr;
}

class ButtonGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType()) {
            // The window system shows the window: the window manager has framed it by then.
            if (event->type() == QEvent::Expose && watched->isWindowType()) {
                if (QWidget *window = widgetOf(watched); window && settling(window)) {
                    EventGuard::run([window] { settle(window); });
                }
            }
            return false;
        }
        auto *window = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Hide) {
            remember(window);
        } else if (event->type() == QEvent::Show) {
            place(window);
            if (placedWindow(window)) {
                window->setProperty(Settling, true);
                window->setProperty(AskedSize, window->size());
                window->setProperty(Reasked, 0);
            }
        } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
                   window->isWindow()) {
            if (exposed(window))
                noteMargins(window);
            if (event->type() == QEvent::Resize && !event->spontaneous() && placedWindow(window)) {
                window->setProperty(AskedSize, window->size());
                // The event of the size the window was given goes no further once it is made
                // smaller: the window has had the event of its size on the screen already.
                if (keepWithinScreen(window))
                    return true;
                // A window with a place of its own (the help) makes room for itself by its own
                // rule: it pushed the Report Title editor the user had placed to its right.
                if (!window->property(OwnPlace).toBool())
                    keepBesideClear(window, static_cast<const QResizeEvent *>(event));
                // A window the program makes larger stays on the screen (the report windows
                // and the record-type notice size themselves once shown).
                if (!window->property(Settling).toBool())
                    keepOnScreen(window);
            }
            if (window->property(Settling).toBool()) {
                keepFramePlace(window, event);
                keepOnScreen(window);
                if (event->spontaneous())
                    settle(window);
            }
        }
        return false;
    }

private:
    // A window just shown is still settling until the window system shows it where and as large
    // as it was asked to be: its own load may size it after the show, and the window manager
    // frames it only then, with a frame that may be taller than the one it was placed with.
    // Until then each move or resize keeps its whole frame on the screen. How long that takes
    // depends on the machine's load alone: no time is counted.
    static constexpr const char *Settling = "windowPlaceSettling";
    // The size the program last gave the window: one the window manager gives instead while it
    // frames the window is taken back (Ctrl+T framed 640 pixels wide, laid out for 989).
    static constexpr const char *AskedSize = "windowPlaceAskedSize";
    // How often the place or the size has been asked for again while settling: a window
    // manager that will not give them is not asked forever.
    static constexpr const char *Reasked = "windowPlaceReasked";
    static constexpr int MostReasked = 3;
    // Where a window was put on the screen, opened from a kept place that lay beyond it.
    static constexpr const char *MovedOnScreen = "windowPlaceMovedOnScreen";

public:
    static constexpr const char *OwnPlace = "windowPlaceOwn";

    static bool settling(const QWidget *window)
    {
        return window->isVisible() && window->property(Settling).toBool();
    }

private:
    // A settling window shown by the window system: settled where its frame stands where it was
    // asked to (by its opener, this placement) and its size is the one the program gave it;
    // else both are asked for once more. twm took a frame position asked for while it framed a
    // window as the client area's and put the caption bar above it (Report Setup up by 29
    // pixels); on a loaded machine it framed Ctrl+T at the size it had before its load sized it.
    static void settle(QWidget *window)
    {
        if (!settling(window) || !exposed(window))
            return;
        noteMargins(window);
        const QVariant place = window->property(FramePlace);
        const QSize asked = window->property(AskedSize).toSize();
        const QRect frame = frameOf(window);
        const bool placed = !place.isValid() || frame.topLeft() == place.toPoint();
        const bool sized =
            !asked.isValid() || frame.marginsRemoved(frameMargins(window)).size() == asked;
        const int reasked = window->property(Reasked).toInt();
        if ((placed && sized) || reasked >= MostReasked) {
            window->setProperty(Settling, false);
            window->setProperty(FramePlace, QVariant());
            return;
        }
        window->setProperty(Reasked, reasked + 1);
        if (!sized) {
            window->resize(asked);
            if (QWindow *handle = window->windowHandle(); handle->size() != asked)
                handle->resize(asked);
        }
        if (!placed)
            moveFrame(window, place.toPoint());
        // The window system's answer to a request the window manager grants changes nothing the
        // toolkit reports again: what was asked is looked at now.
        settle(window);
    }

    // A window that sizes itself after it shows (the graph window growing around its
    // picture) keeps the frame's place asked for. Until the window has settled its frame stands
    // where it was last asked for, by the program (its opener, this placement): the window
    // manager's own moves are taken back (settle); a move of the program's becomes the place
    // asked for.
    static void keepFramePlace(QWidget *window, const QEvent *event)
    {
        const QVariant place = window->property(FramePlace);
        if (!place.isValid() || !exposed(window) || event->spontaneous() ||
            event->type() != QEvent::Move)
            return;
        const QPoint at = frameOf(window).topLeft();
        if (at != place.toPoint())
            window->setProperty(FramePlace, at);
    }

    // No window larger than the screen: one the program makes wider or taller than the screen
    // leaves room for (the transaction window with its "Bal Net Change" column, 1108 pixels on a
    // screen of 1024) is made as large as the room, and its own layout narrows its columns.
    // Returns whether the window was made smaller.
    static bool keepWithinScreen(QWidget *window)
    {
        const QScreen *screen = window->screen() ? window->screen() : QApplication::primaryScreen();
        if (!screen || window->isMinimized() || window->isMaximized() || window->isFullScreen())
            return false;
        const QMargins margins = expectedMargins(window, QApplication::topLevelWidgets());
        const QSize room =
            screen->availableGeometry().size() -
            QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
        const QSize size = window->size().boundedTo(room);
        if (size == window->size())
            return false;
        window->resize(size);
        return true;
    }

    // The window's frame kept on the screen: measured by the frame it has, or will have once
    // the window manager frames it.
    static void keepOnScreen(QWidget *window)
    {
        const QScreen *screen = window->screen() ? window->screen() : QApplication::primaryScreen();
        if (!screen || window->isMaximized() || window->isFullScreen())
            return;
        const QRect available = screen->availableGeometry();
        const QRect frame = window->geometry().marginsAdded(
            expectedMargins(window, QApplication::topLevelWidgets()));
        if (available.contains(frame))
            return;
        const QRect kept = settled(frame, available, {}, {}, 0);
        if (kept.topLeft() == frame.topLeft())
            return;
        moveFrame(window, kept.topLeft());
        if (window->property(MovedOnScreen).isValid())
            window->setProperty(MovedOnScreen, kept.topLeft());
    }

    // A window as wide as its caption needs in the caption bar, where the screen has room: twm
    // cut "Create New Portfolio in Current Database" after "Datab" in a 384-pixel frame at 1024
    // pixels. The toolkit does not know the window manager's font: the caption is measured in
    // the bold form of the program's font, with room for the bar's buttons and pattern, six bar
    // heights in all.
    static void fitCaption(QWidget *window)
    {
        const QString caption = window->windowTitle();
        if (caption.isEmpty() || window->isMaximized() || window->isFullScreen() ||
            qobject_cast<QMessageBox *>(window))
            return;
        const QScreen *screen = window->screen() ? window->screen() : QApplication::primaryScreen();
        if (!screen)
            return;
        const QMargins margins = expectedMargins(window, QApplication::topLevelWidgets());
        const int bar = margins.top() > margins.left()
                            ? margins.top() - margins.left()
                            : std::max(1, int(std::lround(double(CaptionH) / Screen::TppY())));
        const int frameWidth = margins.left() + margins.right();
        const int wanted = captionWidth(caption) + 6 * bar - frameWidth;
        const int room = screen->availableGeometry().width() - frameWidth;
        const int width = std::min(wanted, room);
        if (width <= window->width())
            return;
        if (window->minimumWidth() == window->maximumWidth())
            window->setFixedWidth(width); // a window of one size: that size, wider
        else if (window->maximumWidth() < width)
            return;
        window->resize(width, window->height());
    }

    // A window the program widens (the transaction window making room for its "Balance Net
    // Change" column) keeps clear of the windows beside it on its right that it did not cover
    // before (the record-type notice): the window beside moves right where the screen has room
    // for it, else the widened window moves left where it has; with room for neither, they
    // overlap. A window the program makes taller keeps clear of the windows below it in the
    // same way: the window below moves down where the screen has room, else it is made shorter
    // (Ctrl+T grew from 420 to 460 pixels after Recurring Entries, over the notice's caption bar
    // below it). A window the
    // user resizes (the window manager's resize) is left as the user makes it.
    static void keepBesideClear(QWidget *window, const QResizeEvent *event)
    {
        const int grownW = event->size().width() - event->oldSize().width();
        const int grownH = event->size().height() - event->oldSize().height();
        if (event->oldSize().isEmpty() || (grownW <= 0 && grownH <= 0) || window->isMinimized() ||
            window->isMaximized() || window->isFullScreen())
            return;
        const QScreen *screen = window->screen() ? window->screen() : QApplication::primaryScreen();
        if (!screen)
            return;
        const QRect available = screen->availableGeometry();
        QRect frame = frameOf(window);
        const int rightBefore = frame.right() - std::max(grownW, 0);
        const int bottomBefore = frame.bottom() - std::max(grownH, 0);
        for (QWidget *other : QApplication::topLevelWidgets()) {
            // The help keeps its own place beside the window it serves and makes room there by
            // its own rule: Ctrl+T widened for its net-change column moved 119 pixels left
            // away from it.
            if (other == window || !placedWindow(other) || other->isMinimized() ||
                other->property(OwnPlace).toBool())
                continue;
            const QRect beside = frameOf(other);
            if (!beside.intersects(frame))
                continue;
            if (grownW > 0 && beside.left() > rightBefore) {
                const int overlap = frame.right() + 1 - beside.left();
                if (frame.right() + beside.width() <= available.right()) {
                    moveFrame(other, QPoint(frame.right() + 1, beside.top()));
                } else if (frame.left() - overlap >= available.left()) {
                    frame.translate(-overlap, 0);
                    moveFrame(window, frame.topLeft());
                }
            } else if (grownH > 0 && beside.top() > bottomBefore) {
                // Down where the screen has room, else shorter by the overlap while a third of
                // it stays (the notice at the screen's foot scrolls its text).
                const int overlap = frame.bottom() + 1 - beside.top();
                const bool room = frame.bottom() + beside.height() <= available.bottom();
                if (room || 3 * (other->height() - overlap) >= other->height()) {
                    if (!room)
                        other->resize(other->width(), other->height() - overlap);
                    moveFrame(other, QPoint(beside.left(), frame.bottom() + 1));
                }
            }
        }
    }

    // A box or dialog of the toolkit's own: a message box, a file, print, font, colour or input
    // dialog.
    static bool toolkitDialog(const QWidget *window)
    {
        for (const char *kind :
             {"QMessageBox", "QFileDialog", "QAbstractPrintDialog", "QPageSetupDialog",
              "QFontDialog", "QColorDialog", "QInputDialog", "QProgressDialog", "QErrorMessage"}) {
            if (window->inherits(kind))
                return true;
        }
        return false;
    }

    // A window of the program's own, modal or not, that takes its place from the user: one with a
    // name, but not the main window (it keeps its own placement), a window with one place of its
    // own, nor a box or dialog of the toolkit (message boxes, file dialogs: they stand in one
    // place below the banner).
    static bool keepsPlace(const QWidget *window)
    {
        const Qt::WindowType type = window->windowType();
        return window->isWindow() && (type == Qt::Window || type == Qt::Dialog) &&
               !window->objectName().isEmpty() && !window->property(OwnPlace).toBool() &&
               window->objectName() != QLatin1String("DAZMain") && !toolkitDialog(window);
    }

    // A window is known by its name and caption: one class of window may show several faces
    // (the Set Data Path panel and the first-transaction notice), each with a place of its own.
    static QString placeKey(const QWidget *window) { return WindowPlace::placeSetting(window); }

    static void remember(QWidget *window)
    {
        if (!keepsPlace(window) || !window->testAttribute(Qt::WA_WState_Created) ||
            window->isMinimized() || window->isMaximized() || window->isFullScreen())
            return;
        // A window gone before the window system showed it where it was asked to stand keeps
        // the place it was going to: where it stood then was not yet its place.
        QPoint place;
        if (window->property(Settling).toBool()) {
            window->setProperty(Settling, false);
            const QVariant asked = window->property(FramePlace);
            if (!asked.isValid())
                return;
            place = asked.toPoint();
        } else {
            // The frame the window system gave it, kept from while it was shown (the window
            // manager takes it away as the window hides).
            const QMargins margins = knownMargins(window);
            place = window->geometry().topLeft() - QPoint(margins.left(), margins.top());
        }
        // A window brought onto this screen from a place beyond it and left there keeps the
        // place the user gave it on the larger screen: back on that screen the report window
        // opened over the report entry's buttons.
        if (const QVariant moved = window->property(MovedOnScreen);
            moved.isValid() && moved.toPoint() == place)
            return;
        window->setProperty(MovedOnScreen, QVariant());
        keepPlace(placeKey(window), place);
    }

public:
    // Keeps the places of the windows still open: the program may end with them shown.
    static void rememberOpenWindows()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (placedWindow(window))
                remember(window);
        }
    }

private:
    // The place the window was last left at, in this run or an earlier one, while no other
    // window of its name is open (a second report window cascades from the first instead).
    static std::optional<QPoint> leftPlace(const QWidget *window, const QWidgetList &windows)
    {
        if (!keepsPlace(window))
            return std::nullopt;
        const QString key = placeKey(window);
        for (const QWidget *other : windows) {
            if (other != window && placedWindow(other) && keepsPlace(other) &&
                placeKey(other) == key)
                return std::nullopt;
        }
        return keptPlace(key);
    }

    static void place(QWidget *window)
    {
        if (!placedWindow(window))
            return;
        window->setProperty(MovedOnScreen, QVariant());
        keepWithinScreen(window);
        fitCaption(window);
        if (window->property(OwnPlace).toBool()) {
            keepOnScreen(window);
            return;
        }
        const QScreen *screen = window->screen() ? window->screen() : QApplication::primaryScreen();
        if (!screen)
            return;
        const QRect available = screen->availableGeometry();
        const QWidgetList windows = QApplication::topLevelWidgets();
        // A window not framed yet is measured with the frame it will get.
        const QMargins margins = expectedMargins(window, windows);
        QRect frame = window->geometry().marginsAdded(margins);
        // Where the user last left it, every time and in every run, kept wholly on the screen:
        // the rules below would put it somewhere else with each set of other windows open (the
        // transaction window opened at five places in one run, and records went into the
        // portfolio of another window; across runs each window opened where its first opening
        // happened to find room).
        if (const std::optional<QPoint> left = leftPlace(window, windows)) {
            frame.moveTopLeft(*left);
            const QPoint at = settled(frame, available, {}, {}, 0).topLeft();
            moveFrame(window, at);
            if (at != *left)
                window->setProperty(MovedOnScreen, at);
            return;
        }
        if (window->isModal() || window->windowModality() != Qt::NonModal) {
            // A modal window the program placed itself keeps its place, below the main window's
            // banner where it would cover it, and on the screen. A dialog nobody placed (a
            // message box, a file, print or font dialog) goes to the middle of the screen below
            // the banner, whichever window it belongs to, so that it opens at one place each
            // time and leaves the main window's menu and toolbar in sight; without the main
            // window, to the middle of its owner.
            if (window->testAttribute(Qt::WA_Moved)) {
                const QRect kept =
                    settled(frame, available, bannerOnScreen(window, windows), {}, 0);
                if (kept != frame)
                    moveFrame(window, kept.topLeft());
                return;
            }
            const QRect banner = bannerOnScreen(window, windows);
            if (!banner.isEmpty()) {
                frame = settled(centred(frame.size(), belowBanner(available, banner), available),
                                available, banner, {}, 0);
                moveFrame(window, frame.topLeft());
            } else if (const QWidget *owner = ownerOf(window)) {
                frame = centred(frame.size(), frameOf(owner), available);
                moveFrame(window, frame.topLeft());
            }
            return;
        }
        QList<QRect> buttons;
        QList<QRect> others;
        QList<QPoint> sameKind;
        for (QWidget *other : windows) {
            if (other == window || !placedWindow(other))
                continue;
            others.append(frameOf(other));
            buttons.append(reachableControls(other));
            if (std::strcmp(other->metaObject()->className(), window->metaObject()->className()) ==
                0)
                sameKind.append(frameOf(other).topLeft());
        }
        const QRect banner = bannerOnScreen(window, windows);
        const int step = margins.top() > 0 ? margins.top() : 24;
        frame = settled(frame, available, banner, sameKind, step);
        if (!buttons.isEmpty()) {
            // Candidates below the banner while the window fits there.
            QRect area = available;
            if (!banner.isEmpty() && frame.top() > banner.bottom())
                area.setTop(banner.bottom() + 1);
            frame.moveTopLeft(clearOfButtons(frame, buttons, others, area));
        }
        moveFrame(window, frame.topLeft());
    }
};

} // namespace

int captionWidth(const QString &caption)
{
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption);
}

void placesItself(QWidget *window)
{
    window->setProperty(ButtonGuard::OwnPlace, true);
}

namespace {

long long overlapArea(const QRect &frame, const QList<QRect> &others)
{
    long long area = 0;
    for (const QRect &o : others) {
        const QRect common = frame.intersected(o);
        area += (long long)(common.width()) * common.height();
    }
    return area;
}

} // namespace

QPoint clearOfButtons(const QRect &wanted, const QList<QRect> &buttons, const QList<QRect> &others,
                      const QRect &screen)
{
    if (coveredCount(wanted, buttons) == 0)
        return wanted.topLeft();
    const QSize size = wanted.size();
    // Left edges and top edges that put the window against another window or a button, or
    // against the screen's edges; every pair of them, moved onto the screen, is a candidate.
    QList<int> xs{wanted.left(), screen.left(), screen.right() + 1 - size.width()};
    QList<int> ys{wanted.top(), screen.top(), screen.bottom() + 1 - size.height()};
    for (const QList<QRect> *rects : {&others, &buttons}) {
        for (const QRect &r : *rects) {
            xs << r.right() + 1 << r.left() - size.width();
            ys << r.bottom() + 1 << r.top() - size.height();
        }
    }
    const auto onScreen = [&screen, &size](int v, bool x) {
        const int low = x ? screen.left() : screen.top();
        const int high =
            x ? screen.right() + 1 - size.width() : screen.bottom() + 1 - size.height();
        return std::max(low, std::min(v, high));
    };
    // Fewest covered buttons; then the least of the other windows covered; then the nearest.
    QPoint best = wanted.topLeft();
    auto bestKey = std::make_tuple(coveredCount(wanted, buttons), overlapArea(wanted, others), 0);
    for (int x : xs) {
        for (int y : ys) {
            const QPoint p(onScreen(x, true), onScreen(y, false));
            const QRect frame(p, size);
            const auto key =
                std::make_tuple(coveredCount(frame, buttons), overlapArea(frame, others),
                                (p - wanted.topLeft()).manhattanLength());
            if (key < bestKey) {
                bestKey = key;
                best = p;
            }
        }
    }
    return best;
}

namespace {

// The spans along one axis (x when `horizontal`) that a frame beside `rects` may take on the
// screen: `length` long against an edge of the screen, of `wanted` or of one of `rects`; each
// room between an edge of the screen and one of `rects` down to `shortest`, filled; and
// vertically each room between two of `rects` down to `shortest`.
QList<std::pair<int, int>> spansBeside(const QRect &wanted, int shortest, const QList<QRect> &rects,
                                       const QRect &screen, bool horizontal)
{
    const auto low = [horizontal](const QRect &r) { return horizontal ? r.left() : r.top(); };
    const auto high = [horizontal](const QRect &r) { return horizontal ? r.right() : r.bottom(); };
    const int length = horizontal ? wanted.width() : wanted.height();
    const auto onScreen = [&](int start) {
        return std::max(low(screen), std::min(start, high(screen) + 1 - length));
    };
    QList<std::pair<int, int>> spans{{onScreen(low(wanted)), length},
                                     {onScreen(low(screen)), length},
                                     {onScreen(high(screen) + 1 - length), length}};
    for (const QRect &r : rects) {
        spans.append({onScreen(high(r) + 1), length});
        spans.append({onScreen(low(r) - length), length});
        const int after = high(screen) - high(r);
        const int before = low(r) - low(screen);
        if (after >= shortest && after < length)
            spans.append({high(r) + 1, after});
        if (before >= shortest && before < length)
            spans.append({low(screen), before});
    }
    if (!horizontal) {
        // Between two rows of controls, down to `shortest`: at 1024 pixels the help beside the
        // report entry found room only against the screen's edges, over the right column's
        // check boxes, when the band between the portfolio options and the foot's boxes held it.
        QList<int> starts{low(screen)};
        QList<int> ends{high(screen)};
        for (const QRect &r : rects) {
            starts.append(high(r) + 1);
            ends.append(low(r) - 1);
        }
        for (int start : starts) {
            for (int end : ends) {
                const int between = end + 1 - start;
                if (between >= shortest && between < length && start >= low(screen) &&
                    end <= high(screen))
                    spans.append({start, between});
            }
        }
    }
    std::sort(spans.begin(), spans.end());
    spans.erase(std::unique(spans.begin(), spans.end()), spans.end());
    return spans;
}

} // namespace

QRect besideWindow(const QRect &wanted, const QSize &smallest, const QRect &window,
                   const QList<QRect> &controls, const QList<QRect> &otherControls,
                   const QRect &screen)
{
    const QList<QRect> frames{window};
    QList<QRect> edges = controls;
    edges.append(window);
    const QList<std::pair<int, int>> xs =
        spansBeside(wanted, smallest.width(), edges, screen, true);
    const QList<std::pair<int, int>> ys =
        spansBeside(wanted, smallest.height(), edges, screen, false);
    // Clear of the window; then covering the fewest of its controls, then of the other windows'
    // (the main window's toolbar); then as tall as wanted, or the least shortened; then as
    // wide, or the least narrowed; then covering the least of the window; then nearest to the
    // wanted place by its top-right corner (the edge it docks at).
    QRect best = wanted;
    std::optional<std::tuple<bool, int, int, int, int, long long, int>> bestKey;
    for (const auto &[x, width] : xs) {
        for (const auto &[y, height] : ys) {
            const QRect frame(x, y, width, height);
            const auto key =
                std::make_tuple(frame.intersects(window), coveredCount(frame, controls),
                                coveredCount(frame, otherControls), wanted.height() - height,
                                wanted.width() - width, overlapArea(frame, frames),
                                (frame.topRight() - wanted.topRight()).manhattanLength());
            if (!bestKey || key < *bestKey) {
                bestKey = key;
                best = frame;
            }
        }
    }
    return best;
}

namespace {

// The frame moved onto the screen: right and bottom edges first, so that a frame larger than the
// screen keeps its top-left corner on it.
QRect onScreen(QRect frame, const QRect &screen)
{
    frame.moveRight(std::min(frame.right(), screen.right()));
    frame.moveBottom(std::min(frame.bottom(), screen.bottom()));
    frame.moveLeft(std::max(frame.left(), screen.left()));
    frame.moveTop(std::max(frame.top(), screen.top()));
    return frame;
}

} // namespace

QRect settled(const QRect &frame, const QRect &screen, const QRect &banner,
              const QList<QPoint> &sameKind, int step)
{
    QRect f = frame;
    const auto onCorner = [&sameKind](const QPoint &p) {
        return std::any_of(sameKind.begin(), sameKind.end(), [&p](const QPoint &c) {
            return std::abs(c.x() - p.x()) < 4 && std::abs(c.y() - p.y()) < 4;
        });
    };
    if (!banner.isEmpty() && f.intersects(banner)) {
        if (banner.bottom() + f.height() <= screen.bottom())
            f.moveTop(banner.bottom() + 1);
        else if (f.top() < banner.top() && banner.top() + f.height() - 1 <= screen.bottom())
            f.moveTop(banner.top()); // too tall for that: it covers the banner, not the toolbar
    }
    for (int i = 0; i <= int(sameKind.size()) && onCorner(onScreen(f, screen).topLeft()); ++i)
        f.translate(step, step);
    return onScreen(f, screen);
}

QRect centred(const QSize &frame, const QRect &owner, const QRect &screen)
{
    QRect f(QPoint(), frame);
    f.moveCenter(owner.center());
    return onScreen(f, screen);
}

QRect frameOf(const QWidget *window)
{
    if (!window->isWindow())
        return window->frameGeometry();
    // Shown, the window system's own geometry: it has a move or resize of the window manager's
    // before the toolkit reports it.
    const QWindow *handle = window->windowHandle();
    const QRect client =
        handle && window->isVisible() && window->testAttribute(Qt::WA_WState_Created)
            ? handle->geometry()
            : window->geometry();
    return client.marginsAdded(frameMargins(window));
}

bool settling(const QWidget *window)
{
    return ButtonGuard::settling(window);
}

void markLaidOut(QWidget *window, Qt::Orientations by)
{
    // A dimension the layout does not depend on is kept as -1: any size matches it.
    window->setProperty(LaidOutSize, QSize(by.testFlag(Qt::Horizontal) ? window->width() : -1,
                                           by.testFlag(Qt::Vertical) ? window->height() : -1));
}

bool laidOut(const QWidget *window)
{
    const QVariant laid = window->property(LaidOutSize);
    if (!laid.isValid() || !window->isVisible() || settling(window) || window->isMinimized())
        return false;
    const QSize size = laid.toSize();
    return (size.width() < 0 || size.width() == window->width()) &&
           (size.height() < 0 || size.height() == window->height());
}

bool saveMeasured(const QWidget *window, const QString &key, const QString &value)
{
    if (!laidOut(window))
        return false;
    Settings::saveSetting(key, value);
    return true;
}

QString placeSetting(const QWidget *window)
{
    return settingKey(window->objectName(), window->windowTitle());
}

void forgetPlaces()
{
    leftPlaces().clear();
}

void keepButtonsClear()
{
    if (QApplication *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        app->installEventFilter(new ButtonGuard(app));
        QObject::connect(app, &QCoreApplication::aboutToQuit, app,
                         [] { ButtonGuard::rememberOpenWindows(); });
    }
}

} // namespace WindowPlace
