// Event handlers that never end the program.
#include "platform/eventguard.h"

#include "platform/aftercommand.h"

#include "platform/dao/dao.h"
#include "platform/messages.h"
#include "platform/uiscript.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <new>
#include <utility>
#include <vector>

namespace EventGuard {

namespace {

// The frames of this thread, innermost first (each links to the one it was called from).
thread_local Frame *innermost = nullptr;

// The data layer's question: has the command running now failed a step?
bool runningCommandFailed()
{
    return innermost && innermost->commandFailed();
}

} // namespace

struct Frame::Posting
{
    bool ended = false;
    bool failed = false;
    // Work that fired before the command ended, waiting for it.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> held;
    // Work that runs as the command ends, failed or not (afterCommand()).
    std::vector<std::function<void()>> atEnd;
};

QString errorText(int number, const QString &text)
{
    return QStringLiteral("Error %1.  ").arg(number) + text;
}

QString messageOfCurrent()
{
    try {
        throw;
    } catch (const dao::StepFailed &) {
        return {}; // told where the step failed
    } catch (const dao::DaoError &error) {
        return errorText(error.number(), error.text());
    } catch (const std::bad_alloc &) {
        return NotEnoughMemory;
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what()).trimmed();
        // A library's own name for its error ("std::bad_cast") tells the user nothing.
        if (text.isEmpty() || text.startsWith(QLatin1String("std::")))
            return Unexpected;
        return text;
    } catch (...) {
        return Unexpected;
    }
}

void show(const QString &message)
{
    Messages::show(message, Messages::OkOnly, Messages::Exclamation);
}

void Report::give() const
{
    try {
        if (!text.isEmpty())
            show(text);
    } catch (...) {
        // Another box would most likely fail the same way, and each failure would bring the
        // next: the error is reported once, in the log.
        qCritical("%s", qUtf8Printable(text));
    }
    if (failedWindow)
        QMetaObject::invokeMethod(failedWindow, "close");
}

Frame::Frame(Kind kind, const QEvent *event)
    : m_kind(kind),
      // Timers and input from the window system come only from the event loop.
      m_beginsPass(kind == Kind::Events ||
                   (event && (event->type() == QEvent::Timer ||
                              (event->spontaneous() && event->isInputEvent())))),
      m_settlesHere(event && event->spontaneous()), m_outer(innermost)
{
    QThread *thread = QThread::currentThread();
    m_loopLevel = thread->loopLevel();
    // The databases are the application thread's; Qt's own threads deliver events here too.
    const QCoreApplication *app = QCoreApplication::instance();
    m_appThread = !app || app->thread() == thread;
    if (m_appThread) {
        m_mark = dao::levelMark();
        m_dropped = dao::droppedByErrors();
        // Only a failure settled in a frame makes the layer refuse, so it asks from the first.
        static const bool asking = (dao::setFailedCommandCheck(&runningCommandFailed), true);
        Q_UNUSED(asking);
    }
    innermost = this;
}

Frame::~Frame()
{
    innermost = m_outer;
    endLevelsLeftOpen();
    if (!m_posting || command() != this)
        return;
    // The command has ended. What waits for its end runs now, each as a command of its own,
    // whether it failed or not; what it posted runs on a later turn, unless the command failed
    // (a failed step, or changes left open and dropped).
    m_posting->ended = true;
    m_posting->failed = m_posting->failed || m_commandFailed;
    auto atEnd = std::move(m_posting->atEnd);
    auto held = std::move(m_posting->held);
    for (const std::function<void()> &work : atEnd)
        run(work);
    if (m_posting->failed)
        return;
    try {
        for (auto &[context, work] : held) {
            if (context)
                QTimer::singleShot(0, context, [work = std::move(work)] { run(work); });
        }
    } catch (...) {
        // Called as the frame ends: nothing may escape.
        qCritical("Work a command posted could not be run.");
    }
}

std::shared_ptr<Frame::Posting> Frame::posting()
{
    Frame *first = command();
    if (!first->m_posting) {
        first->m_posting = std::make_shared<Posting>();
        first->m_posting->failed = first->m_commandFailed;
    }
    return first->m_posting;
}

bool Frame::endLevelsLeftOpen()
{
    // A run() that no other run() of its command called is as far as the command's own code
    // reaches: what it leaves open, nothing of the command closes any more.
    const bool endsLevels = command() == this || (m_kind == Kind::Run && !callingRun());
    if (!m_appThread || !endsLevels || !dao::levelsOpenSince(m_mark))
        return false;
    // A level left open would take whatever is saved later into a transaction that is never
    // committed: what the command left unfinished goes, and the user is told it was not saved.
    // A command that failed a step has said so already: its open levels were marked then.
    try {
        dao::rollBackTo(m_mark);
        Frame *const ended = command();
        const bool told = ended->m_commandFailed;
        ended->m_commandFailed = true;
        if (!told) {
            const auto tell = [] { Report{NotSaved, {}}.give(); };
            // A delivery may have been Qt's own (a paint), whose caller cannot run a modal box.
            if (m_kind == Kind::Delivery)
                QTimer::singleShot(0, QCoreApplication::instance(), tell);
            else
                tell();
        }
        // The test support fails the test that does it.
        if (!UiScript::reportToHandler(QStringLiteral("a transaction level was left open")))
            qWarning("A command left a transaction level open; it was rolled back.");
    } catch (...) {
        // Called as the frame ends: nothing may escape.
        qCritical("A command left a transaction level open.");
    }
    return true;
}

const Frame *Frame::command() const
{
    // A frame that begins a pass was called by the event loop, and so was every frame inside a
    // loop run at a deeper level (a modal dialog's): the frames outside belong to other work.
    const Frame *first = this;
    while (!first->m_beginsPass && first->m_outer && first->m_outer->m_loopLevel == m_loopLevel)
        first = first->m_outer;
    return first;
}

Frame *Frame::callingRun() const
{
    const Frame *first = command();
    for (Frame *outer = m_outer; first != this && outer; outer = outer->m_outer) {
        if (outer->m_kind == Kind::Run)
            return outer;
        if (outer == first)
            break;
    }
    return nullptr;
}

bool Frame::passesOn() const
{
    return m_kind == Kind::Delivery && !m_settlesHere && callingRun();
}

bool Frame::rollBack() const
{
    return m_appThread && dao::rollBackTo(m_mark);
}

Report Frame::settle()
{
    Report report{messageOfCurrent(), m_failedWindow};
    m_failedWindow = nullptr;
    command()->m_commandFailed = true;
    if (command()->m_posting)
        command()->m_posting->failed = true;
    if (m_appThread) {
        rollBack();
        // What the command began before this frame must not be committed after its step failed.
        dao::markRollbackOnly(command()->m_mark, m_mark);
        if (!report.text.isEmpty() && dao::droppedByErrors() != m_dropped)
            report.text += QStringLiteral("\n\n") + NotSaved;
    }
    for (Frame *run = callingRun(); run; run = run->callingRun())
        run->m_failed = true;
    return report;
}

void Frame::openingFailed(QObject *window)
{
    if (!m_failedWindow)
        m_failedWindow = window;
    if (!passesOn())
        return;
    Frame *target = callingRun();
    if (!target->m_failedWindow)
        target->m_failedWindow = window;
}

void afterCommand(std::function<void()> work)
{
    if (innermost)
        innermost->posting()->atEnd.push_back(std::move(work));
    else
        run(work);
}

bool run(const std::function<void()> &work)
{
    Frame frame(Frame::Kind::Run);
    try {
        work();
    } catch (const dao::StepFailed &) {
        // The command failed a step before: a run inside it does not settle that and let the
        // command go on to its next step.
        if (frame.passesStepFailedOn())
            throw;
        frame.settle().give();
        return false;
    } catch (...) {
        frame.settle().give();
        return false;
    }
    if (frame.endLevelsLeftOpen())
        return false;
    if (!frame.failed())
        return true;
    frame.rollBack();
    return false;
}

void post(QObject *context, std::function<void()> work, int msec)
{
    std::shared_ptr<Frame::Posting> posting = innermost ? innermost->posting() : nullptr;
    QTimer::singleShot(msec, context,
                       [posting = std::move(posting), context = QPointer<QObject>(context),
                        work = std::move(work)] {
                           if (!posting) {
                               run(work);
                           } else if (posting->failed) {
                               // Dropped with the command that failed.
                           } else if (!posting->ended) {
                               posting->held.emplace_back(context, work);
                           } else {
                               run(work);
                           }
                       });
}

} // namespace EventGuard
