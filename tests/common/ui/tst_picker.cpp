// Portfolio pickers: the lines of each order, the "GrfPf" list, the boxes, typed IDs and account
// numbers.
#include "common/ui/picker.h"

#include "app/state.h"
#include "common/ui/pickerwindow.h"
#include "db/state.h"
#include "platform/messages.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"
#include "support/ui/windowtest.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Four portfolios: a one-character ID, a 30-character name with no account (Null), equal names.
void addFourPortfolios(DbFixture &db)
{
    // The rows go in by ID, while names and accounts run in other orders, so a list by name or
    // account must really be sorted: by name BB comes first, by account BB and then D.
    db.addPortfolio(QStringLiteral("A"), QStringLiteral("Zeta Fund"), QStringLiteral("Z-1"));
    db.addPortfolio(QStringLiteral("BB"), QStringLiteral("Abcdefghijklmnopqrstuvwxyz1234"));
    // Null is written straight to the table, as the row must hold a real Null. The tests expect it
    // to show as a blank account that sorts before A-2, with an empty account box.
    TranDb.execute(QStringLiteral("UPDATE NameInfo SET Account = NULL WHERE NmeID = 'BB'"));
    // C and D have names that differ only in letter case, so the name order has to fall back on
    // the ID to place them.
    db.addPortfolio(QStringLiteral("C"), QStringLiteral("Equal"), QStringLiteral("X-9"));
    db.addPortfolio(QStringLiteral("D"), QStringLiteral("equal"), QStringLiteral("A-2"));
}

// Portfolio G has a period with a beginning value, so the graph picker lists it.
void addGraphable(DbFixture &db, const QString &name = QString(),
                  const QString &account = QString())
{
    // With no name given, the picker line shows the ID in the name column, as graphModeLeavesOut
    // expects with "G   G".
    db.addPortfolio(QStringLiteral("G"), name, account);
    // Two balances are needed: the 100 of 2020 counts because the 120 of 2021 follows it. With
    // only one of them G would be left out, as portfolio ONE is in graphModeLeavesOut.
    db.addTran("G", "2020-12-31", "B", "100");
    db.addTran("G", "2021-12-31", "B", "120");
}

// Call this before the step that raises the message, since the answer must be waiting by then.
void expectMessage(const QString &text)
{
    Messages::Test::answer(Messages::Ok, text);
}

} // namespace

// Each test fills a fresh database, opens a PickerWindow, chooses an order, and then fills the
// list with FillPfLists or enters text in a box. Results are read from the list, the boxes and
// globals such as PfNotFound, InSetup, OpCancelled and CurPfID. Those globals, with FuncMode and
// ProEdition, outlive a single test, so state is reset before and after each one.
class TestPicker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init() { resetAllState(); }
    // Qt Test runs this even when a failed comparison has returned early from the test, so the
    // reset here does not depend on a test reaching its last line.
    void cleanup()
    {
        TestEnv::checkUiScripts();
        resetAllState();
    }

    void linesPerOrder_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("acct");
        // Expected lines written out by hand: ID 3, name 26, account 15, one blank between.
        QTest::newRow("ID") << 0
                            << QStringList{"A   Zeta Fund                  Z-1            ",
                                           "BB  Abcdefghijklmnopqrstuvwxyz                ",
                                           "C   Equal                      X-9            ",
                                           "D   equal                      A-2            "}
                            << "A  "
                            << "Z-1";
        // Equal names (any letter case) follow their IDs.
        QTest::newRow("Name") << 1
                              << QStringList{"Abcdefghijklmnopqrstuvwxyz BB                 ",
                                             "Equal                      C   X-9            ",
                                             "equal                      D   A-2            ",
                                             "Zeta Fund                  A   Z-1            "}
                              << "BB "
                              << "";
        // A blank (Null) account sorts first.
        QTest::newRow("Account Number")
            << 2
            << QStringList{"                Abcdefghijklmnopqrstuvwxyz BB ",
                           "A-2             equal                      D  ",
                           "X-9             Equal                      C  ",
                           "Z-1             Zeta Fund                  A  "}
            << "BB "
            << "";
    }
    void linesPerOrder()
    {
        QFETCH(int, option);
        QFETCH(QStringList, lines);
        QFETCH(QString, id);
        QFETCH(QString, acct);
        DbFixture db;
        addFourPortfolios(db);
        PickerWindow w;
        w.setOrder(option);
        // An empty last argument asks for no particular portfolio, so the first line of the chosen
        // order is selected and the boxes are filled from it.
        Common::FillPfLists(w.form, w.form.CboID, QString(), QString());
        QCOMPARE(w.lines(w.form.CboID), lines);
        QCOMPARE(w.form.CboID->currentIndex(), 0);
        QCOMPARE(w.form.TxtID->text(), id);
        QCOMPARE(w.form.TxtAcct->text(), acct);
        // A successful fill must leave both flags clear, PfNotFound because a line was selected
        // and InSetup because the filling is over.
        QVERIFY(!PfNotFound);
        QVERIFY(!InSetup);
    }

    // The professional edition adds a type column, and a type order when no option is set.
    void proEditionLines()
    {
        DbFixture db;
        addFourPortfolios(db);
        // Set before the window is built and the list filled. No setOrder call follows, so the
        // first fill uses the type order.
        ProEdition = true;
        PickerWindow w;
        Common::FillPfLists(w.form, w.form.CboID, QString(), QStringLiteral("C"));
        // Type text 20, account 15 (both blank), name 30, ID: 71 characters.
        QCOMPARE(w.form.CboID->itemText(0),
                 QString(37, QLatin1Char(' ')) +
                     QStringLiteral("Abcdefghijklmnopqrstuvwxyz1234 BB "));
        // The boxes follow the preselected C and not the first line, which is BB.
        QCOMPARE(w.form.TxtID->text(), QStringLiteral("C  "));
        QCOMPARE(w.form.TxtAcct->text(), QStringLiteral("X-9"));
        w.setOrder(0);
        Common::FillPfLists(w.form, w.form.CboID, QString(), QString());
        // In ID order the usual 46 characters come first, then 16 blanks where the portfolio has
        // no type: 62 in all.
        QCOMPARE(w.form.CboID->itemText(0),
                 QStringLiteral("A   Zeta Fund                  Z-1            ") +
                     QString(16, QLatin1Char(' ')));
        ProEdition = false;
    }

    void preselect_data()
    {
        QTest::addColumn<QString>("preselect");
        QTest::addColumn<QString>("selectedId");
        QTest::addColumn<int>("handled"); // the window's handler ran for the final choice
        // The blanks are trimmed before the lookup, so " C " finds C, and the handler is not run
        // for it.
        QTest::newRow("blanks around") << " C "
                                       << "C  " << 0;
        // IDs are matched with their letter case, so "c" does not find C. The first line is taken
        // instead, and this time the window's handler runs.
        QTest::newRow("other letter case") << "c"
                                           << "A  " << 1;
        QTest::newRow("no longer held") << "Q"
                                        << "A  " << 1;
        // Three null characters count as no preselection at all. The first line is selected as for
        // "Q", but the handler does not run, because no requested portfolio was missed.
        QTest::newRow("never set") << QString(3, QChar(0)) << "A  " << 0;
    }
    void preselect()
    {
        QFETCH(QString, preselect);
        QFETCH(QString, selectedId);
        QFETCH(int, handled);
        DbFixture db;
        addFourPortfolios(db);
        PickerWindow w;
        w.setOrder(0);
        Common::FillPfLists(w.form, w.form.CboID, QString(), preselect);
        QCOMPARE(w.handled, handled);
        QCOMPARE(w.form.TxtID->text(), selectedId);
        // The ID is also read back from the selected line, so the list and the box must agree.
        QCOMPARE(Common::pickerLineID(w.form.CboID->currentText(), Common::PfListOrder::ID),
                 selectedId);
    }

    void emptyTableKeepsBoxes()
    {
        DbFixture db;
        PickerWindow w;
        w.setOrder(0);
        // A marker that no portfolio has: it shows whether the fill writes to the box. With no
        // portfolios in the table the box is left as it was, whereas graphModeEmpty expects it to
        // be cleared.
        w.form.TxtID->setText(QStringLiteral("ZZ"));
        Common::FillPfLists(w.form, w.form.CboID, QString(), QString());
        QCOMPARE(w.form.CboID->count(), 0);
        QCOMPARE(w.form.TxtID->text(), QStringLiteral("ZZ"));
    }

    // Only a portfolio with a non-zero Balance before its latest can be graphed.
    void graphModeLeavesOut()
    {
        DbFixture db;
        addGraphable(db);
        for (const char *id : {"ONE", "LT", "NO"})
            db.addPortfolio(QString::fromLatin1(id));
        // ONE has a single balance, which is its latest, so nothing comes before it.
        db.addTran("ONE", "2020-12-31", "B", "100");
        // LT has balances before its latest, but they are both 0; the 500 is the latest itself and
        // does not count.
        db.addTran("LT", "2019-12-31", "B", "0");
        db.addTran("LT", "2020-12-31", "B", "0");
        db.addTran("LT", "2021-12-31", "B", "500");
        // NO has a record of another kind, "D", and so no balance.
        db.addTran("NO", "2020-12-31", "D", "100");
        FuncMode = Mode::GrfPf;
        PickerWindow w;
        w.setOrder(0);
        Common::FillPfLists(w.form, w.form.CboID, QString(), QString());
        QCOMPARE(w.lines(w.form.CboID), QStringList{QStringLiteral("G   G").leftJustified(46)});
        // The same data in another mode lists all four portfolios, so it was the mode that left
        // three out. The count of 4, not 5, also shows that a new fill replaces the old lines.
        FuncMode = Mode::PFChgDel;
        Common::FillPfLists(w.form, w.form.CboID, QString(), QString());
        QCOMPARE(w.form.CboID->count(), 4);
    }

    void graphModeEmpty()
    {
        DbFixture db;
        db.addPortfolio(QStringLiteral("ONE"));
        db.addTran("ONE", "2020-12-31", "B", "100");
        FuncMode = Mode::GrfPf;
        PickerWindow w;
        w.setOrder(0);
        // Both boxes start with text so that the clearing can be seen. Here the table has a
        // portfolio but none fit for the graph, and the fill empties the boxes and sets
        // PfNotFound.
        w.form.TxtID->setText(QStringLiteral("X"));
        w.form.TxtAcct->setText(QStringLiteral("Y"));
        Common::FillPfLists(w.form, w.form.CboID, QString(), QString());
        QCOMPARE(w.form.CboID->count(), 0);
        QCOMPARE(w.form.TxtID->text(), QString());
        QCOMPARE(w.form.TxtAcct->text(), QString());
        QVERIFY(PfNotFound);
    }

    // The second picker follows options 4-6 and writes only its own boxes.
    void secondPicker_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("id2");
        QTest::addColumn<QString>("acct2");
        QTest::newRow("I&D") << 4 << "A   Zeta Fund                  Z-1            "
                             << "A  "
                             << "Z-1";
        QTest::newRow("Na&me") << 5 << "Abcdefghijklmnopqrstuvwxyz BB                 "
                               << "BB "
                               << "";
        QTest::newRow("Acc&ount Number") << 6 << "                Abcdefghijklmnopqrstuvwxyz BB "
                                         << "BB "
                                         << "";
    }
    void secondPicker()
    {
        QFETCH(int, option);
        QFETCH(QString, firstLine);
        QFETCH(QString, id2);
        QFETCH(QString, acct2);
        DbFixture db;
        addFourPortfolios(db);
        PickerWindow w(true);
        // The first picker stays in ID order while the second gets its own option. For options 5
        // and 6 the expected first line differs from ID order, so reading the wrong group of
        // options would show.
        w.setOrder(0);
        w.setOrder(option);
        // A marker in the first picker's box; it must still be there after both fills of the
        // second.
        w.form.TxtID->setText(QStringLiteral("K"));
        Common::FillPfLists(w.form, w.form.CboID2, QString(), QStringLiteral("D"));
        QCOMPARE(w.form.CboID2->itemText(0), firstLine);
        QCOMPARE(w.form.TxtID2->text().trimmed(), QStringLiteral("D"));
        // Filling again without a preselection moves the second picker from D to the first line of
        // its order.
        Common::FillPfLists(w.form, w.form.CboID2, QString(), QString());
        QCOMPARE(w.form.TxtID2->text(), id2);
        QCOMPARE(w.form.TxtAcct2->text(), acct2);
        QCOMPARE(w.form.TxtID->text(), QStringLiteral("K"));
        QCOMPARE(w.form.CboID->count(), 0);
    }

    // Enter in the ID box with the list in Name order.
    void typedId_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("selectedId");
        QTest::addColumn<bool>("notFound");
        const QStringList three{"X", "AB", "Q"};
        // "AB" must be found by its ID column, which in Name order starts after the 26 characters
        // of the name and a blank.
        QTest::newRow("AB found") << three << "AB"
                                  << ""
                                  << "AB " << false;
        // An ID in another letter case is refused with a message, and the box goes back to the
        // line that was selected, Q. PfNotFound ends false, as a portfolio is still chosen.
        QTest::newRow("ab is another ID") << three << "ab"
                                          << "Portfolio ID/Account Number not included."
                                          << "Q  " << false;
        QTest::newRow("blanks around") << three << " AB "
                                       << ""
                                       << "AB " << false;
        // With no line to go back to, the box is emptied and PfNotFound stays set.
        QTest::newRow("empty picker") << QStringList() << "AB"
                                      << "Portfolio ID/Account Number not included."
                                      << "" << true;
    }
    void typedId()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, selectedId);
        QFETCH(bool, notFound);
        DbFixture db;
        for (const QString &id : ids)
            db.addPortfolio(id, QStringLiteral("Name ") + id);
        PickerWindow w;
        w.setOrder(1);
        // The lines sort by name: Name AB, Name Q, Name X; select Q's line first.
        Common::FillPfLists(w.form, w.form.CboID, QString(), QStringLiteral("Q"));
        // The answer is prepared only for rows that expect a message, and before the Enter key
        // that raises it.
        if (!message.isEmpty())
            expectMessage(message);
        w.form.TxtID->setText(typed);
        QTest::keyClick(w.form.TxtID, Qt::Key_Return);
        QCOMPARE(Common::pickerLineID(w.form.CboID->currentText(), Common::PfListOrder::Name),
                 selectedId);
        QCOMPARE(w.form.TxtID->text(), selectedId);
        QCOMPARE(PfNotFound, notFound);
        QVERIFY(!InSetup);
    }

    // Enter in the account box; the list in ID order starts on the first line (A).
    void typedAccount_data()
    {
        QTest::addColumn<QStringList>("accounts"); // of portfolios K, L, M
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("selectedId");
        QTest::addColumn<bool>("opCancelled");
        QTest::addColumn<bool>("notFound");
        // Letter case is ignored when just one portfolio fits: "abc123" finds K's "ABC123".
        QTest::newRow("any letter case, one portfolio")
            << QStringList{"ABC123", "X", "Y"} << "abc123"
            << ""
            << "K  " << false << false;
        // K and L both fit when case is ignored and neither fits exactly, so no choice is made and
        // the selection returns to A. OpCancelled stays false here, unlike in the row where no
        // portfolio fits at all.
        QTest::newRow("two differ in case, neither exact")
            << QStringList{"ABC123", "Abc123", "Y"} << "abc123"
            << "Account Number abc123 not found."
            << "A  " << false << false;
        // An exact match decides between accounts that differ only in case, so L is chosen over K.
        QTest::newRow("two, one exact") << QStringList{"ABC123", "Abc123", "Y"} << "Abc123"
                                        << ""
                                        << "L  " << false << false;
        // An apostrophe ends a text value in SQL, so this account can be found only if the lookup
        // handles it as data.
        QTest::newRow("apostrophe") << QStringList{"O'Neil 7", "O", "Neil"} << "O'Neil 7"
                                    << ""
                                    << "K  " << false << false;
        // The message quotes the account without its blanks, 99, and OpCancelled is set.
        QTest::newRow("no portfolio") << QStringList{"1", "2", "3"} << " 99 "
                                      << "Account Number 99 not found."
                                      << "A  " << true << false;
    }
    void typedAccount()
    {
        QFETCH(QStringList, accounts);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, selectedId);
        QFETCH(bool, opCancelled);
        QFETCH(bool, notFound);
        DbFixture db;
        // A sorts first and its account is typed in no row, so ending on A means that the entry
        // changed nothing.
        db.addPortfolio(QStringLiteral("A"), QStringLiteral("First"), QStringLiteral("none"));
        const QStringList ids{"K", "L", "M"};
        for (int k = 0; k < 3; ++k)
            db.addPortfolio(ids.at(k), QStringLiteral("Name"), accounts.at(k));
        PickerWindow w;
        w.setOrder(0);
        Common::FillPfLists(w.form, w.form.CboID, QString(), QString());
        // Cleared after the fill, so a true value at the end can come only from the account entry.
        OpCancelled = false;
        if (!message.isEmpty())
            expectMessage(message);
        w.form.TxtAcct->setText(typed);
        QTest::keyClick(w.form.TxtAcct, Qt::Key_Return);
        QCOMPARE(w.form.TxtID->text(), selectedId);
        QCOMPARE(Common::pickerLineID(w.form.CboID->currentText(), Common::PfListOrder::ID),
                 selectedId);
        QCOMPARE(OpCancelled, opCancelled);
        QCOMPARE(PfNotFound, notFound);
        // CurPfID is compared only where the entry succeeds; it then holds the padded ID of the
        // chosen portfolio.
        if (message.isEmpty())
            QCOMPARE(CurPfID, selectedId);
    }

    void blankAccountBoxQueriesNothing()
    {
        DbFixture db;
        db.addPortfolio(QStringLiteral("A"), QStringLiteral("First"), QStringLiteral("1"));
        PickerWindow w;
        w.setOrder(0);
        Common::FillPfLists(w.form, w.form.CboID, QString(), QString());
        // Closed first, so that finding it still closed afterwards shows that the check ran no
        // query through it.
        BalRs.close();
        w.form.TxtAcct->setText(QStringLiteral("   "));
        // Called directly, without the Enter key. A box with only blanks is put back to the
        // selected portfolio's account.
        MODULE1::ChkAcctNum(w.form, w.form.CboID, w.form.TxtID, w.form.TxtAcct);
        QVERIFY(!BalRs.isOpen());
        QCOMPARE(w.form.TxtID->text(), QStringLiteral("A  "));
        QCOMPARE(w.form.TxtAcct->text(), QStringLiteral("1"));
    }

    // The account names a portfolio the graph picker leaves out: nothing is reported as chosen.
    void accountOutsideGraphPicker()
    {
        DbFixture db;
        addGraphable(db, QStringLiteral("Graphable"), QStringLiteral("G-1"));
        // Q has only one balance, so the graph picker leaves it out although its account is in the
        // table.
        db.addPortfolio(QStringLiteral("Q"), QStringLiteral("One balance"), QStringLiteral("Q-1"));
        db.addTran("Q", "2021-12-31", "B", "120");
        FuncMode = Mode::GrfPf;
        PickerWindow w;
        w.setOrder(0);
        Common::FillPfLists(w.form, w.form.CboID, QString(), QString());
        // Set to the portfolio that is selected, so the comparison below shows whether Q was
        // reported as the current one.
        CurPfID = QStringLiteral("G  ");
        // The text differs from "Account Number ... not found." because the account does exist; it
        // is the list that lacks its portfolio.
        expectMessage(QStringLiteral("Portfolio ID/Account Number not included."));
        w.form.TxtAcct->setText(QStringLiteral("Q-1"));
        QTest::keyClick(w.form.TxtAcct, Qt::Key_Return);
        QVERIFY(PfNotFound);
        QCOMPARE(CurPfID, QStringLiteral("G  "));
        // The list and both boxes go back to G, so the typed Q-1 does not stay beside another
        // portfolio.
        QCOMPARE(w.form.CboID->currentIndex(), 0);
        QCOMPARE(w.form.TxtID->text(), QStringLiteral("G  "));
        QCOMPARE(w.form.TxtAcct->text(), QStringLiteral("G-1"));
    }

    // A window without account box or options: the steps for them are skipped.
    void missingControlsSkipSteps()
    {
        DbFixture db;
        addFourPortfolios(db);
        PickerWindow w;
        // Only the list, the ID box and the first option are handed over, so the fill has to check
        // for each control before using it.
        Common::PickerForm partial;
        partial.CboID = w.form.CboID;
        partial.TxtID = w.form.TxtID;
        partial.OptPf[0] = w.form.OptPf[0];
        w.setOrder(0);
        Common::FillPfLists(partial, partial.CboID, QString(), QStringLiteral("C"));
        QCOMPARE(w.form.TxtID->text(), QStringLiteral("C  "));
        // C has the account X-9, but the window's account box was not passed in, so it stays
        // empty.
        QCOMPARE(w.form.TxtAcct->text(), QString());
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestPicker)
#include "tst_picker.moc"
