// Tests of the portfolio lookup and the transaction range of one portfolio.
#include "app/state.h"
#include "db/module1.h"
#include "db/state.h"
#include "platform/daynum.h"
#include "platform/messages.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"

#include <QTest>

// Checks SeekNameInfo and OpenTranRange of MODULE1, mostly against a small database that each test
// builds in a local DbFixture. Both functions answer through globals: the lookup sets PfNotFound,
// CurPfName, CurAcct and the position of NameInfoTbl, the range query sets CurPfID and BalRs. The
// state is therefore reset before and after every run, and the tests plant known values in these
// globals to prove what a failed call leaves alone.
class TestDbLookup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init() { resetAllState(); }
    // Qt Test calls this even when a check has failed and left the test early, so a failing row
    // can't hand its globals on to the next.
    void cleanup()
    {
        resetAllState();
        TestEnv::checkUiScripts();
    }

    void seekNameInfo_data();
    void seekNameInfo();
    void seekMissingKeepsLastResults();
    void seekWithoutDatabase_data();
    void seekWithoutDatabase();
    void openTranRange_data();
    void openTranRange();
    void openTranRangeRefusesOtherSelections_data();
    void openTranRangeRefusesOtherSelections();
};

void TestDbLookup::seekNameInfo_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("account");
    // CurAcct comes back filled with blanks to 15 characters: "AC-1" gains 11 of them, a portfolio
    // added without an account gives 15 blanks, and "123456789012345" already fills the width.
    QTest::newRow("one character") << "A"
                                   << "Alpha Fund"
                                   << "AC-1           ";
    QTest::newRow("one character filled with blanks") << "A  "
                                                      << "Alpha Fund"
                                                      << "AC-1           ";
    QTest::newRow("two characters") << "BB"
                                    << "Beta Fund"
                                    << "               ";
    // Neither case nor trailing blanks of the wanted ID matter: "bb " must find the row stored as
    // "BB".
    QTest::newRow("two characters, lower case, blank") << "bb "
                                                       << "Beta Fund"
                                                       << "               ";
    QTest::newRow("three characters") << "C12"
                                      << "Gamma"
                                      << "123456789012345";
    QTest::newRow("three characters lower case") << "c12"
                                                 << "Gamma"
                                                 << "123456789012345";
}

void TestDbLookup::seekNameInfo()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, account);
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"), QStringLiteral("Alpha Fund"), QStringLiteral("AC-1"));
    db.addPortfolio(QStringLiteral("BB"), QStringLiteral("Beta Fund"));
    db.addPortfolio(QStringLiteral("C12"), QStringLiteral("Gamma"),
                    QStringLiteral("123456789012345"));
    db.addPortfolio(QStringLiteral("D  "), QStringLiteral("Stored with blanks"));
    MODULE1::SeekNameInfo(id);
    // Checked before the name and account, since those two can't show by themselves whether the
    // seek succeeded.
    QVERIFY(!PfNotFound);
    QCOMPARE(CurPfName, name);
    QCOMPARE(CurAcct, account);
    // The found row is the current record of NameInfoTbl.
    QCOMPARE(NameInfoTbl.field(QStringLiteral("Name")).toString(), name);

    // A row stored with trailing blanks is found by the bare ID.
    MODULE1::SeekNameInfo(QStringLiteral("D"));
    QVERIFY(!PfNotFound);
    QCOMPARE(CurPfName, QStringLiteral("Stored with blanks"));
}

void TestDbLookup::seekMissingKeepsLastResults()
{
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"), QStringLiteral("Alpha Fund"), QStringLiteral("AC-1"));
    // This successful seek fills the name and account first, so the checks below can tell kept
    // values from ones that were never set.
    MODULE1::SeekNameInfo(QStringLiteral("A"));
    MODULE1::SeekNameInfo(QStringLiteral("ZZ"));
    // The flag is the only one of the three result globals that reports the miss. Code that reads
    // CurPfName without testing it would take Alpha Fund for the name of ZZ.
    QVERIFY(PfNotFound);
    QCOMPARE(CurPfName, QStringLiteral("Alpha Fund"));
    QCOMPARE(CurAcct, QStringLiteral("AC-1           "));
    QVERIFY(NameInfoTbl.noMatch());
}

void TestDbLookup::seekWithoutDatabase_data()
{
    QTest::addColumn<QString>("funcMode");
    QTest::addColumn<bool>("told");
    // Whether the user is told depends on FuncMode: the report mode shows a message, the three
    // other modes here only set PfNotFound.
    QTest::newRow("report") << "DAZ" << true;
    QTest::newRow("portfolio change") << "PFChgDel" << false;
    QTest::newRow("import by ID") << "ImpUserTranID" << false;
    QTest::newRow("transfer import") << "ImpJQTran" << false;
}

// No DbFixture is made here, so the lookup runs on the reset state with no database open.
void TestDbLookup::seekWithoutDatabase()
{
    QFETCH(QString, funcMode);
    QFETCH(bool, told);
    FuncMode.setText(funcMode);
    CurPfName = QStringLiteral("Before");
    // The answer has to be queued before the call, because the message comes up inside
    // SeekNameInfo. Silent modes queue none.
    if (told)
        Messages::Test::answer(Messages::Ok, QStringLiteral("There is no Portfolio ID data"));
    MODULE1::SeekNameInfo(QStringLiteral("A"));
    QVERIFY(PfNotFound);
    QCOMPARE(CurPfName, QStringLiteral("Before"));
    // The count also proves the silent modes silent, which PfNotFound alone would not.
    QCOMPARE(Messages::Test::shown().size(), told ? 1 : 0);
}

void TestDbLookup::openTranRange_data()
{
    QTest::addColumn<QString>("typeSel");
    QTest::addColumn<QStringList>("rows");
    // Rows are expected by date and, within a date, by type letter: 2024-01-31 gives B, D, F, T, W
    // although they are stored in another order. Cash is read back with four decimals, so "50"
    // becomes 50.0000.
    QTest::newRow("ALL") << "ALL" << QStringList{"2024-01-31 B 1000.0000", "2024-01-31 D 50.0000",
                                                 "2024-01-31 F 2.0000",    "2024-01-31 T 1.0000",
                                                 "2024-01-31 W 20.0000",   "2024-02-10 D 30.0000",
                                                 "2024-02-29 B 1100.0000"};
    // A selection of several letters is a set of types: BDW drops the F and T rows, leaving five
    // of the seven that ALL gives.
    QTest::newRow("BDW") << "BDW"
                         << QStringList{"2024-01-31 B 1000.0000", "2024-01-31 D 50.0000",
                                        "2024-01-31 W 20.0000", "2024-02-10 D 30.0000",
                                        "2024-02-29 B 1100.0000"};
    QTest::newRow("DW") << "DW"
                        << QStringList{"2024-01-31 D 50.0000", "2024-01-31 W 20.0000",
                                       "2024-02-10 D 30.0000"};
    QTest::newRow("B") << "B" << QStringList{"2024-01-31 B 1000.0000", "2024-02-29 B 1100.0000"};
    QTest::newRow("D") << "D" << QStringList{"2024-01-31 D 50.0000", "2024-02-10 D 30.0000"};
    QTest::newRow("W") << "W" << QStringList{"2024-01-31 W 20.0000"};
    QTest::newRow("F") << "F" << QStringList{"2024-01-31 F 2.0000"};
    QTest::newRow("T") << "T" << QStringList{"2024-01-31 T 1.0000"};
}

void TestDbLookup::openTranRange()
{
    QFETCH(QString, typeSel);
    QFETCH(QStringList, rows);
    DbFixture db;
    // Stored out of order; "A  " is how a picker writes the ID. The last three are outside the
    // range or of another portfolio.
    const QList<QStringList> trans{
        {"A  ", "2024-02-29", "B", "1100"}, {"A", "2024-01-31", "W", "20"},
        {"A", "2024-01-31", "T", "1"},      {"A", "2024-01-31", "D", "50"},
        {"A", "2024-01-31", "F", "2"},      {"A", "2024-01-31", "B", "1000"},
        {"A", "2024-02-10", "D", "30"},     {"A", "2024-01-30", "D", "9"},
        {"A", "2024-03-01", "B", "9"},      {"AB", "2024-02-01", "D", "9"},
    };
    for (const QStringList &tran : trans)
        db.addTran(tran[0], tran[1], tran[2], tran[3]);

    // Both end days belong to the range: the rows of 2024-01-31 and 2024-02-29 are kept, those of
    // 2024-01-30 and 2024-03-01 are not. The row of "AB" lies within the dates and must still be
    // left out, so the ID has to match as a whole and not by its first letter.
    MODULE1::OpenTranRange(QStringLiteral("A"), DbFixture::day(QStringLiteral("2024-01-31")),
                           DbFixture::day(QStringLiteral("2024-02-29")), typeSel);
    // The bare "A" passed in is kept filled with blanks to three characters.
    QCOMPARE(CurPfID, QStringLiteral("A  "));
    QCOMPARE(BalRs.type(), dao::Recordset::Type::Snapshot);
    QStringList got;
    // Date and type are read by position and Cash by name, so moving the first columns of the
    // query would break this loop.
    for (; !BalRs.eof(); BalRs.moveNext())
        got.append(QStringLiteral("%1 %2 %3")
                       .arg(DayNum::toDate(BalRs.field(1).toDay()).toString(Qt::ISODate),
                            BalRs.field(2).toString(),
                            BalRs.field(QStringLiteral("Cash")).toCurrency().toDecimalString()));
    QCOMPARE(got, rows);
    QCOMPARE(BalRs.fieldCount(), 16);

    // A range that ends before it begins is empty.
    MODULE1::OpenTranRange(QStringLiteral("A"), DbFixture::day(QStringLiteral("2024-02-29")),
                           DbFixture::day(QStringLiteral("2024-01-31")), typeSel);
    // Both flags set together mean a recordset without rows; eof alone would also be true after
    // walking past the last row.
    QVERIFY(BalRs.eof() && BalRs.bof());
}

void TestDbLookup::openTranRangeRefusesOtherSelections_data()
{
    QTest::addColumn<QString>("typeSel");
    // Selections are matched exactly, unlike portfolio IDs, where lower case is accepted.
    QTest::newRow("lower case") << "b";
    QTest::newRow("all in lower case") << "all";
    QTest::newRow("unknown letter") << "X";
    QTest::newRow("empty") << "";
    // The quote in this text would end a quoted SQL value and add a condition of its own, so it
    // must be refused as a whole like any other unlisted selection.
    QTest::newRow("SQL text") << "B' or [Tran Type]<>'";
}

void TestDbLookup::openTranRangeRefusesOtherSelections()
{
    QFETCH(QString, typeSel);
    DbFixture db;
    db.addTran(QStringLiteral("A"), QStringLiteral("2024-01-31"), QStringLiteral("B"),
               QStringLiteral("1"));
    // A valid call comes first so that BalRs holds one known row that a refused call could
    // disturb.
    MODULE1::OpenTranRange(QStringLiteral("A"), 0, 99999, QStringLiteral("B"));
    // The valid call has left "A  " here, the same value the refused call would write. A different
    // marker is needed to notice an assignment made before the selection is checked.
    CurPfID = QStringLiteral("Q  ");
    QVERIFY_THROWS_EXCEPTION(dao::DaoError,
                             MODULE1::OpenTranRange(QStringLiteral("A"), 0, 99999, typeSel));
    // Nothing changed: the earlier result stays in BalRs.
    QCOMPARE(CurPfID, QStringLiteral("Q  "));
    QCOMPARE(BalRs.recordCount(), 1);
}

// QTEST_MAIN supplies main(). The moc include after it is needed because a class with Q_OBJECT is
// defined in this .cpp and not in a header.
QTEST_MAIN(TestDbLookup)
#include "tst_dblookup.moc"
