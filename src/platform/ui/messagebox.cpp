// The message service on screen: each box a QMessageBox over the active window.
#include "platform/ui/services.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace Ui {
using namespace Messages;

namespace {

QMessageBox::StandardButton standardButton(Answer answer)
{
    switch (answer) {
    case Ok:
        return QMessageBox::Ok;
    case Cancel:
        return QMessageBox::Cancel;
    case Abort:
        return QMessageBox::Abort;
    case Retry:
        return QMessageBox::Retry;
    case Ignore:
        return QMessageBox::Ignore;
    case Yes:
        return QMessageBox::Yes;
    case No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case NoIcon:
        return QMessageBox::NoIcon;
    case Critical:
        return QMessageBox::Critical;
    case Question:
        return QMessageBox::Question;
    case Exclamation:
        return QMessageBox::Warning;
    case Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// A message of a line or so stays on one line: the box's own rule wraps any text wider than
// half the screen (at most 500 pixels), which leaves a word or two alone on a second line
// ("... new features in version" / "1?"). The label is as wide as its longest line up to
// 640 pixels (less on a narrow screen); longer texts wrap at that width.
void keepShortLinesWhole(QMessageBox &dialog, const QString &text)
{
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    const QFontMetrics fm(label->font());
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    const QScreen *screen = dialog.screen();
    const int cap = std::min(640, screen ? screen->availableGeometry().width() * 3 / 4 : 640);
    label->setMinimumWidth(std::min(widest + 2 * label->margin() + 1, cap));
}

} // namespace

// The windows shown now, to tell later which ones opened meanwhile.
QWidgetList shownWindows()
{
    QWidgetList out;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (w->isVisible())
            out.append(w);
    return out;
}

// The keys typed after a box belong to the window it stood over, and there to the control that
// had them (a cell or field editor, most often). A window manager that gives the keyboard to the
// window under the pointer gives it to no window, or to another one, when the box closes away
// from the pointer. So once the box is gone (on the next turn of the event loop), the window
// takes the keyboard back and its focus control the focus, unless another box is up or the
// program has opened a window meanwhile: that one keeps the keyboard.
// A window the answer closed (Recurring Entries after its question) hands the keyboard and the
// front to the window it belongs to, the one the user goes on working in: the window manager
// gave them to the main window, which then lay over the transaction window.
void giveKeyboardBack(QWidget *boxOwner, QWidget *hadFocus, const QWidgetList &shownBefore)
{
    if (!boxOwner)
        return;
    QList<QPointer<QWidget>> chain;
    for (QWidget *w = boxOwner; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        chain.append(w);
    QTimer::singleShot(0, qApp, [chain, hadFocus = QPointer<QWidget>(hadFocus), shownBefore] {
        QWidget *owner = nullptr;
        for (const QPointer<QWidget> &w : chain) {
            if (w && w->isVisible() && !w->isMinimized()) {
                owner = w;
                break;
            }
        }
        const QWidget *modal = QApplication::activeModalWidget();
        if (!owner || (modal && modal != owner) || QApplication::activePopupWidget())
            return;
        const QWidgetList shownNow = shownWindows();
        for (QWidget *w : shownNow)
            if (!shownBefore.contains(w) && w->windowType() != Qt::ToolTip)
                return;
        owner->raise();
        owner->activateWindow();
        QWidget *focus = owner->focusWidget();
        if ((!focus || !focus->isVisible()) && hadFocus && hadFocus->window() == owner &&
            hadFocus->isVisible() && hadFocus->isEnabled())
            focus = hadFocus;
        if (focus)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    });
}

Answer showBox(const Box &box)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // A run without windows has nobody to ask; it goes on as if the box had been declined.
        qWarning("Message box without a user interface: %s", qUtf8Printable(box.text));
        return safeAnswer(box.buttons);
    }
    QWidget *const owner = ownerWindow();
    const QPointer<QWidget> hadFocus = QApplication::focusWidget();
    const QWidgetList shownBefore = shownWindows();
    QMessageBox dialog(owner);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(box.title);
    dialog.setTextFormat(Qt::PlainText);
    dialog.setText(box.text);
    keepShortLinesWhole(dialog, box.text);
    dialog.setIcon(boxIcon(box.icon));
    if (!box.details.isEmpty())
        dialog.setDetailedText(box.details);
    const QList<Answer> answers = Messages::answers(box.buttons);
    QMessageBox::StandardButtons standard;
    for (Answer answer : answers)
        standard |= standardButton(answer);
    dialog.setStandardButtons(standard);
    const qsizetype defaultIndex = qMin<qsizetype>(box.defaultButton, answers.size() - 1);
    dialog.setDefaultButton(standardButton(answers.at(defaultIndex)));
    const Answer escape = safeAnswer(box.buttons);
    dialog.setEscapeButton(standardButton(escape));
    dialog.exec();
    giveKeyboardBack(owner, hadFocus, shownBefore);
    const QMessageBox::StandardButton pressed = dialog.standardButton(dialog.clickedButton());
    for (Answer answer : answers)
        if (standardButton(answer) == pressed)
            return answer;
    return escape;
}

} // namespace Ui
