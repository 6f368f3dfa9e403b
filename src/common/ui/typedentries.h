// Entries a user typed into a window and has not saved yet.
#pragma once

#include <QMap>
#include <QString>
#include <functional>
#include <initializer_list>

class QWidget;

// Every window that takes typed entries derives from this beside its widget class; it is how the
// main window's commands (DAZMain::CloseChildForms, File > Exit) and a minimised main window learn
// whether the window holds entries not saved, and how they let them go.
//
// By default the entries are the boxes a user changes: text boxes and drop-down lists not
// read-only, check boxes and options, none the window hides (a hidden box keeps the window's own
// notes, never the user's). What they show when the window is first shown counts as
// saved, so a window needs no call of its own to take part; it marks its boxes again wherever they
// show what is stored afterwards (after a save, when it shows another record); a save that goes
// on after it has stored (closes, runs a command) stores through storeEntries(), which marks
// the boxes before anything after it can ask. A window whose entries are not its boxes (a grid's
// record, a pick of a portfolio) answers holdsTypedEntries() itself, and a window that can store
// what was typed offers that in letEntriesGo(). The window's own Esc and close box ask the same
// before they close it over typed entries; No keeps it open with them. The question is the one
// box of such a way out: no check of a control on leaving it runs while it asks, nor while the
// window's own Esc or close box closes it.
class TypedEntries
{
public:
    explicit TypedEntries(QWidget *window);
    virtual ~TypedEntries() = default;
    TypedEntries(const TypedEntries &) = delete;
    TypedEntries &operator=(const TypedEntries &) = delete;

    // What the boxes show now counts as saved.
    void markSaved();
    // What these boxes show now counts as saved (the window stored it); the others keep their
    // state.
    void markSaved(std::initializer_list<const QWidget *> boxes);
    // Runs `write`, by which the window fills these boxes itself (a file chosen, a count
    // completed): what it writes is no entry the user typed. A box the user had changed before
    // keeps counting as changed.
    void fillBoxes(std::initializer_list<const QWidget *> boxes,
                   const std::function<void()> &write);
    // The window holds entries not saved: by default some box differs from what was marked as
    // saved (false before the first mark).
    virtual bool holdsTypedEntries() const;
    // Asked, in front, before a command closes the window while it holds entries not saved; true
    // lets it close. By default the user is asked whether to lose them.
    virtual bool letEntriesGo();

    // True when `window` may close: it holds no typed entries, or they were let go (saved or
    // dropped). Asked, the window comes to the front first, so the user sees what would be lost.
    static bool mayClose(QWidget *window);
    // `window` is shown and holds typed entries.
    static bool holds(const QWidget *window);

protected:
    // Some box differs from what was marked as saved.
    bool boxesChanged() const;
    // Runs the window's save of what was typed; `store` answers true when it stored the entries.
    // Stored, what the boxes showed counts as saved at once, before anything the save goes on to
    // do (the window stays open, closes, or runs a command that asks about typed entries): what
    // the user was told is kept is never offered as lost. Answers what `store` answered.
    bool storeEntries(const std::function<bool()> &store);

private:
    using Contents = QMap<const QWidget *, QString>;
    Contents contents() const;

    QWidget *m_window;
    Contents m_saved;
    bool m_marked = false;
};
