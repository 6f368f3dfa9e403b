// Deferred calls the check must refuse, and look-alikes it must pass.
#include "low/ui/planted.h"

using Clock = QTimer;

// Spells deferred work in many ways, beside a direct call and a quoted one that defer nothing.
void Planted::deferred()
{
    // QTimer::singleShot(0, this, [this] { save(); }); is said here, not called.
    QTimer::singleShot(0, this, [this] { save(); });
    QMetaObject::invokeMethod(
        this, [this] { save(); }, Qt::QueuedConnection);
    // Without a connection type Qt decides by thread: the lambda runs at once if this object lives
    // in the calling thread, and is queued otherwise.
    QMetaObject::invokeMethod(this, [this] { save(); });
    connect(&m_timer, &QTimer::timeout, this, [this] {
        save();
        save();
    });
    connect(
        this, &Planted::changed, this, [this] { save(); }, Qt::QueuedConnection);
    QTimer::singleShot(0, m_edit, &QLineEdit::selectAll);
    if (m_kept) {
        save();
    }
    QTimer::singleShot(0, window, [window] {
        window->raise();
        window->activateWindow();
    });
    const QString said = "qApp->postEvent(this, new QEvent(QEvent::User));";
    qApp->postEvent(this, new QEvent(QEvent::User));
    QGuiApplication::postEvent(this, new QEvent(QEvent::User));
    QCoreApplication::instance()->postEvent(this, new QEvent(QEvent::User));
    connect(&m_timer, SIGNAL(timeout()), this, SLOT(save()));
    QBasicTimer pulse;
    // singleShot is static, so m_timer itself is neither started nor changed.
    m_timer.singleShot(0, this, [this] { save(); });
    Clock::singleShot(0, this, [this] { save(); });
    connect(&m_clock, &Clock::timeout, this, &Planted::save);
    m_timer.callOnTimeout(this, &Planted::save);
    // A zero interval fires each time the event loop runs out of events, until killTimer.
    startTimer(0);
    // Stores just the enum value; nothing is queued.
    const auto later = Qt::QueuedConnection;
}
