// Event handlers that never end the program.
//
// An exception that escapes a Qt event handler would end the program. The application object
// (Ui::GuardedApplication) catches what escapes the delivery of any event and shows it; a handler
// of a user action that runs its work through run() stops cleanly at its own level instead: an
// error that escapes the work is shown through the message service, with its number, and the
// program goes on. Both follow the one rule of Frame below.
#pragma once

#include <QEvent>
#include <QPointer>
#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace EventGuard {

// "Error 3021.  No current record.": how a numbered database or file error is shown.
QString errorText(int number, const QString &text);
// Called inside a catch block: the words the error being handled is shown with. errorText() of a
// dao::DaoError, the error's own text for any other std::exception, NotEnoughMemory for
// std::bad_alloc, Unexpected for an object of any other type (or a bare library name).
QString messageOfCurrent();
inline const QString NotEnoughMemory =
    QStringLiteral("There was not enough memory to finish this command.");
inline const QString Unexpected = QStringLiteral("This command stopped on an unexpected error.");
// Added to the message when the command's open changes were rolled back.
inline const QString NotSaved =
    QStringLiteral("The changes this command was making were not saved.");

// Shows the message of an escaped error: OK button, exclamation.
void show(const QString &message);

// What the user is told after an error was caught, and the window to close after it.
struct Report
{
    QString text;
    QPointer<QObject> failedWindow;
    // Shows the text (a box that fails itself leaves the text in the log instead, once), then
    // closes the window.
    void give() const;
};

// One frame of the guard: each delivery of an event by the application object, each run(), and
// each pass of the event loop the program runs itself (letEventsRun()). A pass begins with
// letEventsRun(), with an event only the loop delivers (a timer, input from the window system)
// and with every loop run inside a command (a modal dialog's); the frames inside a pass belong to
// the command that began it. What happens after an error is caught in a frame is one rule:
//  - A delivery the program's own call sent (show(), resize(): Qt marks it not spontaneous)
//    from the work of a run() in the same pass passes the error on to that run(), as an
//    application without the guard would: the command stops at the step that failed.
//  - Otherwise the frame settles it: every transaction level begun since the frame began is
//    rolled back, the levels its command began before are marked to be rolled back instead of
//    committed (dao::markRollbackOnly), every run() that called the frame in the same pass is
//    marked failed (it returns false, its command's clean-up runs), the message gets NotSaved
//    when changes were dropped, and the window whose own opening failed is closed after it. So
//    does a delivery Qt sent on its own behalf (a repaint()'s paint, the focus and hide events
//    of a window being deleted): its caller inside Qt cannot take an error.
//  - From then on the command has failed: until its frame ends, the data layer begins no level
//    and writes nothing for it (dao::StepFailed, dao::setFailedCommandCheck), and a run() inside
//    it that meets that StepFailed passes it on to the run() that called it, so the command stops
//    there. A pass of the loop it lets run is another command's and writes as ever.
//  - The frame that ends a command rolls back every level the command began and left open,
//    tells the user NotSaved (unless the command's failure was told already) and logs it; so
//    does the outermost run() of a command for the levels it began and left open, which then
//    returns false, and the command has failed.
//  - Work that waits for the command's end (afterCommand(), aftercommand.h) runs as that frame
//    ends, failed or not. Work the command posted (post()) is the command's: it runs, as a
//    command of its own, only once the command has ended without failing; a failed command's
//    posted work is dropped.
class Frame
{
public:
    enum class Kind { Delivery, Run, Events };
    // event: what a Delivery delivers.
    explicit Frame(Kind kind, const QEvent *event = nullptr);
    ~Frame();
    Frame(const Frame &) = delete;
    Frame &operator=(const Frame &) = delete;

    // Inside the catch block: whether the error goes on to a run() instead of being settled here.
    bool passesOn() const;
    // Inside the catch block: settles the error (the rule above); the report to give.
    Report settle();
    // A frame called from this run() in the same pass settled an error.
    bool failed() const { return m_failed; }
    // Rolls back the transaction levels begun since this frame began; true when there was one.
    bool rollBack() const;
    // Whether a step of this frame's command failed.
    bool commandFailed() const { return command()->m_commandFailed; }
    // Inside the catch block of a run(): whether a StepFailed goes on to the run() that called
    // this one instead of being settled here.
    bool passesStepFailedOn() const { return m_kind == Kind::Run && callingRun(); }
    // When this frame ends its command with levels the command began still open, or is the
    // outermost run() of its command and ends with levels it began still open: rolls them back,
    // tells the user and logs it, and the command has failed; true then.
    bool endLevelsLeftOpen();

    // Inside the catch block: the window whose own opening failed with the error; the frame that
    // settles the error closes it. The innermost frame names it, the frames it passes on to
    // keep that.
    void openingFailed(QObject *window);

    // What work posted by this frame's command carries: whether the command has ended, and
    // whether it failed (post()).
    struct Posting;
    std::shared_ptr<Posting> posting();

private:
    // The innermost run() that called this frame in the same pass of the event loop, if any.
    Frame *callingRun() const;
    // The frame that began this frame's pass: its command's.
    const Frame *command() const;
    Frame *command() { return const_cast<Frame *>(std::as_const(*this).command()); }

    Kind m_kind;
    bool m_beginsPass;
    bool m_settlesHere;
    Frame *m_outer;
    int m_loopLevel;
    bool m_appThread;
    quint64 m_mark = 0;
    int m_dropped = 0;
    bool m_failed = false;
    // This frame began a command, and a step of it failed.
    bool m_commandFailed = false;
    QPointer<QObject> m_failedWindow;
    // Made when the command posts work.
    std::shared_ptr<Posting> m_posting;
};

// Runs work. An error that escapes it is shown and false comes back; so it does when a frame
// inside the work settled an error, and when the work ended its command with a transaction level
// still open (Frame). A StepFailed that escapes a run() inside another one in the same pass goes
// on to that one.
bool run(const std::function<void()> &work);

// Posts work to run after `msec` milliseconds through run(), as a command of its own, while
// `context` lives: the one way a command hands work to a later turn of the event loop. The work
// carries the command that posted it (the command of the innermost frame): it runs only once
// that command has ended, and only when the command did not fail (Frame), so a failed command's
// posted writes never reach a file. Fired while the command is still running (in a pass of the
// loop it lets run, letEventsRun, a modal dialog), it waits for the command's end; a failed
// command's posted work is dropped, whenever it fires. Posted outside any frame, it simply runs.
void post(QObject *context, std::function<void()> work, int msec = 0);

// A slot that runs work through run(), for connect(); work takes as many of the signal's
// arguments as it declares, as a slot would:
//     connect(CmdOK, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdOK_Click(); }));
//     connect(Opt, &QRadioButton::toggled, this, EventGuard::guarded([this](bool on) { ... }));
template <typename Work> auto guarded(Work work)
{
    return [work]<typename... Args>(Args && ...args) requires std::invocable<const Work &, Args...>
    {
        run([&] { work(std::forward<Args>(args)...); });
    };
}

} // namespace EventGuard
