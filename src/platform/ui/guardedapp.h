// The application object of the program: the one place where every event is delivered, and so
// the last guard against an error that escapes a handler.
#pragma once

#include <QApplication>

namespace Ui {

// Delivers events as QApplication does. An exception that escapes the delivery of any event
// (show, resize, paint, a timer, a key, a slot called from one of them) would end the program;
// here it is shown through the message service as EventGuard shows it, once the delivery has
// ended, and the program goes on. A window whose opening failed (the error escaped while it was
// being shown) is closed after the message, rather than left behind hidden. Guards at single
// handlers (EventGuard::run) stay where they give a better message or a cleaner stop.
class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace Ui
