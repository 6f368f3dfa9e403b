// The record-type options and colours shared by the transaction entry windows.
#include "transactions/ui/typeoptions.h"

#include "app/state.h"
#include "common/ui/formtwips.h"
#include "platform/ui/screen.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QShortcutEvent>

namespace TransactionsUi {

// Colours controls, and builds, places and drives the five record-type radio buttons.
// makeTypeOptions creates them in a fixed order, and that position is the index typeOptionKey
// works with; layOutOptions can later respace them by caption width. typeOptionKey handles
// shortcuts, Enter and the vertical arrows itself and returns false for other events. InSetup is a
// global flag shared with code outside these functions, so each path here has to leave it in the
// right state.
void setTextColor(QWidget *w, QRgb rgb)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, QColor::fromRgb(rgb));
    p.setColor(QPalette::WindowText, QColor::fromRgb(rgb));
    p.setColor(QPalette::ButtonText, QColor::fromRgb(rgb));
    w->setPalette(p);
}

std::array<QRadioButton *, 5> makeTypeOptions(QGroupBox *frame)
{
    const char *const captions[] = {"&Balance", "&Deposit", "&Withdrawal", "&Fee", "&Tax"};
    const int lefts[] = {120, 1150, 2180, 3680, 4430};
    const int widths[] = {1000, 1000, 1450, 700, 700};
    std::array<QRadioButton *, 5> options{};
    for (int i = 0; i < 5; ++i) {
        options[size_t(i)] = new QRadioButton(QString::fromLatin1(captions[i]), frame);
        options[size_t(i)]->setObjectName(QStringLiteral("OptType%1").arg(i));
        Common::setCtlGeometry(options[size_t(i)], lefts[i], 340, widths[i], 300);
    }
    options[0]->setChecked(true);
    return options;
}

void layOutOptions(QGroupBox *frame, const QList<QRadioButton *> &options, int minFrameWidth)
{
    int left = 120;
    for (QRadioButton *option : options) {
        // The size hint is in pixels while control geometry is in twips, hence the factor.
        const int width = option->sizeHint().width() * Screen::TppX();
        Common::setCtlGeometry(option, left, Common::ctlTop(option), width,
                               Common::ctlHeight(option));
        left += width + 90;
    }
    // left already includes the 90 gap after the last option, so 30 more makes a right margin of
    // 120, equal to the left one: a single option 700 wide ends at 820, left is 910 and the frame
    // needs 940.
    Common::setCtlGeometry(frame, Common::ctlLeft(frame), Common::ctlTop(frame),
                           std::max(minFrameWidth, left + 30), Common::ctlHeight(frame));
}

bool typeOptionKey(const std::array<QRadioButton *, 5> &options, int index, QEvent *event,
                   const std::function<void()> &apply, bool sideArrowsApply)
{
    if (event->type() == QEvent::Shortcut) {
        // Alt+B, Alt+D, ...: the button's own answer clicks it a tenth of a second later, and
        // the keys typed meanwhile went to the option instead of the record it starts. Clicked
        // at once, the keys typed ahead follow it to the editor.
        if (static_cast<QShortcutEvent *>(event)->isAmbiguous())
            return false;
        QRadioButton *option = options[size_t(index)];
        option->setFocus(Qt::ShortcutFocusReason);
        option->click();
        return true;
    }
    if (event->type() == QEvent::KeyRelease) {
        InSetup = false;
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    InSetup = false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Checked before apply runs, so apply already finds this option selected.
        options[size_t(index)]->setChecked(true);
        apply();
        return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        const int n = int(options.size());
        // Up adds n - 1 rather than subtracting 1, so the sum is never negative: from index 0 it
        // gives (0 + 4) % 5 = 4, and Down from 4 gives 0.
        QRadioButton *next = options[size_t((index + (key == Qt::Key_Down ? 1 : n - 1)) % n)];
        InSetup = true;
        next->setChecked(true);
        next->setFocus();
        InSetup = false;
        return true;
    }
    // The move itself happens after this returns false, so InSetup has to stay set past the
    // return; the next key press or release clears it.
    if (!sideArrowsApply && (key == Qt::Key_Left || key == Qt::Key_Right))
        InSetup = true;
    return false;
}

} // namespace TransactionsUi
