// The portfolio record window: typing rules, Save in both modes, the empty database with its
// notice and hand-over, Delete, and the change asked for while the window is open to add.
#include "portfolios/ui/idadd.h"

#include "app/state.h"
#include "common/ui/desktoptools.h"
#include "db/module1.h"
#include "db/state.h"
#include "platform/messages.h"
#include "portfolios/pffixture.h"
#include "portfolios/ui/newpfnotice.h"
#include "shell/dazmain.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"
#include "support/ui/realboxes.h"
#include "support/ui/screenfixture.h"
#include "support/ui/textfit.h"
#include "support/ui/windowtest.h"
#include "transactions/ui/portf.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using Messages::Test::answer;

namespace {

using PfFixture::nameRow;

qint64 count(const QString &sql, const dao::Params &params = {})
{
    return TranDb.openSnapshot(sql, params).field(0).toLongLong();
}

// Opens the window in change mode on id and runs act inside its modal loop; act must close it.
void inChangeMode(const QString &id, const std::function<void(IDAdd *)> &act)
{
    FuncMode = Mode::PFChgDel;
    CurPfID = id.leftJustified(3);
    PfNotFound = false;
    QTimer::singleShot(0, [act] {
        IDAdd *w = IDAdd::instance();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        act(w);
    });
    QVERIFY(IDAdd::showChange());
    QVERIFY(!IDAdd::instance());
}

NewPfNotice *visibleNotice()
{
    for (QWidget *t : QApplication::topLevelWidgets()) {
        if (auto *notice = qobject_cast<NewPfNotice *>(t); notice && notice->isVisible())
            return notice;
    }
    return nullptr;
}

IDAdd *openAdd()
{
    IDAdd::showAdd();
    IDAdd *w = IDAdd::instance();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    return w;
}

} // namespace

class TestIDAdd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        resetAllState();
        ScreenFixture::setStandardScreen();
        HtmlHelp = true;
        handOvers.clear();
        IDAdd::setHandOver(
            [this] { handOvers << FuncMode.text() + QLatin1Char('|') + NameInfoTbl.fieldText(0); });
    }
    void cleanup()
    {
        if (IDAdd *w = IDAdd::instance())
            delete w;
        IDAdd::setHandOver({});
        WindowTest::cleanupTest();
    }

    // Every field label shows its whole text, the bold "Portfolio Name*" too, and ends before
    // its box.
    void labelsWhole()
    {
        DbFixture db;
        db.addPortfolio("Z");
        IDAdd *w = openAdd();
        const QList<QLabel *> labels = w->findChildren<QLabel *>();
        int checked = 0;
        for (const QLabel *label : labels) {
            if (!label->objectName().startsWith(u"Lbl") || label->isHidden() || label->wordWrap() ||
                label->text().isEmpty())
                continue;
            ++checked;
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                         label->contentsRect().width(),
                     qPrintable(label->text()));
            QVERIFY2(label->x() >= 0, qPrintable(label->text()));
        }
        QVERIFY(checked >= 12);
        QVERIFY(w->findChild<QLabel *>(QStringLiteral("LblName"))->geometry().right() <
                w->TxtName->x());
    }

    // Made wider than its controls, as the window is made as wide as its caption, the window
    // leaves no empty strip at its right: Save and Delete keep their margin to the right edge and
    // the wide boxes grow by the room. They stood at their places, a strip of the added width
    // beside them.
    void widenedWindowFilled()
    {
        DbFixture db;
        db.addPortfolio("Z");
        IDAdd *w = openAdd();
        const auto margin = [w](const QWidget *c) {
            return w->width() - 1 - c->geometry().right();
        };
        const int saveMargin = margin(w->CmdOK);
        const int nameWidth = w->TxtName->width();
        const int memoMargin = margin(w->TxtMemo);
        const int idWidth = w->TxtID->width();
        constexpr int added = 150;
        w->setFixedWidth(w->width() + added);
        QCOMPARE(margin(w->CmdOK), saveMargin);
        QCOMPARE(margin(w->CmdDel), saveMargin);
        QCOMPARE(margin(w->TxtMemo), memoMargin);
        QCOMPARE(w->TxtName->width(), nameWidth + added);
        QCOMPARE(w->TxtID->width(), idWidth);
        QVERIFY(w->TxtName->geometry().right() < w->CmdOK->x());
    }

    void typingRules()
    {
        DbFixture db;
        db.addPortfolio("Z");
        IDAdd *w = openAdd();
        QCOMPARE(w->windowTitle(), QStringLiteral("Create New Portfolio in Current Database"));
        QVERIFY(w->CmdDel->isHidden());
        QVERIFY(!w->CmdOK->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w->TxtID);
        QVERIFY(!visibleNotice());

        // The name first: Save waits for the ID.
        QTest::keyClicks(w->TxtName, "Growth");
        QVERIFY(!w->CmdOK->isEnabled());
        answer(Messages::Ok, "Apostrophe not allowed in Portfolio ID");
        QTest::keyClicks(w->TxtID, "a b'");
        QCOMPARE(w->TxtID->text(), QStringLiteral("AB"));
        QCOMPARE(Messages::Test::shown().size(), 1);
        QVERIFY(w->CmdOK->isEnabled());
        // Only blanks in the name: Save off again.
        w->TxtName->setText(QStringLiteral("   "));
        QVERIFY(!w->CmdOK->isEnabled());

        // Leaving the box with an existing ID.
        w->TxtID->setText(QStringLiteral("z"));
        answer(Messages::Ok, "Portfolio z already exists.");
        w->TxtName->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->TxtID);
        QCOMPARE(w->TxtID->selectedText(), QStringLiteral("z"));

        // F1 opens the topic of adding.
        QTest::keyClick(w->TxtID, Qt::Key_F1);
        QVERIFY(Common::lastHelpAddress().endsWith(QStringLiteral("#Create_a_Portfolio")));

        // Esc over the entries asks first; Yes closes and stores nothing.
        answer(Messages::Yes, "holds entries that are not saved");
        QTest::keyClick(w->TxtID, Qt::Key_Escape);
        QVERIFY(!IDAdd::instance());
        QCOMPARE(count("SELECT COUNT(*) FROM [NameInfo]"), 1);
    }

    // Tab from each box reaches the box below it (Save after the Account box took the keys meant
    // for Address 1 out of sight); Save, then Exit follow the Memo. Enter after the Account still
    // goes to Save (firstRun).
    void tabOrder()
    {
        DbFixture db;
        db.addPortfolio("Z");
        IDAdd *w = openAdd();
        QTest::keyClicks(w->TxtID, "b");
        w->TxtName->setText(QStringLiteral("Bond Fund"));
        QVERIFY(w->CmdOK->isEnabled());
        w->TxtAcct->setFocus();
        QTest::keyClick(w->TxtAcct, Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "12 Main St");
        QCOMPARE(w->TxtAddr1->text(), QStringLiteral("12 Main St"));
        const QStringList expected{"TxtAddr2", "TxtAddr3", "TxtCity",  "TxtState",
                                   "TxtZIP",   "TxtCtry",  "TxtPhone", "TxtTID",
                                   "TxtMemo",  "CmdOK",    "CmdExit"};
        QStringList reached;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, expected);
    }

    // A name typed, then an ID that exists, and the window's own Esc or close box in the ID box:
    // the question about the entries is the one box (the ID's check on leaving put "Portfolio A
    // already exists." over it as the question took the keyboard). Kept, the ID box has the keys
    // and leaving it checks the ID as before.
    void oneBoxPerWayOut_data() { OwnWayOut::addRows(); }
    void oneBoxPerWayOut()
    {
        QFETCH(QString, way);
        QFETCH(bool, letGo);
        DbFixture db;
        db.addPortfolio("A");
        const QPointer<IDAdd> w = openAdd();
        w->TxtName->setFocus();
        QTest::keyClicks(w->TxtName, "Beta");
        w->TxtID->setFocus();
        QTest::keyClicks(w->TxtID, "a");
        const QString question = OwnWayOut::question(w);
        QCOMPARE(OwnWayOut::take(w->TxtID, way, letGo), QStringList{question});
        QCOMPARE(w && w->isVisible(), !letGo);
        if (letGo)
            return;
        QTRY_COMPARE(QApplication::focusWidget(), w->TxtID);
        QCOMPARE(w->TxtName->text(), QStringLiteral("Beta"));
        answer(Messages::Ok, QStringLiteral("Portfolio A already exists."));
        QTest::keyClick(w->TxtID, Qt::Key_Tab);
    }

    void saveAdds()
    {
        DbFixture db;
        db.addPortfolio("Z");
        db.addTran("Z", "2024-01-31", "B", "10");
        IDAdd *w = openAdd();
        QTest::keyClicks(w->TxtID, "b");
        w->TxtName->setFocus();
        QTest::keyClicks(w->TxtName, "  Bond Fund  ");
        w->TxtAcct->setFocus(); // leaving the name box trims it
        QCOMPARE(w->TxtName->text(), QStringLiteral("Bond Fund"));
        w->TxtCity->setText(QStringLiteral("Ayton"));
        w->TxtMemo->setPlainText(QStringLiteral("two\nlines"));
        QTest::mouseClick(w->CmdOK, Qt::LeftButton);
        QVERIFY(!IDAdd::instance());
        const QList<dao::Value> stored = nameRow(QStringLiteral("B"));
        QCOMPARE(stored.size(), 16);
        QCOMPARE(stored.at(1).toString(), QStringLiteral("P"));
        QCOMPARE(stored.at(2).toString(), QStringLiteral("Bond Fund"));
        // An empty account is stored as an empty text, not Null.
        QVERIFY(!stored.at(3).isNull());
        QCOMPARE(stored.at(3).toString(), QString());
        QCOMPARE(stored.at(8).toString(), QStringLiteral("Ayton"));
        QCOMPARE(stored.at(13).toString(), QStringLiteral("N"));
        QCOMPARE(stored.at(14).toString(), QStringLiteral("two\nlines"));
        QVERIFY(stored.at(15).isNull());
        QVERIFY(handOvers.isEmpty()); // the database has transactions
    }

    void refusedSaveKeepsEntries()
    {
        DbFixture db;
        db.addPortfolio("Z", "Old");
        IDAdd *w = openAdd();
        w->TxtID->setText(QStringLiteral("Z"));
        w->TxtName->setText(QStringLiteral("New"));
        w->TxtAcct->setText(QStringLiteral("77"));
        answer(Messages::Ok, "NameInfo 15 Error No. 3022  ");
        w->CmdOK_Click();
        QCOMPARE(IDAdd::instance(), w);
        QCOMPARE(w->TxtName->text(), QStringLiteral("New"));
        QCOMPARE(w->TxtAcct->text(), QStringLiteral("77"));
        QCOMPARE(nameRow(QStringLiteral("Z")).at(2).toString(), QStringLiteral("Old"));
        // Mended, the same window saves.
        w->TxtID->setText(QStringLiteral("Y"));
        w->CmdOK_Click();
        QCOMPARE(nameRow(QStringLiteral("Y")).at(3).toString(), QStringLiteral("77"));
    }

    void emptyDatabase()
    {
        DbFixture db;
        IDAdd *w = openAdd();
        NewPfNotice *notice = visibleNotice();
        QVERIFY(notice);
        QCOMPARE(notice->windowTitle(), QStringLiteral("New Portfolio in New Database"));
        QCOMPARE(w->x(), 0);
        QVERIFY(notice->x() >= w->x() + w->width());
        QVERIFY(notice->TxtTitle->isReadOnly());
        // As high as its text at the width it got: it was a fixed 400 pixels, half of it empty
        // on a large screen.
        const QString misfit = TextFit::problem(notice->TxtTitle);
        QVERIFY2(misfit.isEmpty(), qPrintable(misfit));
        QVERIFY(notice->TxtTitle->toPlainText().contains(
            QStringLiteral("The Portfolio ID and Portfolio Name are the only required entries.")));
        // "Press F1 for more explanation.": F1 in the notice opens the topic on creating a
        // portfolio (it did nothing).
        QStringList asked;
        Common::setHelpNavigator([&asked](const QString &address) { asked << address; });
        QTest::keyClick(notice->TxtTitle, Qt::Key_F1);
        Common::setHelpNavigator({});
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.at(0).endsWith(QStringLiteral("#Create_a_Portfolio")),
                 qPrintable(asked.at(0)));
        QPointer<NewPfNotice> guard(notice);

        w->TxtID->setText(QStringLiteral("g"));
        w->TxtName->setText(QStringLiteral("Growth"));
        w->CmdOK_Click();
        QVERIFY(!IDAdd::instance());
        QTRY_VERIFY(!guard);
        QCOMPARE(handOvers, QStringList{QStringLiteral("PFSingle|g")});

        // A second portfolio opens nothing and shows no notice.
        w = openAdd();
        QVERIFY(!visibleNotice());
        w->TxtID->setText(QStringLiteral("H"));
        w->TxtName->setText(QStringLiteral("Hedge"));
        w->CmdOK_Click();
        QCOMPARE(handOvers.size(), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM [NameInfo]"), 2);
    }

    void changeMode()
    {
        DbFixture db;
        db.addPortfolio("ab", "Alpha", "A-1");
        {
            dao::Recordset rs =
                TranDb.openDynaset(QStringLiteral("SELECT * FROM [NameInfo] WHERE [NmeID] = ?"),
                                   {QStringLiteral("ab")});
            rs.edit();
            rs.setField(13, QStringLiteral("Y"));
            rs.setField(15, QStringLiteral("x"));
            rs.update();
        }
        inChangeMode(QStringLiteral("AB"), [](IDAdd *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Change/Delete Portfolio ID Record"));
            QVERIFY(!w->TxtID->isEnabled());
            QVERIFY(w->CmdDel->isVisible());
            QCOMPARE(w->helpContextId(), 2010);
            // The stored lower-case ID was rewritten before anything was shown.
            QCOMPARE(nameRow(QStringLiteral("AB")).at(0).toString(), QStringLiteral("AB"));
            QCOMPARE(w->TxtID->text(), QStringLiteral("AB"));
            QCOMPARE(w->TxtName->text(), QStringLiteral("Alpha"));
            QCOMPARE(w->TxtAcct->text(), QStringLiteral("A-1"));
            w->TxtName->setText(QStringLiteral("Alpha 2"));
            w->CmdOK_Click();
        });
        const QList<dao::Value> stored = nameRow(QStringLiteral("AB"));
        QCOMPARE(stored.at(2).toString(), QStringLiteral("Alpha 2"));
        QCOMPARE(stored.at(13).toString(), QStringLiteral("N"));
        QCOMPARE(stored.at(15).toString(), QStringLiteral("x"));
        QCOMPARE(count("SELECT COUNT(*) FROM [NameInfo]"), 1);
    }

    void deletePortfolio_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("failure");
        QTest::newRow("No") << false << false;
        QTest::newRow("Yes") << true << false;
        QTest::newRow("Yes, the engine refuses") << true << true;
    }
    void deletePortfolio()
    {
        QFETCH(bool, yes);
        QFETCH(bool, failure);
        DbFixture db;
        db.addPortfolio("A");
        db.addPortfolio("AB");
        db.addTran("A", "2024-01-31", "B", "10");
        db.addTran("A  ", "2024-02-29", "B", "11");
        db.addTran("AB", "2024-01-31", "B", "12");
        if (failure)
            TranDb.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON [Portf] "
                                          "BEGIN SELECT RAISE(ABORT, 'disk refused'); END"));
        LastPfID = QStringLiteral("A");
        inChangeMode(QStringLiteral("A"), [yes, failure](IDAdd *w) {
            w->CmdDel->setFocus();
            QTest::keyClick(w->CmdDel, Qt::Key_F1);
            answer(yes ? Messages::Yes : Messages::No,
                   "Delete this Portfolio and all of its transactions?");
            if (failure)
                answer(Messages::Ok, "disk refused");
            w->CmdDel_Click();
            if (!yes || failure) {
                QCOMPARE(IDAdd::instance(), w);
                w->close();
            }
        });
        QVERIFY(Common::lastHelpAddress().endsWith(QStringLiteral("#Delete_a_Portfolio")));
        const bool gone = yes && !failure;
        QCOMPARE(nameRow(QStringLiteral("A")).isEmpty(), gone);
        QCOMPARE(count("SELECT COUNT(*) FROM [Portf]"), gone ? 1 : 3);
        QCOMPARE(count("SELECT COUNT(*) FROM [Portf] WHERE [PF ID] = ?", {QStringLiteral("AB")}),
                 1);
        QCOMPARE(nameRow(QStringLiteral("AB")).isEmpty(), false);
        QCOMPARE(LastPfID.isEmpty(), gone);
    }

    // A change asked for while the window is open to add brings it to the front, entries kept.
    // The change face is what the identification window asks for, whatever a lookup before it
    // left in PfNotFound (a report's or an import's missing ID turned it into an add of a new
    // portfolio with the stored one's ID).
    void changeAfterAMissedLookup()
    {
        DbFixture db;
        db.addPortfolio("A", "Alpha", "A-1");
        FuncMode = Mode::PFChgDel;
        CurPfID = QStringLiteral("A  ");
        MODULE1::SeekNameInfo(QStringLiteral("Z"));
        QVERIFY(PfNotFound);
        QString title, name;
        bool add = true, deletable = false;
        QTimer::singleShot(0, [&] {
            IDAdd *w = IDAdd::instance();
            QVERIFY(w);
            title = w->windowTitle();
            add = w->addMode();
            deletable = w->CmdDel->isVisible();
            name = w->TxtName->text();
            w->close();
        });
        QVERIFY(IDAdd::showChange());
        QCOMPARE(title, QStringLiteral("Change/Delete Portfolio ID Record"));
        QVERIFY(!add);
        QVERIFY(deletable);
        QCOMPARE(name, QStringLiteral("Alpha"));
    }

    void changeWhileAdding()
    {
        DbFixture db;
        db.addPortfolio("A");
        IDAdd *w = openAdd();
        w->TxtID->setText(QStringLiteral("Q"));
        w->TxtName->setText(QStringLiteral("Quince"));
        FuncMode = Mode::PFChgDel;
        CurPfID = QStringLiteral("A  ");
        QVERIFY(!IDAdd::showChange());
        QCOMPARE(IDAdd::instance(), w);
        QVERIFY(w->addMode());
        QCOMPARE(w->TxtID->text(), QStringLiteral("Q"));
        QCOMPARE(w->TxtName->text(), QStringLiteral("Quince"));
        QVERIFY(w->isVisible());
    }

    // A new user on an empty database: Portfolio > Add Portfolio (what the main window's load
    // runs then), the notice, the first portfolio typed and saved, its transactions next.
    void firstRun()
    {
        DbFixture db;
        DAZMain main;
        main.show();
        main.mnuPF_Click(0);
        IDAdd *w = IDAdd::instance();
        QVERIFY(w && w->isVisible());
        QCOMPARE(FuncMode.text(), Mode::PFAdd.toString());
        QVERIFY(visibleNotice());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClicks(w->TxtID, "g1");
        QTest::keyClick(w->TxtID, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->TxtName);
        QTest::keyClicks(w->TxtName, "Growth");
        QTest::keyClick(w->TxtName, Qt::Key_Return);
        QTest::keyClicks(w->TxtAcct, "12-3");
        QTest::keyClick(w->TxtAcct, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->CmdOK);
        QTest::keyClick(w->CmdOK, Qt::Key_Return);
        QVERIFY(!IDAdd::instance());
        QTRY_VERIFY(!visibleNotice());
        QCOMPARE(nameRow(QStringLiteral("G1")).at(3).toString(), QStringLiteral("12-3"));
        QCOMPARE(FuncMode.text(), Mode::PFSingle.toString());
        // The transaction window stands on the new portfolio.
        auto *portf = main.findChild<Portf *>();
        QVERIFY(portf && portf->isVisible());
        QCOMPARE(CurPfID.trimmed(), QStringLiteral("G1"));
        QVERIFY(portf->CboID->currentText().startsWith(QStringLiteral("G1 ")));
    }

private:
    QStringList handOvers;
};

VARNOLT_WINDOW_TEST_MAIN(TestIDAdd)
#include "tst_idadd.moc"
