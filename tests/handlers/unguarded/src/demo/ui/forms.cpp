// The other ways a window hands work over: queued calls, menu actions, shortcuts, and event
// overrides written inside their class.
#include "platform/eventguard.h"

// Hands the same kind of work over in paired forms: a lambda or member pointer that reaches a
// _Click handler directly, and one that goes through EventGuard or handle. The wiring function
// covers queued calls, menu entries and shortcuts; the Popup class does the same with event
// overrides written in the class body.
void Demo::wireForms()
{
    QMetaObject::invokeMethod(
        this, [this] { CmdPrint_Click(); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, "refreshAll", Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, EventGuard::guarded([this] { CmdSort_Click(); }),
                              Qt::QueuedConnection);
    QMetaObject::invokeMethod(TxtID, &QLineEdit::selectAll, Qt::QueuedConnection);
    mnuPopup->addAction(QStringLiteral("Copy"), this, [this] { mnuCopy_Click(); });
    mnuPopup->addAction(QStringLiteral("Paste"), this, &Demo::mnuPaste_Click);
    mnuPopup->addAction(QStringLiteral("Cut"), this,
                        EventGuard::guarded([this] { mnuCut_Click(); }));
    QAction *plain = mnuPopup->addAction(QStringLiteral("Plain"));
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this, [this] { CmdEdit_Click(); });
    // Built with a parent but no callable, so F3 runs nothing unless something connects to its
    // activated signal.
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    auto *f4 = new QShortcut(QKeySequence(Qt::Key_F4), this,
                             [this] { handle([this] { CmdZoom_Click(); }); });
}

class Popup : public QWidget
{
protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::RightButton)
            mnuPopup_Click();
        QWidget::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            EventGuard::run([this] { mnuKey_Click(); });
        // Returning false lets the watched object still receive the key press after the handler
        // has run.
        return false;
    }
    void helper() { mnuHelp_Click(); }
};
