// What the single-portfolio transaction window writes: rows saved as records (with the linked
// record of a Fee or Tax), stored rows written back, the Balance and amount checks, failures that
// write nothing, the type change of a Deposit or Withdrawal, and the deletes.
#include "transactions/ui/portf.h"

#include "common/state.h"
#include "db/state.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "support/dbfixture.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"
#include "transactions/storedrecords.h"
#include "transactions/ui/portfwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

namespace {

using PortfWindow::clickCell;
using PortfWindow::commit;
using PortfWindow::rowTexts;

// The fixture's records as stored, oldest first: grid row r shows SampleRecords[9 - r]. The
// fixture writes the ID as given ("A") and only Cash, Cash Tax and Memo; the window writes the
// ID padded and every amount.
const QStringList SampleRecords{
    "'A' T 2024-02-01 7 null null",       // row 9
    "'A' B 2024-03-31 1000 10 null",      // row 8
    "'A' D 2024-04-01 0.5 null null",     // row 7
    "'A' F 2024-05-10 12 null null",      // row 6
    "'A' B 2024-06-30 1200 30 null",      // row 5
    "'A' D 2024-07-01 250.5 null 'july'", // row 4
    "'A' W 2024-08-15 100 null null",     // row 3
    "'A' B 2024-09-30 1500 -20 'q3'",     // row 2
};

QStringList withoutRows(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    QStringList out = SampleRecords;
    for (int r : rows)
        out.removeAt(9 - r);
    return out;
}

QStringList stored()
{
    return StoredRecords::all();
}

// A click with the mouse on a cell of the grid, Shift held or not.
void mouseOnCell(Portf &w, int row, int col, Qt::KeyboardModifiers modifiers = {})
{
    const QRect cell =
        w.Grid1->visualRect(w.Grid1->model()->index(row - w.Grid1->FixedRows(), col));
    QTest::mouseClick(w.Grid1->viewport(), Qt::LeftButton, modifiers, cell.center());
}

void answer(Messages::Answer a, const QString &text)
{
    Messages::Test::answer(a, text);
}

// Types the entry row cell by cell from its date and accepts it.
void typeEntry(Portf &w, const QStringList &cells)
{
    for (const QString &text : cells.mid(0, cells.size() - 1))
        commit(w, text);
    answer(Messages::Ok, QStringLiteral("Accept this Record?"));
    commit(w, cells.last());
}

} // namespace

class TestPortfSave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { WindowTest::initProgram(); }
    void init()
    {
        WindowTest::initTest();
        DecSep = u'.';
        ThouSep = u',';
    }
    void cleanup() { WindowTest::cleanupTest(); }

    void newRecords_data();
    void newRecords();
    void storedRowWrittenBack();
    void balanceChecks_data();
    void balanceChecks();
    void refusedSaveKeepsRecord_data();
    void refusedSaveKeepsRecord();
    void refusedRows_data();
    void refusedRows();
    void failureWritesNothing_data();
    void failureWritesNothing();
    void saveButtonReloads();
    void typeChange_data();
    void typeChange();
    void typeChangeKeepsRecord_data();
    void typeChangeKeepsRecord();
    void singleDelete_data();
    void singleDelete();
    void deleteSettlesOpenRecord_data();
    void deleteSettlesOpenRecord();
    void blockDelete_data();
    void blockDelete();
    void blockDeleteSettlesOpenRecord_data();
    void blockDeleteSettlesOpenRecord();
};

void TestPortfSave::newRecords_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("cells"); // typed from the date to the memo
    QTest::addColumn<bool>("linked");       // ChkFee left ticked
    QTest::addColumn<QStringList>("added");

    QTest::newRow("deposit") << "A" << 1 << QStringList{"3/5/2025", "500", "monthly"} << true
                             << QStringList{"'A  ' D 2025-03-05 500 0 others=0 'monthly'"};
    QTest::newRow("balance 0") << "A" << 0 << QStringList{"3/6/2025", "0", "", "zero"} << true
                               << QStringList{"'A  ' B 2025-03-06 0 0 others=0 'zero'"};
    QTest::newRow("balance with tax")
        << "A" << 0 << QStringList{"3/6/2025", "2000", "-15.5", ""} << true
        << QStringList{"'A  ' B 2025-03-06 2000 -15.5 others=0 ''"};
    QTest::newRow("fee 25 ticked") << "A" << 3 << QStringList{"3/5/2025", "25", "advice"} << true
                                   << QStringList{"'A  ' F 2025-03-05 25 0 others=0 'advice'",
                                                  "'A  ' W 2025-03-05 25 0 others=0 'advice'"};
    QTest::newRow("fee -25 ticked") << "A" << 3 << QStringList{"3/5/2025", "-25", "refund"} << true
                                    << QStringList{"'A  ' D 2025-03-05 25 0 others=0 'refund'",
                                                   "'A  ' F 2025-03-05 -25 0 others=0 'refund'"};
    QTest::newRow("tax ticked") << "A" << 4 << QStringList{"3/5/2025", "40", ""} << true
                                << QStringList{"'A  ' T 2025-03-05 40 0 others=0 ''",
                                               "'A  ' W 2025-03-05 40 0 others=0 ''"};
    QTest::newRow("fee unticked") << "A" << 3 << QStringList{"3/5/2025", "25", ""} << false
                                  << QStringList{"'A  ' F 2025-03-05 25 0 others=0 ''"};
    QTest::newRow("memo of blanks") << "A" << 2 << QStringList{"3/5/2025", "75", "   "} << true
                                    << QStringList{"'A  ' W 2025-03-05 75 0 others=0 ''"};
    QTest::newRow("memo keeps its outer blanks")
        << "A" << 1 << QStringList{"3/5/2025", "75", "  in the middle  "} << true
        << QStringList{"'A  ' D 2025-03-05 75 0 others=0 '  in the middle  '"};
    QTest::newRow("three-character id")
        << "XYZ" << 1 << QStringList{"3/5/2025", "9.99", "x"} << true
        << QStringList{"'XYZ' D 2025-03-05 9.99 0 others=0 'x'"};
}

void TestPortfSave::newRecords()
{
    QFETCH(QString, id);
    QFETCH(int, type);
    QFETCH(QStringList, cells);
    QFETCH(bool, linked);
    QFETCH(QStringList, added);
    DbFixture db;
    db.addPortfolio(id, QStringLiteral("Alpha"));
    db.addTran(id, "2024-01-31", "B", "10");
    auto w = PortfWindow::open();
    w->OptType[type]->click();
    if (!linked)
        w->ChkFee->setChecked(false);
    DataChanged = false;
    typeEntry(*w, cells);

    QStringList expected = added;
    expected.prepend(u'\'' + id + QStringLiteral("' B 2024-01-31 10 null null"));
    QCOMPARE(stored(), expected);
    QVERIFY(DataChanged);
    // The grid is loaded again and the entry row restarted for the same type.
    QCOMPARE(w->Grid1->Rows(), 2 + expected.size());
    QCOMPARE(w->Grid1->TextMatrix(1, 0), w->OptType[type]->text().remove(u'&'));
    for (int c = 1; c < w->Grid1->Cols(); ++c)
        QCOMPARE(w->Grid1->TextMatrix(1, c).trimmed(), QString());
    QCOMPARE(w->Grid1->Col(), 1);
    QCOMPARE(QApplication::focusWidget(), w->OptType[type]);
    QVERIFY(!w->RecChanged);
    QVERIFY(!w->CmdOK->isEnabled());
}

// A stored Deposit spread over the four asset amounts and taxes, changed in the grid: the typed
// amount goes into Cash and every other amount becomes 0; the date stays, so the row stays as
// typed and nothing is reloaded.
void TestPortfSave::storedRowWrittenBack()
{
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"), QStringLiteral("Alpha"));
    TranDb.execute(QStringLiteral("INSERT INTO [Portf] VALUES (?, ?, 'D', ?, ?, ?, ?, 0, 0, 0, "
                                  "0, ?, ?, ?, ?, 'spread')"),
                   {QStringLiteral("A"), dao::Value::fromDay(DbFixture::day("2024-05-01")),
                    Currency::fromUnits(100), Currency::fromUnits(200), Currency::fromUnits(300),
                    Currency::fromUnits(400), Currency::fromUnits(1), Currency::fromUnits(2),
                    Currency::fromUnits(3), Currency::fromUnits(4)});
    auto w = PortfWindow::open();
    QCOMPARE(w->Grid1->TextMatrix(2, 2), QStringLiteral("1,000.00"));
    DataChanged = false;
    clickCell(*w, 2, 2);
    commit(*w, QStringLiteral("1250.75"));
    QCOMPARE(w->Grid1->Col(), 4);
    answer(Messages::Ok, QStringLiteral("Accept this Record?"));
    commit(*w, QStringLiteral("spread again"));
    QCOMPARE(stored(), QStringList{"'A' D 2024-05-01 1250.75 0 others=0 'spread again'"});
    QVERIFY(!DataChanged);
    QCOMPARE(rowTexts(*w, 2),
             (QStringList{"Deposit", "05/01/2024", "1,250.75", "", "spread again"}));
    // Undo shows the record as now stored.
    clickCell(*w, 2, 2);
    w->CmdUnDo->click();
    QCOMPARE(w->Grid1->TextMatrix(2, 2), QStringLiteral("1,250.75"));

    // A new date reloads the grid in date order.
    db.addTran(QStringLiteral("A"), "2024-06-01", "W", "5");
    w->CboID_Click();
    QCOMPARE(w->Grid1->TextMatrix(3, 1), QStringLiteral("05/01/2024"));
    clickCell(*w, 3, 1);
    commit(*w, QStringLiteral("7/1/2024"));
    w->CmdOK->click();
    QCOMPARE(w->Grid1->TextMatrix(2, 1), QStringLiteral("07/01/2024"));
    QCOMPARE(w->Grid1->TextMatrix(3, 1), QStringLiteral("06/01/2024"));
    QVERIFY(!DataChanged);
}

void TestPortfSave::balanceChecks_data()
{
    QTest::addColumn<int>("row"); // 1: a new Balance; 5: the stored Balance of 2024-06-30
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("record"); // what is stored; empty when the save is refused
    QTest::newRow("new on a date with a Balance") << 1 << "9/30/2024"
                                                  << "";
    QTest::newRow("new on a free date") << 1 << "9/29/2024"
                                        << "'A  ' B 2024-09-29 1700 0 others=0 'checked'";
    QTest::newRow("stored moved onto a Balance") << 5 << "3/31/2024"
                                                 << "";
    QTest::newRow("stored moved to a free date") << 5 << "6/29/2024"
                                                 << "'A' B 2024-06-29 1700 0 others=0 'checked'";
    QTest::newRow("stored keeping its date") << 5 << "6/30/2024"
                                             << "'A' B 2024-06-30 1700 0 others=0 'checked'";
}

// The Balances are stored under "A", the window looks them up as "A  ".
void TestPortfSave::balanceChecks()
{
    QFETCH(int, row);
    QFETCH(QString, date);
    QFETCH(QString, record);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    if (row == 1)
        w->OptType[0]->click();
    else
        clickCell(*w, row, 1);
    commit(*w, date);
    commit(*w, QStringLiteral("1700"));
    commit(*w, QStringLiteral(""));
    answer(Messages::Ok, QStringLiteral("Accept this Record?"));
    if (record.isEmpty())
        answer(Messages::Ok,
               QStringLiteral("Multiple Balance records for same day not permitted."));
    commit(*w, QStringLiteral("checked"));
    const QStringList records = stored();
    if (record.isEmpty()) {
        QCOMPARE(records, SampleRecords);
        QVERIFY(!w->CmdOK->isEnabled());
        QVERIFY(w->RecChanged);
        QCOMPARE(w->Grid1->TextMatrix(row, 1),
                 QDate::fromString(date, "M/d/yyyy").toString(QStringLiteral("MM/dd/yyyy")));
        return;
    }
    QVERIFY2(records.contains(record), qPrintable(records.join('\n')));
    QCOMPARE(records.size(), SampleRecords.size() + (row == 1 ? 1 : 0));
}

void TestPortfSave::refusedSaveKeepsRecord_data()
{
    QTest::addColumn<int>("row"); // 1: a new Balance; 5: the stored Balance of 2024-06-30
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("otherRow"); // the stored row clicked afterwards
    const QString multiple = QStringLiteral("Multiple Balance records for same day not permitted.");
    QTest::newRow("new on a date with a Balance") << 1 << "9/30/2024" << multiple << 3;
    QTest::newRow("stored moved onto a Balance") << 5 << "3/31/2024" << multiple << 3;
    QTest::newRow("new, the database refusing")
        << 1 << "9/29/2024"
        << "Error encountered in recording new record." << 3;
}

// A save that stores nothing leaves the record open with every typed cell: a click on another
// row asks "Accept this Record?" (it asked nothing, and the next press emptied the entry row
// without a word). Cancel keeps the entry row's record, and the next press asks again; on a
// stored row Cancel shows its record as stored.
void TestPortfSave::refusedSaveKeepsRecord()
{
    QFETCH(int, row);
    QFETCH(QString, date);
    QFETCH(QString, message);
    QFETCH(int, otherRow);
    DbFixture db;
    PortfWindow::addSampleRecords(db);
    if (message.startsWith(u"Error"))
        TranDb.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON [Portf] "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto w = PortfWindow::open();
    if (row == 1)
        w->OptType[0]->click();
    else
        clickCell(*w, row, 1);
    commit(*w, date);
    commit(*w, QStringLiteral("1700"));
    commit(*w, QStringLiteral(""));
    answer(Messages::Ok, QStringLiteral("Accept this Record?"));
    answer(Messages::Ok, message);
    commit(*w, QStringLiteral("kept"));
    QCOMPARE(stored(), SampleRecords);
    const QString shownDate =
        QDate::fromString(date, "M/d/yyyy").toString(QStringLiteral("MM/dd/yyyy"));
    const QStringList typed{"Balance", shownDate, "1,700.00", " ", "kept"};
    QCOMPARE(rowTexts(*w, row), typed);

    const int presses = row == 1 ? 2 : 1;
    for (int press = 0; press < presses; ++press) {
        answer(Messages::Cancel, QStringLiteral("Accept this Record?"));
        clickCell(*w, otherRow, 2);
    }
    QCOMPARE(Messages::Test::shownTexts().mid(2),
             QStringList(presses, QStringLiteral("Accept this Record?")));
    QCOMPARE(stored(), SampleRecords);
    if (row == 1) {
        QCOMPARE(rowTexts(*w, 1), typed);
        QVERIFY(w->RecChanged);
        QCOMPARE(w->Grid1->Row(), 1);
    } else {
        QCOMPARE(w->Grid1->TextMatrix(row, 1), QStringLiteral("06/30/2024"));
        QCOMPARE(w->Grid1->TextMatrix(row, 2), QStringLiteral("1,200.00"));
        QCOMPARE(w->Grid1->Row(), otherRow);
        QVERIFY(!w->RecChanged);
    }
}

void TestPortfSave::refusedRows_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("cells"); // date, amount, memo as left in the entry row
    QTest::addColumn<QString>("message");
    QTest::newRow("no date") << 1 << QStringList{"", "50.00", "x"}
                             << "Valid date entry is required.";
    QTest::newRow("no amount") << 1 << QStringList{"03/05/2025", "", "x"}
                               << "Non-zero entry is required.";
    QTest::newRow("zero fee") << 3 << QStringList{"03/05/2025", "0.00", "x"}
                              << "Non-zero entry is required.";
}

// Save with an entry row the checks refuse: the message, nothing written, Save off.
void TestPortfSave::refusedRows()
{
    QFETCH(int, type);
    QFETCH(QStringList, cells);
    QFETCH(QString, message);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    w->OptType[type]->click();
    w->Grid1->setTextMatrix(1, 1, cells[0]);
    w->Grid1->setTextMatrix(1, 2, cells[1]);
    w->Grid1->setTextMatrix(1, 4, cells[2]);
    w->Grid1->setRow(1);
    answer(Messages::Ok, message);
    DataChanged = false;
    w->CmdOK->setEnabled(true);
    w->CmdOK->click();
    QCOMPARE(stored(), SampleRecords);
    QVERIFY(!DataChanged);
    QVERIFY(!w->CmdOK->isEnabled());
    QCOMPARE(w->lastSaveOutcome(), Portf::SaveOutcome::Refused);
}

void TestPortfSave::failureWritesNothing_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("full disk") << "full"
                               << "Insufficient disk space to add new record.";
    QTest::newRow("linked record refused")
        << "trigger"
        << "Error encountered in recording new record. ID = A  , Date = 03/05/2025, Type = W, "
           "Amount = 25.00, Tax = , Memo = ";
}

// A ticked Fee whose records cannot both be stored: one message, neither record written, the row
// kept as typed for another try.
void TestPortfSave::failureWritesNothing()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    QString memo = QStringLiteral("advice");
    if (failure == u"full") {
        // The file may not grow, and the memo needs pages of its own.
        memo = QString(20000, u'm');
        dao::Recordset pages = TranDb.openSnapshot(QStringLiteral("PRAGMA page_count"));
        TranDb.execute(
            QStringLiteral("PRAGMA max_page_count = %1").arg(pages.field(0).toLongLong()));
    } else {
        memo = QString();
        TranDb.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON [Portf] "
                                      "WHEN NEW.[Tran Type] = 'W' "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    w->OptType[3]->click();
    DataChanged = false;
    commit(*w, QStringLiteral("3/5/2025"));
    commit(*w, QStringLiteral("25"));
    answer(Messages::Ok, QStringLiteral("Accept this Record?"));
    answer(Messages::Ok, message);
    commit(*w, memo);
    QCOMPARE(Messages::Test::shownTexts().count(message), 1);
    QCOMPARE(stored(), SampleRecords);
    QVERIFY(!DataChanged);
    QCOMPARE(w->lastSaveOutcome(), Portf::SaveOutcome::Failed);
    QCOMPARE(rowTexts(*w, 1), (QStringList{"Fee", "03/05/2025", "25.00", "", memo}));
    QCOMPARE(w->Grid1->Rows(), 2 + SampleRecords.size());

    // Once the cause is gone the same row is stored on the next try.
    if (failure == u"full")
        TranDb.execute(QStringLiteral("PRAGMA max_page_count = 1000000"));
    else
        TranDb.execute(QStringLiteral("DROP TRIGGER refuse"));
    w->Grid1->setRow(1);
    w->Grid1->setCol(w->Grid1->Cols() - 1);
    w->Grid1_Click();
    answer(Messages::Ok, QStringLiteral("Accept this Record?"));
    commit(*w, memo);
    QCOMPARE(stored().size(), SampleRecords.size() + 2);
    QVERIFY(DataChanged);
}

// With the net change shown, Save on a stored row reloads the grid so that every net change is
// computed again.
void TestPortfSave::saveButtonReloads()
{
    DbFixture db;
    PortfWindow::addSampleRecords(db);
    Settings::saveSetting(QStringLiteral("BalDif"), QStringLiteral("1"));
    auto w = PortfWindow::open();
    QCOMPARE(w->Grid1->Cols(), 6);
    // 1500 - 1200 - 250.50 + 100
    QCOMPARE(w->Grid1->TextMatrix(2, 3), QStringLiteral("149.50"));
    clickCell(*w, 4, 2);
    commit(*w, QStringLiteral("300"));
    w->CmdOK->click();
    QCOMPARE(w->Grid1->TextMatrix(4, 2), QStringLiteral("300.00"));
    QCOMPARE(w->Grid1->TextMatrix(2, 3), QStringLiteral("100.00"));
}

void TestPortfSave::typeChange_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("deposit to withdrawal") << 4 << "Change Record Type to 'Withdrawal'?" << true
                                           << "'A' D 2024-07-01 250.5 null 'july'"
                                           << "'A  ' W 2024-07-01 250.5 0 others=0 'july'";
    QTest::newRow("withdrawal to deposit")
        << 3 << "Change Record Type to 'Deposit'?" << true << "'A' W 2024-08-15 100 null null"
        << "'A  ' D 2024-08-15 100 0 others=0 ''";
    QTest::newRow("answered No") << 4 << "Change Record Type to 'Withdrawal'?" << false
                                 << "'A' D 2024-07-01 250.5 null 'july'"
                                 << "'A' D 2024-07-01 250.5 null 'july'";
}

void TestPortfSave::typeChange()
{
    QFETCH(int, row);
    QFETCH(QString, question);
    QFETCH(bool, yes);
    QFETCH(QString, from);
    QFETCH(QString, to);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    answer(yes ? Messages::Yes : Messages::No, question);
    clickCell(*w, row, 0);
    const Messages::Box box = Messages::Test::shown().last();
    QCOMPARE(box.buttons, Messages::YesNo);
    QCOMPARE(box.icon, Messages::Question);
    QCOMPARE(box.defaultButton, Messages::DefaultSecond);
    QStringList expected = SampleRecords;
    expected.removeOne(from);
    expected.append(to);
    QStringList records = stored();
    records.sort();
    expected.sort();
    QCOMPARE(records, expected);
    if (!yes) {
        QCOMPARE(w->Grid1->Row(), row);
        QCOMPARE(w->Grid1->Col(), 1);
        QVERIFY(!w->Text1->isVisible());
    } else {
        QCOMPARE(w->Grid1->TextMatrix(row, 0), to.contains(" W ") ? "Withdrawal" : "Deposit");
        QCOMPARE(w->Grid1->TextMatrix(1, 0), QStringLiteral("Balance"));
    }
}

void TestPortfSave::typeChangeKeepsRecord_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::newRow("zero deposit") << "0"
                                  << "Non-zero entry is required.";
    QTest::newRow("store refused") << "40"
                                   << "Error encountered in recording new record.";
}

// A stored Deposit of 0 (possible by import) cannot become a Withdrawal: the save refuses the
// row and the Deposit stays as it was; so it does when the new record cannot be stored.
void TestPortfSave::typeChangeKeepsRecord()
{
    QFETCH(QString, amount);
    QFETCH(QString, message);
    DbFixture db;
    PortfWindow::addSampleRecords(db);
    db.addTran("A", "2024-10-01", "D", amount, "", "kept");
    TranDb.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON [Portf] "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList before = stored();
    auto w = PortfWindow::open();
    answer(Messages::Yes, QStringLiteral("Change Record Type to 'Withdrawal'?"));
    answer(Messages::Ok, message);
    DataChanged = false;
    clickCell(*w, 2, 0);
    QCOMPARE(stored(), before);
    QVERIFY(!DataChanged);
    QCOMPARE(w->Grid1->TextMatrix(2, 0), QStringLiteral("Deposit"));
    QCOMPARE(w->Grid1->TextMatrix(2, 4), QStringLiteral("kept"));
    QCOMPARE(w->Grid1->TextMatrix(1, 0), QStringLiteral("Balance"));
    QCOMPARE(w->Grid1->TextMatrix(1, 2).trimmed(), QString());
    // The record is still the row's: Delete removes it.
    clickCell(*w, 2, 2);
    answer(Messages::Yes, QStringLiteral("Delete this record?"));
    w->CmdDelete->click();
    QCOMPARE(stored(), SampleRecords);
}

void TestPortfSave::singleDelete_data()
{
    QTest::addColumn<QString>("answerText"); // Yes, No, or Yes with a refusing database
    QTest::newRow("Yes") << "Yes";
    QTest::newRow("No") << "No";
    QTest::newRow("refused") << "refused";
}

void TestPortfSave::singleDelete()
{
    QFETCH(QString, answerText);
    DbFixture db;
    PortfWindow::addSampleRecords(db);
    if (answerText == u"refused")
        TranDb.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON [Portf] "
                                      "BEGIN SELECT RAISE(ABORT, 'delete refused'); END"));
    auto w = PortfWindow::open();
    DataChanged = false;
    clickCell(*w, 4, 2);
    QVERIFY(w->CmdDelete->isEnabled());
    answer(answerText == u"No" ? Messages::No : Messages::Yes,
           QStringLiteral("Delete this record?"));
    if (answerText == u"refused")
        answer(Messages::Ok, QStringLiteral("delete refused"));
    w->CmdDelete->click();
    const Messages::Box &box = Messages::Test::shown().first();
    QCOMPARE(box.buttons, Messages::YesNo);
    QCOMPARE(box.icon, Messages::NoIcon);
    QCOMPARE(box.defaultButton, Messages::DefaultFirst);
    QStringList expected = SampleRecords;
    if (answerText == u"Yes") {
        expected = withoutRows({4});
        QVERIFY(!w->CmdDelete->isEnabled());
        QCOMPARE(w->Grid1->Rows(), 2 + expected.size());
    } else {
        // The record stays, unmarked, and Delete asks again.
        QVERIFY(w->CmdDelete->isEnabled());
        QCOMPARE(w->Grid1->TextMatrix(4, 2), QStringLiteral("250.50"));
    }
    QCOMPARE(stored(), expected);
    QVERIFY(!DataChanged);
    QVERIFY(w->CboID->isEnabled());
}

void TestPortfSave::deleteSettlesOpenRecord_data()
{
    QTest::addColumn<int>("deleted");        // grid row current at Delete
    QTest::addColumn<QString>("acceptText"); // answer to "Accept this Record?"; "" when not asked
    QTest::addColumn<QStringList>("expected");
    QStringList savedRow5 = SampleRecords;
    savedRow5[4] = QStringLiteral("'A' B 2024-06-30 99 30 others=0 ''");
    QTest::newRow("another row, OK") << 6 << "OK" << savedRow5;
    QTest::newRow("another row, Cancel") << 6 << "Cancel" << withoutRows({6});
    QTest::newRow("the open row") << 5 << "" << withoutRows({5});
}

// Row 5's amount changed and committed, the current cell on another row, then Delete:
// the delete's reload dropped the changed record without a word. It is settled first: OK saves
// it and the delete ends there; Cancel shows it as stored and the delete goes on. Deleting the
// changed record itself takes its changes with it, and nothing is left to ask about.
void TestPortfSave::deleteSettlesOpenRecord()
{
    QFETCH(int, deleted);
    QFETCH(QString, acceptText);
    QFETCH(QStringList, expected);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    clickCell(*w, 5, 2);
    commit(*w, QStringLiteral("99"));
    QVERIFY(w->RecChanged);
    // The current cell put on the row to delete directly: every way a user moves it settles the
    // record first (tst_portfedit controlsSettleRecord); Delete settles it all the same.
    w->Grid1->setFocus();
    w->Grid1->setRow(deleted);
    QCOMPARE(w->Grid1->Row(), deleted);
    QVERIFY(w->CmdDelete->isEnabled());
    QStringList asked;
    if (!acceptText.isEmpty()) {
        answer(acceptText == u"OK" ? Messages::Ok : Messages::Cancel,
               QStringLiteral("Accept this Record?"));
        asked.append(QStringLiteral("Accept this Record?"));
    }
    if (acceptText != u"OK") {
        answer(Messages::Yes, QStringLiteral("Delete this record?"));
        asked.append(QStringLiteral("Delete this record?"));
    }
    QTest::mouseClick(w->CmdDelete, Qt::LeftButton);
    QCOMPARE(Messages::Test::shownTexts(), asked);
    QCOMPARE(stored(), expected);
    QVERIFY(!w->RecChanged);
    // Nothing is left open: another row opens without a question.
    clickCell(*w, 3, 2);
    QCOMPARE(Messages::Test::shownTexts(), asked);
    QCOMPARE(w->Grid1->Row(), 3);
}

void TestPortfSave::blockDelete_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("answerText"); // "" when nothing is asked
    QTest::addColumn<QList<int>>("gone");    // grid rows
    QTest::newRow("row 7 up to row 3") << 7 << 3 << "Yes" << QList<int>{3, 4, 5, 6, 7};
    QTest::newRow("row 3 down to row 7") << 3 << 7 << "Yes" << QList<int>{3, 4, 5, 6, 7};
    QTest::newRow("answered No") << 7 << 3 << "No" << QList<int>{};
    QTest::newRow("refused") << 7 << 3 << "refused" << QList<int>{};
    QTest::newRow("the same row") << 5 << 5 << "" << QList<int>{};
    QTest::newRow("reaching the entry row") << 4 << 1 << "" << QList<int>{};
}

void TestPortfSave::blockDelete()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, answerText);
    QFETCH(QList<int>, gone);
    DbFixture db;
    PortfWindow::addSampleRecords(db);
    if (answerText == u"refused")
        TranDb.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON [Portf] "
                                      "WHEN OLD.[Tran Type] = 'B' "
                                      "BEGIN SELECT RAISE(ABORT, 'delete refused'); END"));
    auto w = PortfWindow::open();
    mouseOnCell(*w, from, 2);
    QCOMPARE(w->Grid1->Row(), from);
    QCOMPARE(w->BlockTop, from);
    if (!answerText.isEmpty())
        answer(answerText == u"No" ? Messages::No : Messages::Yes,
               QStringLiteral("Delete highlighted block of records?"));
    if (answerText == u"refused")
        answer(Messages::Ok, QStringLiteral("delete refused"));
    mouseOnCell(*w, to, 2, Qt::ShiftModifier);
    if (!answerText.isEmpty()) {
        const Messages::Box &box = Messages::Test::shown().first();
        QCOMPARE(box.buttons, Messages::YesNo);
        QCOMPARE(box.icon, Messages::Question);
        QCOMPARE(box.defaultButton, Messages::DefaultSecond);
    }
    const QStringList expected = withoutRows(gone);
    QCOMPARE(stored(), expected);
    QCOMPARE(w->Grid1->Rows(), 2 + expected.size());
    if (!answerText.isEmpty())
        QVERIFY(!w->BlockArmed);
}

void TestPortfSave::blockDeleteSettlesOpenRecord_data()
{
    QTest::addColumn<int>("from");           // the row moved to by arrow keys from row 5
    QTest::addColumn<QString>("acceptText"); // answer to "Accept this Record?"; "" when not asked
    QTest::addColumn<QString>("blockText");  // answer to the block's question; "" when not asked
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("stillOpen"); // row 5's changed record still to be settled
    QStringList savedRow5 = SampleRecords;
    savedRow5[4] = QStringLiteral("'A' B 2024-06-30 99 30 others=0 ''");
    QTest::newRow("outside the block, OK") << 6 << "OK"
                                           << "" << savedRow5 << false;
    QTest::newRow("outside the block, Cancel") << 6 << "Cancel"
                                               << "Yes" << withoutRows({6, 7, 8}) << false;
    QTest::newRow("in the block, Yes") << 5 << ""
                                       << "Yes" << withoutRows({5, 6, 7, 8}) << false;
    QTest::newRow("in the block, No") << 5 << ""
                                      << "No" << SampleRecords << true;
}

// Row 5's amount changed and committed, then a Shift+click on row 8 from row 5 or from row 6.
// Arming the block and the delete's reload dropped the changed record without a word. Outside the
// block it is settled first; in the block Yes deletes it and No keeps it open (a later click on
// another row asks).
void TestPortfSave::blockDeleteSettlesOpenRecord()
{
    QFETCH(int, from);
    QFETCH(QString, acceptText);
    QFETCH(QString, blockText);
    QFETCH(QStringList, expected);
    QFETCH(bool, stillOpen);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    clickCell(*w, 5, 2);
    commit(*w, QStringLiteral("99"));
    // The current cell put on row `from` directly: every way a user moves it settles the record
    // first (tst_portfedit controlsSettleRecord); the block delete settles it all the same.
    w->Grid1->setFocus();
    w->Grid1->setRow(from);
    QCOMPARE(w->Grid1->Row(), from);
    QStringList asked;
    if (!acceptText.isEmpty()) {
        answer(acceptText == u"OK" ? Messages::Ok : Messages::Cancel,
               QStringLiteral("Accept this Record?"));
        asked.append(QStringLiteral("Accept this Record?"));
    }
    if (!blockText.isEmpty()) {
        answer(blockText == u"Yes" ? Messages::Yes : Messages::No,
               QStringLiteral("Delete highlighted block of records?"));
        asked.append(QStringLiteral("Delete highlighted block of records?"));
    }
    mouseOnCell(*w, 8, 2, Qt::ShiftModifier);
    QCOMPARE(Messages::Test::shownTexts(), asked);
    QCOMPARE(stored(), expected);
    QCOMPARE(w->RecChanged, stillOpen);
    if (stillOpen) {
        answer(Messages::Ok, QStringLiteral("Accept this Record?"));
        asked.append(QStringLiteral("Accept this Record?"));
        expected[4] = QStringLiteral("'A' B 2024-06-30 99 30 others=0 ''");
    }
    mouseOnCell(*w, 3, 2);
    QCOMPARE(Messages::Test::shownTexts(), asked);
    QCOMPARE(stored(), expected);
}

VARNOLT_WINDOW_TEST_MAIN(TestPortfSave)
#include "tst_portfsave.moc"
