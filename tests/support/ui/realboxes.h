// Message boxes on screen, as the user meets them, each one's text kept; a window's own ways out
// taken with them.
#pragma once

#include "platform/messages.h"
#include "support/ui/windowtest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

// For its life, every message box is a real one: it takes the keyboard from the window it stands
// over, as on screen, so what that window does when a control loses the focus runs as it would.
// Each box's text is kept, and the box is answered once it is the active window: a box that
// offers `answer` with it, any other with its default button.
class RealBoxes : public QObject
{
public:
    explicit RealBoxes(QMessageBox::StandardButton answer) : m_answer(answer)
    {
        Messages::Test::end();
        qApp->installEventFilter(this);
    }
    ~RealBoxes() override
    {
        qApp->removeEventFilter(this);
        Messages::Test::begin();
    }
    RealBoxes(const RealBoxes &) = delete;
    RealBoxes &operator=(const RealBoxes &) = delete;

    const QStringList &texts() const { return m_texts; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                m_texts.append(box->text());
                answerWhenActive(box, m_answer, 500);
            }
        }
        return false;
    }

private:
    // Gives up after about five seconds, leaving the box to the test's own time limit.
    static void answerWhenActive(QMessageBox *box, QMessageBox::StandardButton answer,
                                 int triesLeft)
    {
        QTimer::singleShot(10, box, [box, answer, triesLeft] {
            if (!box->isActiveWindow() && triesLeft > 0) {
                answerWhenActive(box, answer, triesLeft - 1);
                return;
            }
            QAbstractButton *button = box->button(answer);
            if (!button)
                button = box->defaultButton();
            if (button)
                button->click();
        });
    }

    QMessageBox::StandardButton m_answer;
    QStringList m_texts;
};

namespace OwnWayOut {

// The rows of a window's own ways out: Esc and the close box, the question about typed entries
// answered Yes (letGo) or No.
inline void addRows()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("letGo");
    for (const char *way : {"Esc", "close box"}) {
        QTest::addRow("%s, Yes", way) << way << true;
        QTest::addRow("%s, No", way) << way << false;
    }
}

// The way out taken as the user takes it in `box` (Esc there, or its window's close box), every
// box meanwhile a real one and the question answered as letGo says: the texts of the boxes shown.
inline QStringList take(QWidget *box, const QString &way, bool letGo)
{
    RealBoxes boxes(letGo ? QMessageBox::Yes : QMessageBox::No);
    if (way == u"Esc")
        QTest::keyClick(box, Qt::Key_Escape);
    else
        WindowTest::clickCloseBox(box->window());
    return boxes.texts();
}

// The question a window asks about its typed entries.
inline QString question(const QWidget *window)
{
    return QStringLiteral("The window \"%1\" holds entries that are not saved.  Close it and "
                          "lose them?")
        .arg(window->windowTitle());
}

} // namespace OwnWayOut
