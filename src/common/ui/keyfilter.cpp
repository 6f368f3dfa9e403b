// The key filter of amount, date and count boxes, and its hook-up to line edits.
#include "common/ui/keyfilter.h"

#include "common/notify.h"
#include "common/state.h"
#include "platform/eventguard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>
#include <utility>

namespace Common {

// The longest date a date box takes: day, month and four-digit year with two separators, as
// every regional order writes it (DateFmt).
constexpr int DateBoxLength = 10;

namespace {

// The keys typed on while a refusal's message box is up. A user who types at speed has the
// following keys on their way when the box opens, and they reach the box, which has no use for
// them: they were lost without a word, and the text left in the box was a prefix of what was
// typed, one Enter away from being stored. Held here instead, they go back to the box they
// were typed into once the message is gone, through its key filter again; the keys that answer
// the message (Enter, Esc, Space, Tab and shortcuts) stay the message's.
class TypedAhead : public QObject
{
public:
    explicit TypedAhead(QWidget *target) : m_target(target)
    {
        if (m_target)
            qApp->installEventFilter(this);
    }
    ~TypedAhead() override
    {
        if (m_target)
            qApp->removeEventFilter(this);
    }

    // The keys held so far, sent on to the box in the order typed.
    void giveBack()
    {
        if (!m_target)
            return;
        qApp->removeEventFilter(this);
        for (const Held &key : std::exchange(m_held, {}))
            QCoreApplication::postEvent(
                m_target, new QKeyEvent(QEvent::KeyPress, key.key, key.modifiers, key.text));
    }
    TypedAhead(const TypedAhead &) = delete;
    TypedAhead &operator=(const TypedAhead &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !m_target)
            return false;
        const auto *window = static_cast<QWidget *>(watched)->window();
        if (window == m_target->window())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        const bool shortcut =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (shortcut || text.isEmpty() || !text.front().isPrint() || text.front().isSpace())
            return false;
        m_held.append({key->key(), key->modifiers(), text});
        return true;
    }

private:
    struct Held
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    QPointer<QWidget> m_target;
    QList<Held> m_held;
};

// A refused key's message, the keys typed on meanwhile held for the box that refused it.
void showRefusal(const QString &message, QWidget *target)
{
    TypedAhead held(target);
    showMessage(message, MsgIcon::Exclamation);
    held.giveBack();
}

// Fires KeyFilter on the box's key presses and checks insertions that arrive without keys
// (paste, drop, input method) through the validator hook, which sees every change of the text.
class LineEditKeyFilter : public QValidator
{
public:
    LineEditKeyFilter(QLineEdit *edit, std::function<int()> modeOf)
        : QValidator(edit), m_edit(edit), m_modeOf(std::move(modeOf)), m_accepted(edit->text())
    {
        edit->installEventFilter(this);
        edit->setValidator(this);
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &t) { m_accepted = t; });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type first: a box being destroyed still sends events, and reading m_edit then
        // would treat a plain QWidget as the line edit.
        if (event->type() != QEvent::KeyPress || watched != m_edit)
            return false;
        const int mode = m_modeOf();
        if (mode == NoKeyFilter)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            char16_t code = 13;
            KeyFilter(code, mode);
            return code == 0;
        }
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
            return false; // moves and deletions, not characters
        default:
            break;
        }
        // Undo brings back a text the box held before (perhaps one the program set), which is
        // not new input.
        if (key->matches(QKeySequence::Undo)) {
            m_restoring = true;
            m_edit->undo();
            m_restoring = false;
            return true;
        }
        // The clipboard shortcuts pass; what a paste inserts is checked by validate(). Select
        // all inserts nothing: it passes, so that the next key replaces the whole text.
        if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Copy) ||
            key->matches(QKeySequence::Cut) || key->matches(QKeySequence::SelectAll))
            return false;
        for (QChar ch : key->text()) {
            char16_t code = ch.unicode();
            // Some platforms give Ctrl+letter as the letter; the filter judges the control code.
            if ((key->modifiers() & Qt::ControlModifier) && ch.toLower() >= u'a' &&
                ch.toLower() <= u'z')
                code = char16_t(ch.toLower().unicode() - u'a' + 1);
            KeyFilter(code, mode);
            if (code == 0)
                return true;
        }
        return false;
    }

    State validate(QString &input, int &pos) const override
    {
        const int mode = m_modeOf();
        // A box the user has not changed holds text the program set (setText also passes here);
        // only the user's own insertions are checked.
        if (mode == NoKeyFilter || m_restoring || !m_edit || !m_edit->isModified())
            return Acceptable;
        // The inserted part is what lies between the text's unchanged head and tail.
        const QString &before = m_accepted;
        qsizetype head = 0;
        while (head < before.size() && head < input.size() && before[head] == input[head])
            ++head;
        qsizetype tail = 0;
        while (tail < before.size() - head && tail < input.size() - head &&
               before[before.size() - 1 - tail] == input[input.size() - 1 - tail])
            ++tail;
        QString kept;
        const qsizetype end = input.size() - tail;
        // Each dropped character before the cursor moves it back by one; the cursor is compared
        // with the positions of the text as it came, not with the position moved so far.
        const int cursor = pos;
        for (qsizetype i = head; i < end; ++i) {
            const KeyVerdict verdict = checkKey(input[i].unicode(), mode);
            if (verdict.kind == KeyVerdict::Refuse) {
                // Shown after the box has put its text back, never in the middle of its edit;
                // the box may ask more than once about the same insertion.
                if (!m_messagePending) {
                    m_messagePending = true;
                    auto *self = const_cast<LineEditKeyFilter *>(this);
                    EventGuard::post(self, [self, message = verdict.message] {
                        self->m_messagePending = false;
                        showRefusal(message, self->m_edit);
                    });
                }
                return Invalid;
            }
            if (verdict.kind == KeyVerdict::Pass)
                kept += input[i];
            else if (i < cursor)
                --pos;
        }
        if (kept.size() != end - head)
            input = input.left(head) + kept + input.mid(end);
        // A date box takes a date's length, counted after the blanks a paste brought are gone
        // (a maximum length on the box would cut the pasted text before they are).
        if (mode == KeyDate && input.size() > DateBoxLength)
            return Invalid;
        return Acceptable;
    }

private:
    QPointer<QLineEdit> m_edit;
    std::function<int()> m_modeOf;
    QString m_accepted;
    bool m_restoring = false;
    mutable bool m_messagePending = false;
};

} // namespace

void KeyFilter(char16_t &KeyAscii, int Mode)
{
    if (KeyAscii == 13) {
        QWidget *focus = QApplication::focusWidget();
        if (focus && focus->objectName() == QLatin1String("Text1"))
            return;
        KeyAscii = 0;
        if (focus) {
            if (auto *edit = qobject_cast<QLineEdit *>(focus))
                edit->setCursorPosition(0);
            // Queued, so that the focus moves after the key-press handler has returned.
            QCoreApplication::postEvent(
                focus, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
        }
        return;
    }
    const KeyVerdict verdict = checkKey(KeyAscii, Mode);
    if (verdict.kind == KeyVerdict::Refuse)
        showRefusal(verdict.message, QApplication::focusWidget());
    if (verdict.kind != KeyVerdict::Pass)
        KeyAscii = 0;
}

QObject *installKeyFilter(QLineEdit *edit, int mode)
{
    return installKeyFilter(edit, [mode] { return mode; });
}

QObject *installKeyFilter(QLineEdit *edit, std::function<int()> modeOf)
{
    return new LineEditKeyFilter(edit, std::move(modeOf));
}

} // namespace Common
