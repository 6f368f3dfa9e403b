// Long work that lets waiting events run: the command registry and the event helper.
#include "platform/busy.h"

#include "platform/eventguard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVariant>

#include <algorithm>

namespace {

// letEventsRunOnTimer's clock and how often it reads it: reading the clock costs as much as a
// quick step of the work, so quick calls read it only every few calls.
struct EventPolling
{
    QElapsedTimer sinceEvents; // since events last ran there; invalid after a restart
    qint64 lastCheck = 0;      // sinceEvents' reading at the last look at the clock
    int stride = 1;            // calls from one look at the clock to the next
    int countdown = 0;         // calls left until the next look (none at 0 or below)
};

EventPolling &eventPolling()
{
    static EventPolling polling;
    return polling;
}

// Longest stride of calls between two looks at the clock.
constexpr int MaxStride = 64;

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
    if (QCoreApplication::instance()) {
        // A pass of the event loop of its own: an error in one of its events is settled there,
        // never passed on into the work that let the events run.
        const EventGuard::Frame pass(EventGuard::Frame::Kind::Events);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void letEventsRunOnTimer()
{
    EventPolling &poll = eventPolling();
    if (--poll.countdown > 0)
        return;
    // The first call after a restart lets events run without looking at the clock.
    if (poll.sinceEvents.isValid()) {
        const qint64 now = poll.sinceEvents.elapsed();
        // A stride that went by in under a tenth of the interval doubles; a longer one means
        // slow calls, which look at the clock on every call again.
        poll.stride =
            now - poll.lastCheck < EventInterval / 10 ? std::min(2 * poll.stride, MaxStride) : 1;
        poll.lastCheck = now;
        poll.countdown = poll.stride;
        if (now <= EventInterval)
            return;
    }
    letEventsRun();
    poll.sinceEvents.start();
    poll.lastCheck = 0;
}

void restartEventTimer()
{
    eventPolling() = {};
}
