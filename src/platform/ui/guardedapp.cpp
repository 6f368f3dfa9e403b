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

#include <algorithm>

#include <csignal>
#include <memory>
#include <utility>

namespace Ui {

namespace {

// The messages waiting to be shown or on the screen: a resize or timer that fails again while
// its message is up adds no second box of the same text.
QSet<QString> &pendingMessages()
{
    static QSet<QString> texts;
    return texts;
}

// The widgets whose painting failed, each with the message it brought. While that message is
// waiting or on the screen the widget is drawn empty (the box closing over it would repaint it,
// fail again and bring the next box); once it has gone the widget is drawn again, and a failure
// of the same words brings no second box. A paint that succeeds takes the widget off.
struct FailedPaint
{
    QPointer<QObject> widget;
    QString text;
};
QList<FailedPaint> &failedPaints()
{
    static QList<FailedPaint> paints;
    return paints;
}

FailedPaint *failedPaint(const QObject *widget)
{
    auto &paints = failedPaints();
    paints.removeIf([](const FailedPaint &p) { return !p.widget; });
    const auto it = std::find_if(paints.begin(), paints.end(),
                                 [widget](const FailedPaint &p) { return p.widget == widget; });
    return it == paints.end() ? nullptr : &*it;
}

// The message `text` has gone: each widget drawn empty while it was up is drawn again (the box
// closing over it may not have covered it, and nothing else would ask for the paint).
void repaintAfter(const QString &text)
{
    for (const FailedPaint &failed : std::as_const(failedPaints())) {
        if (failed.text == text && failed.widget && failed.widget->isWidgetType())
            static_cast<QWidget *>(failed.widget.data())->update();
    }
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
        const auto pending = qScopeGuard([&later] {
            pendingMessages().remove(later->text);
            repaintAfter(later->text);
        });
        later->give();
    });
}

// A limit on the size of the files a process may write (ulimit -f) ends the process, by default,
// with SIGXFSZ at the first write past it: the program vanished without a word and left its work
// files and a hot journal. Ignored, that write fails with EFBIG, which the data layer and the file
// copy tell as a full disk, and the failed step cleans up after itself. Done before the toolkit
// starts, since it may write files of its own as it does (a font cache in the home folder).
int &writesPastTheLimitFail(int &argc)
{
    std::signal(SIGXFSZ, SIG_IGN);
    return argc;
}

} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(writesPastTheLimitFail(argc), argv)
{
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    const bool paint = event->type() == QEvent::Paint;
    if (paint) {
        if (const FailedPaint *failed = failedPaint(receiver))
            if (pendingMessages().contains(failed->text))
                return true;
    }
    EventGuard::Frame frame(EventGuard::Frame::Kind::Delivery, event);
    try {
        const bool done = QApplication::notify(receiver, event);
        if (paint)
            failedPaints().removeIf(
                [receiver](const FailedPaint &p) { return p.widget == receiver; });
        return done;
    } catch (...) {
        if (QWidget *window = openingWindow(receiver, event))
            frame.openingFailed(window);
        if (frame.passesOn())
            throw;
        const EventGuard::Report report = frame.settle();
        if (paint) {
            FailedPaint *failed = failedPaint(receiver);
            if (failed && failed->text == report.text)
                return false;
            if (!failed)
                failed = &failedPaints().emplace_back(FailedPaint{receiver, {}});
            failed->text = report.text;
        }
        reportLater(report);
        return false;
    }
}

} // namespace Ui
