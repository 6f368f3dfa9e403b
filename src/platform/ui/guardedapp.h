// The application object of the program: the one place where every event is delivered, and so
// the last guard against an error that escapes a handler.
#pragma once

#include <QApplication>

namespace Ui {

// Delivers events as QApplication does. An exception of any type that escapes the delivery of
// any event (show, resize, paint, a timer, a key, a slot called from one of them) would end the
// program; here it follows the rule of EventGuard::Frame: it goes on to the EventGuard::run() of
// the command whose step it stopped, or else it is settled here and its message shown once the
// delivery has ended (a modal box inside a paint would run the event loop inside it), and the
// program goes on. Only the window whose own opening failed is closed, after the message. A
// widget whose painting failed is drawn empty while its message is up (the box closing over it
// would repaint it, fail again and bring the next box); once the message has gone it is drawn
// again, and the same failure again brings no second box. A limit on the size of the files the
// process may write ends it no more: a write past the limit fails as a full disk (SIGXFSZ is
// ignored from before the toolkit starts).
class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace Ui
