// Puts the Qt side of the core's service interfaces and the window hosts in place.
#include "shell/installservices.h"

#include "db/ui/windowhosts.h"
#include "platform/busy.h"
#include "platform/ui/services.h"
#include "platform/weblink.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

namespace Ui {
namespace {

// A widget's own flag, not whether its parent is enabled too: the guard changes and gives back
// only that flag.
bool commandEnabled(const QObject *command)
{
    if (const auto *action = qobject_cast<const QAction *>(command))
        return action->isEnabled();
    if (const auto *widget = qobject_cast<const QWidget *>(command))
        return !widget->testAttribute(Qt::WA_ForceDisabled);
    return false;
}

void setCommandEnabled(QObject *command, bool enabled)
{
    if (auto *action = qobject_cast<QAction *>(command))
        action->setEnabled(enabled);
    else if (auto *widget = qobject_cast<QWidget *>(command))
        widget->setEnabled(enabled);
}

} // namespace

void installServices()
{
    static QtActiveWindowHost activeWindow;
    Messages::setPresenter(showBox);
    Dialogs::setPresenter({showFileDialog, showFolderDialog});
    BusyGuard::setCommandSwitch({commandEnabled, setCommandEnabled});
    WebLink::setOpener(QDesktopServices::openUrl);
    setStandardActiveWindow(&activeWindow);
    followOwnerWindow();
}

} // namespace Ui
