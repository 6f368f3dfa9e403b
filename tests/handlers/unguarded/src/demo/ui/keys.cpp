// Keys, focus, timers and work beside a guard: the paths to a handler besides a plain connect().
#include "platform/eventguard.h"

void Demo::wireMore()
{
    connect(OptAnn, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            EventGuard::run([this] { OptAnn_Click(); });
    });
    connect(CmdTest, &QPushButton::clicked, this, [this] {
        EventGuard::run([this] { CmdTest_Click(); });
        refreshAll();
    });
    QTimer::singleShot(0, this, [this] { CmdNew_Click(); });
    QTimer::singleShot(0, this, &Demo::CmdUnDo_Click);
    QTimer::singleShot(0, this, EventGuard::guarded([this] { CmdAdd_Click(); }));
    QTimer::singleShot(0, this, [this] { handle([this] { CmdDelete_Click(); }); });
    QTimer::singleShot(0, TxtID, &QLineEdit::selectAll);
    connect(OptTabs, &QRadioButton::toggled, this,
            [this](bool on) { EventGuard::run([this, on] { OptTabs_Click(on); }); });
}

void Demo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return)
        CmdOK_Click();
    else if (event->key() == Qt::Key_Escape)
        EventGuard::run([this] { CmdExit_Click(); });
    // CmdOld_Click() is gone; "CmdOld_Click()" is only a text.
    QWidget::keyPressEvent(event);
}

bool Demo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == TxtID)
        TxtID_LostFocus();
    if (event->type() == QEvent::KeyPress)
        return typeKey(event, [this] { OptType_Click(0); });
    if (event->type() == QEvent::MouseButtonDblClick)
        handle([this] { OptType_DblClick(0); });
    return QWidget::eventFilter(watched, event);
}

void Demo::closeEvent(QCloseEvent *event)
{
    QueryUnload(false);
    QWidget::closeEvent(event);
}

// Not an event override: a handler may call another handler directly.
void Demo::CmdOK_Click()
{
    CmdSave_Click();
}
