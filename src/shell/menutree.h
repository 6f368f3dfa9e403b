// The main window's menu tree and toolbar as tables, and the widgets built from them.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace MenuTree {

// One line of the menu tree, in menu order. level 0 is a top-level menu; an entry followed by
// entries one level deeper is a menu or submenu head.
struct Entry
{
    int level = 0;
    QString array;    // the menu control array ("mnuFile", "mnuExport", ...)
    int index = -1;   // index in that array; -1 for a control that is no array
    QString caption;  // "-" is a separator
    QString shortcut; // portable key text ("Ctrl+T"), empty for none
    QString funcMode; // the FuncMode value the command sets; empty when it leaves FuncMode
    // The command works on the open database: with none open it is refused with one box before
    // anything opens (a menu or submenu head runs no command).
    bool needsDatabase = true;
};
const QList<Entry> &menuEntries();
// The menu row of a command; null for none (the calculator).
const Entry *findEntry(const QString &array, int index);

// A drop-down entry of a toolbar button.
struct ToolEntry
{
    QString text;
    QString key;
    QString array;
    int index = 0;
};

struct ToolButton
{
    QString key;
    QString toolTip;
    QString array; // the handler a click runs, with index; array "CALC" runs the calculator
    int index = 0;
    QList<ToolEntry> dropDown;
};
const QList<ToolButton> &toolButtons();

// Runs a menu command: the handler of `array` with `index`.
using Dispatch = std::function<void(const QString &array, int index)>;

// The widgets of the tree, by control array and index.
struct Menus
{
    QList<QMenu *> mnuMenu;                   // top-level menus
    QHash<QString, QList<QAction *>> actions; // array -> actions by index (null for gaps)
    QAction *feedback = nullptr;              // mnuFeedback
    QMenu *fileMenu = nullptr;
    QAction *action(const QString &array, int index) const;
};

// Builds the menus into bar. Each command action runs dispatch(array, index); opening a top-level
// menu runs menuOpened.
Menus buildMenus(QMenuBar *bar, const Dispatch &dispatch, const std::function<void()> &menuOpened);

// Builds the toolbar buttons: a click runs onButton(key), a drop-down entry onEntry(key); each
// runs the command itself through the tables.
void buildToolBar(QToolBar *toolBar, const std::function<void(const QString &key)> &onButton,
                  const std::function<void(const QString &key)> &onEntry);

// The toolbar button or drop-down entry with this key; null when there is none.
const ToolButton *findButton(const QString &key);
const ToolEntry *findDropDownEntry(const QString &key);

} // namespace MenuTree
