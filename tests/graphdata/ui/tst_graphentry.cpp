// The balance/deposit/withdrawal graph selection window: its date lists and date array, typed IDs
// and account numbers, keys, an empty database, the graphs it opens, and the road from Ctrl+G.
#include "graphdata/ui/graphentry.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/ui/desktoptools.h"
#include "db/state.h"
#include "engine/state.h"
#include "entry/state.h"
#include "graph/ui/graph.h"
#include "graph/ui/graphwindowfixture.h"
#include "graphdata/state.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "shell/dazmain.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using Messages::Test::answer;

namespace {

int day(const char *iso)
{
    return DbFixture::day(QString::fromLatin1(iso));
}

QString iso(int dayNumber)
{
    return QDate(1899, 12, 30).addDays(dayNumber).toString(Qt::ISODate);
}

// The dates a list offers, as ISO texts.
QStringList listed(const QComboBox *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << iso(list->itemData(i).toInt());
    return out;
}

QString shown(const QComboBox *list)
{
    return list->currentIndex() < 0 ? QString() : iso(list->currentData().toInt());
}

// Balances of portfolio id, "yyyy-MM-dd=amount" each.
void addBalances(DbFixture &db, const QString &id, const QStringList &balances)
{
    for (const QString &b : balances) {
        const QStringList parts = b.split(u'=');
        db.addTran(id, parts.at(0), QStringLiteral("B"), parts.at(1));
    }
}

GraphEntry *openEntry()
{
    FuncMode = Mode::GrfPf;
    GraphEntry::open(QIcon());
    return GraphEntry::current();
}

QList<Graph *> graphs()
{
    QList<Graph *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<Graph *>(w); g && g->isVisible())
            out << g;
    return out;
}

} // namespace

class TestGraphEntry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        WindowTest::initTest();
        ScreenFixture::setStandardScreen();
        HtmlHelp = true;
        m_db = std::make_unique<DbFixture>();
    }
    void cleanup()
    {
        GraphEntry::unload();
        for (Graph *g : graphs())
            g->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TestEnv::checkUiScripts();
        m_db.reset();
        resetAllState();
    }

    void dateLists_data();
    void dateLists();
    void spanLimit();
    void choicesKeepTheOtherDate();
    void fewerThanTwoBalances();
    void dateArray();
    void typedIdAndAccount();
    void listOrder();
    void keys();
    void emptyDatabase();
    void graphTwice();
    void fromCtrlG();
    void screenshot();

private:
    std::unique_ptr<DbFixture> m_db;
};

void TestGraphEntry::dateLists_data()
{
    QTest::addColumn<QStringList>("balances");
    QTest::addColumn<QStringList>("beginning");
    QTest::addColumn<QStringList>("ending");
    QTest::addColumn<bool>("graph");

    QTest::newRow("exactly two") << QStringList{"2024-01-31=100", "2024-02-29=110"}
                                 << QStringList{"2024-01-31"} << QStringList{"2024-02-29"} << true;
    // A zero total is no beginning; having left it out, the beginning list keeps its last date.
    QTest::newRow("zero total") << QStringList{"2024-01-31=100", "2024-02-29=0", "2024-03-31=100"}
                                << QStringList{"2024-01-31", "2024-03-31"}
                                << QStringList{"2024-02-29", "2024-03-31"} << true;
    QTest::newRow("two on one date")
        << QStringList{"2024-01-31=100", "2024-02-29=100", "2024-02-29=120", "2024-03-31=130"}
        << QStringList{"2024-01-31", "2024-02-29"} << QStringList{"2024-02-29", "2024-03-31"}
        << true;
    // Loading says nothing about a span too long; Graph stays disabled.
    QTest::newRow("32,767 days") << QStringList{"1950-01-01=100",
                                                iso(day("1950-01-01") + 32767) + "=100"}
                                 << QStringList{"1950-01-01"}
                                 << QStringList{iso(day("1950-01-01") + 32767)} << true;
    QTest::newRow("32,768 days") << QStringList{"1950-01-01=100",
                                                iso(day("1950-01-01") + 32768) + "=100"}
                                 << QStringList{"1950-01-01"}
                                 << QStringList{iso(day("1950-01-01") + 32768)} << false;
}

void TestGraphEntry::dateLists()
{
    QFETCH(QStringList, balances);
    QFETCH(QStringList, beginning);
    QFETCH(QStringList, ending);
    QFETCH(bool, graph);
    m_db->addPortfolio("A", "Alpha", "111");
    addBalances(*m_db, "A", balances);

    GraphEntry *w = openEntry();
    QVERIFY(w);
    QCOMPARE(listed(w->CboDt[0]), beginning);
    QCOMPARE(listed(w->CboDt[1]), ending);
    QCOMPARE(shown(w->CboDt[0]), beginning.first());
    QCOMPARE(shown(w->CboDt[1]), ending.last());
    QCOMPARE(w->CmdOK->isEnabled(), graph);
    QCOMPARE(GrfBegDte, DbFixture::day(beginning.first()));
    QCOMPARE(GrfEndDte, DbFixture::day(ending.last()));
    QVERIFY(!w->dtListBusy());
    // The lists show dates in the regional format.
    QCOMPARE(w->CboDt[0]->currentText(), Common::formatDay(GrfBegDte, DateFmt));

    // Choosing the last beginning date of the zero-total case leaves no ending date.
    if (QTest::currentDataTag() == QLatin1String("zero total")) {
        w->CboDt[0]->setCurrentIndex(1);
        QCOMPARE(w->CboDt[1]->count(), 0);
        QVERIFY(!w->CmdOK->isEnabled());
    }
}

void TestGraphEntry::spanLimit()
{
    const int d0 = day("1950-01-01");
    m_db->addPortfolio("A", "Alpha", "111");
    addBalances(*m_db, "A",
                {iso(d0) + "=100", iso(d0 + 10) + "=100", iso(d0 + 32768) + "=100",
                 iso(d0 + 32778) + "=100"});
    GraphEntry *w = openEntry();
    QVERIFY(w);
    // Loaded with 1 January 1950 to the last date: too long, refused without a message.
    QVERIFY(!w->CmdOK->isEnabled());

    // A later beginning 32,768 days before the ending is still refused, with the message.
    answer(Messages::Ok, "Portfolio A   graph date span exceeds limit of 32,767 days.");
    w->CboDt[0]->setCurrentIndex(1);
    QVERIFY(!w->CmdOK->isEnabled());
    // An earlier ending makes 32,758 days: accepted.
    w->CboDt[1]->setCurrentIndex(0);
    QCOMPARE(shown(w->CboDt[1]), iso(d0 + 32768));
    QVERIFY(w->CmdOK->isEnabled());
    // Back to the first beginning: that ending is kept, 32,768 days, refused with the message.
    answer(Messages::Ok, "Portfolio A   graph date span exceeds limit of 32,767 days.");
    w->CboDt[0]->setCurrentIndex(0);
    QCOMPARE(shown(w->CboDt[1]), iso(d0 + 32768));
    QVERIFY(!w->CmdOK->isEnabled());
}

void TestGraphEntry::choicesKeepTheOtherDate()
{
    m_db->addPortfolio("A", "Alpha", "111");
    addBalances(
        *m_db, "A",
        {"2024-01-31=100", "2024-02-29=100", "2024-03-31=100", "2024-04-30=100", "2024-05-31=100"});
    GraphEntry *w = openEntry();
    QVERIFY(w);
    QCOMPARE(listed(w->CboDt[0]),
             (QStringList{"2024-01-31", "2024-02-29", "2024-03-31", "2024-04-30"}));
    QCOMPARE(listed(w->CboDt[1]),
             (QStringList{"2024-02-29", "2024-03-31", "2024-04-30", "2024-05-31"}));

    // An earlier ending keeps the beginning; the beginning list ends before it.
    w->CboDt[1]->setCurrentIndex(1);
    QCOMPARE(listed(w->CboDt[0]), (QStringList{"2024-01-31", "2024-02-29"}));
    QCOMPARE(shown(w->CboDt[0]), QStringLiteral("2024-01-31"));
    QCOMPARE(shown(w->CboDt[1]), QStringLiteral("2024-03-31"));
    // A later beginning keeps the ending; the ending list starts after it.
    w->CboDt[0]->setCurrentIndex(1);
    QCOMPARE(listed(w->CboDt[1]), (QStringList{"2024-03-31", "2024-04-30", "2024-05-31"}));
    QCOMPARE(shown(w->CboDt[1]), QStringLiteral("2024-03-31"));
    QCOMPARE(GrfBegDte, day("2024-02-29"));
    QCOMPARE(GrfEndDte, day("2024-03-31"));
    QVERIFY(w->CmdOK->isEnabled());
}

void TestGraphEntry::fewerThanTwoBalances()
{
    m_db->addPortfolio("A", "Alpha", "111");
    addBalances(*m_db, "A", {"2024-01-31=100", "2024-02-29=110"});
    GraphEntry *w = openEntry();
    QVERIFY(w);
    // A portfolio left with one Balance: both lists empty, Graph disabled, no message.
    TranDb.execute(QStringLiteral("DELETE FROM Portf WHERE [Tran Date] = ?"),
                   {dao::Value(day("2024-02-29"))});
    w->CboID_Click();
    QCOMPARE(w->CboDt[0]->count(), 0);
    QCOMPARE(w->CboDt[1]->count(), 0);
    QVERIFY(!w->CmdOK->isEnabled());
    QVERIFY(!w->dtListBusy());
}

void TestGraphEntry::dateArray()
{
    m_db->addPortfolio("A", "Alpha", "111");
    addBalances(*m_db, "A",
                {"2024-01-01=100", "2024-02-01=100", "2024-03-01=100", "2024-04-01=100"});
    GraphEntry *w = openEntry();
    QVERIFY(w);
    QCOMPARE(listed(w->CboDt[1]), (QStringList{"2024-02-01", "2024-03-01", "2024-04-01"}));
    w->CboDt[1]->setCurrentIndex(1);
    w->FillDtArray();
    const GrfDateRows &a = w->dtArray();
    QCOMPARE(a.size(), size_t(3));
    QCOMPARE(a[0], (std::vector<int>{day("2024-01-01"), day("2024-02-01"), day("2024-03-01"), 0}));
    QCOMPARE(a[1], std::vector<int>(4, 0));
    QCOMPARE(a[2], std::vector<int>(4, 0));
}

void TestGraphEntry::typedIdAndAccount()
{
    m_db->addPortfolio("A", "Alpha", "111");
    m_db->addPortfolio("B", "Bravo", "222");
    m_db->addPortfolio("C", "Charlie", "333"); // one Balance: not in the list
    addBalances(*m_db, "A", {"2024-01-31=100", "2024-02-29=110"});
    addBalances(*m_db, "B", {"2023-06-30=100", "2023-12-31=110"});
    addBalances(*m_db, "C", {"2024-01-31=100"});
    GraphEntry *w = openEntry();
    QVERIFY(w);
    QCOMPARE(w->CboID->count(), 2);
    QCOMPARE(w->TxtID->text().trimmed(), QStringLiteral("A"));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));

    // Lower case becomes upper case; Enter chooses the portfolio and its dates.
    w->TxtID->setFocus();
    w->TxtID->selectAll();
    QTest::keyClicks(w->TxtID, "b");
    QCOMPARE(w->TxtID->text().trimmed(), QStringLiteral("B"));
    QTest::keyClick(w->TxtID, Qt::Key_Return);
    QCOMPARE(CurPfID, QStringLiteral("B  "));
    QCOMPARE(w->TxtAcct->text(), QStringLiteral("222"));
    QCOMPARE(shown(w->CboDt[0]), QStringLiteral("2023-06-30"));
    QVERIFY(w->CmdOK->isEnabled());

    // Unknown and unlisted IDs: the message, B stays.
    for (const char *id : {"Z", "C"}) {
        answer(Messages::Ok, "Portfolio ID/Account Number not included.");
        w->TxtID->setText(QString::fromLatin1(id));
        QTest::keyClick(w->TxtID, Qt::Key_Return);
        QCOMPARE(w->TxtID->text().trimmed(), QStringLiteral("B"));
        QCOMPARE(shown(w->CboDt[0]), QStringLiteral("2023-06-30"));
        QVERIFY(w->CmdOK->isEnabled());
    }
    // A blank ID puts back the ID and account the box found when it got the focus.
    w->CboDt[0]->setFocus();
    w->TxtID->setFocus();
    w->TxtID->clear();
    QVERIFY(!w->CmdOK->isEnabled());
    QTest::keyClick(w->TxtID, Qt::Key_Return);
    QCOMPARE(w->TxtID->text().trimmed(), QStringLiteral("B"));
    QCOMPARE(w->TxtAcct->text(), QStringLiteral("222"));
    QVERIFY(w->CmdOK->isEnabled());

    // Account numbers: an unknown one keeps B; a known one chooses its portfolio.
    w->TxtAcct->setFocus();
    answer(Messages::Ok, "Account Number 999 not found.");
    w->TxtAcct->setText(QStringLiteral("999"));
    QTest::keyClick(w->TxtAcct, Qt::Key_Return);
    QCOMPARE(w->TxtID->text().trimmed(), QStringLiteral("B"));
    QVERIFY(w->CmdOK->isEnabled());
    w->TxtAcct->setText(QStringLiteral("111"));
    QTest::keyClick(w->TxtAcct, Qt::Key_Return);
    QCOMPARE(w->TxtID->text().trimmed(), QStringLiteral("A"));
    QCOMPARE(CurPfID, QStringLiteral("A  "));
    QCOMPARE(shown(w->CboDt[0]), QStringLiteral("2024-01-31"));
    QVERIFY(w->CmdOK->isEnabled());
    // The account as typed reaches the database bound: a quote is only a character.
    answer(Messages::Ok, "Account Number 1' OR '1'='1 not found.");
    w->TxtAcct->setText(QStringLiteral("1' OR '1'='1"));
    QTest::keyClick(w->TxtAcct, Qt::Key_Return);
    QCOMPARE(w->TxtID->text().trimmed(), QStringLiteral("A"));
}

void TestGraphEntry::listOrder()
{
    m_db->addPortfolio("A", "Zulu", "222");
    m_db->addPortfolio("B", "Alpha", "111");
    addBalances(*m_db, "A", {"2024-01-31=100", "2024-02-29=110"});
    addBalances(*m_db, "B", {"2024-01-31=100", "2024-02-29=110"});
    Settings::saveSetting(QStringLiteral("IDNameAcct"), QStringLiteral("1"));
    LastPfID = QStringLiteral("A");
    GraphEntry *w = openEntry();
    QVERIFY(w);
    // The saved order, with the last portfolio chosen preselected.
    QVERIFY(w->OptPf[1]->isChecked());
    QVERIFY(w->CboID->itemText(0).startsWith(QStringLiteral("Alpha")));
    QCOMPARE(w->TxtID->text().trimmed(), QStringLiteral("A"));
    w->OptPf[2]->click();
    QCOMPARE(Settings::getSetting(QStringLiteral("IDNameAcct")), QStringLiteral("2"));
    QCOMPARE(w->TxtID->text().trimmed(), QStringLiteral("A"));
    QVERIFY(w->OptPf[3]->isHidden());
}

void TestGraphEntry::keys()
{
    m_db->addPortfolio("A", "Alpha", "111");
    addBalances(*m_db, "A", {"2024-01-31=100", "2024-02-29=110"});
    GraphEntry *w = openEntry();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));

    // Enter walks the portfolio list, the two dates and Graph.
    w->CboID->setFocus();
    QTest::keyClick(w->CboID, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->CboDt[0]);
    QTest::keyClick(w->CboDt[0], Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->CboDt[1]);
    QTest::keyClick(w->CboDt[1], Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->CmdOK);

    QTest::keyClick(w->CboDt[0], Qt::Key_F1);
    QVERIFY(Common::lastHelpAddress().endsWith(
        QStringLiteral("#Create_a_Graph_-_Balance/Deposits/Withdrawals")));

    // Esc closes the window only while Graph is enabled.
    w->CmdOK->setEnabled(false);
    QTest::keyClick(w->CboDt[1], Qt::Key_Escape);
    QVERIFY(GraphEntry::current());
    w->CmdOK->setEnabled(true);
    QTest::keyClick(w->CboDt[1], Qt::Key_Escape);
    QVERIFY(!GraphEntry::current());
}

void TestGraphEntry::emptyDatabase()
{
    answer(Messages::Ok, "No Portfolio has 2 or more Balance records.");
    InSetup = false;
    QVERIFY(!openEntry());
    QVERIFY(!InSetup);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<GraphEntry *>(w));
}

void TestGraphEntry::graphTwice()
{
    m_db->addPortfolio("AB", "Alpha", "111");
    addBalances(*m_db, "AB", {"2005-01-01=1000", "2006-01-01=1100"});
    GraphEntry *w = openEntry();
    QVERIFY(w);
    w->show();
    const int before = NumRetGrf;

    Graph *g1 = w->CmdOK_Click();
    QVERIFY(g1);
    const QString range = Common::formatDay(day("2005-01-01"), DateFmt) + " to " +
                          Common::formatDay(day("2006-01-01"), DateFmt);
    QCOMPARE(g1->windowTitle(), "AB  Activity " + range);
    QCOMPARE(g1->kind(), QStringLiteral("GrfPf"));

    // After another command the window still opens a B/D/W graph: its run is its own.
    FuncMode = Mode::DAZ;
    w->ChkTax->setChecked(true);
    w->ChkFees->setChecked(true);
    Graph *g2 = w->CmdOK_Click();
    QVERIFY(g2 && g2 != g1);
    QCOMPARE(g2->kind(), QStringLiteral("GrfPf"));
    QCOMPARE(g2->windowTitle(), "AB  Activity " + range + " - After Taxes - Net of Fees");
    QCOMPARE(NumRetGrf, before + 2);
    QCOMPARE(graphs().size(), 2);

    // The hand-over: dates, kind, the portfolio as a value, the options, the labels' values.
    const GraphRequest &r = g2->request();
    QCOMPARE(r.CurLoDt, day("2005-01-01"));
    QCOMPARE(r.CurHiDt, day("2006-01-01"));
    QCOMPARE(r.GrfATyp, 5);
    QCOMPARE(r.GrfPfPass, (GrfIdList{QString(), QStringLiteral("AB ")}));
    QVERIFY(r.BdwTax && r.BdwFee);
    QCOMPARE(r.GrfDts[0], (std::vector<int>{day("2005-01-01"), day("2006-01-01"), 0}));
    QVERIFY(!g1->request().BdwTax);
    QCOMPARE(RptBegDte, day("2005-01-01"));
    QCOMPARE(RptEndDte, day("2006-01-01"));
    QCOMPARE(NumSelPf, 1);
    QCOMPARE(PerFreq, 0);
    QCOMPARE(GrfOpener.data(), static_cast<QWidget *>(w));
    // The entry window stays for the next graph.
    QVERIFY(GraphEntry::current());
}

void TestGraphEntry::fromCtrlG()
{
    // The B/D/W graph of the graph window's own tests: 1,000 to 1,700 with a deposit of 1,000 and
    // a withdrawal of 300 on day 100, and 1,800 on day 200.
    const int d0 = day("2005-01-01");
    m_db->addPortfolio("A", "Alpha", "111");
    m_db->addTran("A", iso(d0), "B", "1000");
    m_db->addTran("A", iso(d0 + 100), "D", "1000");
    m_db->addTran("A", iso(d0 + 100), "W", "300");
    m_db->addTran("A", iso(d0 + 100), "B", "1700");
    m_db->addTran("A", iso(d0 + 200), "B", "1800");
    DarkGrf = true;
    DAZMain main;
    MainForm = &main;
    main.show();
    QAction *action = main.Menus.action(QStringLiteral("mnuGraph"), 0);
    QVERIFY(action->isVisible());
    QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
    action->trigger();
    GraphEntry *w = GraphEntry::current();
    QVERIFY(w && w->isVisible());
    QCOMPARE(FuncMode.text(), Mode::GrfPf.toString());
    QCOMPARE(w->windowTitle(),
             QStringLiteral("Balance/Deposit/Withdrawal Graph (Press F1 for Help)"));
    QVERIFY(!w->windowIcon().isNull());
    // Exit is reached by Esc only: it lies under Graph.
    QCOMPARE(w->CmdExit->geometry(), w->CmdOK->geometry());
    // Choose the first ending date, then the last again: the graph spans day 0 to day 200.
    w->CboDt[1]->setCurrentIndex(0);
    w->CboDt[1]->setCurrentIndex(w->CboDt[1]->count() - 1);
    QVERIFY(w->CmdOK->isEnabled());

    Graph *g = w->CmdOK_Click();
    QVERIFY(g && g->built());
    // The IRR box: the money-weighted rate r (annual) of the range, where 1,000 grown over 200
    // days and 700 over 100 days make 1,800; the period's return is (1 + r) ^ (200 / 365.25) - 1.
    const auto value = [](double r) {
        return 1000 * std::pow(1 + r, 200 / 365.25) + 700 * std::pow(1 + r, 100 / 365.25) - 1800;
    };
    double lo = 0, hi = 1;
    for (int k = 0; k < 100; ++k)
        (value((lo + hi) / 2) > 0 ? hi : lo) = (lo + hi) / 2;
    const double annual = lo;
    const double total = std::pow(1 + annual, 200 / 365.25) - 1;
    QCOMPARE(g->LblIRR[1]->text().trimmed(), QString::number(annual * 100, 'f', 2) + u'%');
    QCOMPARE(g->LblIRR[0]->text().trimmed(), QString::number(total * 100, 'f', 2) + u'%');

    // The bar and the lines at the places the graph window's own tests find them.
    const auto yOf = [g](double value) { return value - g->loVal().toDouble(); };
    const double mid = (g->hiVal().toDouble() + g->loVal().toDouble()) / 2;
    const QColor blue(0, 0, 255);
    QVERIFY(GraphWindowFixture::colourNear(g->Picture1, 100, yOf(mid + 350), blue));
    QVERIFY(!GraphWindowFixture::colourNear(g->Picture1, 100, yOf(mid + 760), blue));
    const QColor green(0, 192, 0);
    QVERIFY(GraphWindowFixture::colourNear(g->Picture1, 50, yOf(1000), green));
    QVERIFY(GraphWindowFixture::colourNear(g->Picture1, 100, yOf(1500), green));
    QVERIFY(!GraphWindowFixture::colourNear(g->Picture1, 50, yOf(1200), green));
    g->close();
    GraphEntry::unload();
    MainForm = nullptr;
}

void TestGraphEntry::screenshot()
{
    const QString dir = qEnvironmentVariable("VARNOLT_SHOTS");
    if (dir.isEmpty())
        QSKIP("VARNOLT_SHOTS names no folder for the screenshots");
    m_db->addPortfolio("A", "Growth & Income", "12-345");
    m_db->addPortfolio("B", "Bond Ladder", "98-7654321");
    for (const char *id : {"A", "B"}) {
        m_db->addTran(id, "2005-01-01", "B", "1000");
        m_db->addTran(id, "2005-06-30", "D", "400");
        m_db->addTran(id, "2005-06-30", "B", "1500");
        m_db->addTran(id, "2005-09-30", "W", "200");
        m_db->addTran(id, "2005-12-31", "B", "1450");
    }
    DAZMain main;
    MainForm = &main;
    main.show();
    main.Menus.action(QStringLiteral("mnuGraph"), 0)->trigger();
    GraphEntry *w = GraphEntry::current();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->grab().save(dir + QStringLiteral("/graphentry.png"));
    w->ChkTax->setChecked(true);
    Graph *g = w->CmdOK_Click();
    QVERIFY(g);
    QVERIFY(QTest::qWaitForWindowExposed(g));
    g->grab().save(dir + QStringLiteral("/graphentry-graph.png"));
    const int wait = qEnvironmentVariableIntValue("VARNOLT_SHOT_WAIT");
    if (wait > 0)
        QTest::qWait(wait);
    g->close();
    GraphEntry::unload();
    MainForm = nullptr;
}

VARNOLT_WINDOW_TEST_MAIN(TestGraphEntry)
#include "tst_graphentry.moc"
