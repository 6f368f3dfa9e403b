// The New Database notice of File > Create New Database.
#include "shell/newdbnotice.h"

#include "app/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/formlook.h"
#include "db/state.h"

#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

// Builds a read-only text with two buttons and reports the user's choice once through a callback.
// The buttons go through accept and reject, which both end in done(), the single place where the
// answer is given. The constructor fixes the width and a provisional height; showEvent then fits
// the height to the text.
NewDbNotice::NewDbNotice(const std::function<void(bool)> &answer, QWidget *parent)
    : QDialog(parent), m_answer(answer)
{
    setObjectName(QStringLiteral("NewDbNotice"));
    setWindowTitle(QStringLiteral("New Database"));
    TxtTitle = new QPlainTextEdit(this);
    TxtTitle->setObjectName(QStringLiteral("TxtTitle"));
    TxtTitle->setReadOnly(true);
    TxtTitle->setPlainText(
        QStringLiteral(
            "A Varnolt database is one file that holds your portfolios, their transactions and the "
            "report title. The default database, vn.mdb in the data folder %1, is opened for you "
            "each time the program starts, without the File menu's Open command; when it is "
            "missing, an empty one is created there.\n\n"
            "If you keep your own investments, one database is all you need: keep every portfolio "
            "in the default database.\n\n"
            "If you look after clients, you may keep one database per client, named after the "
            "client (for example smith.mdb or jones-trust.mdb). A database need not be saved "
            "before "
            "you leave the program: it is updated whenever a record is saved or accepted.\n\n"
            "Press F1 for more explanation.")
            .arg(QDir::toNativeSeparators(DataDir)));
    CmdNew = new QPushButton(QStringLiteral("Create New Database"), this);
    CmdNew->setObjectName(QStringLiteral("CmdNew"));
    CmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    connect(CmdNew, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdNew);
    buttons->addSpacing(10);
    buttons->addWidget(CmdCancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TxtTitle);
    layout->addLayout(buttons);
    // Seventy characters a line at most and half the screen at most; as high as its text once it
    // shows (showEvent): a fixed size left most of the box empty on a large screen.
    const QScreen *screen =
        parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    // 520 pixels stands in when no screen is known.
    const int half = screen ? screen->availableGeometry().width() / 2 : 520;
    // With 1920 pixels available and characters averaging 7, the width is min(960, 490) = 490.
    resize(std::min(half, 70 * TxtTitle->fontMetrics().averageCharWidth()), sizeHint().height());
    // Lines up the left edges and leaves the vertical position as it is.
    if (parent)
        move(parent->frameGeometry().left(), y());
    // Enter then creates the database straight away; without the focus call the text, first in tab
    // order, would take the focus.
    CmdNew->setDefault(true);
    CmdNew->setFocus();
}

void NewDbNotice::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Common::fitHeightToText(this, TxtTitle);
}

// F1 is consumed even when HtmlHelp is off. Other keys must reach QDialog, which turns Escape into
// reject().
void NewDbNotice::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        if (HtmlHelp)
            Common::ShowHelp(helpTopic());
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void NewDbNotice::done(int result)
{
    // The flag is set before the call, so a callback that closes the dialog again cannot cause a
    // second answer. It is not reset, so a notice shown again stays silent. The callback runs
    // before QDialog::done, so the answer is in place when exec() returns.
    if (!m_answered && m_answer) {
        m_answered = true;
        m_answer(result == QDialog::Accepted);
    }
    QDialog::done(result);
}
