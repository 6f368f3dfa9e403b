// The Qt side of the services the core reaches through interfaces: message boxes and file and
// folder dialogs. The shell's Ui::installServices() (shell/installservices.h) puts them in place.
#pragma once

#include "platform/dialogs.h"
#include "platform/messages.h"

#include <QObject>

namespace Ui {

Messages::Answer showBox(const Messages::Box &box);
std::optional<QString> showFileDialog(const Dialogs::FileRequest &request, bool save);
std::optional<QString> showFolderDialog(const QString &title, const QString &folder);

} // namespace Ui
