// The application object that settles an error escaping any event instead of ending the program.
#include "platform/ui/guardedapp.h"

#include "platform/eventguard.h"

#include <QList>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace Ui {

namespace {

// The messages waiting to be shown or on the screen: a resize or timer that fails again while
// its message is up adds no second box of the same text.
QSet<QString> &pendingMessages()
{
    static QSet<QString> texts;
    return texts;
}

// The widgets whose painting failed: drawn empty from then on.
QList<QPointer<QObject>> &failedPainters()
{
    static QList<QPointer<QObject>> widgets;
    return widgets;
}

// The window of the receiver when the error stopped its opening: a window not on the screen yet
// that was being shown (or polished for it). A window on the screen stays whatever part of it
// failed, and so does one hidden by the program.
QWidget *openingWindow(QObject *receiver, const QEvent *event)
{
    if (!receiver->isWidgetType())
        return nullptr;
    QWidget *window = static_cast<QWidget *>(receiver)->window();
    if (const QWindow *shown = window->windowHandle(); shown && shown->isVisible())
        return nullptr;
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ShowToParent:
    case QEvent::Polish:
    case QEvent::PolishRequest:
        return window;
    default:
        return window->isVisible() ? window : nullptr;
    }
}

// Gives the report once the delivery that failed has ended.
void reportLater(const EventGuard::Report &report)
{
    const bool shown = pendingMessages().contains(report.text);
    if (!shown)
        pendingMessages().insert(report.text);
    const auto later = std::make_shared<const EventGuard::Report>(report);
    QTimer::singleShot(0, qApp, [later, shown] {
        if (shown) {
            if (later->failedWindow)
                QMetaObject::invokeMethod(later->failedWindow, "close");
            return;
        }
        const auto pending = qScopeGuard([&later] { pendingMessages().remove(later->text); });
        later->give();
    });
}

} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    if (event->type() == QEvent::Paint && failedPainters().contains(receiver))
        return true;
    // Input from the window system and timers come only from the event loop.
    EventGuard::Frame frame(EventGuard::Frame::Kind::Delivery,
                            event->spontaneous() || event->type() == QEvent::Timer);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (event->type() == QEvent::Paint) {
            failedPainters().removeAll(nullptr);
            failedPainters().append(receiver);
        }
        if (QWidget *window = openingWindow(receiver, event))
            frame.openingFailed(window);
        if (frame.passesOn())
            throw;
        reportLater(frame.settle());
        return false;
    }
}

} // namespace Ui
