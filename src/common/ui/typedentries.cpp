// Entries a user typed into a window and has not saved yet.
#include "common/ui/typedentries.h"

#include "platform/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTimer>

namespace {

// Marks the boxes as saved when the window is first shown, after its load: a window that takes
// typed entries cannot leave the mark out.
class FirstShowMark : public QObject
{
public:
    FirstShowMark(QWidget *window, TypedEntries *entries) : QObject(window), m_entries(entries)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            m_entries->markSaved();
            deleteLater();
        }
        return false;
    }

private:
    TypedEntries *m_entries;
};

// While a window asks whether its typed entries may go, and through the close a Yes goes on to,
// its controls hear nothing of the focus leaving them: the question's box takes the focus from
// the window, and a control's check on leaving (an ID or account looked up, a date read) would
// put its own box over the question, about entries the user is dropping; so would the window's
// hiding as it closes. Kept (No), the control the box took the focus from gets it back unheard
// too, as if it had never left; the quiet ends then, or at the user's next key or click in the
// window, whatever the window manager did with the focus (one whose focus follows the pointer
// may never hand it back, or never take it). Let go, it ends on the next turn of the event loop.
class QuietLeaving : public QObject
{
public:
    explicit QuietLeaving(QWidget *window) : QObject(window), m_window(window)
    {
        qApp->installEventFilter(this);
    }

    void answered(bool letGo)
    {
        m_answered = true;
        if (letGo)
            QTimer::singleShot(0, this, &QuietLeaving::end);
        else if (!m_left)
            end();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool userActs = type == QEvent::KeyPress || type == QEvent::MouseButtonPress;
        if (type != QEvent::FocusOut && type != QEvent::FocusIn && !userActs)
            return false;
        auto *control = qobject_cast<QWidget *>(watched);
        if (!control || control->window() != m_window)
            return false;
        if (userActs) {
            if (m_answered)
                end();
            return false;
        }
        if (type == QEvent::FocusOut) {
            if (!m_left)
                m_left = control;
            return true;
        }
        const bool back = control == m_left;
        m_left = nullptr;
        if (m_answered)
            end();
        return back;
    }

private:
    void end()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QWidget *m_window;
    QPointer<QWidget> m_left;
    bool m_answered = false;
};

// Whether the entries of `window` may go, asked (`ask`) or not, the window's checks on leaving a
// control quiet meanwhile and, let go, through its close.
bool letGoQuietly(QWidget *window, TypedEntries *entries, bool ask)
{
    auto *quiet = new QuietLeaving(window);
    // A question that ended in an error leaves nothing quiet beyond the next turn.
    bool letGo = true;
    const auto answered = qScopeGuard([&] { quiet->answered(letGo); });
    letGo = !ask || entries->letEntriesGo();
    return letGo;
}

// The window's own ways out, Esc and its close box, ask before typed entries go, as a command
// of the main window asks (mayClose): No keeps the window with its entries. A close the program
// makes (after a save, for a command that asked already) is not the user's and asks nothing.
class OwnCloseAsks : public QObject
{
public:
    OwnCloseAsks(QWidget *window, TypedEntries *entries) : QObject(window), m_entries(entries)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(parent());
        if (watched != window)
            return false;
        const bool esc = event->type() == QEvent::KeyPress &&
                         static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
                         static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier;
        const bool closeBox = event->type() == QEvent::Close && event->spontaneous();
        if ((!esc && !closeBox) || letGoQuietly(window, m_entries, TypedEntries::holds(window)))
            return false;
        event->ignore();
        return true;
    }

private:
    TypedEntries *m_entries;
};

} // namespace

TypedEntries::TypedEntries(QWidget *window) : m_window(window)
{
    new FirstShowMark(window, this);
    new OwnCloseAsks(window, this);
}

void TypedEntries::markSaved()
{
    m_saved = contents();
    m_marked = true;
}

void TypedEntries::markSaved(std::initializer_list<const QWidget *> boxes)
{
    if (!m_marked)
        return;
    const Contents now = contents();
    for (const QWidget *box : boxes)
        m_saved.insert(box, now.value(box));
}

void TypedEntries::fillBoxes(std::initializer_list<const QWidget *> boxes,
                             const std::function<void()> &write)
{
    const Contents before = contents();
    write();
    if (!m_marked)
        return;
    const Contents now = contents();
    for (const QWidget *box : boxes)
        if (before.value(box) == m_saved.value(box))
            m_saved.insert(box, now.value(box));
}

bool TypedEntries::storeEntries(const std::function<bool()> &store)
{
    if (!store())
        return false;
    // A box the save itself changed (an entry cleared, a list filled again) shows what is stored.
    markSaved();
    return true;
}

bool TypedEntries::holdsTypedEntries() const
{
    return boxesChanged();
}

bool TypedEntries::boxesChanged() const
{
    return m_marked && contents() != m_saved;
}

TypedEntries::Contents TypedEntries::contents() const
{
    // By box: raising or lowering a control reorders the window's children.
    Contents out;
    const QList<QWidget *> controls = m_window->findChildren<QWidget *>();
    for (const QWidget *c : controls) {
        // A box the window hides is none of the user's entries: it keeps what the window
        // itself writes as it runs (the date a box held when the user went into it).
        if (c->window() != m_window ||
            (c->isHidden() && c->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            continue;
        if (const auto *line = qobject_cast<const QLineEdit *>(c)) {
            // The line of an editable list counts once, as the list's text.
            if (!line->isReadOnly() && !qobject_cast<const QComboBox *>(c->parentWidget()))
                out.insert(c, line->text());
        } else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(c)) {
            if (!plain->isReadOnly())
                out.insert(c, plain->toPlainText());
        } else if (const auto *rich = qobject_cast<const QTextEdit *>(c)) {
            if (!rich->isReadOnly())
                out.insert(c, rich->toPlainText());
        } else if (const auto *list = qobject_cast<const QComboBox *>(c)) {
            out.insert(c, list->isEditable() ? list->currentText()
                                             : QString::number(list->currentIndex()));
        } else if (const auto *check = qobject_cast<const QAbstractButton *>(c)) {
            if (check->isCheckable())
                out.insert(c, QString::number(int(check->isChecked())));
        }
    }
    return out;
}

bool TypedEntries::holds(const QWidget *window)
{
    const auto *entries = dynamic_cast<const TypedEntries *>(window);
    return entries && window->isVisible() && entries->holdsTypedEntries();
}

bool TypedEntries::letEntriesGo()
{
    return Messages::show(QStringLiteral("The window \"%1\" holds entries that are not saved.  "
                                         "Close it and lose them?")
                              .arg(m_window->windowTitle()),
                          Messages::YesNo, Messages::Exclamation,
                          Messages::DefaultSecond) == Messages::Yes;
}

bool TypedEntries::mayClose(QWidget *window)
{
    if (!holds(window))
        return true;
    window->raise();
    window->activateWindow();
    const bool close = letGoQuietly(window, dynamic_cast<TypedEntries *>(window), true);
    // Kept, the window is where the user goes on typing: in front again, as the box that went
    // hands the front back to the window that ran the command.
    if (!close)
        QTimer::singleShot(0, window, [window] {
            window->raise();
            window->activateWindow();
        });
    return close;
}
