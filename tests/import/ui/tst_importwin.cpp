// The Import window: set-up per opening, the definition editor's list, save, load and delete,
// the screens per file kind, the key filter and help topics, and a first use from the menu.
#include "import/ui/importwin.h"
#include "import/ui/importwinfixture.h"

#include "app/state.h"
#include "common/ui/desktoptools.h"
#include "db/state.h"
#include "import/state.h"
#include "platform/messages.h"
#include "shell/dazmain.h"
#include "support/dbfixture.h"
#include "support/helptext.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

using Messages::Test::answer;

using ImportWinFixture::openWindow;

namespace {

Import *findImport()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Import *>(w); window && window->isVisible())
            return window;
    return nullptr;
}

// Types a name into the list box as the user does.
void typeName(Import *w, const QString &name)
{
    w->CboMac->setEditText(QString());
    QTest::keyClicks(w->CboMac->lineEdit(), name);
}

// The BANKCSV definition on the screen: Multiple, Pf 1, Type 2, Date 3, Amount 4, Tax 5, Memo 6.
void typeBankCsv(Import *w)
{
    w->CmdAdd_Click();
    typeName(w, QStringLiteral("BANKCSV"));
    w->TxtPf->setText(QStringLiteral("1"));
    w->TxtCode->setText(QStringLiteral("2"));
    w->TxtDte->setText(QStringLiteral("3"));
    w->TxtAmt[Import::CashCol]->setText(QStringLiteral("4"));
    w->TxtTax[Import::CashCol]->setText(QStringLiteral("5"));
    w->TxtMemo->setText(QStringLiteral("6"));
    w->TxtComment->setText(QStringLiteral("bank export"));
}

// Sends the focus-in a control gets when the user moves to it.
void focusIn(QWidget *control)
{
    QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(control, &event);
}

QStringList listEntries(const QComboBox *combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries.append(combo->itemText(i));
    return entries;
}

} // namespace

class TestImportWin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        ImportWinFixture::init();
        HtmlHelp = true;
    }
    void cleanup() { ImportWinFixture::cleanup(); }

    // Each opening is set up from its own FuncMode: caption, button and help id never outlive
    // the opening, whichever came first.
    void openings_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("pro");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("topic");
        QTest::newRow("import after an undo")
            << "mnuUndo"
            << "mnuCnv" << false << "Transaction Data Import-User Defined"
            << "&Import"
            << "Import_Data";
        QTest::newRow("undo after an import")
            << "mnuCnv"
            << "mnuUndo" << false << "Undo Transaction Data Import"
            << "&Undo"
            << "Undo_Transaction_Data_Import";
        QTest::newRow("professional import after an undo")
            << "mnuUndo"
            << "mnuCnv" << true << "Transaction Data Import-User Defined, with Portfolio ID"
            << "&Import"
            << "Transaction_Data_Import-User_Defined,_with_Portfolio_ID";
    }
    void openings()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, pro);
        QFETCH(QString, caption);
        QFETCH(QString, button);
        QFETCH(QString, topic);
        ProEdition = pro;
        DbFixture db;
        DAZMain main;
        QString seen;
        const auto open = [&](const QString &array, bool inspect) {
            // Chosen from the File menu: opening it closes the window of the first command.
            emit main.mnuMenu[0]->aboutToShow();
            main.Menus.action(array, 3)->trigger();
            Import *w = findImport();
            QVERIFY(w && w->isVisible());
            if (inspect) {
                seen = w->windowTitle() + "|" + w->CmdImp->text();
                QTest::keyClick(w, Qt::Key_F1);
            }
        };
        open(first, false);
        open(second, true);
        QCOMPARE(seen, caption + "|" + button);
        QVERIFY2(Common::lastHelpAddress().endsWith("#" + topic),
                 qPrintable(Common::lastHelpAddress()));
        // Both windows stay until closed; Esc closes them, and they are gone.
        Import *w = findImport();
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!findImport());
    }

    // The face is the opener's: the undo window stays the undo window, and the import window
    // the import window, whatever mode another command left set when it is made.
    void faceFromTheOpener_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("button");
        QTest::newRow("undo, an import's mode left") << true << "Undo Transaction Data Import"
                                                     << "&Undo";
        QTest::newRow("import, an undo's mode left")
            << false << "Transaction Data Import-User Defined"
            << "&Import";
    }
    void faceFromTheOpener()
    {
        QFETCH(bool, undo);
        QFETCH(QString, caption);
        QFETCH(QString, button);
        DbFixture db;
        FuncMode = undo ? Mode::ImpUserTranID : Mode::UndoUserTranID;
        Import *w =
            Import::openUserDefined(nullptr, undo ? Import::Face::Undo : Import::Face::Import);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->CmdImp->text(), button);
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!findImport());
    }

    // While the undo window is open the main window's menu bar opens its menus on a click, as it
    // does beside the import window: the undo window holds back no other window. (Shown modally,
    // it kept every click from the menu bar, and its date type list closed again on the click's
    // release.)
    void menuWhileUndoOpen()
    {
        DbFixture db;
        DAZMain main;
        main.resize(700, 200);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        bool blocked = false;
        // Looked at from inside a modal loop, if the window runs one; closed then, so that the
        // test ends.
        QTimer::singleShot(0, [&blocked] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                blocked = true;
                modal->close();
            }
        });
        emit main.mnuMenu[0]->aboutToShow();
        main.Menus.action(QStringLiteral("mnuUndo"), 3)->trigger();
        QTest::qWait(1);
        QVERIFY(!blocked);
        Import *w = findImport();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Undo Transaction Data Import"));

        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QMenuBar *bar = main.menuBar();
        const QPoint file = bar->actionGeometry(main.mnuMenu[0]->menuAction()).center();
        QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, bar->mapTo(&main, file));
        QTRY_VERIFY(main.mnuMenu[0]->isVisible());
        main.mnuMenu[0]->close();
    }

    // The controls of the user-defined screen at opening.
    void screenAtOpening()
    {
        DbFixture db;
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        QVERIFY(w->OptComma->isChecked());
        QVERIFY(w->OptPf[0]->isChecked());
        QCOMPARE(w->fileKind(), QChar(u'C'));
        QCOMPARE(w->LblLocPos->text(), QStringLiteral("Position"));
        QVERIFY(w->TxtNumFlds->isVisible());
        QVERIFY(!w->TxtRecLen->isVisible());
        QVERIFY(!w->LblLength->isVisible());
        QVERIFY(!w->ChkNewLine->isVisible());
        QCOMPARE(w->CboDteType->count(), 13);
        QCOMPARE(w->CboDteType->currentText(), QStringLiteral("mmddyy"));
        QCOMPARE(w->LblOnes->text().left(12), QStringLiteral("123456789012"));
        QCOMPARE(w->LblNegMsg->text(),
                 QStringLiteral("Negative non-Tax amounts will be imported as positive values."));
        QVERIFY(!w->CmdExit->isVisible());
        QVERIFY(!w->CmdDel->isEnabled());
        QCOMPARE(w->macroSaved(), QStringLiteral("N"));
        // The frames stand one below the other, the sizes row below them, the ruler below that.
        QCOMPARE(w->FrmPrtf->y(), w->FrmImpDesc->geometry().bottom() + 1);
        QCOMPARE(w->FrmType->y(), w->FrmComment->geometry().bottom() + 1);
        QVERIFY(w->TxtNumFlds->y() > w->FrmType->geometry().bottom());
        QVERIFY(w->LblOnes->y() > w->TxtNumFlds->geometry().bottom());
        QVERIFY2(
            w->LblOnes->geometry().bottom() < w->height(),
            qPrintable(
                QStringLiteral("%1 %2").arg(w->LblOnes->geometry().bottom()).arg(w->height())));
        // Rows in order, one below the other, and the buttons inside the window.
        const QList<QWidget *> rows{w->TxtPf,
                                    w->TxtCode,
                                    w->TxtDte,
                                    w->TxtAmt[Import::CashCol],
                                    w->TxtTax[Import::CashCol],
                                    w->TxtMemo};
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY(rows[i]->y() > rows[i - 1]->y());
        QVERIFY(w->CmdImp->geometry().right() < w->width());
        QVERIFY(w->CmdTest->geometry().right() < w->CmdImp->x());
        QCOMPARE(w->CboDteType->x(), w->TxtDte->geometry().right() + 1);
        // Every date type shows whole in the list's box ("mmddyy" and "mmddyyyy" read apart),
        // and the value labels start right of the box.
        QStyleOptionComboBox opt;
        opt.initFrom(w->CboDteType);
        const int field = w->CboDteType->style()
                              ->subControlRect(QStyle::CC_ComboBox, &opt,
                                               QStyle::SC_ComboBoxEditField, w->CboDteType)
                              .width();
        for (int i = 0; i < w->CboDteType->count(); ++i)
            QVERIFY2(w->CboDteType->fontMetrics().horizontalAdvance(w->CboDteType->itemText(i)) <=
                         field,
                     qPrintable(w->CboDteType->itemText(i)));
        QVERIFY(w->LblDteVal->x() > w->CboDteType->geometry().right());
        // The window's right edge stays on the screen.
        QVERIFY(w->frameGeometry().right() <= ScreenW / 15);
    }

    // Save writes one row; the saved definition stays shown; picking it loads it; a second
    // save of the name asks first; Delete shows the first remaining definition.
    void saveLoadDelete()
    {
        DbFixture db;
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        typeBankCsv(w);
        w->CmdSave_Click();
        QVERIFY(MacroFileTbl.seek({QStringLiteral("BANKCSV")}));
        QCOMPARE(MacroFileTbl.field(QStringLiteral("FileType")).toString(), QStringLiteral("C"));
        QCOMPARE(MacroFileTbl.field(QStringLiteral("Mult/Single")).toString(), QStringLiteral("M"));
        QCOMPARE(MacroFileTbl.field(QStringLiteral("NumFlds")).toInt(), 6);
        QCOMPARE(MacroFileTbl.field(QStringLiteral("PfLoc")).toInt(), 1);
        QCOMPARE(MacroFileTbl.field(QStringLiteral("TypeLoc")).toInt(), 2);
        QCOMPARE(MacroFileTbl.field(QStringLiteral("DateLoc")).toInt(), 3);
        QCOMPARE(MacroFileTbl.field(QStringLiteral("DateTyp")).toString(), QStringLiteral("0"));
        QCOMPARE(MacroFileTbl.field(QStringLiteral("CashLoc")).toInt(), 4);
        QCOMPARE(MacroFileTbl.field(QStringLiteral("CashTaxLoc")).toInt(), 5);
        QCOMPARE(MacroFileTbl.field(QStringLiteral("MemoLoc")).toInt(), 6);
        QCOMPARE(MacroFileTbl.field(QStringLiteral("AA")).toString(), QStringLiteral("N"));
        QCOMPARE(MacroFileTbl.field(QStringLiteral("Memo")).toString(),
                 QStringLiteral("bank export"));
        // Shown loaded after the save, not a blank screen.
        QCOMPARE(w->CboMac->currentText(), QStringLiteral("BANKCSV"));
        QCOMPARE(w->TxtNumFlds->text(), QStringLiteral("6"));
        QCOMPARE(w->TxtMemo->text(), QStringLiteral("6"));
        QCOMPARE(w->macroSaved(), QStringLiteral("Y"));
        QVERIFY(w->CmdDel->isEnabled());

        // A second definition, fixed positions and Single.
        w->CmdAdd_Click();
        QVERIFY(w->TxtCode->text().isEmpty());
        QVERIFY(!w->CmdDel->isEnabled());
        w->OptNone->setChecked(true);
        w->OptPf[1]->setChecked(true);
        w->ChkNewLine->setChecked(true);
        typeName(w, QStringLiteral("ALINES"));
        w->TxtDte->setText(QStringLiteral("1"));
        w->CboDteType->setCurrentIndex(7);
        w->TxtCode->setText(QStringLiteral("7"));
        w->TxtAmt[Import::CashCol]->setText(QStringLiteral("8"));
        w->TxtAmtLen[Import::CashCol]->setText(QStringLiteral("10"));
        w->CmdSave_Click();
        QCOMPARE(listEntries(w->CboMac), (QStringList{"ALINES", "BANKCSV"}));
        QCOMPARE(w->fileKind(), QChar(u'V'));
        QCOMPARE(w->CboDteType->currentText(), QStringLiteral("ddmmyy"));

        // Picking BANKCSV loads every box.
        w->CboMac->setCurrentIndex(1);
        emit w->CboMac->activated(1);
        QVERIFY(w->OptComma->isChecked());
        QVERIFY(w->OptPf[0]->isChecked());
        QCOMPARE(w->fileKind(), QChar(u'C'));
        QCOMPARE(w->TxtPf->text(), QStringLiteral("1"));
        QCOMPARE(w->TxtCode->text(), QStringLiteral("2"));
        QCOMPARE(w->TxtTax[Import::CashCol]->text(), QStringLiteral("5"));
        QCOMPARE(w->TxtComment->text(), QStringLiteral("bank export"));
        QCOMPARE(w->CboDteType->currentIndex(), 0);
        QCOMPARE(w->currentDefinition(), QStringLiteral("BANKCSV"));
        QVERIFY(!w->macroChanged());

        // Saving under a used name: No keeps the row, Yes replaces it.
        w->TxtCode->setText(QStringLiteral("7"));
        answer(Messages::No, QStringLiteral("Name in use - save new selections?"));
        w->CmdSave_Click();
        QVERIFY(MacroFileTbl.seek({QStringLiteral("BANKCSV")}));
        QCOMPARE(MacroFileTbl.field(QStringLiteral("TypeLoc")).toInt(), 2);
        answer(Messages::Yes, QStringLiteral("Name in use - save new selections?"));
        w->CmdSave_Click();
        QVERIFY(MacroFileTbl.seek({QStringLiteral("BANKCSV")}));
        QCOMPARE(MacroFileTbl.field(QStringLiteral("TypeLoc")).toInt(), 7);
        QCOMPARE(MacroFileTbl.field(QStringLiteral("NumFlds")).toInt(), 7);

        // Delete removes it without a question and shows the first remaining one loaded.
        w->CmdDel_Click();
        QVERIFY(!MacroFileTbl.seek({QStringLiteral("BANKCSV")}));
        QCOMPARE(listEntries(w->CboMac), QStringList{"ALINES"});
        QCOMPARE(w->CboMac->currentText(), QStringLiteral("ALINES"));
        QCOMPARE(w->TxtAmtLen[Import::CashCol]->text(), QStringLiteral("10"));
        QVERIFY(w->OptPf[1]->isChecked());
        QVERIFY(!w->TxtPf->isVisible());
        QVERIFY(w->ChkNewLine->isChecked());
    }

    // Add empties the boxes for a new definition, which holds nothing typed yet: Esc closes the
    // window at once. A name typed for it is an entry not saved, asked about. Add asked "...
    // holds entries that are not saved" about the boxes it had emptied itself.
    void addThenClose_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("nothing typed") << "";
        QTest::newRow("a name typed") << "NEW";
    }
    void addThenClose()
    {
        QFETCH(QString, name);
        DbFixture db;
        QPointer<Import> w = openWindow(QStringLiteral("ImpUserTranID"));
        typeBankCsv(w);
        w->CmdSave_Click();
        QTest::mouseClick(w->CmdAdd, Qt::LeftButton);
        QVERIFY(w->TxtCode->text().isEmpty());
        if (!name.isEmpty()) {
            QTest::keyClicks(w->CboMac->lineEdit(), name);
            answer(Messages::Yes, QStringLiteral("holds entries that are not saved"));
        }
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!w);
    }

    // A failing check says so and writes nothing; a blank name writes nothing either.
    void saveRefused()
    {
        DbFixture db;
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        typeBankCsv(w);
        w->TxtMemo->setText(QStringLiteral("2")); // the Type's field
        answer(Messages::Ok, QStringLiteral("Parameters not correct"));
        w->CmdSave_Click();
        QVERIFY(!ParamsOK);
        QCOMPARE(MacroFileTbl.recordCount(), 0);
        QCOMPARE(w->TxtMemo->text(), QStringLiteral("2"));

        // Single with Type 2, Date 1, Amount 5 and 3 fields passes; the field count becomes 5.
        w->OptPf[1]->setChecked(true);
        w->TxtCode->setText(QStringLiteral("2"));
        w->TxtDte->setText(QStringLiteral("1"));
        w->TxtAmt[Import::CashCol]->setText(QStringLiteral("5"));
        w->TxtNumFlds->setText(QStringLiteral("3"));
        QVERIFY(w->ChkParams());
        QCOMPARE(w->TxtNumFlds->text(), QStringLiteral("5"));
        // Blank name: nothing saved, no message.
        w->CboMac->setEditText(QString());
        w->CmdSave_Click();
        QCOMPARE(MacroFileTbl.recordCount(), 0);
    }

    // Commas and Tabs keep the entries; every other switch blanks the screen.
    void kindSwitches_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Commas to Tabs") << "OptComma"
                                        << "OptTabs" << true;
        QTest::newRow("Tabs to Commas") << "OptTabs"
                                        << "OptComma" << true;
        QTest::newRow("Commas to Not Separated") << "OptComma"
                                                 << "OptNone" << false;
        QTest::newRow("Not Separated to Tabs") << "OptNone"
                                               << "OptTabs" << false;
        QTest::newRow("Multiple to Single") << "OptComma"
                                            << "OptPf1" << false;
    }
    void kindSwitches()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, kept);
        DbFixture db;
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        w->findChild<QRadioButton *>(from)->setChecked(true);
        w->TxtCode->setText(QStringLiteral("2"));
        w->TxtFile->setText(QStringLiteral("bank.csv"));
        w->CboDteType->setCurrentIndex(4);
        w->findChild<QRadioButton *>(to)->setChecked(true);
        QCOMPARE(w->TxtCode->text(), kept ? QStringLiteral("2") : QString());
        QCOMPARE(w->TxtFile->text(), kept ? QStringLiteral("bank.csv") : QString());
        QCOMPARE(w->CboDteType->currentIndex(), kept ? 4 : 0);
        QVERIFY(w->macroChanged());
    }

    // Which boxes each kind and portfolio choice shows.
    void screensPerKind_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<bool>("oneRecLine");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("lengths");
        QTest::addColumn<bool>("pfRow");
        QTest::addColumn<bool>("pfLen");
        QTest::addColumn<bool>("recLen");
        QTest::addColumn<bool>("numFlds");
        QTest::addColumn<QChar>("kind");
        QTest::newRow("Tabs") << "OptTabs" << true << true << "Position" << false << true << false
                              << false << true << QChar(u'T');
        QTest::newRow("Not Separated, fixed length")
            << "OptNone" << true << false << "Location" << true << true << true << true << false
            << QChar(u'F');
        QTest::newRow("Not Separated, lines, Single")
            << "OptNone" << false << true << "Location" << true << false << false << false << false
            << QChar(u'V');
    }
    void screensPerKind()
    {
        QFETCH(QString, separator);
        QFETCH(bool, multiple);
        QFETCH(bool, oneRecLine);
        QFETCH(QString, heading);
        QFETCH(bool, lengths);
        QFETCH(bool, pfRow);
        QFETCH(bool, pfLen);
        QFETCH(bool, recLen);
        QFETCH(bool, numFlds);
        QFETCH(QChar, kind);
        DbFixture db;
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        w->findChild<QRadioButton *>(separator)->setChecked(true);
        w->OptPf[multiple ? 0 : 1]->setChecked(true);
        if (separator == u"OptNone")
            QVERIFY(!w->ChkNewLine->isChecked()); // Not Separated starts as fixed length
        w->ChkNewLine->setChecked(oneRecLine);
        QCOMPARE(w->LblLocPos->text(), heading);
        QCOMPARE(w->LblLength->isVisible(), lengths);
        QCOMPARE(w->TxtAmtLen[Import::CashCol]->isVisible(), lengths);
        QCOMPARE(w->TxtTaxLen[Import::CashCol]->isVisible(), lengths);
        QCOMPARE(w->TxtMemoLen->isVisible(), lengths);
        QCOMPARE(w->TxtPf->isVisible(), pfRow);
        QCOMPARE(w->LblPf->isVisible(), pfRow);
        QCOMPARE(w->TxtPfLen->isVisible(), pfLen);
        QCOMPARE(w->TxtRecLen->isVisible(), recLen);
        QCOMPARE(w->TxtNumFlds->isVisible(), numFlds);
        QCOMPARE(w->ChkNewLine->isVisible(), separator == u"OptNone");
        QCOMPARE(w->fileKind(), kind);
        QCOMPARE(w->GetFileTy(), kind);
        // The headings stand above the first row shown.
        const QWidget *first = pfRow ? w->TxtPf : w->TxtCode;
        QVERIFY(w->LblLocPos->geometry().bottom() <= first->y() + first->height());
        // The size box shown takes a click and typing: nothing lies over it.
        for (QLineEdit *box : {w->TxtRecLen, w->TxtNumFlds}) {
            if (!box->isVisible())
                continue;
            QCOMPARE(w->childAt(box->mapTo(w, box->rect().center())), box);
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                              box->mapTo(w, box->rect().center()));
            QCOMPARE(QApplication::focusWidget(), box);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
            QCOMPARE(box->text(), QStringLiteral("12"));
        }
    }

    // The date type list opens on a click at it, for every kind of file: nothing lies over it.
    void dateTypeListClicked_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::newRow("Commas") << "OptComma";
        QTest::newRow("Tabs") << "OptTabs";
        QTest::newRow("Not Separated") << "OptNone";
    }
    void dateTypeListClicked()
    {
        QFETCH(QString, separator);
        DbFixture db;
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        w->findChild<QRadioButton *>(separator)->setChecked(true);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        const QPoint centre = w->CboDteType->mapTo(w, w->CboDteType->rect().center());
        QCOMPARE(w->childAt(centre), w->CboDteType);
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, centre);
        QTRY_VERIFY(w->CboDteType->view()->isVisible());
        w->CboDteType->hidePopup();
    }

    // Stored rows of another kind are never listed; odd date type codes load as mmddyy.
    void storedRows()
    {
        DbFixture db;
        const QString insert = QStringLiteral(
            "INSERT INTO [MacroFile] ([Name], [AA], [FileType], [Mult/Single], [NumFlds], "
            "[TypeLoc], [DateLoc], [DateTyp], [MemoLoc], [MemoLen], [CashLoc]) "
            "VALUES (?, 'N', 'C', 'S', 4, ?, 1, ?, ?, ?, 3)");
        TranDb.execute(insert, {QStringLiteral("PRICES"), 2, QStringLiteral("0"), 2, 2});
        TranDb.execute(insert, {QStringLiteral("ODDDATE"), 2, QStringLiteral("E"), 4, 0});
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        QCOMPARE(listEntries(w->CboMac), QStringList{"ODDDATE"});
        w->CboMac->setCurrentIndex(0);
        emit w->CboMac->activated(0);
        QCOMPARE(w->CboDteType->currentText(), QStringLiteral("mmddyy"));
        QCOMPARE(w->TxtMemo->text(), QStringLiteral("4"));
        QVERIFY(w->TxtMemoLen->text().isEmpty());
    }

    // Location, length and count boxes take digits only; the portfolio length is at most 3; the
    // name at most 9 characters, the ninth moving on to Save.
    void typing()
    {
        DbFixture db;
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        answer(Messages::Ok, QStringLiteral("Numeric entry required"));
        QTest::keyClicks(w->TxtCode, QStringLiteral("1a"));
        answer(Messages::Ok, QStringLiteral("Positive entry required"));
        QTest::keyClicks(w->TxtCode, QStringLiteral("-"));
        QTest::qWait(1); // the filter's messages are shown once the box has its text back
        QCOMPARE(w->TxtCode->text(), QStringLiteral("1"));
        w->OptNone->setChecked(true);
        w->TxtPfLen->setText(QStringLiteral("7"));
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(w->TxtPfLen, &out);
        QCOMPARE(w->TxtPfLen->text(), QStringLiteral("3"));

        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->CboMac->setFocus();
        QTest::keyClicks(w->CboMac->lineEdit(), QStringLiteral("ABCDEFGHIJK"));
        QCOMPARE(w->CboMac->currentText(), QStringLiteral("ABCDEFGHI"));
        QVERIFY(w->CmdSave->hasFocus());
        QCOMPARE(w->TxtFile->maxLength(), 50);
        QCOMPARE(w->TxtPath->maxLength(), 50);
    }

    // F1 opens the topic of the control the user last went to, while HTML help is on.
    void helpTopics_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("how"); // "focus", "click"
        QTest::addColumn<QString>("topic");
        QTest::newRow("list") << "CboMac"
                              << "focus"
                              << "Import_User-Defined_Data,_Import_Descriptions";
        QTest::newRow("portfolios") << "OptPf1"
                                    << "focus"
                                    << "Import_User-Defined_Data,_Portfolio(s)";
        QTest::newRow("file name") << "TxtFile"
                                   << "focus"
                                   << "Import_File_-_Datafile_Name";
        QTest::newRow("path") << "TxtPath"
                              << "focus"
                              << "Import_File_-_Datafile_Path";
        QTest::newRow("comment") << "TxtComment"
                                 << "focus"
                                 << "Import_User-Defined_Data,_Comment";
        QTest::newRow("separator") << "OptTabs"
                                   << "focus"
                                   << "Import_User-Defined_Data,_Fields_separated_by";
        QTest::newRow("one record a line") << "ChkNewLine"
                                           << "focus"
                                           << "Import_User-Defined_Data,_One_Record/Line";
        QTest::newRow("field count") << "TxtNumFlds"
                                     << "focus"
                                     << "Import_User-Defined,_Record_Length/Number_of_Fields";
        QTest::newRow("date type") << "CboDteType"
                                   << "focus"
                                   << "Import_User-Defined_Data,_Position_or_Location_&_Length";
        QTest::newRow("location box clicked")
            << "TxtAmt6"
            << "click"
            << "Import_User-Defined_Data,_Position_or_Location_&_Length";
        QTest::newRow("background clicked") << "Import"
                                            << "click"
                                            << "Import_Data";
    }
    void helpTopics()
    {
        QFETCH(QString, control);
        QFETCH(QString, how);
        QFETCH(QString, topic);
        DbFixture db;
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        focusIn(w->CboMac);
        QWidget *target = control == u"Import" ? w : w->findChild<QWidget *>(control);
        QVERIFY(target);
        if (how == u"focus")
            focusIn(target);
        else
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::keyClick(w, Qt::Key_F1);
        QCOMPARE(Common::lastHelpAddress().section(u'#', 1), topic);

        // Without HTML help F1 opens nothing.
        focusIn(w->CboMac);
        HtmlHelp = false;
        QTest::keyClick(w, Qt::Key_F1);
        QCOMPARE(Common::lastHelpAddress().section(u'#', 1), topic);
    }

    // The help page of the location boxes says which boxes must be given and which may be left
    // empty, as the window's check has them: a box the help lets the user leave empty passes the
    // check empty, every other one fails it with "Parameters not correct". It said "Fields you
    // leave empty are not read", while an empty date, type or amount failed.
    void emptyBoxesAsTheHelpSays_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QString>("box");   // emptied
        QTest::addColumn<QString>("named"); // how the help names it
        QTest::addColumn<bool>("refused");
        QTest::newRow("date") << false << true << "TxtDte"
                              << "the date" << true;
        QTest::newRow("type") << false << true << "TxtCode"
                              << "the type" << true;
        QTest::newRow("amount") << false << true << "TxtAmt6"
                                << "the amount" << true;
        QTest::newRow("portfolio ID, Multiple") << false << true << "TxtPf"
                                                << "with Multiple the portfolio ID" << true;
        QTest::newRow("portfolio ID, Single") << false << false << "TxtPf"
                                              << "with Single the portfolio ID" << false;
        QTest::newRow("tax") << false << true << "TxtTax6"
                             << "the tax" << false;
        QTest::newRow("memo") << false << true << "TxtMemo"
                              << "the memo" << false;
        QTest::newRow("field count") << false << true << "TxtNumFlds"
                                     << "the field count of a separated file" << false;
        QTest::newRow("fixed, amount length") << true << true << "TxtAmtLen6"
                                              << "the length of the amount" << true;
        QTest::newRow("fixed, portfolio ID length")
            << true << true << "TxtPfLen"
            << "with Multiple the length of the portfolio ID" << true;
        QTest::newRow("fixed, memo") << true << true << "TxtMemo"
                                     << "the memo" << false;
        QTest::newRow("fixed, tax") << true << true << "TxtTax6"
                                    << "the tax" << false;
        QTest::newRow("fixed without line ends, record length") << true << true << "TxtRecLen"
                                                                << "the record length" << true;
    }
    void emptyBoxesAsTheHelpSays()
    {
        QFETCH(bool, fixed);
        QFETCH(bool, multiple);
        QFETCH(QString, box);
        QFETCH(QString, named);
        QFETCH(bool, refused);
        const QString topic = HelpText::topicText(
            QStringLiteral("Import_User-Defined_Data,_Position_or_Location_&amp;_Length"));
        const qsizetype must = topic.indexOf(QStringLiteral("Must be given:"));
        const qsizetype may = topic.indexOf(QStringLiteral("May be left empty:"));
        QVERIFY2(must >= 0 && may > must, qPrintable(topic));
        const QString required = topic.mid(must, may - must);
        const QString optional = topic.mid(may, topic.indexOf(u'.', may) - may);
        QVERIFY2((refused ? required : optional).contains(named), qPrintable(topic));
        QVERIFY2(!(refused ? optional : required).contains(named), qPrintable(topic));

        DbFixture db;
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        w->CmdAdd_Click();
        typeName(w, QStringLiteral("LAYOUT"));
        // The kind and the portfolio option first: choosing them clears the boxes.
        if (fixed) {
            w->OptNone->setChecked(true);
            w->ChkNewLine->setChecked(box != u"TxtRecLen");
        }
        w->OptPf[multiple ? 0 : 1]->setChecked(true);
        if (fixed) {
            // Date mmddyy 1-6, type 7, amount 8-17, ID 18-20, tax 21-30, memo 31-40.
            w->TxtRecLen->setText(QStringLiteral("40"));
            w->TxtDte->setText(QStringLiteral("1"));
            w->TxtCode->setText(QStringLiteral("7"));
            w->TxtAmt[Import::CashCol]->setText(QStringLiteral("8"));
            w->TxtAmtLen[Import::CashCol]->setText(QStringLiteral("10"));
            w->TxtPf->setText(QStringLiteral("18"));
            w->TxtPfLen->setText(QStringLiteral("3"));
            w->TxtTax[Import::CashCol]->setText(QStringLiteral("21"));
            w->TxtTaxLen[Import::CashCol]->setText(QStringLiteral("10"));
            w->TxtMemo->setText(QStringLiteral("31"));
            w->TxtMemoLen->setText(QStringLiteral("10"));
        } else {
            w->TxtPf->setText(QStringLiteral("1"));
            w->TxtCode->setText(QStringLiteral("2"));
            w->TxtDte->setText(QStringLiteral("3"));
            w->TxtAmt[Import::CashCol]->setText(QStringLiteral("4"));
            w->TxtTax[Import::CashCol]->setText(QStringLiteral("5"));
            w->TxtMemo->setText(QStringLiteral("6"));
            w->TxtNumFlds->setText(QStringLiteral("6"));
        }
        // The whole definition passes before the box is emptied.
        QVERIFY(w->ChkParams());
        auto *emptied = w->findChild<QLineEdit *>(box);
        QVERIFY(emptied);
        emptied->clear();
        if (refused)
            answer(Messages::Ok, QStringLiteral("Parameters not correct"));
        QCOMPARE(w->ChkParams(), !refused);
        delete w;
    }

    // A new user: File > Import > User Defined..., a definition made and saved, the window
    // closed with Esc and opened again from the menu, the definition chosen and deleted.
    void firstUseFromTheMenu()
    {
        DbFixture db;
        DAZMain main;
        QAction *import = main.Menus.action(QStringLiteral("mnuCnv"), 3);
        QVERIFY(import->isVisible());
        QVERIFY(main.Menus.action(QStringLiteral("mnuUndo"), 3)->isVisible());
        import->trigger();
        QPointer<Import> w = findImport();
        QVERIFY(w);
        QCOMPARE(FuncMode.text(), Mode::ImpUserTranID.toString());
        QCOMPARE(w->CboMac->count(), 0);
        typeBankCsv(w);
        QTest::mouseClick(w->CmdSave, Qt::LeftButton);
        QCOMPARE(w->CboMac->count(), 1);
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!w);

        import->trigger();
        w = findImport();
        QVERIFY(w);
        QCOMPARE(listEntries(w->CboMac), QStringList{"BANKCSV"});
        QVERIFY(w->TxtCode->text().isEmpty()); // nothing chosen yet
        QVERIFY(!w->CmdDel->isEnabled());
        w->CboMac->setCurrentIndex(0);
        emit w->CboMac->activated(0);
        QCOMPARE(w->TxtCode->text(), QStringLiteral("2"));
        QTest::mouseClick(w->CmdDel, Qt::LeftButton);
        QCOMPARE(w->CboMac->count(), 0);
        QCOMPARE(MacroFileTbl.recordCount(), 0);
        w->close();
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestImportWin)
#include "tst_importwin.moc"
