// Deferred calls the check must refuse, and look-alikes it must pass.
#include "low/ui/planted.h"

void Planted::deferred()
{
    // QTimer::singleShot(0, this, [this] { save(); }); is said here, not called.
    QTimer::singleShot(0, this, [this] { save(); });
    QMetaObject::invokeMethod(
        this, [this] { save(); }, Qt::QueuedConnection);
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
    QTimer::singleShot(10, this, [this] { window->setProperty(Settling, false); });
}
