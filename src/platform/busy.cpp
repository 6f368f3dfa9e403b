// Long work that lets waiting events run: the command registry and the event helper.
#include "platform/busy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVariant>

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

bool propertyEnabled(const QObject *command)
{
    return command->property("enabled").toBool();
}

void setPropertyEnabled(QObject *command, bool enabled)
{
    command->setProperty("enabled", enabled);
}

BusyGuard::CommandSwitch &commandSwitch()
{
    static BusyGuard::CommandSwitch instance{propertyEnabled, setPropertyEnabled};
    return instance;
}

bool isEnabled(const QObject *command)
{
    return commandSwitch().isEnabled(command);
}

void setEnabled(QObject *command, bool enabled)
{
    commandSwitch().setEnabled(command, enabled);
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

void BusyGuard::setCommandSwitch(const CommandSwitch &commands)
{
    commandSwitch() = commands;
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
