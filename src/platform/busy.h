// Long work that lets waiting events run, with the commands that could start it again disabled.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// While a guard lives, every registered command (and each extra one given) that was enabled is
// disabled; the guard enables exactly those again when it ends. Nested guards leave the outer
// guard's choice alone.
class BusyGuard
{
public:
    // extra: window-specific commands (QAction or QWidget) to disable as well.
    explicit BusyGuard(const QList<QObject *> &extra = {});
    ~BusyGuard();
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

    // A QAction or QWidget that starts work which must not run twice at once (menu commands,
    // toolbar buttons). A destroyed command drops out by itself.
    static void registerCommand(QObject *command);
    static void unregisterCommand(QObject *command);

    // How a command's own enabled flag is read and set. The standard one uses the "enabled"
    // property; the user-interface library installs one for actions and widgets at start-up.
    struct CommandSwitch
    {
        bool (*isEnabled)(const QObject *command);
        void (*setEnabled)(QObject *command, bool enabled);
    };
    static void setCommandSwitch(const CommandSwitch &commands);

private:
    void disable(QObject *command);
    QList<QPointer<QObject>> m_disabled;
};

// Runs the events that are waiting (painting, timers, queued calls) but no user input, so the
// windows stay drawn during long work. Does nothing without an application object.
void letEventsRun();

// For work that would let events run very often (once per period of a report): lets them run
// when EventInterval has passed since they last ran here, so that a poll per step does not cost
// a tenth of the work. Quick calls look at the clock only every few calls (at most 64, while
// those go by in under a tenth of the interval); slow calls look on every call.
// restartEventTimer() at the start of such work makes its first call let them run.
constexpr int EventInterval = 50; // milliseconds
void letEventsRunOnTimer();
void restartEventTimer();
