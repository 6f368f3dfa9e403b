// The single-portfolio transaction window: its portfolio list, the choice by list, typed ID and
// account number, the grid load in four orders, the net change column, the layout it stores and
// a load that fails.
#include "transactions/ui/portf.h"

#include "app/state.h"
#include "common/state.h"
#include "common/ui/formtwips.h"
#include "db/state.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "report/ui/rpttitle.h"
#include "support/dbfixture.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <stdexcept>

namespace {

// The window opened as the Transactions command opens it.
std::unique_ptr<Portf> openWindow()
{
    FuncMode = Mode::PFSingle;
    auto w = std::make_unique<Portf>();
    if (!w->Form_Load())
        return w;
    w->show();
    if (w->CboID->count() > 0)
        w->CboID_Click();
    return w;
}

QStringList column(const Portf &w, int col)
{
    QStringList out;
    for (int r = 2; r < w.Grid1->Rows(); ++r)
        out.append(w.Grid1->TextMatrix(r, col));
    return out;
}

void leaveBox(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->setText(text);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(box, &out);
}

} // namespace

class TestPortf : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { WindowTest::initProgram(); }
    void init()
    {
        WindowTest::initTest();
        Portf::loadProbeForTest() = nullptr;
    }
    void cleanup()
    {
        Portf::loadProbeForTest() = nullptr;
        WindowTest::cleanupTest();
    }

    void emptyDatabase();
    void firstTransactionNotice();
    void listLines_data();
    void listLines();
    void typedIdAndAccount();
    void orders_data();
    void orders();
    void progressDisplay_data();
    void progressDisplay();
    void netChangeColumn();
    void layout();
    void buttonTips_data();
    void buttonTips();
    void apostropheId();
    void failedLoad();
    void sumsPastTheRange();
    void wideAmountsWhole_data();
    void wideAmountsWhole();
    void pickerHighlight();
};

void TestPortf::emptyDatabase()
{
    DbFixture db;
    Messages::Test::answer(Messages::Ok, QStringLiteral("Database contains no Portfolio."));
    FuncMode = Mode::PFSingle;
    Portf w;
    QVERIFY(!w.Form_Load());
    QVERIFY(!InSetup);
}

// Without any transaction in the database the window opens at the screen's left edge and each
// choice of portfolio shows the panel on recording transactions; closing the window closes it.
void TestPortf::firstTransactionNotice()
{
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"), QStringLiteral("Alpha"));
    db.addPortfolio(QStringLiteral("B"), QStringLiteral("Beta"));
    auto w = openWindow();
    QCOMPARE(w->x(), 0);
    auto *notice = w->findChild<RptTitle *>();
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->windowTitle(), QStringLiteral("Record Transaction for Portfolio"));
    notice->close();
    w->CboID->setCurrentIndex(1);
    notice = w->findChild<RptTitle *>();
    QVERIFY(notice && notice->isVisible());
    w->close();
    QTRY_VERIFY(!w->findChild<RptTitle *>());

    // With a transaction stored no panel is shown.
    db.addTran(QStringLiteral("A"), "2024-01-31", "B", "10");
    w = openWindow();
    QVERIFY(!w->findChild<RptTitle *>());
}

void TestPortf::listLines_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("lines");
    // Written out by hand: ID 3, name 26, account 15, type 20 blanks, one blank between.
    const QString type(20, u' ');
    QTest::newRow("ID") << 0
                        << QStringList{"A   Abcdefghijklmnopqrstuvwxyz 123456789012345 " + type,
                                       "B   Beta                       B-1             " + type};
    QTest::newRow("Name") << 1
                          << QStringList{"Abcdefghijklmnopqrstuvwxyz A   123456789012345 " + type,
                                         "Beta                       B   B-1             " + type};
    QTest::newRow("Account Number")
        << 2
        << QStringList{"123456789012345 Abcdefghijklmnopqrstuvwxyz A   " + type,
                       "B-1             Beta                       B   " + type};
    QTest::newRow("stored 3 counts as ID")
        << 3
        << QStringList{"A   Abcdefghijklmnopqrstuvwxyz 123456789012345 " + type,
                       "B   Beta                       B-1             " + type};
}

void TestPortf::listLines()
{
    QFETCH(int, order);
    QFETCH(QStringList, lines);
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"), QStringLiteral("Abcdefghijklmnopqrstuvwxyz1"),
                    QStringLiteral("123456789012345"));
    db.addPortfolio(QStringLiteral("B"), QStringLiteral("Beta"), QStringLiteral("B-1"));
    db.addPortfolio(QStringLiteral("N"));
    TranDb.execute(QStringLiteral("UPDATE NameInfo SET Name = NULL WHERE NmeID = 'N'"));
    Settings::saveSetting(QStringLiteral("IDNameAcct"), QString::number(order));
    auto w = openWindow();
    QStringList got;
    for (int k = 0; k < w->CboID->count(); ++k)
        got.append(w->CboID->itemText(k));
    QCOMPARE(got, lines);
    QCOMPARE(w->TxtID->text().trimmed(), QStringLiteral("A"));
    QCOMPARE(w->TxtAcct->text(), QStringLiteral("123456789012345"));
    QCOMPARE(CurPfID.trimmed(), QStringLiteral("A"));
}

void TestPortf::typedIdAndAccount()
{
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"), QStringLiteral("Alpha"), QStringLiteral("AC-1"));
    db.addPortfolio(QStringLiteral("B"), QStringLiteral("Beta"), QStringLiteral("AC-2"));
    db.addTran("A", "2024-01-31", "B", "100");
    db.addTran("B", "2024-01-31", "B", "200");
    db.addTran("B", "2024-02-29", "D", "5");
    auto w = openWindow();
    QCOMPARE(column(*w, 2), QStringList{"100.00"});

    // A lower-case ID shows and is looked up in upper case.
    w->TxtID->setFocus();
    w->TxtID->clear();
    QTest::keyClicks(w->TxtID, QStringLiteral("b"));
    QCOMPARE(w->TxtID->text(), QStringLiteral("B"));
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(w->TxtID, &out);
    QCOMPARE(CurPfID, QStringLiteral("B  "));
    QCOMPARE(column(*w, 2), (QStringList{"5.00", "200.00"}));

    // Leaving the box unchanged loads nothing.
    qint64 loaded = 0;
    Portf::loadProbeForTest() = [&loaded](qint64) { ++loaded; };
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(w->TxtID, &in);
    QCoreApplication::sendEvent(w->TxtID, &out);
    QCOMPARE(loaded, 0);

    // An unknown ID keeps the portfolio.
    Messages::Test::answer(Messages::Ok,
                           QStringLiteral("Portfolio ID/Account Number not included."));
    leaveBox(w->TxtID, QStringLiteral("Z"));
    QCOMPARE(w->TxtID->text().trimmed(), QStringLiteral("B"));

    // An account number picks its portfolio; an unknown one says so and loads nothing.
    QCoreApplication::sendEvent(w->TxtAcct, &in);
    leaveBox(w->TxtAcct, QStringLiteral("AC-1"));
    QCOMPARE(CurPfID, QStringLiteral("A  "));
    QCOMPARE(column(*w, 2), QStringList{"100.00"});
    loaded = 0;
    Messages::Test::answer(Messages::Ok, QStringLiteral("Account Number XX not found."));
    QCoreApplication::sendEvent(w->TxtAcct, &in);
    leaveBox(w->TxtAcct, QStringLiteral("XX"));
    QCOMPARE(loaded, 0);
    QCOMPARE(CurPfID, QStringLiteral("A  "));
    QVERIFY(!OpCancelled);

    // A choice in the list loads that portfolio.
    w->CboID->setCurrentIndex(1);
    QCOMPARE(CurPfID, QStringLiteral("B  "));
    QCOMPARE(LastPfID.trimmed(), QStringLiteral("B"));
    QCOMPARE(column(*w, 0), (QStringList{"Deposit", "Balance"}));
    QCOMPARE(w->Grid1->TextMatrix(1, 0), QStringLiteral("Balance")); // the entry row's type
}

void TestPortf::orders_data()
{
    QTest::addColumn<int>("clicks"); // 0 Type, 1 Date; negative: the option double-clicked after
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("rows"); // type letter and day of month
    QTest::newRow("date, newest first")
        << -2 << -2 << QStringList{"B2", "D2", "W2", "B1", "D1", "W1"};
    QTest::newRow("date reversed") << -1 << 2 << QStringList{"B1", "D1", "W1", "B2", "D2", "W2"};
    QTest::newRow("type") << 0 << 1 << QStringList{"B2", "B1", "D2", "D1", "W2", "W1"};
    QTest::newRow("type reversed") << 10 << -1 << QStringList{"W2", "W1", "D2", "D1", "B2", "B1"};
}

void TestPortf::orders()
{
    QFETCH(int, clicks);
    QFETCH(int, code);
    QFETCH(QStringList, rows);
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"));
    for (const char *date : {"2024-01-01", "2024-01-02"})
        for (const char *type : {"W", "B", "D"})
            db.addTran("A", date, type, "1");
    auto w = openWindow();
    if (clicks == 0 || clicks == 10)
        QTest::mouseClick(w->OptOrder[0], Qt::LeftButton);
    if (clicks == 10)
        QTest::mouseDClick(w->OptOrder[0], Qt::LeftButton);
    if (clicks == -1)
        QTest::mouseDClick(w->OptOrder[1], Qt::LeftButton);
    QCOMPARE(w->GridOrder, code);
    QStringList got;
    for (int r = 2; r < w->Grid1->Rows(); ++r)
        got.append(w->Grid1->TextMatrix(r, 0).left(1) +
                   w->Grid1->TextMatrix(r, 1).mid(3, 2).right(1));
    QCOMPARE(got, rows);
    // The records' cells come from the window's rows, not from an item per cell.
    QVERIFY(!w->Grid1->existingItem(2, 1));
    // The rows keep the bookmarks of their records in the window's own recordset.
    for (int r = 2; r < w->Grid1->Rows(); ++r) {
        w->workRecordset().setBookmark(w->RowBkmk(r));
        QCOMPARE(w->workRecordset().fieldText(2), rows.at(r - 2).left(1));
    }
}

void TestPortf::progressDisplay_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("shown");
    QTest::newRow("200") << 200 << false;
    QTest::newRow("201") << 201 << true;
}

void TestPortf::progressDisplay()
{
    QFETCH(int, records);
    QFETCH(bool, shown);
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"));
    TranDb.beginTrans();
    for (int k = 0; k < records; ++k)
        db.addTran("A", QDate(2000, 1, 1).addDays(k).toString(Qt::ISODate), "D", "1");
    TranDb.commitTrans();
    bool sawLabel = false;
    Portf *window = nullptr;
    Portf::loadProbeForTest() = [&](qint64) {
        if (window && window->LblLoading->isVisible() && window->Gauge1->isVisible())
            sawLabel = true;
    };
    FuncMode = Mode::PFSingle;
    Portf w;
    window = &w;
    QVERIFY(w.Form_Load());
    w.show();
    w.CboID_Click();
    QCOMPARE(sawLabel, shown);
    QCOMPARE(w.LastDataRow, records + 1);
    QVERIFY(!w.LblLoading->isVisible());
}

void TestPortf::netChangeColumn()
{
    ThouSep = u',';
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"));
    db.addTran("A", "2024-01-01", "B", "1000", "0");
    db.addTran("A", "2024-01-15", "D", "100");
    db.addTran("A", "2024-02-01", "W", "30");
    db.addTran("A", "2024-02-01", "B", "1250", "", "  ");
    auto w = openWindow();
    QCOMPARE(w->Grid1->Cols(), 5);
    QTest::mouseClick(w->ChkDif, Qt::LeftButton);
    QVERIFY(w->DifClicked);
    QCOMPARE(w->Grid1->Cols(), 6);
    QCOMPARE(w->Grid1->TextMatrix(0, 3), QStringLiteral("Bal Net Change"));
    QCOMPARE(column(*w, 3), (QStringList{"180.00", "", "", "1,000.00"}));
    QCOMPARE(column(*w, 4), (QStringList{" ", "", "", " "}));
    QTest::mouseClick(w->ChkDif, Qt::LeftButton);
    QCOMPARE(w->Grid1->Cols(), 5);
    QCOMPARE(w->Grid1->TextMatrix(0, 3), QStringLiteral("Unrealized Tax"));
    w->close();
    QCOMPARE(Settings::getSetting(QStringLiteral("BalDif")), QStringLiteral("0"));
}

void TestPortf::buttonTips_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tip");
    QTest::newRow("Delete") << "CmdDelete"
                            << "Delete this record";
    QTest::newRow("Undo") << "CmdUnDo"
                          << "Clear or restore original record";
    QTest::newRow("Recurring") << "CmdMult"
                               << "Set up regular recurring deposits or withdrawals";
}

// The buttons say what they do when the pointer rests on them.
void TestPortf::buttonTips()
{
    QFETCH(QString, button);
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"));
    auto w = openWindow();
    auto *b = w->findChild<QPushButton *>(button);
    QVERIFY(b);
    QTEST(b->toolTip(), "tip");
}

void TestPortf::layout()
{
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"));
    db.addTran("A", "2024-01-01", "B", "1000");
    {
        // No stored width: the window opens at its minimum width.
        auto w = openWindow();
        QCOMPARE(Common::formWidth(w.get()), w->MinFormW);
        const int min5 = w->MinFormW;
        QVERIFY(w->Grid1->ColWidth(4) > 0);
        // The net change column raises the minimum.
        QTest::mouseClick(w->ChkDif, Qt::LeftButton);
        QVERIFY(w->MinFormW > min5);
        QTest::mouseClick(w->ChkDif, Qt::LeftButton);
        Settings::saveSetting(QStringLiteral("PortfWidth5"), QStringLiteral("kept"));
        w->close();
    }
    // Five columns leave "PortfWidth5" alone and store the window width.
    QCOMPARE(Settings::getSetting(QStringLiteral("PortfWidth5")), QStringLiteral("kept"));
    QVERIFY(Settings::getSetting(QStringLiteral("PortfWidth")).toInt() > 0);
    QVERIFY(Settings::getSetting(QStringLiteral("PortfWidth4")).toInt() > 0);
    {
        // A stored width that is no number gives the minimum layout.
        Settings::saveSetting(QStringLiteral("PortfWidth"), QStringLiteral("20000"));
        Settings::saveSetting(QStringLiteral("PortfWidth2"), QStringLiteral("abc"));
        auto w = openWindow();
        QCOMPARE(Common::formWidth(w.get()), w->MinFormW);
        // Closing narrower than the frames and buttons need widens the window first: to the
        // right edge of the order frame plus the scroll button, the borders and two pixels.
        const int w2 = w->FrmPf->x() * 15 + (w->FrmSort->x() + w->FrmSort->width()) * 15 +
                       w->CmdScroll->width() * 15 + 2 * (BorderW + 15);
        w->resize(200, w->height());
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(Settings::getSetting(QStringLiteral("PortfWidth")).toInt() >= w2);
    }
}

void TestPortf::apostropheId()
{
    DbFixture db;
    db.addPortfolio(QStringLiteral("O'K"), QStringLiteral("Quote"));
    db.addTran("O'K", "2024-01-01", "B", "7");
    LastPfID = QStringLiteral("O'K");
    auto w = openWindow();
    QCOMPARE(CurPfID, QStringLiteral("O'K"));
    QCOMPARE(column(*w, 2), QStringList{"7.00"});
    QVERIFY(w->workRecordset().isOpen());
    // Esc closes the window, which lets go of its recordset (and so of the database file).
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QVERIFY(!w->workRecordset().isOpen());
}

void TestPortf::failedLoad()
{
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"));
    for (int k = 1; k <= 5; ++k)
        db.addTran("A", QStringLiteral("2024-01-0%1").arg(k), "D", "1");
    Portf::loadProbeForTest() = [](qint64 k) {
        if (k == 3)
            throw std::runtime_error("disk went away");
    };
    Messages::Test::answer(Messages::Ok, QStringLiteral("GridLoad Err, disk went away, 1, 0"));
    auto w = openWindow();
    QVERIFY(OpCancelled);
    QVERIFY(!InSetup);
    QCOMPARE(w->Grid1->Rows(), 2);
    QCOMPARE(w->Grid1->TextMatrix(0, 0), QStringLiteral("Type"));
    QVERIFY(w->FrmPf->isEnabled() && w->OptOrder[0]->isEnabled() && w->ChkDif->isEnabled());
    QVERIFY(w->Grid1->isVisible());
    Portf::loadProbeForTest() = nullptr;
    OpCancelled = false;
    w->CboID_Click();
    QCOMPARE(w->Grid1->Rows(), 7);
}

// The chosen line of the picker's drop-down list stands on the style's highlight, where its
// highlighted text can be read: the box's own light yellow face must not become that highlight.
void TestPortf::pickerHighlight()
{
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"), QStringLiteral("Alpha"));
    db.addPortfolio(QStringLiteral("B"), QStringLiteral("Beta"));
    auto w = openWindow();
    w->CboID->showPopup();
    QAbstractItemView *list = w->CboID->view();
    QTRY_VERIFY(list->isVisible());
    const QModelIndex second = list->model()->index(1, 0);
    list->setCurrentIndex(second);
    const QRect row = list->visualRect(second);
    const QImage shot = list->viewport()->grab().toImage();
    // The row's right end holds no text: there the background shows.
    const QColor back = shot.pixelColor(qMin(row.right(), shot.width() - 1) - 2, row.center().y());
    QCOMPARE(back, list->palette().color(QPalette::Highlight));
    w->CboID->hidePopup();
}

// Records stored with amounts that add up past the range of amounts, and below it: every row is
// shown, each cell whose sum is out of range reads "N/A", and the net change is the exact one
// even where the walk to it passes the range: 1,000 + 1.2 x 10^15 (the Withdrawal) - 1.2 x 10^15
// (the Deposit) - 600 x 10^12 (the Balance before) = -599,999,999,999,000.
void TestPortf::sumsPastTheRange()
{
    DecSep = u'.';
    ThouSep = u',';
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"));
    const QString third = QStringLiteral("300000000000000");
    const QString minus = QStringLiteral("-300000000000000");
    db.addAmounts("A", "2024-01-31", "B", {third, third, third, minus},
                  {minus, minus, minus, minus});
    db.addAmounts("A", "2024-02-15", "D", {third, third, third, third});
    db.addAmounts("A", "2024-02-20", "W", {third, third, third, third});
    db.addAmounts("A", "2024-02-25", "F", {minus, minus, minus, minus});
    db.addTran("A", "2024-03-31", "B", "1000");
    // A load error would be a message box the test did not expect.
    auto w = openWindow();
    QCOMPARE(column(*w, 0), (QStringList{"Balance", "Fee", "Withdrawal", "Deposit", "Balance"}));
    QCOMPARE(column(*w, 2),
             (QStringList{"1,000.00", "N/A", "N/A", "N/A", "600,000,000,000,000.00"}));
    QCOMPARE(column(*w, 3), (QStringList{" ", "", "", "", "N/A"}));
    QTest::mouseClick(w->ChkDif, Qt::LeftButton);
    QCOMPARE(column(*w, 3),
             (QStringList{"-599,999,999,999,000.00", "", "", "", "600,000,000,000,000.00"}));
    QCOMPARE(column(*w, 4), (QStringList{" ", "", "", "", "N/A"}));
}

// Large amounts are shown whole: the Amount, Bal Net Change and Unrealized Tax columns are as
// wide as their widest text when the grid loads ("5,000,000,0..." and "750,000,001,23..." were
// cut), and a committed amount wider than its column widens it; the Memo column gives the room
// first, then the window.
void TestPortf::wideAmountsWhole_data()
{
    QTest::addColumn<bool>("netChange");
    QTest::addColumn<QString>("typed"); // a Balance amount committed in the entry row, "" none
    QTest::newRow("loaded") << false << "";
    QTest::newRow("loaded, with the net change") << true << "";
    QTest::newRow("typed into the entry row") << false << "2147483647";
}

void TestPortf::wideAmountsWhole()
{
    QFETCH(bool, netChange);
    QFETCH(QString, typed);
    DecSep = u'.';
    ThouSep = u',';
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"));
    if (typed.isEmpty()) {
        db.addTran("A", "2024-01-31", "B", "5000000000", "-1234567890123");
        db.addTran("A", "2024-02-15", "D", "750000001234");
        db.addTran("A", "2024-03-31", "B", "750000001234.5");
    } else {
        db.addTran("A", "2024-01-31", "B", "100");
    }
    Settings::saveSetting(QStringLiteral("BalDif"), netChange ? "1" : "0");
    auto w = openWindow();
    const int cols = w->Grid1->Cols();
    QCOMPARE(cols, netChange ? 6 : 5);
    if (!typed.isEmpty()) {
        w->OptType[0]->click();
        w->Text1->setText(QStringLiteral("3/5/2025"));
        QTest::keyClick(w->Text1, Qt::Key_Return);
        w->Text1->setText(typed);
        QTest::keyClick(w->Text1, Qt::Key_Return);
        QCOMPARE(w->Grid1->TextMatrix(1, 2), QStringLiteral("2,147,483,647.00"));
    }
    const QFontMetrics fm(w->Grid1->font());
    int shown = 0;
    for (int r = 1; r < w->Grid1->Rows(); ++r) {
        for (int c = 2; c < cols - 1; ++c) {
            const QString text = w->Grid1->TextMatrix(r, c).trimmed();
            if (text.isEmpty())
                continue;
            ++shown;
            QVERIFY2(fm.horizontalAdvance(text) < w->Grid1->columnWidth(c),
                     qPrintable(QStringLiteral("row %1 col %2: \"%3\" %4 pixels in %5")
                                    .arg(r)
                                    .arg(c)
                                    .arg(text)
                                    .arg(fm.horizontalAdvance(text))
                                    .arg(w->Grid1->columnWidth(c))));
        }
    }
    QVERIFY(shown >= 2);
    // The window stays on the screen.
    QVERIFY(w->frameGeometry().right() <= w->screen()->availableGeometry().right() + 1);
}

VARNOLT_WINDOW_TEST_MAIN(TestPortf)
#include "tst_portf.moc"
