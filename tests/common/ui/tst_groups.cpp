// Portfolio Groups and the saved selection: the member layout, choosing a group, the group list.
#include "common/ui/groups.h"

#include "app/state.h"
#include "common/listtext.h"
#include "db/state.h"
#include "entry/state.h"
#include "platform/messages.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"
#include "support/ui/windowtest.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// The report entry window's list with its heading, group combo and Delete button.
struct EntryWindow
{
    // The body runs after the members below are built, so form can take their addresses here.
    // Extended selection is needed for several rows to be selected at once, and the combo is
    // editable so that a name missing from its list can be entered.
    EntryWindow()
    {
        PfList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        CboMac->setEditable(true);
        form.PfList = PfList;
        form.LblList = LblList;
        form.CboMac = CboMac;
        form.CmdDel = CmdDel;
    }
    // Rows " ID     Name ID" in ID order.
    void fill(const QStringList &ids)
    {
        // The ID is padded to three characters, so the name starts at position 9 in each row, as
        // it does in the LblList heading. AB gives one blank, AB, one blank of padding, five
        // blanks and then the name.
        for (const QString &id : ids)
            PfList->addItem(QLatin1Char(' ') + id.leftJustified(3) + QStringLiteral("     Name ") +
                            id);
    }
    // n must not exceed the number of rows: item() returns null past the end, and the call on it
    // would crash.
    void selectFirst(int n)
    {
        for (int k = 0; k < n; ++k)
            PfList->item(k)->setSelected(true);
    }
    // IDs are read back through Common::GetListPfID, the way the program reads a row, and come
    // without padding: the row of AB gives AB.
    QStringList selectedIds() const
    {
        QStringList ids;
        for (int k = 0; k < PfList->count(); ++k)
            if (PfList->item(k)->isSelected())
                ids.append(Common::GetListPfID(form, PfList, k));
        return ids;
    }
    // The window is declared before its children because their initializers take its address. It
    // also deletes them when the struct goes.
    QWidget window;
    QListWidget *PfList = new QListWidget(&window);
    QLabel *LblList = new QLabel(QStringLiteral(" ID      Portfolio Name"), &window);
    QComboBox *CboMac = new QComboBox(&window);
    QPushButton *CmdDel = new QPushButton(QStringLiteral("&Delete"), &window);
    Common::EntryForm form;
};

// Two digits with a leading zero keep the IDs three characters long up to 99: P01, P02, P10.
// Full-width IDs stay the same when padded for a table field.
QStringList numberedIds(int n, const QString &prefix = QStringLiteral("P"))
{
    QStringList ids;
    for (int k = 1; k <= n; ++k)
        ids.append(prefix + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')));
    return ids;
}

// Name and members have to be set between addNew and update, which stores the row. The tests
// create their DbFixture before they call this.
void addGroup(const QString &name, const QStringList &ids)
{
    MacroIDTbl.addNew();
    MacroIDTbl.setField(0, name);
    Common::setGroupMembers(MacroIDTbl, ids);
    MacroIDTbl.update();
}

// Fields 1 to 16 and Memo of a MacroID row.
QStringList rowFields(const QString &name)
{
    // Index 0 of the result is field 1 and index 16 is Memo, field 17. A missing row gives an
    // empty list, and a null field is spelled out so that it cannot be mistaken for a blank one.
    QStringList fields;
    if (!MacroIDTbl.seek({name}))
        return fields;
    for (int k = 1; k <= 17; ++k)
        fields.append(MacroIDTbl.field(k).isNull() ? QStringLiteral("<Null>")
                                                   : MacroIDTbl.field(k).toString());
    return fields;
}

QStringList comboEntries(const QComboBox *combo)
{
    QStringList names;
    for (int k = 0; k < combo->count(); ++k)
        names.append(combo->itemText(k));
    return names;
}

} // namespace

class TestGroups : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init() { resetAllState(); }
    void cleanup()
    {
        TestEnv::checkUiScripts();
        resetAllState();
    }

    // The selection is saved, then chosen back as a group.
    void saveAndChoose_data()
    {
        // The first 16 members have a field each and the rest are joined in Memo, three characters
        // apiece. 16 members leave a single blank there, 17 give AB with its padding, and 20 give
        // AB, P18, P19 and P20 in one string.
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("memo");
        QTest::newRow("16 members") << 16 << " ";
        QTest::newRow("17 members, AB padded") << 17 << "AB ";
        QTest::newRow("20 members") << 20 << "AB P18P19P20";
    }
    void saveAndChoose()
    {
        QFETCH(int, selected);
        QFETCH(QString, memo);
        DbFixture db;
        EntryWindow w;
        // Rows P01 .. P16, AB, P18 .. P25.
        QStringList ids = numberedIds(25);
        // Index 16 is the 17th ID, the first to go into Memo. Being two letters long, it would
        // shift the IDs after it if it were stored without padding.
        ids[16] = QStringLiteral("AB");
        w.fill(ids);
        w.selectFirst(selected);
        Common::SaveSelPf(w.form);

        QStringList expected;
        for (int k = 0; k < 16; ++k)
            expected.append(ids.at(k).leftJustified(3));
        expected.append(memo);
        QCOMPARE(rowFields(Common::SavedSelectionName), expected);

        // With every row selected beforehand, the choice also has to deselect the rows that are
        // not members.
        w.PfList->selectAll();
        // This text brings back the selection just saved, and CurGrpID keeps it with both outer
        // blanks.
        w.CboMac->setEditText(QStringLiteral(" 000000000 "));
        Common::SelGroupPf(w.form, w.PfList, w.CboMac);
        QCOMPARE(w.selectedIds(), ids.mid(0, selected));
        QCOMPARE(CurGrpID, QStringLiteral(" 000000000 "));
        QVERIFY(!InSetup);
    }

    void memberInFieldPadded()
    {
        DbFixture db;
        EntryWindow w;
        w.fill({QStringLiteral("AB"), QStringLiteral("C")});
        w.selectFirst(1);
        Common::SaveSelPf(w.form);
        QCOMPARE(rowFields(Common::SavedSelectionName).first(), QStringLiteral("AB "));
    }

    // Rows with topRow 10 expect the list scrolled to the first member. The -1 of the limited case
    // is not compared. Five portfolios are the most GraphRet takes, while DAZ accepts the sixth.
    void choose_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("topRow");
        QTest::addColumn<bool>("limited");
        const QStringList five = numberedIds(5, QStringLiteral("Q"));
        const QStringList six = numberedIds(6, QStringLiteral("Q"));
        QTest::newRow("GraphRet, 5") << "GraphRet" << five << "G" << 5 << 10 << false;
        QTest::newRow("GraphRet, 6") << "GraphRet" << six << "G" << 5 << -1 << true;
        QTest::newRow("DAZ, 6") << "DAZ" << six << "G" << 6 << 10 << false;
        QTest::newRow("members not listed")
            << "DAZ" << QStringList{"ZZ1", "ZZ2"} << "G" << 0 << 0 << false;
        // H is an entry of the combo but has no row in the table, so nothing is selected. CurGrpID
        // is still set to H.
        QTest::newRow("no such group") << "DAZ" << five << "H" << 0 << 0 << false;
    }
    void choose()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, members);
        QFETCH(QString, chosen);
        QFETCH(int, selected);
        QFETCH(int, topRow);
        QFETCH(bool, limited);
        DbFixture db;
        EntryWindow w;
        // Rows P01 .. P10, then Q01 .. Q06: the first member is row 10.
        w.fill(numberedIds(10) + numberedIds(6, QStringLiteral("Q")));
        // At 60 pixels high the list cannot show its 16 rows, so row 10 can be scrolled to the
        // top. In a taller list the position check would prove nothing.
        w.PfList->resize(200, 60);
        addGroup(QStringLiteral("G"), members);
        w.CboMac->addItems({QStringLiteral("G"), QStringLiteral("H")});
        w.CboMac->setCurrentIndex(chosen == u"G" ? 0 : 1);
        FuncMode.setText(mode);
        if (limited)
            Messages::Test::answer(Messages::Ok,
                                   QStringLiteral("A maximum of 5 Portfolios may be selected."));
        CurGrpID.clear();
        Common::SelGroupPf(w.form, w.PfList, w.CboMac);
        QCOMPARE(w.selectedIds().size(), selected);
        QVERIFY(!InSetup);
        // Over the limit the first five members stay selected, but the combo and CurGrpID are
        // emptied, because the selection is no longer that group.
        if (limited) {
            QCOMPARE(w.CboMac->currentIndex(), -1);
            QCOMPARE(CurGrpID, QString());
        } else {
            QCOMPARE(CurGrpID, chosen);
            QCOMPARE(w.PfList->indexAt(QPoint(1, 1)).row(), topRow);
        }
    }

    // While InSetup is set, choosing a group does nothing, although the group exists and its
    // member is listed. This lets the program change the combo without changing the selection.
    void chooseIgnoredInSetup()
    {
        DbFixture db;
        EntryWindow w;
        w.fill({QStringLiteral("A")});
        addGroup(QStringLiteral("G"), {QStringLiteral("A")});
        w.CboMac->setEditText(QStringLiteral("G"));
        InSetup = true;
        Common::SelGroupPf(w.form, w.PfList, w.CboMac);
        QVERIFY(w.selectedIds().isEmpty());
        InSetup = false;
    }

    void groupList_data()
    {
        QTest::addColumn<bool>("listFilled");
        QTest::addColumn<QStringList>("selection"); // SelPfIDs from position 1
        QTest::addColumn<QStringList>("names");
        // The expected names are in alphabetical order while the groups are added in reverse, and
        // the saved selection is missing although it contains B2.
        QTest::newRow("empty list: every group")
            << false << QStringList{"A1", "B2"} << QStringList{"Big18", "HasB2", "HasC3"};
        QTest::newRow("groups of the selection")
            << true << QStringList{"A1", "B2"} << QStringList{"Big18", "HasB2"};
        QTest::newRow("no selection collected")
            << true << QStringList() << QStringList{"Big18", "HasB2", "HasC3"};
    }
    void groupList()
    {
        QFETCH(bool, listFilled);
        QFETCH(QStringList, selection);
        QFETCH(QStringList, names);
        DbFixture db;
        EntryWindow w;
        if (listFilled)
            w.fill({QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")});
        QStringList big = numberedIds(18);
        // B2 is the 17th member here and so is kept in Memo. Big18 appears for the selection A1,
        // B2 only if that field is searched as well as the first sixteen.
        big[16] = QStringLiteral("B2");
        addGroup(QStringLiteral("HasC3"), {QStringLiteral("C3")});
        addGroup(QStringLiteral("HasB2"), {QStringLiteral("B2")});
        addGroup(QStringLiteral("Big18"), big);
        addGroup(Common::SavedSelectionName, {QStringLiteral("B2")});
        // Position 0 of SelPfIDs is a placeholder and the IDs start at 1, so a size of 1 means
        // that no selection was collected.
        SelPfIDs.assign(1, QString());
        SelPfIDs.insert(SelPfIDs.end(), selection.begin(), selection.end());
        // The trailing blank must not keep the current group from being found in the combo. HasB2
        // is among the names of each data row, so the check below holds for all three.
        CurGrpID = QStringLiteral("HasB2 ");
        Common::FillCboMac(w.form);
        QCOMPARE(comboEntries(w.CboMac), names);
        QCOMPARE(w.CboMac->currentText(), QStringLiteral("HasB2"));
        QVERIFY(w.CmdDel->isEnabled());
        QVERIFY(!InSetup);

        // A current group that is not in the list leaves the combo without a choice, and with
        // nothing chosen there is nothing to delete.
        CurGrpID = QStringLiteral("Gone");
        Common::FillCboMac(w.form);
        QCOMPARE(w.CboMac->currentIndex(), -1);
        QVERIFY(!w.CmdDel->isEnabled());
    }

    // "AllPF" in any letter case marks every portfolio and leaves the other fields alone.
    void savedAll_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("AllPF") << "AllPF";
        QTest::newRow("AllPf") << "AllPf";
    }
    void savedAll()
    {
        QFETCH(QString, key);
        DbFixture db;
        EntryWindow w;
        w.fill(numberedIds(3));
        // The earlier row holds X and Y, so the checks can tell a changed first field from a
        // second one left as it was. Three rows are selected too, and their IDs must not be
        // written.
        addGroup(Common::SavedSelectionName, {QStringLiteral("X"), QStringLiteral("Y")});
        w.selectFirst(3);
        SelPfKey = key;
        Common::SaveSelPf(w.form);
        const QStringList fields = rowFields(Common::SavedSelectionName);
        QCOMPARE(fields.at(0), QStringLiteral("[[["));
        QCOMPARE(fields.at(1), QStringLiteral("Y  "));
        QCOMPARE(fields.at(16), QStringLiteral(" "));
    }

    void nothingSaved_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("selected");
        QTest::newRow("empty selection") << false << 0;
        QTest::newRow("hidden list") << true << 2;
    }
    void nothingSaved()
    {
        QFETCH(bool, hidden);
        QFETCH(int, selected);
        DbFixture db;
        EntryWindow w;
        w.fill(numberedIds(3));
        // The row saved earlier has to survive: neither an empty selection nor a hidden list may
        // overwrite X.
        addGroup(Common::SavedSelectionName, {QStringLiteral("X")});
        w.selectFirst(selected);
        // The window is not shown in this test, so the list is not visible in either row. What
        // differs is the list's own hidden flag.
        w.PfList->setHidden(hidden);
        Common::SaveSelPf(w.form);
        QCOMPARE(rowFields(Common::SavedSelectionName).first(), QStringLiteral("X  "));
        QVERIFY(!InSetup);
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestGroups)
#include "tst_groups.moc"
