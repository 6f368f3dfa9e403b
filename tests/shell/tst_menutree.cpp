// Tests of the main window's menu tree and toolbar tables and of the widgets built from them.
#include "app/modes.h"
#include "shell/menutree.h"
#include "support/testenv.h"
#include "support/ui/windowtest.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using MenuTree::Entry;

// Checks the menu and toolbar tables of MenuTree against expected values written out here, then
// checks the widgets built from those tables. The data-driven tests compare the tables row by row,
// while the others walk a whole table for rules that span entries: numbering, nesting, keys named
// in tips and unique modes. The two widget tests build menus and a toolbar in a window of their
// own and record what the callbacks receive, so no command really runs. An entry is known
// throughout by its array name and index, which find() looks up. A change to a command in the
// tables therefore needs the matching row changed here.
class TestMenuTree : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, and cleanup() after each test function and
    // each data row, so the check there belongs to the row that has just ended.
    void initTestCase() { TestEnv::isolate(); }
    void cleanup() { TestEnv::checkUiScripts(); }

    // Qt Test pairs a slot with its data by name: everyItem() runs once for each row of
    // everyItem_data(). Renaming one of the two without the other breaks the pair.
    void everyItem_data();
    void everyItem();
    void treeShape();
    void builtMenus();
    void toolBar_data();
    void toolBar();
    void toolBarWidgets();
    void tipsNameTheMenuKeys();
    void modesAreNamed();
};

// Returns the first entry with this array and index, or null if there is none, so callers test the
// result before reading it. The pointer leads into the table itself and holds no copy.
static const Entry *find(const QString &array, int index)
{
    for (const Entry &entry : MenuTree::menuEntries()) {
        if (entry.array == array && entry.index == index)
            return &entry;
    }
    return nullptr;
}

void TestMenuTree::everyItem_data()
{
    QTest::addColumn<QString>("array");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("funcMode");

    // The mode comes before the shortcut in the parameters because more commands have a mode than
    // a key, yet the columns take the shortcut first, so the stream below swaps the two. An
    // argument left out becomes an empty string and is still compared: "E&xit" must have neither
    // mode nor shortcut.
    const auto add = [](const char *array, int index, const char *caption,
                        const char *funcMode = "", const char *shortcut = "") {
        // Names the row after the entry, such as "mnuFile(3)", so a failure report points at the
        // entry concerned.
        QTest::addRow("%s(%d)", array, index)
            << QString::fromLatin1(array) << index << QString::fromLatin1(caption)
            << QString::fromLatin1(shortcut) << QString::fromLatin1(funcMode);
    };
    add("mnuMenu", 0, "&File");
    add("mnuMenu", 1, "&Portfolio");
    add("mnuMenu", 2, "&Transactions");
    add("mnuMenu", 3, "&Performance");
    add("mnuMenu", 4, "&Listings");
    add("mnuMenu", 5, "&Options");
    add("mnuMenu", 6, "&Help");
    add("mnuFile", 0, "Create &New Database", "NewFile");
    add("mnuFile", 1, "&Open Database...");
    // The two spaces after "Save" belong to the expected caption, since captions are compared
    // character by character, with their ampersands and dots.
    add("mnuFile", 2, "Save  Database &As...");
    add("mnuFile", 3, "&Export");
    add("mnuFile", 4, "&Import");
    add("mnuFile", 5, "&Undo Transaction Data Import");
    // A separator takes an index like any command, so leaving one out would shift the numbers of
    // the items after it.
    add("mnuFile", 6, "-");
    add("mnuFile", 7, "&Backup Database...", "DbBackup");
    add("mnuFile", 8, "&Restore Database...", "DbRestore");
    add("mnuFile", 9, "&Make Anonymous Database...", "AnonDB");
    add("mnuFile", 10, "-");
    add("mnuFile", 11, "Set Data Path...", "DataPath");
    add("mnuFile", 12, "-");
    add("mnuFile", 13, "&Load Sample Data");
    add("mnuFile", 14, "-");
    add("mnuFile", 15, "&Repair Database");
    add("mnuFile", 16, "-");
    add("mnuFile", 17, "E&xit");
    add("mnuExport", 0, "&Portfolio Data...", "XPfID");
    add("mnuExport", 1, "&Transaction Data...", "XPfTran");
    add("mnuCnv", 0, "&Varnolt format");
    add("mnuVNWin", 0, "&Portfolio ID Data...", "ImpJQPf");
    add("mnuVNWin", 1, "&Transaction Data...", "ImpJQTran");
    add("mnuCnv", 1, "&Tessaline Database...", "CnvTLWin");
    add("mnuCnv", 2, "&Holdarin Database...", "CnvHDWin");
    add("mnuCnv", 3, "&User Defined...", "ImpUserTranID");
    add("mnuUndo", 0, "&Varnolt format...", "UndoJQTran");
    add("mnuUndo", 1, "&Tessaline Database...", "UndoTLTran");
    add("mnuUndo", 2, "&Holdarin Database...", "UndoHDTran");
    add("mnuUndo", 3, "&User Defined...", "UndoUserTranID");
    add("mnuPF", 0, "&Add Portfolio...", "PFAdd");
    add("mnuPF", 1, "Change/&Delete Portfolio...", "PFChgDel");
    add("mnuPF", 2, "-");
    add("mnuPF", 3, "&Merge Portfolios...", "PFMerge");
    add("mnuPF", 4, "&Duplicate Portfolio...", "PFDup");
    add("mnuPF", 5, "&Change Portfolio ID...", "PFReName");
    add("mnuTran", 0, "&Single Portfolio - Add/Change/Delete...", "PFSingle", "Ctrl+T");
    add("mnuTran", 1, "&Multiple Portfolios - Add...", "PFMult", "Ctrl+M");
    add("mnuPerformance", 0, "&Graph...");
    add("mnuGraph", 0, "&Balance-Deposits-Withdrawals...", "GrfPf", "Ctrl+G");
    add("mnuGraph", 1, "&Total Return...", "GraphRet", "Ctrl+R");
    add("mnuGraph", 2, "&Rolling Period Return...", "GraphRollRet");
    add("mnuPerformance", 1, "&Rate of Return...", "DAZ", "Ctrl+P");
    add("mnuPerformance", 2, "Portfolio Gain/&Loss...", "PfGainLoss");
    add("mnuReports", 0, "&Transaction...", "TranList");
    add("mnuReports", 1, "&Portfolio ID's...", "IDList");
    add("mnuReports", 2, "-");
    add("mnuReports", 3, "Report T&itle...", "RptTitle");
    // Index -1 marks an item that stands alone and not in a numbered array; treeShape() leaves
    // such items out of its count.
    add("mnuOptGrf", -1, "Graph &Color");
    add("mnuGrfColor", 0, "&Dark");
    add("mnuGrfColor", 1, "&Light");
    add("MnuHelp", 0, "&Contents");
    add("MnuHelp", 1, "-");
    add("MnuHelp", 2, "&Site Map");
    add("MnuHelp", 3, "-");
    add("MnuHelp", 4, "&About Varnolt");
    add("mnuFeedback", -1, "Submit &Questions or Suggestions...");
}

void TestMenuTree::everyItem()
{
    QFETCH(QString, array);
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(QString, funcMode);
    const Entry *entry = find(array, index);
    // Ends the row when the entry is missing, before the pointer is read below.
    QVERIFY(entry);
    QCOMPARE(entry->caption, caption);
    QCOMPARE(entry->shortcut, shortcut);
    QCOMPARE(entry->funcMode, funcMode);
}

void TestMenuTree::treeShape()
{
    // Every array's indices run from 0 without gaps, in menu order, and each item hangs under
    // the head the menus name.
    QHash<QString, int> next;
    // Works as a stack: position n holds the latest entry seen at level n, written as
    // "array(index)".
    QStringList heads; // the head each level is under
    QHash<QString, QString> parentOf;
    for (const Entry &entry : MenuTree::menuEntries()) {
        // Drops heads at this entry's level and deeper, leaving only those above it. After
        // mnuFile(3) at level 1 the list is mnuMenu(0), mnuFile(3); an mnuExport item at level 2
        // keeps both and finds mnuFile(3) as its head, while mnuFile(4) cuts the list back to
        // mnuMenu(0).
        heads.resize(entry.level);
        if (!entry.array.isEmpty() && entry.index >= 0) {
            // An array not met before yields 0, so its first index must be 0. A gap, a repeated
            // index or a wrong order fails here.
            QCOMPARE(entry.index, next.value(entry.array));
            next[entry.array] = entry.index + 1;
        }
        if (entry.level > 0 && !entry.array.isEmpty())
            parentOf[entry.array] = heads.value(entry.level - 1);
        // Must come after the lookup of the parent and the resize: the list then has exactly
        // `level` items, and this entry lands at its own level.
        heads.append(QStringLiteral("%1(%2)").arg(entry.array).arg(entry.index));
    }
    // The next free index equals the number of items, separators included: the last mnuFile index
    // is 17, so 18 is expected.
    QCOMPARE(next.value("mnuFile"), 18);
    QCOMPARE(next.value("mnuMenu"), 7);
    QCOMPARE(parentOf.value("mnuFile"), QStringLiteral("mnuMenu(0)"));
    QCOMPARE(parentOf.value("mnuExport"), QStringLiteral("mnuFile(3)"));
    QCOMPARE(parentOf.value("mnuCnv"), QStringLiteral("mnuFile(4)"));
    QCOMPARE(parentOf.value("mnuVNWin"), QStringLiteral("mnuCnv(0)"));
    QCOMPARE(parentOf.value("mnuUndo"), QStringLiteral("mnuFile(5)"));
    QCOMPARE(parentOf.value("mnuGraph"), QStringLiteral("mnuPerformance(0)"));
    // The head is itself an item without a number, so its label carries the -1.
    QCOMPARE(parentOf.value("mnuGrfColor"), QStringLiteral("mnuOptGrf(-1)"));
    QCOMPARE(parentOf.value("mnuFeedback"), QStringLiteral("mnuMenu(6)"));
}

void TestMenuTree::builtMenus()
{
    QMainWindow window;
    QList<QPair<QString, int>> runs;
    int opened = 0;
    // The first callback gets the array and index of a chosen command, the second is told that a
    // menu opens. Both only record here.
    const MenuTree::Menus menus = MenuTree::buildMenus(
        window.menuBar(),
        [&runs](const QString &a, int i) {
            runs.append({a, i});
        },
        [&opened] { ++opened; });

    QCOMPARE(menus.mnuMenu.size(), 7);
    QCOMPARE(menus.fileMenu, menus.mnuMenu.at(0));
    for (const Entry &entry : MenuTree::menuEntries()) {
        // An entry without an array name cannot be looked up by action().
        if (entry.array.isEmpty())
            continue;
        QAction *action = menus.action(entry.array, entry.index);
        QVERIFY2(action, qPrintable(entry.array));
        if (entry.caption == QLatin1String("-")) {
            QVERIFY(action->isSeparator());
            // A separator has no caption or shortcut to compare; the "-" in the table is only its
            // mark.
            continue;
        }
        QCOMPARE(action->text(), entry.caption);
        // The portable form spells keys as the table does, "Ctrl+T", whatever the platform or
        // language. An action without a shortcut gives an empty string, which matches an empty
        // table field.
        QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), entry.shortcut);
        // Every command of the tree is shown.
        QVERIFY2(action->isVisible(), qPrintable(entry.caption));
    }

    // Three commands from different menus, one of them in a submenu, show that each passes on its
    // own array and index, once and in the order triggered.
    menus.action("mnuFile", 13)->trigger();
    menus.action("mnuGrfColor", 1)->trigger();
    menus.action("mnuTran", 1)->trigger();
    const QList<QPair<QString, int>> expected = {
        {"mnuFile", 13}, {"mnuGrfColor", 1}, {"mnuTran", 1}};
    QCOMPARE(runs, expected);

    // Opening a top-level menu runs the child-window cleanup even when nothing is chosen.
    emit menus.mnuMenu.at(0)->aboutToShow();
    // The counter was not reset after the triggers above, so 1 also shows that running a command
    // does not count as opening a menu.
    QCOMPARE(opened, 1);
}

void TestMenuTree::toolBar_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("array");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("dropDown"); // "text|key|array|index"

    QTest::newRow("Open") << "Open"
                          << "Open Database"
                          << "mnuFile" << 1 << QStringList();
    // The list leaves out mnuPF index 2, which is a separator in the menu.
    QTest::newRow("PfAdd") << "PfAdd"
                           << "Add Portfolio ID"
                           << "mnuPF" << 0
                           << QStringList{"Add Portfolio...|PfAdd|mnuPF|0",
                                          "Change/Delete Portfolio...|PfChange|mnuPF|1",
                                          "Merge Portfolios...|Merge|mnuPF|3",
                                          "Duplicate Portfolio...|Dup|mnuPF|4",
                                          "Change Portfolio ID...|Rename|mnuPF|5"};
    QTest::newRow("Trans")
        << "Trans"
        << "Transactions (Ctrl+T)"
        << "mnuTran" << 0
        << QStringList{"Add/Change/Delete Transactions - Single Portfolio...|TranSing|mnuTran|0",
                       "Add Transactions - Multiple Portfolios...|TranMult|mnuTran|1"};
    // The button itself runs index 1, Total Return, which is the second entry of its list and not
    // the first.
    QTest::newRow("Graph") << "Graph"
                           << "Graph-Total Return (Ctrl+R)"
                           << "mnuGraph" << 1
                           << QStringList{"Balance/Deposits/Withdrawals...|Bal|mnuGraph|0",
                                          "Total Return...|Ret|mnuGraph|1",
                                          "Rolling Period Return...|Rol|mnuGraph|2"};
    QTest::newRow("DAZRpt") << "DAZRpt"
                            << "Rate of Return Report (Ctrl+P)"
                            << "mnuPerformance" << 1 << QStringList();
    QTest::newRow("PfList") << "PfList"
                            << "Portfolio ID Listing"
                            << "mnuReports" << 1 << QStringList();
    QTest::newRow("TranList") << "TranList"
                              << "Transaction Listing"
                              << "mnuReports" << 0 << QStringList();
    // The calculator has no menu command among the rows of everyItem_data(); its array name is
    // simply its own key.
    QTest::newRow("CALC") << "CALC"
                          << "Calculator"
                          << "CALC" << 0 << QStringList();
    QTest::newRow("HELP") << "HELP"
                          << "Help (F1)"
                          << "MnuHelp" << 0 << QStringList();
    QTest::newRow("Site") << "Site"
                          << "Site Map"
                          << "MnuHelp" << 2 << QStringList();
}

void TestMenuTree::toolBar()
{
    QFETCH(QString, key);
    QFETCH(QString, toolTip);
    QFETCH(QString, array);
    QFETCH(int, index);
    QFETCH(QStringList, dropDown);
    const MenuTree::ToolButton *button = MenuTree::findButton(key);
    QVERIFY(button);
    QCOMPARE(button->toolTip, toolTip);
    QCOMPARE(button->array, array);
    QCOMPARE(button->index, index);
    QStringList actual;
    // Flattens each entry to the "text|key|array|index" form of the rows, so one comparison covers
    // content, order and count. A button without a list gives an empty list.
    for (const MenuTree::ToolEntry &entry : button->dropDown)
        actual << QStringLiteral("%1|%2|%3|%4")
                      .arg(entry.text, entry.key, entry.array)
                      .arg(entry.index);
    QCOMPARE(actual, dropDown);
}

// A tip that names a key names the key of the menu command its button runs: the report's button
// once named the graph's Ctrl+R.
void TestMenuTree::tipsNameTheMenuKeys()
{
    // Matches only a Ctrl key in brackets at the very end of the tip and captures it without the
    // brackets: "Transactions (Ctrl+T)" gives "Ctrl+T", to be compared with mnuTran(0). "Help
    // (F1)" does not match and is passed over.
    static const QRegularExpression named(QStringLiteral("\\((Ctrl\\+[A-Z0-9])\\)$"));
    int checked = 0;
    for (const MenuTree::ToolButton &button : MenuTree::toolButtons()) {
        const QRegularExpressionMatch match = named.match(button.toolTip);
        if (!match.hasMatch())
            continue;
        const Entry *entry = find(button.array, button.index);
        QVERIFY2(entry, qPrintable(button.toolTip));
        QCOMPARE(match.captured(1), entry->shortcut);
        ++checked;
    }
    // Without this the test would pass even if no tip matched the pattern at all.
    QVERIFY(checked > 0);
}

void TestMenuTree::toolBarWidgets()
{
    QMainWindow window;
    QToolBar *toolBar = window.addToolBar(QStringLiteral("Toolbar1"));
    QStringList clicks;
    QStringList entries;
    // Clicks on the buttons and choices from their drop-down lists go to separate callbacks, hence
    // the two lists.
    MenuTree::buildToolBar(
        toolBar, [&clicks](const QString &key) { clicks << key; },
        [&entries](const QString &key) { entries << key; });

    QStringList order;
    // Takes the part of the object name after the first underscore, which is the button's key.
    for (QAction *action : toolBar->actions())
        order << action->objectName().section(QLatin1Char('_'), 1);
    QCOMPARE(order, (QStringList{"Open", "PfAdd", "Trans", "Graph", "DAZRpt", "PfList", "TranList",
                                 "CALC", "HELP", "Site"}));

    auto *open = toolBar->findChild<QToolButton *>(QStringLiteral("Toolbar1_Open"));
    QVERIFY(open);
    QCOMPARE(open->toolTip(), QStringLiteral("Open Database"));
    open->click();
    QCOMPARE(clicks, QStringList{"Open"});

    // The search goes through all descendants, so it also reaches an action inside a button's
    // drop-down list.
    auto *merge = toolBar->findChild<QAction *>(QStringLiteral("Toolbar1_Merge"));
    QVERIFY(merge);
    merge->trigger();
    QCOMPARE(entries, QStringList{"Merge"});

    // Every button of the table is shown.
    for (QAction *action : toolBar->actions()) {
        QVERIFY(MenuTree::findButton(action->objectName().section(QLatin1Char('_'), 1)));
        // This asks for the action's own visible setting, which can be true although the window is
        // never shown.
        QVERIFY(action->isVisible());
    }
}

void TestMenuTree::modesAreNamed()
{
    // Every mode a command sets is one of the named modes, and each named mode has its command.
    QSet<QString> set;
    for (const Entry &entry : MenuTree::menuEntries()) {
        if (entry.funcMode.isEmpty())
            continue;
        QVERIFY2(Mode::isMode(entry.funcMode), qPrintable(entry.funcMode));
        // Two commands may not share a mode; a second use of the same one fails here.
        QVERIFY2(!set.contains(entry.funcMode), qPrintable(entry.funcMode));
        set.insert(entry.funcMode);
    }
    for (ModeName mode : Mode::all)
        QVERIFY2(set.contains(mode.toString()), qPrintable(mode.toString()));
}

// The moc include after this line is needed because a class with Q_OBJECT is defined in this
// source file; without it the class's meta-object code would be missing at link time.
VARNOLT_WINDOW_TEST_MAIN(TestMenuTree)
#include "tst_menutree.moc"
