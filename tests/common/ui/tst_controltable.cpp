// Tests of the routine that makes a window's controls from its table.
#include "app/state.h"
#include "common/ui/controltable.h"
#include "platform/ui/grid.h"
#include "platform/ui/screen.h"
#include "support/testenv.h"
#include "support/ui/windowtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

using K = Common::ControlKind;
using S = Common::Start;

// Feeds small control tables to Common::buildControls and checks the widgets that come back
// through the pointers named in the rows. Before each test, init resets the application state and
// fixes the scale at 15 twips a pixel, on which the expected pixel places depend. kinds and
// tableFaults run once for each row that their _data slots add, while the other two tests use one
// larger table each. The parent window is a local of each test, so its controls are destroyed with
// it and do not reach the next test.
class TestControlTable : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void kinds_data();
    void kinds();
    void placeTipFrame();
    void startAndHelp();
    void tableFaults_data();
    void tableFaults();
};

void TestControlTable::initTestCase()
{
    TestEnv::isolate();
}

// Qt Test calls this before each data row too, so the 14 rows of kinds each start from a fresh
// state.
void TestControlTable::init()
{
    resetAppState();
    // A fixed scale keeps the expected places the same on any screen; 15 twips a pixel is 96
    // pixels an inch, as an inch has 1440 twips.
    Screen::setTwipsPerPixelForTest(15, 15);
}

// Runs after a failed test as well, so the scale set in init does not stay behind.
void TestControlTable::cleanup()
{
    Screen::setTwipsPerPixelForTest(0, 0);
    TestEnv::checkUiScripts();
}

// Every kind gives its class, with the caption where the kind shows one (the text of a text box).
void TestControlTable::kinds_data()
{
    // The kind travels as an int and kinds casts it back. The column names must match the variable
    // names in QFETCH, which looks the values up by name.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("className");
    QTest::newRow("frame") << int(K::Frame) << "Report Type"
                           << "QGroupBox";
    QTest::newRow("button") << int(K::Button) << "&Save"
                            << "QPushButton";
    QTest::newRow("option") << int(K::Option) << "&Daily"
                            << "QRadioButton";
    QTest::newRow("check") << int(K::Check) << "Net of &Fees"
                           << "QCheckBox";
    QTest::newRow("label") << int(K::Label) << "Portfolio ID"
                           << "QLabel";
    QTest::newRow("text") << int(K::Text) << "HelpID"
                          << "QLineEdit";
    QTest::newRow("tool") << int(K::Tool) << "..."
                          << "QToolButton";
    QTest::newRow("combo") << int(K::Combo) << ""
                           << "QComboBox";
    // Has the same class as the row before; kinds tells the two apart by whether the combo can be
    // edited.
    QTest::newRow("edit combo") << int(K::EditCombo) << ""
                                << "QComboBox";
    QTest::newRow("list") << int(K::List) << ""
                          << "QListWidget";
    QTest::newRow("gauge") << int(K::Gauge) << ""
                           << "QProgressBar";
    QTest::newRow("scroll") << int(K::HScroll) << ""
                            << "QScrollBar";
    QTest::newRow("grid") << int(K::Grid) << ""
                          << "Grid";
    QTest::newRow("own") << int(K::Own) << ""
                         << "QToolButton";
}

void TestControlTable::kinds()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, className);
    QWidget form;
    // The pointer's class says what Own makes; any widget class takes the other kinds.
    QWidget *made = nullptr;
    QToolButton *own = nullptr;
    if (K(kind) == K::Own)
        Common::buildControls(&form, {{own, "Ctl1", K::Own}});
    else
        Common::buildControls(&form, {{made, "Ctl1", K(kind), caption}});
    // Brings the Own row onto the same pointer as the others, so one set of checks serves both. If
    // nothing was made, made stays null and the next check fails.
    if (own)
        made = own;
    // QVERIFY leaves the test on failure, which keeps the lines below from using a null pointer.
    QVERIFY(made);
    // Compares the exact class name from the meta-object; a qobject_cast would also accept a
    // derived class.
    QCOMPARE(QString::fromLatin1(made->metaObject()->className()), className);
    QCOMPARE(made->objectName(), QStringLiteral("Ctl1"));
    QCOMPARE(made->parentWidget(), &form);
    // Stays empty for kinds that show no caption, which then matches the empty caption of their
    // data rows. The QAbstractButton branch covers push, radio, check and tool buttons alike.
    QString shown;
    if (auto *frame = qobject_cast<QGroupBox *>(made))
        shown = frame->title();
    else if (auto *button = qobject_cast<QAbstractButton *>(made))
        shown = button->text();
    else if (auto *label = qobject_cast<QLabel *>(made))
        shown = label->text();
    else if (auto *box = qobject_cast<QLineEdit *>(made))
        shown = box->text();
    QCOMPARE(shown, caption);
    if (auto *combo = qobject_cast<QComboBox *>(made)) {
        QCOMPARE(combo->isEditable(), K(kind) == K::EditCombo);
        // With NoInsert, Enter on typed text does not add that text to the list.
        if (combo->isEditable())
            QCOMPARE(combo->insertPolicy(), QComboBox::NoInsert);
    }
    if (auto *scroll = qobject_cast<QScrollBar *>(made))
        QCOMPARE(scroll->orientation(), Qt::Horizontal);
}

// Places in twips at 15 twips a pixel (by hand: 150 / 15 = 10 ...), tips, frames by name, the
// table's order as the order of creation, and a row without place left where Qt puts it.
void TestControlTable::placeTipFrame()
{
    QWidget form;
    // Takes the geometry Qt gives a child that was never placed, as the expected value for the row
    // without a place. The temporary widget is gone at the end of this statement, before the table
    // is built.
    const QRect unplaced = QWidget(&form).geometry();
    QGroupBox *frame = nullptr;
    QGroupBox *inner = nullptr;
    QRadioButton *first = nullptr;
    QRadioButton *second = nullptr;
    QLabel *free = nullptr;
    // Rows name their frame by object name, so FrmPf must come before OptPf0 and FrmWild, and
    // FrmWild before OptPf1. An empty {} fills the tip's position where a row has no tip but does
    // name a frame.
    Common::buildControls(
        &form,
        {
            {frame,
             "FrmPf",
             K::Frame,
             "Portfolio Selection",
             {120, 60, 6555, 1500},
             "Select a portfolio"},
            {first, "OptPf0", K::Option, "&ID", {150, 300, 1500, 450}, "Sorted by ID", "FrmPf"},
            {inner, "FrmWild", K::Frame, "", {30, 45, 600, 300}, {}, "FrmPf"},
            {second, "OptPf1", K::Option, "Na&me", {15, 15, 15, 15}, {}, "FrmWild"},
            {free, "", K::Label, "Lines"},
        });
    // In pixels: 120 / 15 = 8, 60 / 15 = 4, 6555 / 15 = 437 and 1500 / 15 = 100.
    QCOMPARE(frame->geometry(), QRect(8, 4, 437, 100));
    QCOMPARE(frame->toolTip(), QStringLiteral("Select a portfolio"));
    QCOMPARE(first->parentWidget(), frame);
    // Counted from the corner of the frame, not of the window, since a child's geometry is
    // relative to its parent.
    QCOMPARE(first->geometry(), QRect(10, 20, 100, 30));
    QCOMPARE(first->toolTip(), QStringLiteral("Sorted by ID"));
    QCOMPARE(inner->parentWidget(), frame);
    // A frame inside another frame can be named too: OptPf1 goes into FrmWild, which itself sits
    // in FrmPf.
    QCOMPARE(second->parentWidget(), inner);
    QCOMPARE(second->geometry(), QRect(1, 1, 1, 1));
    QVERIFY(second->toolTip().isEmpty());
    QCOMPARE(free->parentWidget(), &form);
    QVERIFY(free->objectName().isEmpty());
    QCOMPARE(free->geometry(), unplaced);
    // Qt appends new children, so their position in children() shows the order of creation.
    // indexOf gives -1 for a widget that is no child, but the parent checks above have ruled that
    // out for these two.
    QCOMPARE(frame->children().indexOf(first) < frame->children().indexOf(inner), true);
    QCOMPARE(form.children().indexOf(frame) < form.children().indexOf(free), true);
}

// Each row's starting state and help id on its control; a row that names none leaves the
// control as Qt makes it.
void TestControlTable::startAndHelp()
{
    QWidget form;
    QGroupBox *frame = nullptr;
    QRadioButton *first = nullptr;
    QRadioButton *second = nullptr;
    QCheckBox *check = nullptr;
    QPushButton *save = nullptr;
    QLineEdit *box = nullptr;
    QComboBox *group = nullptr;
    QLabel *plain = nullptr;
    // Start values can be joined with |, as in the ChkCal row, and maxLength carries a number.
    // FrmAnn starts hidden with two options inside, one of them checked.
    Common::buildControls(
        &form, {
                   {frame, "FrmAnn", K::Frame, "Annualization", {}, {}, "", S::Hidden},
                   {first, "OptAnn0", K::Option, "&No Periods", {}, {}, "FrmAnn", {}, 3002},
                   {second, "OptAnn1", K::Option, "&All Periods", {}, {}, "FrmAnn", S::Checked},
                   {check, "ChkCal", K::Check, "Calendar", {}, {}, "", S::Disabled | S::Checked},
                   {save, "CmdSave", K::Button, "&Save", {}, {}, "", S::Disabled, 3102},
                   {box, "TxtLines", K::Text, "0", {}, {}, "", S::maxLength(2)},
                   {group, "CboMac", K::EditCombo, "", {}, {}, "", S::maxLength(9)},
                   {plain, "LblID", K::Label, "ID"},
               });
    // isVisible is false for a child until its window is shown, so the check on plain needs this
    // call.
    form.show();
    // isHidden tells that the control itself was hidden, whatever the state of its parent.
    QVERIFY(frame->isHidden());
    QVERIFY(!first->isChecked());
    QVERIFY(second->isChecked());
    QVERIFY(!check->isEnabled());
    QVERIFY(check->isChecked());
    QVERIFY(!save->isEnabled());
    QVERIFY(!save->isHidden());
    QCOMPARE(box->maxLength(), 2);
    QCOMPARE(box->text(), QStringLiteral("0"));
    // An editable combo has no length limit of its own, so the limit is looked for on its inner
    // line edit.
    QCOMPARE(group->lineEdit()->maxLength(), 9);
    QVERIFY(plain->isVisible());
    QVERIFY(plain->isEnabled());
    QCOMPARE(Common::controlHelp(first), 3002);
    QCOMPARE(Common::controlHelp(save), 3102);
    // Zero stands for no help id, both for a row that gives none and for a null control.
    QCOMPARE(Common::controlHelp(second), 0);
    QCOMPARE(Common::controlHelp(nullptr), 0);
}

// A table that does not hold together is a fault of the window's code, caught when it opens.
void TestControlTable::tableFaults_data()
{
    // The number picks the case in tableFaults, and 4 lands in its default branch; a new row here
    // needs a case there.
    QTest::addColumn<int>("fault");
    QTest::newRow("frame not an earlier row") << 0;
    QTest::newRow("caption on a combo box") << 1;
    QTest::newRow("pointer of another class") << 2;
    QTest::newRow("check on a label") << 3;
    QTest::newRow("typed length on a list") << 4;
}

void TestControlTable::tableFaults()
{
    QFETCH(int, fault);
    QWidget form;
    QGroupBox *frame = nullptr;
    QComboBox *combo = nullptr;
    QLabel *label = nullptr;
    QListWidget *list = nullptr;
    // Wrapped in a lambda because the commas inside the braced tables would split the arguments of
    // the QVERIFY_THROWS_EXCEPTION macro.
    const auto build = [&] {
        switch (fault) {
        case 0:
            // FrmPf is in the table, but one row too late for the combo that names it.
            Common::buildControls(&form, {{combo, "CboID", K::Combo, "", {}, {}, "FrmPf"},
                                          {frame, "FrmPf", K::Frame, "Portfolio Selection"}});
            break;
        case 1:
            Common::buildControls(&form, {{combo, "CboID", K::Combo, "Centered"}});
            break;
        case 2:
            // The Button kind makes a QPushButton, which a QLabel pointer cannot hold.
            Common::buildControls(&form, {{label, "LblID", K::Button, "Portfolio ID"}});
            break;
        case 3:
            Common::buildControls(&form,
                                  {{label, "LblID", K::Label, "ID", {}, {}, "", S::Checked}});
            break;
        default:
            // The same start value is accepted on a text box and an editable combo in
            // startAndHelp; a list has no typed text to limit.
            Common::buildControls(&form,
                                  {{list, "PfList", K::List, "", {}, {}, "", S::maxLength(9)}});
            break;
        }
    };
    // An exception derived from std::logic_error passes as well; another type, or none, fails the
    // row.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, build());
}

// The moc output is included after this because the Q_OBJECT class is declared in a .cpp file;
// without it the class would lack its meta-object code.
VARNOLT_WINDOW_TEST_MAIN(TestControlTable)
#include "tst_controltable.moc"
