// The Qt side of the services the core reaches through interfaces: message boxes, file and folder
// dialogs, enabling commands, the window in front, the desktop browser. installServices() puts them
// in place; the program calls it at start-up, and so do the tests of windows.
#pragma once

#include "platform/dialogs.h"
#include "platform/messages.h"

#include <QObject>

namespace Ui {

void installServices();

// The implementations installServices() puts in place.
Messages::Answer showBox(const Messages::Box &box);
std::optional<QString> showFileDialog(const Dialogs::FileRequest &request, bool save);
std::optional<QString> showFolderDialog(const QString &title, const QString &folder);

} // namespace Ui
