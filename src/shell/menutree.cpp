// The main window's menu tree and toolbar: the tables and the widgets built from them.
#include "shell/menutree.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace MenuTree {
namespace {

// Two constant tables describe the commands, and two builders turn them into widgets. A command is
// addressed by its pair of array and index: buildMenus walks the flat menu table once, nests it by
// level and hands that pair to dispatch when an action is triggered. The toolbar reports just a
// key, which findButton or findDropDownEntry turns back into a table row holding the same kind of
// pair. Both tables are function-local statics built on first use, so the pointers the finders
// return stay valid until the program ends.
const QString Sep = QStringLiteral("-");

// funcMode comes before shortcut in the parameters but after it in Entry, so the initialiser swaps
// them. Both are plain strings and a mix-up would compile: a row ending in "PFSingle", "Ctrl+T"
// must give funcMode "PFSingle" and shortcut "Ctrl+T". needsDatabase is not set here and keeps its
// default of true.
Entry row(int level, const char *array, int index, const char *caption, const char *funcMode = "",
          const char *shortcut = "")
{
    return Entry{level,
                 QString::fromLatin1(array),
                 index,
                 QString::fromUtf8(caption),
                 QString::fromLatin1(shortcut),
                 QString::fromLatin1(funcMode)};
}

// A command that works without an open database: it opens or makes one, works on files the user
// chooses, or has nothing to do with the database.
Entry anyDb(Entry entry)
{
    entry.needsDatabase = false;
    return entry;
}

} // namespace

// Row order carries the structure: a row hangs under the nearest earlier row one level up. The
// level may rise by one at a time but drop by several, as from "&Light" at 2 to "&Help" at 0. The
// indexes are written by hand and toolButtons() refers to them, so renumbering a row means
// changing that table too.
const QList<Entry> &menuEntries()
{
    // clang-format off
    static const QList<Entry> entries = {
        row(0, "mnuMenu", 0, "&File"),
        anyDb(row(1, "mnuFile", 0, "Create &New Database", "NewFile")),
        anyDb(row(1, "mnuFile", 1, "&Open Database...")),
        row(1, "mnuFile", 2, "Save  Database &As..."),
        row(1, "mnuFile", 3, "&Export"),
        row(2, "mnuExport", 0, "&Portfolio Data...", "XPfID"),
        row(2, "mnuExport", 1, "&Transaction Data...", "XPfTran"),
        row(1, "mnuFile", 4, "&Import"),
        row(2, "mnuCnv", 0, "&Varnolt format"),
        row(3, "mnuVNWin", 0, "&Portfolio ID Data...", "ImpJQPf"),
        row(3, "mnuVNWin", 1, "&Transaction Data...", "ImpJQTran"),
        anyDb(row(2, "mnuCnv", 1, "&Tessaline Database...", "CnvTLWin")),
        anyDb(row(2, "mnuCnv", 2, "&Holdarin Database...", "CnvHDWin")),
        row(2, "mnuCnv", 3, "&User Defined...", "ImpUserTranID"),
        row(1, "mnuFile", 5, "&Undo Transaction Data Import"),
        row(2, "mnuUndo", 0, "&Varnolt format...", "UndoJQTran"),
        row(2, "mnuUndo", 1, "&Tessaline Database...", "UndoTLTran"),
        row(2, "mnuUndo", 2, "&Holdarin Database...", "UndoHDTran"),
        row(2, "mnuUndo", 3, "&User Defined...", "UndoUserTranID"),
        row(1, "mnuFile", 6, "-"),
        anyDb(row(1, "mnuFile", 7, "&Backup Database...", "DbBackup")),
        anyDb(row(1, "mnuFile", 8, "&Restore Database...", "DbRestore")),
        anyDb(row(1, "mnuFile", 9, "&Make Anonymous Database...", "AnonDB")),
        row(1, "mnuFile", 10, "-"),
        anyDb(row(1, "mnuFile", 11, "Set Data Path...", "DataPath")),
        row(1, "mnuFile", 12, "-"),
        anyDb(row(1, "mnuFile", 13, "&Load Sample Data")),
        row(1, "mnuFile", 14, "-"),
        row(1, "mnuFile", 15, "&Repair Database"),
        row(1, "mnuFile", 16, "-"),
        anyDb(row(1, "mnuFile", 17, "E&xit")),
        row(0, "mnuMenu", 1, "&Portfolio"),
        row(1, "mnuPF", 0, "&Add Portfolio...", "PFAdd"),
        row(1, "mnuPF", 1, "Change/&Delete Portfolio...", "PFChgDel"),
        row(1, "mnuPF", 2, "-"),
        row(1, "mnuPF", 3, "&Merge Portfolios...", "PFMerge"),
        row(1, "mnuPF", 4, "&Duplicate Portfolio...", "PFDup"),
        row(1, "mnuPF", 5, "&Change Portfolio ID...", "PFReName"),
        row(0, "mnuMenu", 2, "&Transactions"),
        row(1, "mnuTran", 0, "&Single Portfolio - Add/Change/Delete...", "PFSingle", "Ctrl+T"),
        row(1, "mnuTran", 1, "&Multiple Portfolios - Add...", "PFMult", "Ctrl+M"),
        row(0, "mnuMenu", 3, "&Performance"),
        row(1, "mnuPerformance", 0, "&Graph..."),
        row(2, "mnuGraph", 0, "&Balance-Deposits-Withdrawals...", "GrfPf", "Ctrl+G"),
        row(2, "mnuGraph", 1, "&Total Return...", "GraphRet", "Ctrl+R"),
        row(2, "mnuGraph", 2, "&Rolling Period Return...", "GraphRollRet"),
        row(1, "mnuPerformance", 1, "&Rate of Return...", "DAZ", "Ctrl+P"),
        row(1, "mnuPerformance", 2, "Portfolio Gain/&Loss...", "PfGainLoss"),
        row(0, "mnuMenu", 4, "&Listings"),
        row(1, "mnuReports", 0, "&Transaction...", "TranList"),
        row(1, "mnuReports", 1, "&Portfolio ID's...", "IDList"),
        row(1, "mnuReports", 2, "-"),
        row(1, "mnuReports", 3, "Report T&itle...", "RptTitle"),
        row(0, "mnuMenu", 5, "&Options"),
        row(1, "mnuOptGrf", -1, "Graph &Color"),
        anyDb(row(2, "mnuGrfColor", 0, "&Dark")),
        anyDb(row(2, "mnuGrfColor", 1, "&Light")),
        row(0, "mnuMenu", 6, "&Help"),
        anyDb(row(1, "MnuHelp", 0, "&Contents")),
        row(1, "MnuHelp", 1, "-"),
        anyDb(row(1, "MnuHelp", 2, "&Site Map")),
        row(1, "MnuHelp", 3, "-"),
        anyDb(row(1, "MnuHelp", 4, "&About Varnolt")),
        row(1, "", -1, "-"),
        anyDb(row(1, "mnuFeedback", -1, "Submit &Questions or Suggestions...")),
    };
    // clang-format on
    return entries;
}

// Apart from "CALC", each array and index pair here must match a menu row. A button with a
// drop-down repeats one of its entries, not necessarily the first: "Graph" runs mnuGraph 1, the
// second. Drop-down keys must be unique across the buttons, because they are looked up without the
// button; a button and an entry may share a key, as "PfAdd" does.
const QList<ToolButton> &toolButtons()
{
    const auto entry = [](const char *text, const char *key, const char *array, int index) {
        return ToolEntry{QString::fromLatin1(text), QString::fromLatin1(key),
                         QString::fromLatin1(array), index};
    };
    // clang-format off
    static const QList<ToolButton> buttons = {
        {QStringLiteral("Open"), QStringLiteral("Open Database"), QStringLiteral("mnuFile"), 1, {}},
        {QStringLiteral("PfAdd"), QStringLiteral("Add Portfolio ID"), QStringLiteral("mnuPF"), 0,
         {entry("Add Portfolio...", "PfAdd", "mnuPF", 0),
          entry("Change/Delete Portfolio...", "PfChange", "mnuPF", 1),
          entry("Merge Portfolios...", "Merge", "mnuPF", 3),
          entry("Duplicate Portfolio...", "Dup", "mnuPF", 4),
          entry("Change Portfolio ID...", "Rename", "mnuPF", 5)}},
        {QStringLiteral("Trans"), QStringLiteral("Transactions (Ctrl+T)"), QStringLiteral("mnuTran"), 0,
         {entry("Add/Change/Delete Transactions - Single Portfolio...", "TranSing", "mnuTran", 0),
          entry("Add Transactions - Multiple Portfolios...", "TranMult", "mnuTran", 1)}},
        {QStringLiteral("Graph"), QStringLiteral("Graph-Total Return (Ctrl+R)"), QStringLiteral("mnuGraph"), 1,
         {entry("Balance/Deposits/Withdrawals...", "Bal", "mnuGraph", 0),
          entry("Total Return...", "Ret", "mnuGraph", 1),
          entry("Rolling Period Return...", "Rol", "mnuGraph", 2)}},
        {QStringLiteral("DAZRpt"), QStringLiteral("Rate of Return Report (Ctrl+P)"), QStringLiteral("mnuPerformance"), 1, {}},
        {QStringLiteral("PfList"), QStringLiteral("Portfolio ID Listing"), QStringLiteral("mnuReports"), 1, {}},
        {QStringLiteral("TranList"), QStringLiteral("Transaction Listing"), QStringLiteral("mnuReports"), 0, {}},
        {QStringLiteral("CALC"), QStringLiteral("Calculator"), QStringLiteral("CALC"), 0, {}},
        {QStringLiteral("HELP"), QStringLiteral("Help (F1)"), QStringLiteral("MnuHelp"), 0, {}},
        {QStringLiteral("Site"), QStringLiteral("Site Map"), QStringLiteral("MnuHelp"), 2, {}},
    };
    // clang-format on
    return buttons;
}

// The match is exact, so mnuFeedback is found with -1 and not with 0, unlike in Menus::action.
// Separator rows match too: ("mnuFile", 6) returns one.
const Entry *findEntry(const QString &array, int index)
{
    for (const Entry &entry : menuEntries()) {
        if (entry.array == array && entry.index == index)
            return &entry;
    }
    return nullptr;
}

// Searches the buttons' own keys and leaves the drop-downs out, so "PfAdd" gives the button here
// and the entry in findDropDownEntry.
const ToolButton *findButton(const QString &key)
{
    for (const ToolButton &button : toolButtons()) {
        if (button.key == key)
            return &button;
    }
    return nullptr;
}

const ToolEntry *findDropDownEntry(const QString &key)
{
    for (const ToolButton &button : toolButtons()) {
        for (const ToolEntry &entry : button.dropDown) {
            if (entry.key == key)
                return &entry;
        }
    }
    return nullptr;
}

// An unknown array yields an empty list and so null, as does an index past the end. A negative
// index reads slot 0, where buildMenus stores a control that is no array.
QAction *Menus::action(const QString &array, int index) const
{
    const QList<QAction *> list = actions.value(array);
    const int at = index < 0 ? 0 : index;
    return at < list.size() ? list.at(at) : nullptr;
}

// The returned pointers are not owned by Menus: the widgets belong to bar through their Qt parents
// and die with it. menuOpened may be empty, but dispatch is called unchecked and must hold a
// function.
Menus buildMenus(QMenuBar *bar, const Dispatch &dispatch, const std::function<void()> &menuOpened)
{
    Menus menus;
    const QList<Entry> &entries = menuEntries();
    // The menu each level adds to; the entry at level n goes into parents[n - 1].
    QList<QMenu *> parents;
    const auto remember = [&menus](const Entry &entry, QAction *action) {
        // The separator above the feedback command has no array name, so it gets no slot and no
        // object name.
        if (entry.array.isEmpty())
            return;
        QList<QAction *> &list = menus.actions[entry.array];
        const int at = entry.index < 0 ? 0 : entry.index;
        // Pads with nulls so that an action's position equals its index whatever the row order:
        // index 2 arriving first gives null, null, action.
        while (list.size() <= at)
            list.append(nullptr);
        list[at] = action;
        // Object names join array and index, such as "mnuFile7"; a control with index -1 keeps the
        // bare array name.
        action->setObjectName(entry.index < 0 ? entry.array : entry.array + QString::number(at));
    };

    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries.at(i);
        // Looks one row ahead, since a head is marked by nothing but the deeper row after it. The
        // bounds test makes the last row a plain command.
        const bool isHead = i + 1 < entries.size() && entries.at(i + 1).level > entry.level;
        // Cuts the path back to this row's ancestors. After the rows under "&Varnolt format" it
        // holds File, Import and that submenu; the next row has level 2, so it shrinks to File and
        // Import, and Import becomes the parent. A skipped level would be padded with null, and
        // the row dropped below.
        parents.resize(entry.level);
        if (entry.level == 0) {
            QMenu *menu = bar->addMenu(entry.caption);
            menu->setSeparatorsCollapsible(true);
            menus.mnuMenu.append(menu);
            // aboutToShow comes before the menu is displayed, so changes menuOpened makes to the
            // actions already show in the menu being opened.
            if (menuOpened)
                QObject::connect(menu, &QMenu::aboutToShow, menu, menuOpened);
            // Registering the head's own action lets callers reach a whole menu by index:
            // action("mnuMenu", 1) is the Portfolio menu.
            remember(entry, menu->menuAction());
            parents.append(menu);
            continue;
        }
        QMenu *parent = parents.value(entry.level - 1);
        if (!parent)
            continue;
        if (entry.caption == Sep) {
            QAction *separator = parent->addSeparator();
            // Separators take up an index in their array, so they are stored as well, but they are
            // not connected to dispatch.
            remember(entry, separator);
            continue;
        }
        // A submenu head is stored and becomes a parent for the rows after it; it gets no
        // triggered connection.
        if (isHead) {
            QMenu *sub = parent->addMenu(entry.caption);
            sub->setSeparatorsCollapsible(true);
            remember(entry, sub->menuAction());
            parents.append(sub);
            continue;
        }
        QAction *action = parent->addAction(entry.caption);
        if (!entry.shortcut.isEmpty()) {
            // PortableText reads "Ctrl+T" the same way on each platform and in each language;
            // native text would depend on both.
            action->setShortcut(QKeySequence(entry.shortcut, QKeySequence::PortableText));
            // The commands' keys work from every window the program shows (an entry window, a
            // report), not only from the main window; a modal box in front still blocks them,
            // and a control that claims the key for itself keeps it.
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
        if (entry.array == QLatin1String("mnuFeedback"))
            menus.feedback = action;
        remember(entry, action);
        const QString array = entry.array;
        const int index = entry.index;
        // The lambda holds its own copy of dispatch, because the parameter is a reference that may
        // be gone by the time the action is triggered.
        QObject::connect(action, &QAction::triggered, action,
                         [dispatch, array, index] { dispatch(array, index); });
    }
    // Relies on "&File" being the first level 0 row; value(0) gives null if there were no menus.
    menus.fileMenu = menus.mnuMenu.value(0);

    return menus;
}

void buildToolBar(QToolBar *toolBar, const std::function<void(const QString &key)> &onButton,
                  const std::function<void(const QString &key)> &onEntry)
{
    QStyle *style = toolBar->style();
    // Keyed by button key. A button added to the table without a line here falls back to
    // SP_FileIcon.
    const QHash<QString, QStyle::StandardPixmap> icons = {
        {QStringLiteral("Open"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("PfAdd"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("Trans"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("Graph"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("DAZRpt"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("PfList"), QStyle::SP_FileDialogListView},
        {QStringLiteral("TranList"), QStyle::SP_FileIcon},
        {QStringLiteral("CALC"), QStyle::SP_ComputerIcon},
        {QStringLiteral("HELP"), QStyle::SP_DialogHelpButton},
        {QStringLiteral("Site"), QStyle::SP_DirHomeIcon},
    };
    for (const ToolButton &button : toolButtons()) {
        auto *tool = new QToolButton(toolBar);
        tool->setObjectName(QStringLiteral("Toolbar1_") + button.key);
        tool->setToolTip(button.toolTip);
        tool->setIcon(style->standardIcon(icons.value(button.key, QStyle::SP_FileIcon)));
        const QString key = button.key;
        // The handler and key are captured by value, since both outlive this call inside the
        // connection.
        QObject::connect(tool, &QToolButton::clicked, tool, [onButton, key] { onButton(key); });
        if (!button.dropDown.isEmpty()) {
            auto *menu = new QMenu(tool);
            for (const ToolEntry &entry : button.dropDown) {
                QAction *item = menu->addAction(entry.text);
                item->setObjectName(QStringLiteral("Toolbar1_") + entry.key);
                const QString entryKey = entry.key;
                QObject::connect(item, &QAction::triggered, item,
                                 [onEntry, entryKey] { onEntry(entryKey); });
            }
            // setMenu does not take ownership; the menu is freed through its parent, the tool
            // button.
            tool->setMenu(menu);
            // Splits the button into a main part, which still emits clicked, and an arrow that
            // opens the menu. InstantPopup would open the menu on each press and the button's own
            // command could not be reached.
            tool->setPopupMode(QToolButton::MenuButtonPopup);
        }
        // The toolbar shows the widget through this action, so hide or show the button with the
        // action's setVisible, not the widget's. Its separate prefix keeps it apart from drop-down
        // actions: "Toolbar1Button_PfAdd" against "Toolbar1_PfAdd".
        QAction *holder = toolBar->addWidget(tool);
        holder->setObjectName(QStringLiteral("Toolbar1Button_") + button.key);
    }
}

} // namespace MenuTree
