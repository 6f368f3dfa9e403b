// The window "Recurring Entries": its opening state, the OK rules, typing and date keys, the
// questions of OK, a run from the transaction window and the ways of closing it.
#include "transactions/ui/multent.h"

#include "app/state.h"
#include "common/state.h"
#include "common/ui/desktoptools.h"
#include "db/recordhelpers.h"
#include "db/state.h"
#include "platform/dao/dao.h"
#include "platform/messages.h"
#include "support/dbfixture.h"
#include "support/testenv.h"
#include "support/ui/realboxes.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"
#include "transactions/ui/portf.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using Messages::Test::answer;

namespace {

void leaveBox(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->setText(text);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(box, &out);
}

std::unique_ptr<MultEnt> openWindow()
{
    auto w = std::make_unique<MultEnt>();
    w->show();
    return w;
}

void chooseType(MultEnt *w, const QString &type)
{
    w->CboType->setCurrentText(type);
}

qint64 recordCount()
{
    dao::Recordset rs = TranDb.openSnapshot(QStringLiteral("SELECT COUNT(*) FROM [Portf]"));
    return rs.field(0).toLongLong();
}

// The transaction window on portfolio A, as the Transactions command opens it.
std::unique_ptr<Portf> openPortf()
{
    FuncMode = Mode::PFSingle;
    auto w = std::make_unique<Portf>();
    w->Form_Load();
    w->show();
    w->CboID_Click();
    return w;
}

// Clicks "Recurring Entries..." and runs `inside` on the window it shows; returns once that
// window has closed.
void runRecurring(Portf *portf, const std::function<void(MultEnt *)> &inside)
{
    portf->CmdMult->click();
    QPointer<MultEnt> w = portf->findChild<MultEnt *>();
    QVERIFY(w && w->isVisible());
    inside(w);
    if (w && w->isVisible()) // a failed check left it open
        w->close();
    QTRY_VERIFY(!w);
}

// A run of three monthly deposits of 100, January to March 2024, confirmed and started with OK.
// The question names the portfolio written for: `question` is its whole text.
void runMonthlyDeposits(MultEnt *w,
                        const QString &question = QStringLiteral("3 Deposit records for A?"))
{
    chooseType(w, QStringLiteral("Deposit"));
    w->TxtAmt->setText(QStringLiteral("100"));
    w->TxtBegDt->setText(QStringLiteral("01/31/2024"));
    w->TxtEndDt->setText(QStringLiteral("03/31/2024"));
    answer(Messages::Yes, question);
    w->CmdOK->click();
}

} // namespace

class TestMultEnt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowTest::initProgram(); }
    void init()
    {
        WindowTest::initTest();
        HtmlHelp = true;
    }
    void cleanup() { WindowTest::cleanupTest(); }

    void opening()
    {
        auto w = openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Recurring Entries"));
        QCOMPARE(w->TxtBegDt->text(), QStringLiteral("01/01/1900"));
        QCOMPARE(w->TxtEndDt->text(), QStringLiteral("06/15/2026")); // today, the fixed clock
        QCOMPARE(w->CboType->currentText(), QStringLiteral("Balance"));
        QCOMPARE(w->CboType->count(), 5);
        QVERIFY(w->OptMonthly->isChecked());
        QVERIFY(!w->CmdOK->isEnabled());
        QVERIFY(w->TxtTax->isEnabled());
        QCOMPARE(w->stepDays(), 31);
        QCOMPARE(w->helpContextId(), 2102);
        // Every control inside the window.
        for (QWidget *c : {static_cast<QWidget *>(w->TxtMemo), static_cast<QWidget *>(w->CmdOK),
                           static_cast<QWidget *>(w->FrmPeriod)}) {
            const QRect r(c->mapTo(w.get(), QPoint(0, 0)), c->size());
            QVERIFY2(w->rect().contains(r), qPrintable(c->objectName()));
        }
    }

    // Opened and left as it opened, the keyboard gone through its boxes without a key typed:
    // the window holds nothing to lose, and Esc and the close box close it at once, without a
    // box. Going into a date box notes its date in the window's hidden box,
    // which is no entry of the user's: "holds entries that are not saved" came up at once.
    void untouchedClosesAtOnce_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("close box") << "close box";
    }
    void untouchedClosesAtOnce()
    {
        QFETCH(QString, way);
        auto w = openWindow();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_COMPARE(QApplication::focusWidget(), w->TxtBegDt);
        for (QWidget *next :
             std::initializer_list<QWidget *>{w->VscBegDt, w->TxtEndDt, w->VscEndDt, w->CboType,
                                              w->TxtAmt, w->TxtTax, w->TxtMemo}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QVERIFY(!w->holdsTypedEntries());
        QCOMPARE(OwnWayOut::take(w->TxtMemo, way, true), QStringList());
        QVERIFY(!w->isVisible());
    }

    void okRule_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("Balance, blank amount") << "Balance"
                                               << ""
                                               << "01/31/2024"
                                               << "12/31/2024" << true;
        QTest::newRow("Deposit, blank amount") << "Deposit"
                                               << ""
                                               << "01/31/2024"
                                               << "12/31/2024" << false;
        QTest::newRow("Deposit, 0") << "Deposit"
                                    << "0.00"
                                    << "01/31/2024"
                                    << "12/31/2024" << false;
        QTest::newRow("Deposit, 5") << "Deposit"
                                    << "5"
                                    << "01/31/2024"
                                    << "12/31/2024" << true;
        QTest::newRow("same dates") << "Deposit"
                                    << "5"
                                    << "01/31/2024"
                                    << "01/31/2024" << false;
        QTest::newRow("ending before beginning") << "Balance"
                                                 << "5"
                                                 << "01/31/2024"
                                                 << "01/30/2024" << false;
        QTest::newRow("a date box without a date: the date rule waits") << "Balance"
                                                                        << "5"
                                                                        << "13/45/2024"
                                                                        << "01/30/2024" << true;
    }
    void okRule()
    {
        QFETCH(QString, type);
        QFETCH(QString, amount);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(bool, enabled);
        auto w = openWindow();
        chooseType(w.get(), type == u"Balance" ? QStringLiteral("Fee") : type);
        chooseType(w.get(), type);
        w->TxtAmt->setText(amount);
        w->TxtBegDt->setText(begin);
        w->TxtEndDt->setText(end);
        QCOMPARE(w->CmdOK->isEnabled(), enabled);
    }

    // Two decimals at most, a third "0" stays; the amount box refuses "-" but for Tax.
    void typing()
    {
        auto w = openWindow();
        QTest::keyClicks(w->TxtAmt, QStringLiteral("12.345"));
        QCOMPARE(w->TxtAmt->text(), QStringLiteral("12.34"));
        w->TxtAmt->clear();
        QTest::keyClicks(w->TxtAmt, QStringLiteral("12.340"));
        QCOMPARE(w->TxtAmt->text(), QStringLiteral("12.340"));
        QTest::keyClicks(w->TxtTax, QStringLiteral("-1.999"));
        QCOMPARE(w->TxtTax->text(), QStringLiteral("-1.99"));
        w->TxtAmt->clear();
        answer(Messages::Ok, "Positive entry required");
        QTest::keyClicks(w->TxtAmt, QStringLiteral("-"));
        QCOMPARE(w->TxtAmt->text(), QString());
        chooseType(w.get(), QStringLiteral("Tax"));
        QTest::keyClicks(w->TxtAmt, QStringLiteral("-50"));
        QCOMPARE(w->TxtAmt->text(), QStringLiteral("-50"));
        // A text that is no number is cleared on leaving the box.
        leaveBox(w->TxtAmt, QStringLiteral("1.2.3"));
        QCOMPARE(w->TxtAmt->text(), QString());
        // An amount typed as the program writes it keeps its group separators.
        ThouSep = u',';
        QTest::keyClicks(w->TxtAmt, QStringLiteral("2,500.00"));
        QCOMPARE(w->TxtAmt->text(), QStringLiteral("2,500.00"));
        leaveBox(w->TxtAmt, QStringLiteral("2,500.00"));
        QCOMPARE(w->TxtAmt->text(), QStringLiteral("2,500.00"));
        // After the decimal point the separator groups nothing: refused at the key.
        w->TxtAmt->clear();
        answer(Messages::Ok, "Numeric entry required");
        QTest::keyClicks(w->TxtAmt, QStringLiteral("2.5,0"));
        QCOMPARE(w->TxtAmt->text(), QStringLiteral("2.50"));
    }

    void typeChoice()
    {
        auto w = openWindow();
        w->TxtAmt->setText(QStringLiteral("5"));
        w->TxtTax->setText(QStringLiteral("1"));
        chooseType(w.get(), QStringLiteral("Deposit"));
        QCOMPARE(w->TxtAmt->text(), QString());
        QCOMPARE(w->TxtTax->text(), QString());
        QVERIFY(!w->TxtTax->isEnabled());
        QVERIFY(!w->LblTax->isEnabled());
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(w->CboType, &out);
        QCOMPARE(w->CboType->palette().color(QPalette::Text), QColor(0, 0, 255));
        chooseType(w.get(), QStringLiteral("Withdrawal"));
        QCoreApplication::sendEvent(w->CboType, &out);
        QCOMPARE(w->CboType->palette().color(QPalette::Text), QColor(255, 0, 0));
        chooseType(w.get(), QStringLiteral("Balance"));
        QVERIFY(w->TxtTax->isEnabled());
    }

    // Up and Down step a day; a scroll bar moved down goes back a day, up forward; a step from
    // no date puts the bar's default date in.
    void dateKeys()
    {
        auto w = openWindow();
        w->TxtBegDt->setText(QStringLiteral("02/28/2024"));
        QTest::keyClick(w->TxtBegDt, Qt::Key_Up);
        QCOMPARE(w->TxtBegDt->text(), QStringLiteral("02/29/2024"));
        QTest::keyClick(w->TxtBegDt, Qt::Key_Down);
        QTest::keyClick(w->TxtBegDt, Qt::Key_Down);
        QCOMPARE(w->TxtBegDt->text(), QStringLiteral("02/27/2024"));
        w->VscBegDt->setValue(1);
        QCOMPARE(w->TxtBegDt->text(), QStringLiteral("02/26/2024"));
        w->VscBegDt->setValue(0);
        QCOMPARE(w->TxtBegDt->text(), QStringLiteral("02/27/2024"));
        w->TxtEndDt->setText(QStringLiteral("   "));
        QTest::keyClick(w->TxtEndDt, Qt::Key_Up);
        QCOMPARE(w->TxtEndDt->text(), QStringLiteral("   "));
        answer(Messages::Ok, "Invalid Date Entry");
        w->VscEndDt->setValue(-1);
        QCOMPARE(w->TxtEndDt->text(), QStringLiteral("06/15/2026"));
        w->TxtBegDt->setText(QStringLiteral("x"));
        answer(Messages::Ok, "Invalid Date Entry");
        w->VscBegDt->setValue(5);
        QCOMPARE(w->TxtBegDt->text(), QStringLiteral("01/01/1900"));
    }

    // Leaving a date box: re-formatted, or refused with the text it had before; the beginning
    // date sets the step of the count question.
    void leaveDate()
    {
        auto w = openWindow();
        w->TxtBegDt->setFocus();
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(w->TxtBegDt, &in);
        leaveBox(w->TxtBegDt, QStringLiteral("1/31/2023"));
        QCOMPARE(w->TxtBegDt->text(), QStringLiteral("01/31/2023"));
        QCOMPARE(w->stepDays(), 28); // to 28 February
        QCoreApplication::sendEvent(w->TxtBegDt, &in);
        answer(Messages::Ok, "Invalid Date Entry");
        leaveBox(w->TxtBegDt, QStringLiteral("2/30/2023"));
        QCOMPARE(w->TxtBegDt->text(), QStringLiteral("01/31/2023"));
        // Back in the box with the text selected, so that the next keys replace it.
        QTRY_COMPARE(w->TxtBegDt->selectedText(), w->TxtBegDt->text());
        w->OptDaily->setChecked(true);
        QCOMPARE(w->stepDays(), 1);
        w->OptQuarterly->setChecked(true);
        QCOMPARE(w->stepDays(), 89); // 31 January 2023 to 30 April 2023
    }

    void help()
    {
        auto w = openWindow();
        QTest::keyClick(w.get(), Qt::Key_F1);
        QVERIFY(Common::lastHelpAddress().endsWith(
            QStringLiteral("#Add_Transaction_Data_-_Single_Portfolio")));
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(w->VscEndDt, &in);
        QCOMPARE(w->helpContextId(), 3035);
        QTest::keyClick(w.get(), Qt::Key_F1);
        QVERIFY(Common::lastHelpAddress().endsWith(QStringLiteral("Varnolt Help.htm#")));
    }

    // OK's refusals and questions: nothing is written unless every answer is Yes.
    void okQuestions_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("lastYes");
        QTest::addColumn<qint64>("written");
        QTest::newRow("negative Deposit")
            << "Deposit"
            << "-5"
            << "01/31/2024" << QStringList{"Negative amount not allowed"} << false << qint64(0);
        QTest::newRow("beginning date not a date")
            << "Deposit"
            << "5"
            << "02/30/2024" << QStringList{"Invalid Date Entry"} << false << qint64(0);
        QTest::newRow("zero Balance, No")
            << "Balance"
            << ""
            << "01/31/2024" << QStringList{"Create Balance records with Zero Amount?"} << false
            << qint64(0);
        QTest::newRow("zero Balance, Yes, count No")
            << "Balance"
            << ""
            << "01/31/2024"
            << QStringList{"Create Balance records with Zero Amount?",
                           "Create approximately 4 Balance records for A?"}
            << false << qint64(0);
        QTest::newRow("zero Balance, Yes, Yes")
            << "Balance"
            << ""
            << "01/31/2024"
            << QStringList{"Create Balance records with Zero Amount?",
                           "Create approximately 4 Balance records for A?"}
            << true << qint64(4);
        // The limit of every record: before, OK asked to write these records (and past the
        // money range, records of 0).
        const QStringList max{"Maximum Amount entry is 2,147,483,647.00"};
        QTest::newRow("over the limit") << "Deposit"
                                        << "3,000,000,000.00"
                                        << "01/31/2024" << max << false << qint64(0);
        QTest::newRow("past the money range") << "Balance"
                                              << "12345678901234567890"
                                              << "01/31/2024" << max << false << qint64(0);
        QTest::newRow("grouped as the program writes it")
            << "Deposit"
            << "2,147,483,647.00"
            << "01/31/2024" << QStringList{"Create approximately 4 Deposit records for A?"} << true
            << qint64(4);
        // A text that shows no number is refused with a word: read without its separators it was
        // another number (25, 2.5) and the records were written with 0.
        const QStringList numeric{"Numeric entry required"};
        QTest::newRow("Balance of 2,5") << "Balance"
                                        << "2,5"
                                        << "01/31/2024" << numeric << false << qint64(0);
        QTest::newRow("Deposit of 2.500,00") << "Deposit"
                                             << "2.500,00"
                                             << "01/31/2024" << numeric << false << qint64(0);
        // 01/31, 02/29, 03/31 and 04/30 2024: four month ends.
        QTest::newRow("Tax of -50")
            << "Tax"
            << "-50"
            << "01/31/2024" << QStringList{"Create approximately 4 Tax records for A?"} << true
            << qint64(4);
    }
    void okQuestions()
    {
        QFETCH(QString, type);
        QFETCH(QString, amount);
        QFETCH(QString, begin);
        QFETCH(QStringList, boxes);
        QFETCH(bool, lastYes);
        QFETCH(qint64, written);
        ThouSep = u',';
        DbFixture db;
        db.addPortfolio("A");
        CurPfID = QStringLiteral("A  ");
        auto w = openWindow();
        chooseType(w.get(), type == u"Balance" ? QStringLiteral("Fee") : type);
        chooseType(w.get(), type);
        w->TxtAmt->setText(amount);
        w->TxtBegDt->setText(begin);
        w->TxtEndDt->setText(QStringLiteral("04/30/2024"));
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            const bool question = boxes.at(i).endsWith(u'?');
            const bool yes = i + 1 < boxes.size() || lastYes;
            answer(!question ? Messages::Ok : yes ? Messages::Yes : Messages::No, boxes.at(i));
        }
        w->CmdOK_Click();
        QCOMPARE(recordCount(), written);
        QCOMPARE(w->isVisible(), written == 0);
        if (boxes.first().startsWith(u"Negative"))
            QCOMPARE(w->TxtAmt->text(), QString());
    }

    // A run that fails writes nothing and leaves the window open with its entries.
    void failedRun()
    {
        DbFixture db;
        db.addPortfolio("A");
        CurPfID = QStringLiteral("A  ");
        MODULE1::recordWriteProbe() = [](qint64 written) {
            if (written == 2)
                throw dao::DaoError(dao::Err::DiskFull, QStringLiteral("full"));
        };
        auto w = openWindow();
        chooseType(w.get(), QStringLiteral("Deposit"));
        w->TxtAmt->setText(QStringLiteral("5"));
        w->TxtMemo->setText(QStringLiteral("monthly"));
        w->TxtBegDt->setText(QStringLiteral("01/31/2024"));
        w->TxtEndDt->setText(QStringLiteral("04/30/2024"));
        answer(Messages::Yes, "Create approximately 4 Deposit records for A?");
        answer(Messages::Ok, "Insufficient disk space to add new record.");
        w->CmdOK_Click();
        QCOMPARE(recordCount(), 0);
        QVERIFY(w->isVisible());
        QCOMPARE(w->TxtAmt->text(), QStringLiteral("5"));
        QCOMPARE(w->TxtMemo->text(), QStringLiteral("monthly"));
    }

    // A click on the Record Type box (press and release) opens its list, which stays open once
    // the button is up; a click on a type in it chooses that type.
    void typeListClicked()
    {
        DbFixture db;
        db.addPortfolio("A");
        auto portf = openPortf();
        bool listStayed = false;
        QString chosen;
        runRecurring(portf.get(), [&](MultEnt *w) {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            const QPoint centre = w->CboType->mapTo(w, w->CboType->rect().center());
            QCOMPARE(w->childAt(centre), w->CboType);
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, centre);
            QTRY_VERIFY(w->CboType->view()->isVisible());
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            listStayed = w->CboType->view()->isVisible();
            QAbstractItemView *list = w->CboType->view();
            const QRect withdrawal = list->visualRect(list->model()->index(4, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, withdrawal.center());
            QTRY_VERIFY(!list->isVisible());
            chosen = w->CboType->currentText();
            // The type chosen is an entry: Esc asks before it goes.
            Messages::Test::answer(Messages::Yes,
                                   QStringLiteral("holds entries that are not saved"));
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QVERIFY(listStayed);
        QCOMPARE(chosen, QStringLiteral("Withdrawal"));
        portf->close();
    }

    // The window stands beside the transaction window, which stays usable: a run started after
    // the user chose another portfolio there still writes for the portfolio it was opened for,
    // and the window's title and its question before the run name that portfolio.
    void runKeepsItsPortfolio()
    {
        DbFixture db;
        db.addPortfolio("A", "Alpha Fund");
        db.addPortfolio("B", "Beta Fund");
        auto portf = openPortf();
        runRecurring(portf.get(), [&](MultEnt *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Recurring Entries for A - Alpha Fund"));
            int beta = -1;
            for (int i = 0; i < portf->CboID->count(); ++i) {
                if (portf->CboID->itemText(i).contains(u"Beta Fund"))
                    beta = i;
            }
            QVERIFY(beta >= 0);
            portf->CboID->setCurrentIndex(beta);
            QCOMPARE(CurPfID.trimmed(), QStringLiteral("B"));
            QCOMPARE(w->windowTitle(), QStringLiteral("Recurring Entries for A - Alpha Fund"));
            runMonthlyDeposits(
                w, QStringLiteral("Create approximately 3 Deposit records for A - Alpha Fund?"));
        });
        dao::Recordset rs =
            TranDb.openSnapshot(QStringLiteral("SELECT COUNT(*) FROM [Portf] WHERE [PF ID] = 'A'"));
        QCOMPARE(rs.field(0).toLongLong(), 3);
        QCOMPARE(recordCount(), 3);
        portf->close();
    }

    // From the transaction window: the entry row's record dropped, the records written and shown;
    // Esc reloads the grid, the close box does not.
    void fromTransactionWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("rows");
        QTest::newRow("OK") << "OK" << 5;
        QTest::newRow("Esc") << "Esc" << 2;
        QTest::newRow("close box") << "close box" << 1;
    }
    void fromTransactionWindow()
    {
        QFETCH(QString, how);
        QFETCH(int, rows);
        DbFixture db;
        db.addPortfolio("A");
        db.addTran("A", "2023-12-31", "B", "10");
        auto portf = openPortf();
        portf->Grid1->setTextMatrix(1, 0, QStringLiteral("Deposit"));
        runRecurring(portf.get(), [&](MultEnt *w) {
            QCOMPARE(portf->Grid1->TextMatrix(1, 0), QString());
            // A record stored meanwhile shows only when the grid is loaded again.
            db.addTran("A", "2023-11-30", "B", "9");
            if (how == u"OK") {
                runMonthlyDeposits(w);
            } else if (how == u"Esc") {
                QTest::keyClick(w, Qt::Key_Escape);
            } else {
                w->close();
            }
        });
        QCOMPARE(OpCancelled, how == u"close box");
        QCOMPARE(portf->Grid1->Rows() - 2, rows);
        portf->close();
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestMultEnt)
#include "tst_multent.moc"
