// Tests of an import's undo: the matching deletion, its transaction and the two result lists.
#include "app/state.h"
#include "common/regional.h"
#include "db/filecommands.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "entry/state.h"
#include "platform/clock.h"
#include "platform/eventguard.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/textfile.h"
#include "report/state.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/filehelpers.h"
#include "support/golden.h"
#include "support/testenv.h"
#include "transfer/staging.h"
#include "transfer/state.h"
#include "transfer/undo.h"
#include "transferfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace TransferFixture;

namespace {
// The tests put the count in front of this text and the database's name behind it, so its leading
// and trailing blanks are part of the message.
const QString DelText = QStringLiteral(" Deposit, Withdrawal, Fee and/or Tax records were deleted "
                                       "from ");

// One undo over records "ID,yyyy-MM-dd,type,amount,memo" (memo may be missing).
bool undo(const QStringList &records)
{
    const ImportUndo::UndoRun undoing(QStringLiteral("/home/user/import.csv"));
    for (const QString &record : records) {
        // The record is split at every comma, so a memo passed to this helper must not contain
        // one. value(4) gives an empty memo when the record ends after the amount, while the first
        // four parts must be there.
        const QStringList f = record.split(QLatin1Char(','));
        ImportUndo::DelMatchTran(f[0], DbFixture::day(f[1]), f[2],
                                 Currency::fromDecimalString(f[3]), f.value(4));
    }
    // The result is worked out while `undoing` is still in scope, so the undo has been committed
    // or rolled back before the scope's end finds nothing left to do.
    return ImportUndo::finishUndo();
}

QStringList entries(const std::vector<UndoEntry> &list)
{
    QStringList out;
    // The form is that of the input records, except that amounts have four decimals: a record with
    // 100 comes out as "AB,2004-12-31,D,100.0000,Rent".
    for (const UndoEntry &e : list)
        out << QStringLiteral("%1,%2,%3,%4,%5")
                   .arg(e.id, DayNum::toDate(e.day).toString(Qt::ISODate), e.type,
                        e.amount.toDecimalString(), e.memo);
    return out;
}

void refuseDeleteOf(const QString &id)
{
    // The trigger fires before the row goes, and RAISE(ABORT) takes back only the refused
    // statement. Deletions made earlier in the undo stay in the open transaction until the undo
    // itself rolls them back.
    TranDb.execute(QStringLiteral("CREATE TRIGGER refuse_del BEFORE DELETE ON Portf WHEN "
                                  "OLD.[PF ID] = '%1' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(id));
}

QByteArray listFile(const QString &path)
{
    return FileHelpers::bytesOf(path);
}
} // namespace

// A test opens an UndoRun, passes each record to DelMatchTran and ends with finishUndo or
// abandonUndo. DelMatchTran deletes at once inside the run's transaction and notes the record in
// DelRecs or NoDelRecs. UndoDelRecList writes those lists afterwards, so it must be called before
// they are cleared or replaced.
class TestImportUndo : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        resetAllState();
        TestEnv::isolate();
        // The clock stands still so that nothing compared with a stored text can depend on when
        // the test is run.
        Clock::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(14, 5, 9)));
    }
    void cleanup()
    {
        // The page length source is shared by the whole program; left in place, the one set for
        // the "second page" row would change the lists of later rows.
        ImportUndo::setPageLengthSource(nullptr);
        resetAllState();
        TestEnv::checkUiScripts();
    }

    void matching_data();
    void matching();
    void failureLeavesEveryRow();
    void cancelLeavesEveryRow();
    void anyFailureRollsBack();
    void cacheOnlyForTheUndo_data();
    void cacheOnlyForTheUndo();
    void failedStepEndsTheUndo();
    void postThenUndoRestoresRows();
    void listsAsGolden_data();
    void listsAsGolden();
    void nothingDeleted();
    void listThatCannotBeWritten();
};

void TestImportUndo::matching_data()
{
    QTest::addColumn<QStringList>("rows"); // "ID,date,type,cash,memo,equities" ("~" memo: none)
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("kept");    // memos of the rows left, in key order
    QTest::addColumn<QStringList>("deleted"); // DelRecs
    QTest::addColumn<QStringList>("notDeleted");
    QTest::newRow("identical Deposit")
        << QStringList{"AB,2004-12-31,D,100,Rent"} << QStringList{"AB,2004-12-31,D,100,Rent"}
        << QStringList{} << QStringList{"AB,2004-12-31,D,100.0000,Rent"} << QStringList{};
    // Day, type and amount agree but the memo does not, so the row stays and the record is listed
    // as not deleted.
    QTest::newRow("memo edited since")
        << QStringList{"AB,2004-12-31,D,100,Other"} << QStringList{"AB,2004-12-31,D,100,Rent"}
        << QStringList{"Other"} << QStringList{} << QStringList{"AB,2004-12-31,D,100.0000,Rent"};
    QTest::newRow("no memo on either side")
        << QStringList{"AB,2004-12-31,W,40,~"} << QStringList{"AB,2004-12-31,W,40,"}
        << QStringList{} << QStringList{"AB,2004-12-31,W,40.0000,"} << QStringList{};
    // A memo of blanks counts as no memo when rows are compared, yet the list shows it with its
    // blanks, as the record gave it.
    QTest::newRow("blank memo, row without one")
        << QStringList{"AB,2004-12-31,W,40,~"} << QStringList{"AB,2004-12-31,W,40,  "}
        << QStringList{} << QStringList{"AB,2004-12-31,W,40.0000,  "} << QStringList{};
    // An empty memo is compared like any other and does not match every row: a row with the memo
    // "Cash" is kept.
    QTest::newRow("empty memo, row with one")
        << QStringList{"AB,2004-12-31,W,40,Cash"} << QStringList{"AB,2004-12-31,W,40,"}
        << QStringList{"Cash"} << QStringList{} << QStringList{"AB,2004-12-31,W,40.0000,"};
    // One record removes one row, even if several rows match, so an equal row entered by hand
    // survives the undo.
    QTest::newRow("two identical rows, one record")
        << QStringList{"AB,2004-12-31,F,5,x", "AB,2004-12-31,F,5,x"}
        << QStringList{"AB,2004-12-31,F,5,x"} << QStringList{"x"}
        << QStringList{"AB,2004-12-31,F,5.0000,x"} << QStringList{};
    QTest::newRow("two identical rows, two records")
        << QStringList{"AB,2004-12-31,F,5,x", "AB,2004-12-31,F,5,x"}
        << QStringList{"AB,2004-12-31,F,5,x", "AB,2004-12-31,F,5,x"} << QStringList{}
        << QStringList{"AB,2004-12-31,F,5.0000,x", "AB,2004-12-31,F,5.0000,x"} << QStringList{};
    // The row holds 10 in cash and 250 in equities. A record's amount is compared with the sum of
    // 260, so neither part alone can match.
    QTest::newRow("split amount no longer matches one part")
        << QStringList{"AB,2004-12-31,D,10,Rent,250"} << QStringList{"AB,2004-12-31,D,250,Rent"}
        << QStringList{"Rent"} << QStringList{} << QStringList{"AB,2004-12-31,D,250.0000,Rent"};
    QTest::newRow("split amount matches its sum")
        << QStringList{"AB,2004-12-31,D,10,Rent,250"} << QStringList{"AB,2004-12-31,D,260,Rent"}
        << QStringList{} << QStringList{"AB,2004-12-31,D,260.0000,Rent"} << QStringList{};
    // With no row of that day and type the record goes into neither list. NoDelRecs takes a record
    // only when there was a row to compare and it differed.
    QTest::newRow("no row of that day and type")
        << QStringList{"AB,2004-12-31,D,100,Rent"} << QStringList{"AB,2004-12-30,D,100,Rent"}
        << QStringList{"Rent"} << QStringList{} << QStringList{};
    // The ID is found regardless of case, while the list keeps the spelling of the record.
    QTest::newRow("lower-case ID, fraction")
        << QStringList{"AB,2004-12-31,T,7.25,tax"} << QStringList{"ab,2004-12-31,T,7.25,tax"}
        << QStringList{} << QStringList{"ab,2004-12-31,T,7.2500,tax"} << QStringList{};
    QTest::newRow("Balance rows stay") << QStringList{"AB,2004-12-31,B,100,~"} << QStringList{}
                                       << QStringList{"~"} << QStringList{} << QStringList{};
}

void TestImportUndo::matching()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, records);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, deleted);
    QFETCH(QStringList, notDeleted);
    DbFixture db;
    for (const QString &r : rows) {
        const QStringList f = r.split(QLatin1Char(','));
        db.addTran(f[0], f[1], f[2], f[3], QString(), f[4] == "~" ? QString() : f[4]);
        // The optional sixth part goes into Equities of the row just added. last_insert_rowid()
        // means the latest insertion on this connection, so nothing may be inserted between
        // addTran and this update.
        if (f.size() > 5)
            TranDb.execute("UPDATE Portf SET Equities = ? WHERE _rowid_ = last_insert_rowid()",
                           {Currency::fromDecimalString(f[5])});
    }
    QVERIFY(undo(records));
    QCOMPARE(entries(DelRecs), deleted);
    QCOMPARE(entries(NoDelRecs), notDeleted);
    QStringList memos;
    // The memo is the last cell of a row, and a missing one reads "~". The rows come in key order,
    // as the expected memos do.
    for (const QString &r : portfRows())
        memos << r.section('|', -1);
    QCOMPARE(memos, kept);
}

void TestImportUndo::failureLeavesEveryRow()
{
    DbFixture db;
    // AB is deleted before ZZ is refused, so the rollback has a row to bring back. A further ZZ
    // record follows the failure, with an answer queued for one message only.
    db.addTran("AB", "2004-12-31", "D", "100", "", "Rent");
    db.addTran("ZZ", "2004-12-31", "D", "100", "", "Rent");
    db.addTran("ZZ", "2005-12-31", "D", "100", "", "Rent");
    refuseDeleteOf("ZZ");
    const QStringList before = portfRows();
    Messages::Test::answer(Messages::Ok);
    QVERIFY(!undo(
        {"AB,2004-12-31,D,100,Rent", "ZZ,2004-12-31,D,100,Rent", "ZZ,2005-12-31,D,100,Rent"}));
    QVERIFY(OpCancelled);
    QVERIFY(Messages::Test::shownTexts().value(0).contains("refused"));
    // The message gives the engine's reason first and closes, after a blank line, with the
    // sentence that nothing was saved.
    QVERIFY(Messages::Test::shownTexts().value(0).endsWith("\n\n" + EventGuard::NotSaved));
    QCOMPARE(portfRows(), before);
    QVERIFY(DelRecs.empty());
    QVERIFY(!ImportUndo::undoOpen());
}

void TestImportUndo::cancelLeavesEveryRow()
{
    DbFixture db;
    db.addTran("AB", "2004-12-31", "D", "100", "", "Rent");
    const QStringList before = portfRows();
    const ImportUndo::UndoRun undoing("x.csv");
    ImportUndo::DelMatchTran("AB", DbFixture::day("2004-12-31"), "D",
                             Currency::fromDecimalString(u"100"), "Rent");
    // The entry is there before any commit, so giving up has to empty the list as well as roll
    // back. Otherwise it would name rows that still exist.
    QCOMPARE(DelRecs.size(), size_t(1));
    ImportUndo::abandonUndo();
    QCOMPARE(portfRows(), before);
    QVERIFY(DelRecs.empty());
}

// Whatever ends an undo's run (here an exception that is no database error), its transaction is
// rolled back as the run's scope ends, before the failure reaches anything that reports it: a
// record saved afterwards is committed and there when the database is opened again.
void TestImportUndo::anyFailureRollsBack()
{
    DbFixture db;
    db.addTran("AB", "2004-12-31", "D", "100", "", "Rent");
    const QStringList before = portfRows();
    bool deletedInside = false;
    try {
        const ImportUndo::UndoRun undoing("x.csv");
        ImportUndo::DelMatchTran("AB", DbFixture::day("2004-12-31"), "D",
                                 Currency::fromDecimalString(u"100"), "Rent");
        // The deletion is visible inside the transaction. Noting this shows that the rows compared
        // later were really gone and came back, and not that nothing had been deleted.
        deletedInside = portfRows().isEmpty();
        throw std::runtime_error("a failure of any kind");
    } catch (const std::runtime_error &) {
        // Leaving the try block destroys `undoing` before the handler starts, so the transaction
        // must already be closed at this point.
        QVERIFY(!ImportUndo::undoOpen());
        QCOMPARE(TranDb.transactionDepth(), 0);
    }
    QVERIFY(deletedInside);
    QCOMPARE(portfRows(), before);
    // Were a transaction still open, this row would belong to it and be lost when the database is
    // closed. Two rows after reopening, the restored one and this one, prove that it was
    // committed.
    db.addTran("AB", "2005-01-01", "D", "5", "", "saved");
    MODULE1::CloseDB();
    MODULE1::OpenDB();
    QCOMPARE(portfRows().size(), 2);
    QVERIFY(portfRows().at(1).endsWith(QLatin1String("|saved")));
}

// The undo's transaction runs with its wider page cache; the connection has its own back however
// the undo ends: committed, abandoned, or failed in a deletion.
void TestImportUndo::cacheOnlyForTheUndo_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("committed") << "commit";
    QTest::newRow("abandoned") << "abandon";
    QTest::newRow("failed") << "fail";
}

void TestImportUndo::cacheOnlyForTheUndo()
{
    QFETCH(QString, end);
    DbFixture db;
    db.addTran("AB", "2004-12-31", "D", "100", "", "Rent");
    if (end == "fail") {
        // The refusal is set up before the undo begins, and finishUndo then returns false. The
        // "commit" case is the only one in which it returns true.
        refuseDeleteOf("AB");
        Messages::Test::answer(Messages::Ok); // the engine's message
    }
    const auto cacheSize = [] {
        return TranDb.openSnapshot(QStringLiteral("PRAGMA cache_size")).field(0).toInt();
    };
    const int own = cacheSize();
    // The two sizes must differ, or the last check could not tell a restored cache from one that
    // was never changed. SQLite reads a negative cache_size as KiB, hence the minus sign.
    QVERIFY(own != -ImportUndo::UndoCacheKiB);
    const ImportUndo::UndoRun undoing("x.csv");
    QCOMPARE(cacheSize(), -ImportUndo::UndoCacheKiB);
    ImportUndo::DelMatchTran("AB", DbFixture::day("2004-12-31"), "D",
                             Currency::fromDecimalString(u"100"), "Rent");
    if (end == "abandon")
        ImportUndo::abandonUndo();
    else
        QCOMPARE(ImportUndo::finishUndo(), end == "commit");
    QVERIFY(!ImportUndo::undoOpen());
    QCOMPARE(cacheSize(), own);
}

// A step of the undo's command failed before its end and was told there: the undo's commit
// rolls the deletions back and stops the command, and the undo ends at once, its transaction,
// lists and wider cache with it, not when the run's scope ends.
void TestImportUndo::failedStepEndsTheUndo()
{
    DbFixture db;
    db.addTran("AB", "2004-12-31", "D", "100", "", "Rent");
    const QStringList before = portfRows();
    const auto cacheSize = [] {
        return TranDb.openSnapshot(QStringLiteral("PRAGMA cache_size")).field(0).toInt();
    };
    const int own = cacheSize();
    Messages::Test::answer(Messages::Ok, QStringLiteral("a failed step"));
    // The starting values are the opposite of what is expected later. If finishUndo did not throw
    // StepFailed, the handler would be skipped and the checks on these three would fail.
    bool open = true;
    size_t listed = 1;
    int cache = 0;
    const bool succeeded = EventGuard::run([&] {
        const ImportUndo::UndoRun undoing("x.csv");
        ImportUndo::DelMatchTran("AB", DbFixture::day("2004-12-31"), "D",
                                 Currency::fromDecimalString(u"100"), "Rent");
        // The inner run shows the failure and does not pass it on, so the code continues to
        // finishUndo. It is finishUndo that must notice the failed step and refuse to commit.
        EventGuard::run([] { throw std::runtime_error("a failed step"); });
        try {
            ImportUndo::finishUndo();
        } catch (const dao::StepFailed &) {
            // `undoing` is still alive in this handler, so the values read here show that
            // finishUndo ended the undo itself and did not leave it to the scope's end.
            open = ImportUndo::undoOpen();
            listed = DelRecs.size();
            cache = cacheSize();
            // Passing the exception on makes the outer run return false. It must not show a second
            // message, since the failed step was already told.
            throw;
        }
    });
    QVERIFY(!succeeded);
    QVERIFY(!open);
    QCOMPARE(listed, size_t(0));
    QCOMPARE(cache, own);
    QCOMPARE(Messages::Test::shown().size(), 1);
    QCOMPARE(TranDb.transactionDepth(), 0);
    QCOMPARE(portfRows(), before);
}

void TestImportUndo::postThenUndoRestoresRows()
{
    DbFixture db;
    db.addPortfolio("AB");
    // The existing rows resemble the records but lie on other days: the Withdrawal of 250 is dated
    // the 16th, the staged one the 15th. An undo that ignored the day would remove the wrong row.
    db.addTran("AB", "2004-12-31", "B", "1000", "50", "kept");
    db.addTran("AB", "2004-12-31", "D", "100", "", "Rent");
    db.addTran("AB", "2005-01-16", "W", "250");
    const QStringList before = portfRows();

    const QStringList records{"AB,2005-01-10,D,100,Rent", "AB,2005-01-15,W,250,",
                              "AB,2005-01-20,F,-5,Fee", "CD,2005-01-20,T,12.3456,  ",
                              "AB,2005-01-31,D,0,zero"};
    const ImportStaging::Store staging;
    QVERIFY(staging.made());
    for (const QString &r : records) {
        const QStringList f = r.split(QLatin1Char(','));
        // Each record is staged with a tax of 9, which the undo's records don't know of. The rows
        // are still found by their amount alone, since the posting doesn't keep the tax of such
        // rows.
        stage(f[0], f[1], f[2], f[3], "9", f[4]);
    }
    ImportStaging::PostPfs();
    ImportStaging::CloseImpDB();
    QCOMPARE(portfRows().size(), before.size() + records.size());

    QVERIFY(undo(records));
    // The undo finds all five records, among them a negative Fee, a blank memo posted without a
    // value and a Deposit of 0, and leaves exactly the three rows there were before.
    QCOMPARE(portfRows(), before);
    QCOMPARE(int(DelRecs.size()), records.size());
}

void TestImportUndo::listsAsGolden_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<int>("pageLength");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("golden");
    // The records are deliberately out of order, by portfolio as well as by date, so the stored
    // text also shows that the list is sorted.
    const QStringList abcd{"CD,2005-03-01,T,7,", "AB,2005-01-15,W,40,", "AB,2004-12-31,D,100,Rent",
                           "AB,2004-12-31,F,5,fee"};
    QTest::newRow("AB and CD totals") << abcd << 0 << "en_US"
                                      << "undo_abcd.txt";
    QTest::newRow("long memo, years apart")
        << QStringList{"AB,2005-01-01,D,1," + QString(130, 'm'), "AB,1999-06-30,D,2,old"} << 0
        << "en_US"
        << "undo_longmemo.txt";
    // i % 3 spreads the records over P0, P1 and P2: i = 4 gives "P1,2005-01-04,D,4,". The comma at
    // the end leaves the memo empty.
    QStringList many;
    for (int i = 1; i <= 20; ++i)
        many << QStringLiteral("P%1,2005-01-%2,D,%3,").arg(i % 3).arg(i, 2, 10, QChar('0')).arg(i);
    QTest::newRow("second page") << many << 20 << "en_US"
                                 << "undo_pages.txt";
    // The memo holds a semicolon and a comma, and the amount has a fraction, so this row shows how
    // both come out where the comma is the decimal sign.
    QTest::newRow("comma decimal region")
        << QStringList{"AB,2004-12-31,D,1234.5,a;b,c", "AB,2004-12-31,W,0.25,"} << 0 << "de_DE"
        << "undo_comma.txt";
}

void TestImportUndo::listsAsGolden()
{
    QFETCH(QStringList, records);
    QFETCH(int, pageLength);
    QFETCH(QString, locale);
    QFETCH(QString, golden);
    // The regional settings are shared and must be in place before the list is written. The
    // records' own amounts are read with a point in each region.
    Common::ReadIntlSettings(QLocale(locale));
    // A page length of 0 keeps the usual source. The lambda captures nothing and returns 20, so a
    // different length in the table would have to be set here too.
    if (pageLength > 0)
        ImportUndo::setPageLengthSource([] { return 20; });
    DbFixture db;
    for (QString r : records) {
        // Memos may hold commas: everything after the fourth comma is the memo.
        const QString memo = r.section(',', 4);
        QStringList f = r.section(',', 0, 3).split(',');
        db.addTran(f[0].toUpper(), f[1], f[2], f[3], QString(), memo.isEmpty() ? QString() : memo);
    }
    // The records undo in file order; the list comes out sorted.
    const ImportUndo::UndoRun undoing(QStringLiteral("/home/user/import.csv"));
    for (const QString &r : records)
        ImportUndo::DelMatchTran(
            r.section(',', 0, 0), DbFixture::day(r.section(',', 1, 1)), r.section(',', 2, 2),
            Currency::fromDecimalString(r.section(',', 3, 3)), r.section(',', 4));
    QVERIFY(ImportUndo::finishUndo());
    QCOMPARE(DelRecs.size(), size_t(records.size()));
    FuncMode = Mode::UndoUserTranID;
    Messages::Test::answer(Messages::Ok, QString::number(records.size()) + DelText + CurDbPath +
                                             ".  The records which were deleted are listed in "
                                             "the text file " +
                                             ImportUndo::delListPath() + ".");
    // The first argument picks the list, 0 for DelRecs and -1 for NoDelRecs, and the second is the
    // number of its entries. The expected text was queued first, as the message appears during the
    // call.
    ImportUndo::UndoDelRecList(0, int(DelRecs.size()));
    QVERIFY(Golden::matchesGolden(golden, listFile(ImportUndo::delListPath())));

    // The same entries as records not deleted: the other heading, the other file.
    NoDelRecs = DelRecs;
    Messages::Test::answer(Messages::Ok, QString::number(records.size()) +
                                             " Deposit, Withdrawal, Fee and/or Tax records were "
                                             "not deleted from " +
                                             CurDbPath +
                                             ".  The records which were not deleted are listed "
                                             "in the text file " +
                                             ImportUndo::noDelListPath() + ".");
    ImportUndo::UndoDelRecList(-1, int(NoDelRecs.size()));
    // Lines with a page heading are emptied and not removed, so the rest of both lists stays
    // aligned line by line. The last heading found is handed back for a check of its own. A memo
    // containing " Page " would be emptied too.
    const auto withoutPageHeadings = [](const QByteArray &text, QByteArray *heading) {
        QList<QByteArray> lines = text.split('\n');
        for (QByteArray &line : lines) {
            if (line.contains(" Page ")) {
                *heading = line;
                line.clear();
            }
        }
        return lines;
    };
    QByteArray deletedHeading, notDeletedHeading;
    const auto deleted = withoutPageHeadings(listFile(ImportUndo::delListPath()), &deletedHeading);
    QCOMPARE(withoutPageHeadings(listFile(ImportUndo::noDelListPath()), &notDeletedHeading),
             deleted);
    QVERIFY(notDeletedHeading.contains("   Non-Deleted Transactions   "));
}

void TestImportUndo::nothingDeleted()
{
    DbFixture db;
    db.addTran("AB", "2004-12-31", "D", "100", "", "Other");
    QVERIFY(QDir().mkpath(Folders::userFolder()));
    // A list from an earlier undo is put in place first. When nothing was deleted it must go, or
    // the user would find old entries under the name of the new list.
    QVERIFY(TextFile::writeLines(ImportUndo::delListPath(), {"old list"}, TextFile::LineEnd::CrLf));
    // A record without a match is no failure: the undo succeeds and commits, with nothing in
    // DelRecs.
    QVERIFY(undo({"AB,2004-12-31,D,100,Rent"}));
    FuncMode = Mode::UndoJQTran;
    Messages::Test::answer(Messages::Ok, "No records were deleted from " + CurDbPath + ".");
    ImportUndo::UndoDelRecList(0, 0);
    QVERIFY(!QFileInfo::exists(ImportUndo::delListPath()));
    // The list of records not deleted is written; one without entries stays, empty, unannounced.
    NoDelRecs.clear();
    ImportUndo::UndoDelRecList(-1, 0);
    QVERIFY(QFileInfo::exists(ImportUndo::noDelListPath()));
    QCOMPARE(QFileInfo(ImportUndo::noDelListPath()).size(), qint64(0));
    // The unnamed new database goes by the name the status bar gives it, not its work file's.
    MODULE1::CloseDB();
    MODULE2::NewDB();
    QVERIFY(Common::isNewDbCurrent());
    Messages::Test::answer(Messages::Ok, "No records were deleted from New Database.");
    ImportUndo::UndoDelRecList(0, 0);
}

void TestImportUndo::listThatCannotBeWritten()
{
    DbFixture db;
    db.addTran("AB", "2004-12-31", "D", "100", "", "Rent");
    QVERIFY(undo({"AB,2004-12-31,D,100,Rent"}));
    // A folder in the list's place: the list cannot be put there.
    QVERIFY(QDir().mkpath(ImportUndo::delListPath() + "/inside"));
    FuncMode = Mode::UndoJQTran;
    Messages::Test::answer(Messages::Ok);
    ImportUndo::UndoDelRecList(0, 1);
    // The deletions were committed before the list is written, so the message must still give the
    // count of 1 and add that the list failed, with its path.
    const QString text = Messages::Test::shownTexts().value(0);
    QVERIFY2(text.startsWith("1" + DelText + CurDbPath +
                             ".  The list of the records which were deleted could not be "
                             "written.  "),
             qPrintable(text));
    QVERIFY2(text.contains(ImportUndo::delListPath()), qPrintable(text));
    QVERIFY(QFileInfo(ImportUndo::delListPath()).isDir());
}

// This macro supplies a main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestImportUndo)
#include "tst_importundo.moc"
