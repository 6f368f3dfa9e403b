// The application object that shows an error escaping any event instead of ending the program.
#include "platform/ui/guardedapp.h"

#include "platform/eventguard.h"

#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace Ui {

namespace {

// The messages waiting to be shown or on the screen: a paint or resize that fails again while
// its message is up adds no second box of the same text.
QSet<QString> &pendingMessages()
{
    static QSet<QString> texts;
    return texts;
}

// Whether the error escaped while the receiver's window was being opened.
bool openingFailed(QWidget *window, const QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ShowToParent:
    case QEvent::Polish:
    case QEvent::PolishRequest:
        return true;
    default:
        return !window->isVisible();
    }
}

// Shows the message once the delivery that failed has ended (a modal box inside a paint or
// resize would run the event loop inside it), then closes the window whose opening failed.
void reportLater(const QString &text, QWidget *failedWindow)
{
    QPointer<QWidget> window = failedWindow;
    const bool shown = pendingMessages().contains(text);
    if (!shown)
        pendingMessages().insert(text);
    QTimer::singleShot(0, qApp, EventGuard::guarded([text, window, shown] {
                           if (!shown) {
                               EventGuard::show(text);
                               pendingMessages().remove(text);
                           }
                           if (window)
                               window->close();
                       }));
}

} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        QWidget *window = nullptr;
        if (receiver->isWidgetType()) {
            QWidget *w = static_cast<QWidget *>(receiver)->window();
            if (openingFailed(w, event))
                window = w;
        }
        reportLater(EventGuard::messageOf(error), window);
        return false;
    }
}

} // namespace Ui
