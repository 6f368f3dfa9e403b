// Long work that lets waiting events run: the command registry and the event helper.
#include "platform/busy.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

namespace {

QElapsedTimer &eventTimer()
{
    static QElapsedTimer timer;
    return timer;
}

QList<QPointer<QObject>> &registry()
{
    static QList<QPointer<QObject>> commands;
    return commands;
}

// A widget's own flag, not whether its parent is enabled too: the guard changes and gives back
// only that flag.
bool isEnabled(const QObject *command)
{
    if (const auto *action = qobject_cast<const QAction *>(command))
        return action->isEnabled();
    if (const auto *widget = qobject_cast<const QWidget *>(command))
        return !widget->testAttribute(Qt::WA_ForceDisabled);
    return false;
}

void setEnabled(QObject *command, bool enabled)
{
    if (auto *action = qobject_cast<QAction *>(command))
        action->setEnabled(enabled);
    else if (auto *widget = qobject_cast<QWidget *>(command))
        widget->setEnabled(enabled);
}

} // namespace

BusyGuard::BusyGuard(const QList<QObject *> &extra)
{
    for (const QPointer<QObject> &command : std::as_const(registry()))
        disable(command);
    for (QObject *command : extra)
        disable(command);
}

BusyGuard::~BusyGuard()
{
    for (const QPointer<QObject> &command : std::as_const(m_disabled))
        if (command)
            setEnabled(command, true);
}

void BusyGuard::disable(QObject *command)
{
    if (!isEnabled(command) || m_disabled.contains(command))
        return;
    setEnabled(command, false);
    m_disabled.append(command);
}

void BusyGuard::registerCommand(QObject *command)
{
    registry().removeAll(nullptr);
    if (command && !registry().contains(command))
        registry().append(command);
}

void BusyGuard::unregisterCommand(QObject *command)
{
    registry().removeAll(command);
    registry().removeAll(nullptr);
}

void letEventsRun()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void letEventsRunOnTimer()
{
    QElapsedTimer &timer = eventTimer();
    if (timer.isValid() && !timer.hasExpired(EventInterval))
        return;
    letEventsRun();
    timer.start();
}

void restartEventTimer()
{
    eventTimer().invalidate();
}
