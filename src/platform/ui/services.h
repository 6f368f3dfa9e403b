// The Qt side of the services the core reaches through interfaces: message boxes and file and
// folder dialogs. The shell's Ui::installServices() (shell/installservices.h) puts them in place.
#pragma once

#include "platform/dialogs.h"
#include "platform/messages.h"

#include <QObject>

class QWidget;

namespace Ui {

Messages::Answer showBox(const Messages::Box &box);
std::optional<QString> showFileDialog(const Dialogs::FileRequest &request, bool save);
std::optional<QString> showFolderDialog(const QString &title, const QString &folder);

// The window a box or dialog belongs to and is centred on: the active window, or, while none is
// (under some window managers no window has the keyboard right after a box closed), the window
// that had it last, if it is still shown. Without either the box stands mid-screen.
QWidget *ownerWindow();
// Starts noting which window has the keyboard, for ownerWindow(); needs the application object.
void followOwnerWindow();

// The windows shown now, to tell later which ones opened meanwhile.
QList<QWidget *> shownWindows();
// Once a box or window in front of `owner` has closed (on the next turn of the event loop),
// `owner` takes the keyboard back and its focus control (else `hadFocus`) the focus, unless
// another modal window is up or a window not in `shownBefore` has opened meanwhile.
void giveKeyboardBack(QWidget *owner, QWidget *hadFocus, const QList<QWidget *> &shownBefore);

} // namespace Ui
