// Tests of an import's staging store, its work list and the posting into Portf.
#include "app/state.h"
#include "db/module1.h"
#include "db/state.h"
#include "entry/state.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "support/allstate.h"
#include "support/daohelpers.h"
#include "support/dbfixture.h"
#include "support/fakemainform.h"
#include "support/filehelpers.h"
#include "support/testenv.h"
#include "transfer/staging.h"
#include "transfer/state.h"
#include "transferfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <new>
#include <optional>
#include <stdexcept>

using namespace TransferFixture;

namespace {
// The IDs come back in list order and with their padding, so a comparison with this result checks
// the order of first appearance and the three-character form together.
QStringList workList()
{
    QStringList ids;
    for (int i = 0; i < ImpPfList.count(); ++i)
        ids << ImpPfList.at(i).id;
    return ids;
}

// A Portf row as the comparisons write it: ID, day, type, the twelve amounts, memo.
QString row(const QString &id, const QString &date, const QString &type, const QStringList &amounts,
            const QString &memo)
{
    QStringList cells{id, QString::number(DbFixture::day(date)), type};
    // "~" stands for a cell without a value and is passed through as it is. Any other amount goes
    // through money() and back to text, so an expected "1234.5" equals a staged "1234.50".
    for (const QString &amount : amounts)
        cells << (amount == QLatin1String("~") ? amount : money(amount).toDecimalString());
    cells << memo;
    return cells.join(QLatin1Char('|'));
}

// Twelve amounts: Cash and Cash Tax given, the rest as `rest` ("0" or "~").
QStringList cashOnly(const QString &cash, const QString &cashTax, const QString &rest = "0")
{
    // Cash is the fourth amount (index 3) and Cash Tax the last (index 11). For example
    // cashOnly("100", "~", "~") gives three "~", then 100, then eight more "~".
    return {rest, rest, rest, cash, rest, rest, rest, rest, rest, rest, rest, cashTax};
}

// A trigger that refuses every row of portfolio ZZ: a failure in the middle of a run.
void refuseZZ(const QString &event)
{
    // A DELETE trigger in SQLite has only the OLD row, so the condition must name OLD there and
    // NEW otherwise. RAISE(ABORT) undoes just the refused statement and leaves the surrounding
    // transaction open, so undoing the earlier rows is left to the code that began the
    // transaction.
    TranDb.execute(
        QStringLiteral("CREATE TRIGGER refuse_zz BEFORE %1 ON Portf "
                       "WHEN %2.[PF ID] = 'ZZ' BEGIN SELECT RAISE(ABORT, 'refused'); END")
            .arg(event, event == QLatin1String("DELETE") ? "OLD" : "NEW"));
}
} // namespace

// The import works on shared state such as ImpDb, ImpTbl, ImpPfList, FuncMode and OpCancelled.
// That state is reset before and after each test, so a test sets whatever it depends on itself.
// Most tests go the same way: open the fixture database, create a Store and check made(), stage
// records, call PostPfs() and compare the Portf rows. The Store must be a named local, because a
// temporary would be destroyed before the first record is staged.
class TestImportStaging : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // QtTest calls init and cleanup around each data row as well as each plain test, so rows
        // of one table can't see each other's work list, mode or answers.
        resetAllState();
        TestEnv::isolate();
    }
    void cleanup()
    {
        resetAllState();
        TestEnv::checkUiScripts();
    }

    // A slot whose name ends in _data only fills the table for the slot named without it. The two
    // names must stay in step, or the test finds no data to fetch.
    void workListInFirstAppearanceOrder_data();
    void workListInFirstAppearanceOrder();
    void recordsThatAreNotStaged_data();
    void recordsThatAreNotStaged();
    void stagedRowFields();
    void storeLivesForOneRun();
    void leftoverHeldByAnotherProgramStays();
    void storeThatCannotBeMade_data();
    void storeThatCannotBeMade();
    void postsNewPortfolioAndRows();
    void postingStoppedByAnyErrorRollsBack();
    void outOfMemoryKeepsEarlierLevels();
    void duplicateQuestion_data();
    void duplicateQuestion();
    void balancesAndTaxes();
    void postsInFirstAppearanceOrder();
    void singlePortfolio();
    void allocationPosting_data();
    void allocationPosting();
    void transferNamesCutToField();
    void refusedRowRollsEverythingBack();
    void postingThatRunsOutOfRoom();
};

void TestImportStaging::workListInFirstAppearanceOrder_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("AB C AB D") << QStringList{"AB", "C", "AB", "D"}
                               << QStringList{"AB ", "C  ", "D  "};
    // Blanks on either side are cut before the ID is padded again, so " AB", "AB " and "AB" are
    // three records of one portfolio, listed once as "AB ".
    QTest::newRow("one portfolio, blanks around")
        << QStringList{" AB", "AB ", "AB"} << QStringList{"AB "};
    QStringList many, expected;
    // The IDs run from "000" to "249" and each is staged twice in a row. With "000" and "125"
    // repeated at the end, that makes 502 records but only 250 list entries, and the late repeats
    // must find entries far back in the list.
    for (int i = 0; i < 250; ++i) {
        const QString id = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        many << id << id;
        expected << id;
    }
    many << "000"
         << "125";
    QTest::newRow("250 IDs") << many << expected;
}

void TestImportStaging::workListInFirstAppearanceOrder()
{
    QFETCH(QStringList, ids);
    QFETCH(QStringList, expected);
    DbFixture db;
    const ImportStaging::Store staging;
    QVERIFY(staging.made());
    for (const QString &id : ids)
        stage(id, "2004-12-31", "D", "1");
    QCOMPARE(workList(), expected);
    // Repeats are dropped from the work list only. Each record still becomes a row of its own in
    // the staging table.
    QCOMPARE(ImpTbl.recordCount(), qint64(ids.size()));

    // A second run in the same window starts with an empty list.
    const ImportStaging::Store nextRun;
    // The first Store is still in scope here, so it is the start of a new run that empties
    // ImpPfList, not the destruction of the earlier object.
    QVERIFY(nextRun.made());
    stage("Q", "2004-12-31", "D", "1");
    QCOMPARE(workList(), QStringList{"Q  "});
}

void TestImportStaging::recordsThatAreNotStaged_data()
{
    // Each row spoils one field and keeps the other two valid, so a refusal can be put down to
    // that field alone.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("type");
    QTest::newRow("date 0") << "AB"
                            << ""
                            << "D";
    QTest::newRow("blank ID") << "   "
                              << "2004-12-31"
                              << "D";
    QTest::newRow("lower-case type") << "AB"
                                     << "2004-12-31"
                                     << "d";
    QTest::newRow("unknown type") << "AB"
                                  << "2004-12-31"
                                  << "X";
    QTest::newRow("no type") << "AB"
                             << "2004-12-31"
                             << "";
}

void TestImportStaging::recordsThatAreNotStaged()
{
    QFETCH(QString, id);
    QFETCH(QString, date);
    QFETCH(QString, type);
    DbFixture db;
    FakeMainForm main;
    // With GaugeStep at 1 a single accepted record moves the gauge visibly: it must read 0 after
    // the refused record and 1 after the good one.
    GaugeStep = 1;
    const ImportStaging::Store staging;
    QVERIFY(staging.made());
    stage(id, date, type, "100");
    QCOMPARE(ImpTbl.recordCount(), qint64(0));
    QVERIFY(ImpPfList.count() == 0);
    QCOMPARE(main.Gauge1.Value, 0.0);
    // A valid record follows the refused one to show that the store still takes records and that
    // the gauge does move. Without it the check for 0 would also pass with a gauge that never
    // advances.
    stage("AB", "2004-12-31", "D", "100");
    QCOMPARE(main.Gauge1.Value, 1.0);
}

void TestImportStaging::stagedRowFields()
{
    DbFixture db;
    const ImportStaging::Store staging;
    QVERIFY(staging.made());
    // The ID is padded to three characters but its case is kept, and a memo that holds text keeps
    // its outer blanks.
    stage("ab", "2004-12-31", "D", "100", "5", " Rent ");
    stage("CD", "2005-01-15", "W", "250", "", "   ");
    // A 9-column row: twelve amounts, a blank memo left without a value.
    ImportStaging::TempRow nine{QStringLiteral("EF "),
                                DbFixture::day("2005-02-01"),
                                true,
                                QStringLiteral("D"),
                                {},
                                QStringLiteral("  "),
                                QStringLiteral("Echo Fund"),
                                QStringLiteral("Y")};
    // Each amount equals its field number, from amounts[0] = 3 up to amounts[11] = 14, so two
    // amounts stored in each other's place would show in the comparison.
    for (int f = 3; f <= 14; ++f)
        nine.amounts[size_t(f - 3)] = Currency::fromUnits(f);
    ImportStaging::UpTempDB(nine);

    // The flag set in `nine` outranks its type: the record says D and is stored as B. The blank
    // memos differ too: the one given to stage() is stored as empty text, the one in the directly
    // built row without a value. An empty Cash Tax becomes 0.
    const QStringList expected{
        row("ab ", "2004-12-31", "D", cashOnly("100", "5"), " Rent "),
        row("CD ", "2005-01-15", "W", cashOnly("250", "0"), ""),
        row("EF ", "2005-02-01", "B",
            {"3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"}, "~")};
    QCOMPARE(rowsOf(ImpDb, "SELECT * FROM [Import]"), expected);
    // Name and allocation mark have no column in the staging table; they travel with the
    // portfolio's entry in the work list.
    QCOMPARE(ImpPfList.at(2).name, QStringLiteral("Echo Fund"));
    QCOMPARE(ImpPfList.at(2).alloc, QStringLiteral("Y"));
}

void TestImportStaging::storeLivesForOneRun()
{
    DbFixture db;
    // A store a killed run left behind, held by nobody.
    const QString leftover = Folders::userFile("{IMP}-abc123");
    QVERIFY(QDir().mkpath(leftover));
    // The temporary QFile is destroyed at the end of this statement, which closes the file, so
    // nothing holds the leftover when the next store is made.
    QFile(leftover + "/{IMP}.MDB").open(QIODevice::WriteOnly);

    const ImportStaging::Store staging;
    QVERIFY(staging.made());
    // Making a store also sweeps away folders left by earlier runs, here one whose file is not
    // even a valid database.
    QVERIFY(!QFileInfo::exists(leftover));
    const QFileInfo store(ImpDbPath);
    QVERIFY(store.exists());
    QCOMPARE(store.fileName(), QStringLiteral("{IMP}.MDB"));
    QCOMPARE(QFileInfo(store.path()).path(), Folders::userFolder());
    // Owner only: no rights for the group or others.
    QCOMPARE(int(QFileInfo(store.path()).permissions() & 0x0FFF), 0x0700);
    // ID, day and type, twelve amounts and the memo make 3 + 12 + 1 = 16 fields. A column added to
    // the table has to be added to row() as well.
    QCOMPARE(ImpDb.tableDef("Import").fields.size(), 16);

    ImportStaging::CloseImpDB();
    // QFileInfo may cache what it learned about a file, and `store` was already asked whether it
    // exists. The static exists() looks at the disk again, with `store` serving only as the record
    // of the path.
    QVERIFY(!QFileInfo::exists(store.filePath()));
    QVERIFY(!QFileInfo::exists(store.path()));
    QVERIFY(!ImpDb.isOpen());
}

void TestImportStaging::leftoverHeldByAnotherProgramStays()
{
    DbFixture db;
    const QString folder = Folders::userFile("{IMP}-held00");
    QVERIFY(QDir().mkpath(folder));
    // The database is created and closed at once, so that the holder is the one that has it open
    // when the sweep comes by.
    dao::Database::create(folder + "/{IMP}.MDB").close();
    DaoHelpers::DatabaseHolder holder;
    QCOMPARE(holder.start(folder + "/{IMP}.MDB"), QByteArray("held"));
    const ImportStaging::Store staging;
    QVERIFY(staging.made());
    // The sweep must pass over a folder in use without failing the new run: made() is true and the
    // held file is still there.
    QVERIFY(QFileInfo::exists(folder + "/{IMP}.MDB"));
    QVERIFY(holder.release());
    ImportStaging::CloseImpDB();
    // Once the holder has let go, the next run removes the same folder. This shows that it was
    // spared for being in use and not for its name.
    const ImportStaging::Store nextRun;
    QVERIFY(nextRun.made());
    QVERIFY(!QFileInfo::exists(folder));
}

// A store that cannot be made ends the run with the reason; on a full disk it says what a new
// database says there. Nothing is left in the per-user folder.
void TestImportStaging::storeThatCannotBeMade_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("message"); // "@user" stands for the per-user folder
    // The folder is known only at run time, so the texts carry a placeholder that the test
    // replaces before it queues the expected message.
    QTest::newRow("no folder")
        << false
        << "Could not create database.  Varnolt's work folder @user does not "
           "exist and could not be made.  Make sure the folders above it "
           "exist and that you may write in them, then try again.";
    QTest::newRow("full disk") << true
                               << "Could not create database.  Disk Full - free up disk space on "
                                  "@user and try again.";
}

void TestImportStaging::storeThatCannotBeMade()
{
    QFETCH(bool, fullDisk);
    QFETCH(QString, message);
    DbFixture db;
    // The store goes into the per-user folder: on a small file system that is full, or under a
    // file (no folder can be made there).
    std::optional<FileHelpers::SmallDisk> disk;
    if (fullDisk) {
        disk.emplace(true, 512 * 1024, QString());
        if (!disk->isUsable())
            QSKIP("No file system can be mounted here.");
        // The per-user folder has to exist before the disk is filled. In the other order the run
        // would fail for want of a folder and not for want of space.
        Folders::setUserFolderForTest(QDir(disk->path()).filePath("user"));
        QVERIFY(QFileInfo(Folders::userFolder()).isDir());
        QVERIFY(disk->leaveFree(0));
    } else {
        // /dev/null is a device and not a folder, so no folder can be made beneath it, whatever
        // rights the user running the test has.
        Folders::setUserFolderForTest(QStringLiteral("/dev/null/Varnolt"));
    }
    // The guard is declared after `disk` and is therefore destroyed first: the per-user folder is
    // switched back before the small file system goes. It also runs when a check below returns
    // early.
    const auto restoreUser = qScopeGuard([] { Folders::setUserFolderForTest(QString()); });
    const QString user = Folders::userFolder();
    message.replace(QStringLiteral("@user"), user);
    // The message is shown while the Store is being constructed, so its answer has to be queued
    // beforehand.
    Messages::Test::answer(Messages::Ok, message);
    const ImportStaging::Store staging;
    QVERIFY(!staging.made());
    QCOMPARE(Messages::Test::shownTexts(), QStringList{message});
    QCOMPARE(Messages::Test::shown().first().icon, Messages::Critical);
    QVERIFY(OpCancelled);
    QVERIFY(!ImpDb.isOpen());
    // Staging into a store that was not made must do nothing: no entry may reach the work list,
    // which would otherwise name a portfolio without rows.
    stage("AB", "2004-12-31", "D", "1");
    QCOMPARE(ImpPfList.count(), 0);
    // Only the full disk has a folder to look into; in the other case there is none that could
    // hold a leftover.
    if (fullDisk)
        QCOMPARE(QDir(user).entryList({"{IMP}*"}, QDir::AllEntries), QStringList());
}

void TestImportStaging::postsNewPortfolioAndRows()
{
    DbFixture db;
    db.addPortfolio("AB", "Alpha Fund");
    const ImportStaging::Store staging;
    QVERIFY(staging.made());
    stage("AB", "2004-12-31", "D", "1234.50", "", "Rent");
    // QQ has no portfolio record, so posting must add one. Its missing memo arrives in Portf
    // without a value, shown as "~", and the negative amount keeps its sign.
    stage("QQ", "2004-12-31", "F", "-5");
    FuncMode = Mode::ImpUserTranID;
    ImportStaging::PostPfs();
    QVERIFY(!OpCancelled);
    QCOMPARE(portfRows(),
             (QStringList{row("AB ", "2004-12-31", "D", cashOnly("1234.5", "0"), "Rent"),
                          row("QQ ", "2004-12-31", "F", cashOnly("-5", "0"), "~")}));
    const QStringList names = nameInfoRows();
    QCOMPARE(names.size(), 2);
    // These records bring no portfolio name, so the new portfolio is named by its padded ID.
    QCOMPARE(names[1], QStringLiteral("QQ |P|QQ | | | | | | | | | | |N| | "));
    QVERIFY(DataChanged);
}

// An error of any kind that stops the posting half-way (here after the first portfolio's rows)
// leaves no transaction open and nothing posted.
void TestImportStaging::postingStoppedByAnyErrorRollsBack()
{
    DbFixture db;
    db.addPortfolio("AB", "Alpha Fund");
    const QStringList rows = portfRows();
    const QStringList names = nameInfoRows();
    const ImportStaging::Store staging;
    QVERIFY(staging.made());
    stage("AB", "2004-12-31", "D", "1");
    stage("QQ", "2004-12-31", "F", "-5");
    int posted = 0;
    // PostPfs() calls the probe with the name of the step it has reached. Throwing at the second
    // "post" leaves the first portfolio's work already done, so there is something to roll back.
    ImportStaging::memoryProbe() = [&posted](const char *step) {
        if (QByteArrayView(step) == "post" && ++posted == 2)
            throw std::runtime_error("stopped");
    };
    // The probe outlives the test and refers to the local `posted`, so it must be cleared on every
    // way out, including a failed check.
    const auto noProbe = qScopeGuard([] { ImportStaging::memoryProbe() = {}; });
    // This exception must reach the caller after the rollback. A refusal by the database, in
    // contrast, is told in a message and ends in OpCancelled.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ImportStaging::PostPfs());
    QCOMPARE(posted, 2);
    QCOMPARE(TranDb.transactionDepth(), 0);
    QCOMPARE(portfRows(), rows);
    QCOMPARE(nameInfoRows(), names);
}

// Running out of memory rolls back the levels the import began and none begun before it: a
// transaction its caller holds stays open with what it wrote.
void TestImportStaging::outOfMemoryKeepsEarlierLevels()
{
    DbFixture db;
    db.addPortfolio("AB", "Alpha Fund");
    // The caller's transaction is level 1 and the one inside withinMemory is level 2. The deletion
    // on level 2 must be undone, while the row added on level 1 has to survive.
    dao::Transaction caller(TranDb);
    db.addTran("AB", "2004-12-31", "D", "1", "", "kept");
    const QStringList rows = portfRows();
    Messages::Test::answer(Messages::Ok, QStringLiteral("x.csv"));
    QVERIFY(!ImportStaging::withinMemory(QStringLiteral("x.csv"), [] {
        const dao::Transaction posting(TranDb);
        TranDb.execute(QStringLiteral("DELETE FROM Portf"));
        throw std::bad_alloc();
    }));
    QVERIFY(OpCancelled);
    QCOMPARE(TranDb.transactionDepth(), 1);
    QCOMPARE(portfRows(), rows);
    caller.commit();
    // Opening the database anew shows that the caller's commit reached the file and that the rows
    // are not just those of the open connection.
    MODULE1::CloseDB();
    MODULE1::OpenDB();
    QCOMPARE(portfRows(), rows);
}

void TestImportStaging::duplicateQuestion_data()
{
    QTest::addColumn<QString>("firstDate");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("yes");
    QTest::newRow("first row exists, Yes") << "2004-12-31" << true << true;
    QTest::newRow("first row exists, No") << "2004-12-31" << true << false;
    // Only the earliest row of the portfolio decides whether the question is asked. With a first
    // row on 2004-12-30 nothing is asked, although the rows of 2004-12-31 do exist.
    QTest::newRow("only a later row exists") << "2004-12-30" << false << false;
}

void TestImportStaging::duplicateQuestion()
{
    QFETCH(QString, firstDate);
    QFETCH(bool, asked);
    QFETCH(bool, yes);
    DbFixture db;
    // AB has rows but no portfolio record yet: posting adds one before the question.
    db.addTran("AB", "2004-12-31", "B", "1000", "", "kept");
    db.addTran("AB", "2004-12-31", "D", "100", "", "Rent");
    const QStringList before = portfRows();

    const ImportStaging::Store staging;
    QVERIFY(staging.made());
    stage("AB", firstDate, "B", "1200");
    stage("AB", "2004-12-31", "D", "100", "", "Rent");
    stage("AB", "2004-12-31", "B", "1100");
    stage("NEW", "2004-12-31", "T", "1");
    if (asked)
        Messages::Test::answer(yes ? Messages::Yes : Messages::No,
                               QStringLiteral("Duplicate Record found - cancel import ?"));
    ImportStaging::PostPfs();
    QCOMPARE(OpCancelled, yes);
    // Yes undoes everything, including the portfolio record that was added for AB before the
    // question was shown.
    if (yes) {
        QCOMPARE(portfRows(), before);
        QCOMPARE(nameInfoRows().size(), 0);
        return;
    }
    // After No, a Balance overwrites the existing one of its day: 1000 becomes 1100, the later of
    // the two staged, and the memo "kept" remains. A Deposit is added even when it equals an
    // existing one, so the 100 with memo Rent appears twice, the new row with the padded ID.
    QStringList expected{row("AB", "2004-12-31", "B",
                             {"0", "0", "0", "1100", "~", "~", "~", "~", "~", "~", "~", "~"},
                             "kept"),
                         row("AB", "2004-12-31", "D", cashOnly("100", "~", "~"), "Rent"),
                         row("AB ", "2004-12-31", "D", cashOnly("100", "0"), "Rent"),
                         row("NEW", "2004-12-31", "T", cashOnly("1", "0"), "~")};
    if (firstDate != QLatin1String("2004-12-31"))
        expected.insert(0, row("AB ", firstDate, "B", cashOnly("1200", "0"), "~"));
    QCOMPARE(portfRows(), expected);
    QCOMPARE(nameInfoRows().size(), 2);
}

void TestImportStaging::balancesAndTaxes()
{
    DbFixture db;
    db.addPortfolio("AB");
    db.addTran("AB", "2004-12-31", "B", "1000", "500", "kept");
    db.addTran("AB", "2005-01-31", "B", "10", "", "first");
    db.addTran("AB", "2005-01-31", "B", "20", "", "second");
    const ImportStaging::Store staging;
    QVERIFY(staging.made());
    stage("AB", "2004-12-31", "B", "1500", "77", "file memo"); // replaces the amounts only
    stage("AB", "2005-01-31", "B", "30");                      // the first of two
    stage("AB", "2005-02-28", "B", "2000", "500");             // new date: its tax posted
    stage("AB", "2005-02-28", "D", "100", "20", "   ");        // no tax, no memo
    // The earliest staged row, the Balance of 2004-12-31, already exists, so the duplicate
    // question comes up and has to be answered with No for the posting to go on.
    Messages::Test::answer(Messages::No);
    ImportStaging::PostPfs();
    QVERIFY(!OpCancelled);
    // Overwriting a Balance writes the first four amounts and nothing else: the tax stays 500, not
    // the staged 77. Of two Balances on one day only the first changes, from 10 to 30. A new
    // Balance brings its tax of 500 along, while the Deposit's tax of 20 is posted as 0.
    QCOMPARE(
        portfRows(),
        (QStringList{row("AB", "2004-12-31", "B",
                         {"0", "0", "0", "1500", "~", "~", "~", "~", "~", "~", "~", "500"}, "kept"),
                     row("AB", "2005-01-31", "B",
                         {"0", "0", "0", "30", "~", "~", "~", "~", "~", "~", "~", "~"}, "first"),
                     row("AB", "2005-01-31", "B", cashOnly("20", "~", "~"), "second"),
                     row("AB ", "2005-02-28", "B", cashOnly("2000", "500"), "~"),
                     row("AB ", "2005-02-28", "D", cashOnly("100", "0"), "~")}));
}

void TestImportStaging::postsInFirstAppearanceOrder()
{
    DbFixture db;
    const ImportStaging::Store staging;
    QVERIFY(staging.made());
    stage("C", "2004-12-31", "D", "1");
    stage("A", "2004-12-30", "D", "2");
    stage("C", "2004-12-29", "D", "3");
    ImportStaging::PostPfs();
    // Sorting by _rowid_ gives the order of insertion. C comes before A because it was staged
    // first, but within C the 29th goes before the 31st, though it was staged later.
    QCOMPARE(rowsOf(TranDb, "SELECT [PF ID], [Tran Date] FROM Portf ORDER BY _rowid_"),
             (QStringList{QString("C  |%1").arg(DbFixture::day("2004-12-29")),
                          QString("C  |%1").arg(DbFixture::day("2004-12-31")),
                          QString("A  |%1").arg(DbFixture::day("2004-12-30"))}));
}

void TestImportStaging::singlePortfolio()
{
    DbFixture db;
    const ImportStaging::Store staging;
    QVERIFY(staging.made());
    stage("S", "2004-12-31", "D", "1");
    stage("S", "2005-01-31", "W", "2");
    // The single-portfolio case is set by these two variables before posting. Both rows must
    // arrive under one portfolio record.
    ImpSingle = true;
    CurPfID = QStringLiteral("S");
    ImportStaging::PostPfs();
    QCOMPARE(portfRows().size(), 2);
    QCOMPARE(nameInfoRows().size(), 1);
}

void TestImportStaging::allocationPosting_data()
{
    QTest::addColumn<bool>("balanceInFile");
    QTest::addColumn<QStringList>("expected");
    // The Deposit's first four amounts are all 0 and its last eight are 1 to 8. Those eight are
    // written into the Balance beside its own 100, 200, 0 and 50, and the Deposit itself does not
    // become a row.
    QTest::newRow("zero-sum Deposit carries onto the file's Balance")
        << true
        << QStringList{row("AL ", "2004-12-31", "B",
                           {"100", "200", "0", "50", "1", "2", "3", "4", "5", "6", "7", "8"},
                           "bal"),
                       row("AL ", "2004-12-31", "W",
                           {"0", "0", "0", "40", "~", "~", "~", "~", "~", "~", "~", "~"}, "out")};
    QTest::newRow("zero-sum Deposit without a Balance is dropped")
        << false
        << QStringList{row("AL ", "2004-12-31", "W",
                           {"0", "0", "0", "40", "~", "~", "~", "~", "~", "~", "~", "~"}, "out")};
}

void TestImportStaging::allocationPosting()
{
    QFETCH(bool, balanceInFile);
    QFETCH(QStringList, expected);
    DbFixture db;
    FuncMode = Mode::ImpJQTran;
    JQLayout = QStringLiteral("PRO");
    const ImportStaging::Store staging;
    QVERIFY(staging.made());
    const auto put = [](const QString &type, bool balance, const QList<int> &amounts,
                        const QString &memo) {
        ImportStaging::TempRow row{
            QStringLiteral("AL "),       DbFixture::day("2004-12-31"), balance, type, {}, memo,
            QStringLiteral("Allocated"), QStringLiteral("Y")};
        // value() gives 0 past the end of the list, so {0, 0, 0, 40} stands for twelve amounts.
        // The Withdrawal's last eight zeros are nevertheless posted without a value, as the "~" in
        // the expected row shows.
        for (int f = 3; f <= 14; ++f)
            row.amounts[size_t(f - 3)] = Currency::fromUnits(amounts.value(f - 3));
        ImportStaging::UpTempDB(row);
    };
    if (balanceInFile)
        put("B", true, {100, 200, 0, 50}, "bal");
    put("D", false, {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, "adj");
    put("W", false, {0, 0, 0, 40}, "out");
    ImportStaging::PostPfs();
    QVERIFY(!OpCancelled);
    QCOMPARE(portfRows(), expected);
    QVERIFY(nameInfoRows().value(0).startsWith("AL |P|Allocated|"));
    QVERIFY(nameInfoRows().value(0).endsWith("|Y| | "));
}

void TestImportStaging::transferNamesCutToField()
{
    DbFixture db;
    FuncMode = Mode::ImpJQTran;
    JQLayout = QStringLiteral("DAZ");
    const ImportStaging::Store staging;
    QVERIFY(staging.made());
    stage("LN", "2004-12-31", "D", "1", QString(), QString(), QString(40, QLatin1Char('n')));
    ImportStaging::PostPfs();
    QVERIFY(!OpCancelled);
    // The third cell is the portfolio's name, cut from 40 to 30 characters. Too long a name must
    // not stop the posting.
    QCOMPARE(nameInfoRows().value(0).section('|', 2, 2), QString(30, QLatin1Char('n')));
    QCOMPARE(portfRows().size(), 1);
}

void TestImportStaging::refusedRowRollsEverythingBack()
{
    DbFixture db;
    db.addPortfolio("AB");
    db.addTran("AB", "2004-12-31", "B", "1000");
    refuseZZ("INSERT");
    const QStringList before = portfRows();
    const ImportStaging::Store staging;
    QVERIFY(staging.made());
    // By the time ZZ is refused, the posting has added a row, overwritten a Balance and created
    // the portfolio NEW, so the rollback is tried on all three kinds of change.
    stage("AB", "2005-01-31", "B", "1100");
    stage("AB", "2004-12-31", "B", "900");
    stage("NEW", "2004-12-31", "D", "1");
    stage("ZZ", "2004-12-31", "D", "1");
    // The answers are used in the order they are queued: No to the duplicate question, then Ok to
    // the engine's message, which is therefore the second text shown.
    Messages::Test::answer(Messages::No);
    Messages::Test::answer(Messages::Ok);
    ImportStaging::PostPfs();
    QVERIFY(OpCancelled);
    QVERIFY(Messages::Test::shownTexts().value(1).contains("refused"));
    QCOMPARE(portfRows(), before);
    QCOMPARE(nameInfoRows().size(), 1);
}

// A posting that runs out of room half-way (the transaction file may grow no further: a file-size
// limit stands in for a full disk) is told once and posts nothing; the open database is read as
// before at once, and the same posting goes through once there is room again, without opening
// the file anew. Every read of the open database failed with "Disk full" until it was opened
// again.
void TestImportStaging::postingThatRunsOutOfRoom()
{
    DbFixture db;
    db.addPortfolio("AB");
    db.addTran("AB", "2004-12-31", "B", "1000");
    const QStringList before = portfRows();
    const ImportStaging::Store staging;
    QVERIFY(staging.made());
    constexpr int Rows = 20000;
    // The memos alone come to 20000 x 40 = 800,000 characters, far more than the 65,536 bytes of
    // growth allowed below, so the posting is bound to run into the limit.
    for (int i = 0; i < Rows; ++i)
        stage("AB", "2005-01-31", "D", QString::number(i + 1), QString(), QString(40, u'm'));

    FileHelpers::FileSizeLimit sizeLimit;
    QVERIFY(sizeLimit.isSaved());
    // The limit is counted from the size the database has now and is set only after staging, so
    // that it strikes in the posting and not while the records are being staged.
    QVERIFY(sizeLimit.limitTo(QFileInfo(db.path()).size() + (64 << 10)));

    Messages::Test::answer(Messages::Ok);
    ImportStaging::PostPfs();
    QVERIFY(OpCancelled);
    const QStringList told = Messages::Test::shownTexts();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(QStringLiteral("Error 3026.")), qPrintable(told.first()));
    QCOMPARE(TranDb.transactionDepth(), 0);
    QCOMPARE(portfRows(), before);
    QCOMPARE(nameInfoRows().size(), 1);

    QVERIFY(sizeLimit.lift());
    // The same staged rows are posted again, so a failed posting must leave the staging table and
    // work list as they were. PostPfs() also has to clear OpCancelled itself, since nothing here
    // does.
    ImportStaging::PostPfs();
    QVERIFY(!OpCancelled);
    QCOMPARE(portfRows().size(), before.size() + Rows);
}

int main(int argc, char *argv[])
{
    // The program can also be started as the process that holds a database open for a test. That
    // case must be settled before any test runs; a result is returned even when its exit code is
    // 0.
    if (const auto code = DaoHelpers::DatabaseHolder::runIfHolder(argc, argv))
        return *code;
    QCoreApplication app(argc, argv);
    TestImportStaging test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_importstaging.moc"
