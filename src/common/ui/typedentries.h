// Entries a user typed into a window and has not saved yet.
#pragma once

#include <QMap>
#include <QString>

class QWidget;

// A window that holds typed entries derives from this beside its widget class and marks its
// boxes as saved wherever they show what is stored: after its load, after a save, when it shows
// another record. The boxes that count are those a user changes: text boxes and drop-down lists
// not read-only, check boxes and options. A main-window command that closes the child windows
// asks before it closes one whose boxes differ from the mark (DAZMain::CloseChildForms).
class TypedEntries
{
public:
    explicit TypedEntries(QWidget *window) : m_window(window) {}
    virtual ~TypedEntries() = default;
    TypedEntries(const TypedEntries &) = delete;
    TypedEntries &operator=(const TypedEntries &) = delete;

    // What the boxes show now counts as saved.
    void markSaved();
    // Some box differs from what was marked as saved (false before the first mark).
    bool holdsTypedEntries() const;

    // True when `window` may close: it holds no typed entries, or the user lets them go. Asked,
    // the window comes to the front first, so the user sees what would be lost.
    static bool mayClose(QWidget *window);
    // `window` is shown and holds typed entries.
    static bool holds(const QWidget *window);

private:
    using Contents = QMap<const QWidget *, QString>;
    Contents contents() const;

    QWidget *m_window;
    Contents m_saved;
    bool m_marked = false;
};
