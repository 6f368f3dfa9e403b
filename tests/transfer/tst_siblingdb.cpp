// Tests of the import of a related product's database and of its undo, on SQLite sources made
// through the database layer.
#include "app/state.h"
#include "db/filecommands.h"
#include "db/module1.h"
#include "db/state.h"
#include "platform/messages.h"
#include "siblingjet.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/fakemainform.h"
#include "support/filehelpers.h"
#include "support/relatedsource.h"
#include "support/testenv.h"
#include "transfer/sibling.h"
#include "transfer/state.h"
#include "transfer/undo.h"
#include "transferfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of the heap bytes in use (its allocator_interface.h).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#if defined(__linux__)
#include <sys/prctl.h>
#endif

using namespace TransferFixture;
using Messages::Test::answer;

namespace {
const QString Confirm = QStringLiteral("Transactions will be imported into a new database which "
                                       "must be named upon exiting to be saved.");

using RelatedSource::makeSource;

// The same rows as makeSource's, written as a file of the original platform's format (the
// columns typed as such databases type them), read by the reader program.
QString makeJetSource(const QString &folder, const QStringList &pfs, const QStringList &trans,
                      const JetWriter::Protection &protection = {},
                      const QString &name = QStringLiteral("pf.mdb"))
{
    const auto value = [](const QString &text) {
        return text == QLatin1String("~") ? QVariant() : QVariant(text);
    };
    JetWriter::Table pfTable = SiblingJet::portfolioTable();
    for (const QString &pf : pfs) {
        const QStringList f = pf.split('|');
        pfTable.rows << SiblingJet::portfolioRow(f[0], value(f[1]), value(f.value(2, "~")));
    }
    JetWriter::Table tranTable = SiblingJet::transactionTable();
    for (const QString &t : trans) {
        const QStringList f = t.split('|');
        tranTable.rows << QVariantList{f[0], SiblingJet::day(f[1]), f[2],
                                       f[3], f[4].toDouble(),       value(f[5])};
    }
    const QString path = folder + QLatin1Char('/') + name;
    JetWriter::write(path, {pfTable, tranTable}, protection);
    return path;
}

// The reader program of the build.
void useRealReader()
{
    SiblingDb::setReaderForTest(QStringLiteral(VARNOLT_TEST_BIN "/varnolt-mdbread"));
}

// A file that starts as the original platform's database files do; its reading is the reader
// program's.
QString makeJetFile(const QString &folder)
{
    const QString path = folder + QStringLiteral("/jet.mdb");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(4096 - 19, '\0'));
    return path;
}

// A stand-in reader program that prints `output` (a shell script's text) and ends with `code`.
QString stubReader(const QString &folder, const QString &name, const QByteArray &body)
{
    TestEnv::writeProgram(folder, name, "#!/bin/sh\n" + body);
    return folder + QLatin1Char('/') + name;
}

// The column lines the reader prints for the two tables (18 PortfolioID columns, 6 Portf
// columns).
const QByteArray PfColumnLine = "C PortfolioID\tKind\tName\tF3\tF4\tF5\tF6\tF7\tF8\tF9\tF10\tF11\t"
                                "F12\tF13\tF14\tF15\tF16\tMemo\n";
const QByteArray TranColumnLine = "C PF ID\tDate\tType\tAmount\tTax\tMemo\n";

// The reader's lines for the fixture's rows; dates as day numbers, as the reader prints them.
QByteArray readerOutput(const QStringList &pfs, const QStringList &trans, bool end = true)
{
    QByteArray out = "T PortfolioID 18\n" + PfColumnLine;
    for (const QString &pf : pfs) {
        const QStringList f = pf.split('|');
        QStringList cells{f[0], "\\N", f[1] == "~" ? "\\N" : f[1], "ACC-" + f[0]};
        for (int i = 4; i <= 16; ++i)
            cells << (i == 9 ? QStringLiteral("NYX") : QStringLiteral("\\N"));
        cells << (f.value(2, "~") == "~" ? QStringLiteral("\\N") : f[2]);
        out += "R " + cells.join('\t').toUtf8() + "\n";
    }
    out += "T Portf 6\n" + TranColumnLine;
    for (const QString &t : trans) {
        QStringList f = t.split('|');
        f[1] = QString::number(DbFixture::day(f[1]));
        f[5] = f[5] == "~" ? QStringLiteral("\\N") : QString(f[5]).replace("\t", "\\t");
        out += "R " + f.join('\t').toUtf8() + "\n";
    }
    if (end)
        out += "E\n";
    return out;
}

const QStringList SourcePfs{"ab|Alpha Fund|first memo", "CD|  |~"};
const QStringList SourceTrans{"ab|2004-12-31|B|1000|50|~", "ab|2005-01-15|D|100|0|Rent",
                              "CD|2005-01-20|W|40.25|0|~", "CD|2005-01-20|F|5|0|fee\tx"};

// Sets a stand-in reader that prints the reader's lines for `pfs` and `trans` from a file it
// finds in `dir`.
void useReaderOfRows(const QTemporaryDir &dir, const QStringList &pfs, const QStringList &trans)
{
    QFile out(dir.filePath("rows.txt"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(readerOutput(pfs, trans));
    out.close();
    SiblingDb::setReaderForTest(
        stubReader(dir.path(), "reader", "cat '" + out.fileName().toUtf8() + "'\n"));
}

// Imports a file of the original platform's format from `dir` through a stand-in reader that
// runs `script`: the confirmation answered, and `leftOut` (the message on rows left out) when
// one is expected. The build's reader is set again afterwards.
void importThroughStub(const QTemporaryDir &dir, const QByteArray &script,
                       const QString &leftOut = QString())
{
    SiblingDb::setReaderForTest(stubReader(dir.path(), "reader", script));
    answer(Messages::Ok, Confirm);
    if (!leftOut.isEmpty())
        answer(Messages::Ok, leftOut);
    bool empty = true;
    SiblingDb::CnvSiblingDb(makeJetFile(dir.path()), empty);
    SiblingDb::setReaderForTest(QString());
}

// The open database of a refused source: one Deposit, and its rows as they were.
struct HeldDatabase
{
    HeldDatabase()
    {
        db.addTran("AB", "2004-12-31", "D", "1");
        before = portfRows();
    }
    DbFixture db;
    QStringList before;
};

enum class Refused { Import, ImportAndUndo };

// The import of `source` (and its undo where `steps` says so) shows `message` and changes
// nothing: the held database stays the open one with the rows it had. The build's reader is set
// again afterwards.
void checkRefused(const HeldDatabase &held, const QString &source, const QString &message,
                  Refused steps = Refused::ImportAndUndo)
{
    answer(Messages::Ok, message);
    bool empty = false;
    SiblingDb::CnvSiblingDb(source, empty);
    if (steps == Refused::ImportAndUndo) {
        answer(Messages::Ok, message);
        SiblingDb::UndoTLImp(source);
    }
    SiblingDb::setReaderForTest(QString());
    QCOMPARE(CurDbPath, held.db.path());
    QCOMPARE(portfRows(), held.before);
}
} // namespace

class TestSiblingDb : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        resetAllState();
        TestEnv::isolate();
    }
    void cleanup()
    {
        resetAllState();
        TestEnv::checkUiScripts();
    }

    void importsIntoNewDatabase();
    void confirmationCancelled();
    void secondImportAndDuplicates_data();
    void secondImportAndDuplicates();
    void emptySources_data();
    void emptySources();
    void badRowsLeftOut();
    void controlCharactersBlanked();
    void unreadableSources();
    void importThenUndo();
    void importThenUndoAtTheEnds();
    void readerProgramRoute();
    void readerProgramFailures_data();
    void readerProgramFailures();
    void readerCaps_data();
    void readerCaps();
    void heldCountCoversMemory();
    void readerWarnings_data();
    void readerWarnings();
    void notRegularSources_data();
    void notRegularSources();
    void readerHoldsNoOtherDescriptor();
    void readerAmounts_data();
    void readerAmounts();
    void readerNotDumpable();
    void readerConfined_data();
    void readerConfined();
    void realFileImportDuplicateUndo();
    void realFileValues_data();
    void realFileValues();
    void realFileRefused_data();
    void realFileRefused();
    void realFileDamagedMemo();
    void realFileCutAtEveryMemoPage();
    void realFileManyRows();
    void sqliteSourceCaps_data();
    void sqliteSourceCaps();
};

void TestSiblingDb::importsIntoNewDatabase()
{
    DbFixture db;
    db.addPortfolio("ZZ", "Named");
    const QString named = db.path();
    const QStringList namedRows = portfRows();
    QTemporaryDir dir;
    const QString source = makeSource(dir.path(), SourcePfs, SourceTrans);
    FakeMainForm main;
    answer(Messages::Ok, Confirm);
    bool empty = true;
    SiblingDb::CnvSiblingDb(source, empty);
    QVERIFY(!empty);
    QVERIFY(Common::isNewDbCurrent());
    QCOMPARE(nameInfoRows(),
             (QStringList{"AB|P|Alpha Fund|ACC-ab|~|~|~|~|~|NY|~|~|~|N|first memo|~",
                          "CD|P|CD|ACC-CD|~|~|~|~|~|NY|~|~|~|N|~|~"}));
    const auto row = [](const QString &id, const QString &date, const QString &type,
                        const QString &cash, const QString &tax, const QString &memo) {
        QStringList cells{id, QString::number(DbFixture::day(date)), type};
        for (int f = 3; f <= 14; ++f)
            cells << (f == 6 ? money(cash) : f == 14 ? money(tax) : Currency()).toDecimalString();
        return (cells << memo).join('|');
    };
    QCOMPARE(portfRows(), (QStringList{row("AB", "2004-12-31", "B", "1000", "50", "~"),
                                       row("AB", "2005-01-15", "D", "100", "0", "Rent"),
                                       row("CD", "2005-01-20", "F", "5", "0", "fee x"),
                                       row("CD", "2005-01-20", "W", "40.25", "0", "~")}));
    QCOMPARE(main.Gauge1.Value, 100.0);
    // The named database is as it was.
    MODULE1::CloseDB();
    CurDbPath = named;
    MODULE1::OpenDB();
    QCOMPARE(portfRows(), namedRows);
    QCOMPARE(nameInfoRows().size(), 1);
}

void TestSiblingDb::confirmationCancelled()
{
    DbFixture db;
    QTemporaryDir dir;
    const QString source = makeSource(dir.path(), SourcePfs, SourceTrans);
    answer(Messages::Cancel, Confirm);
    bool empty = true;
    SiblingDb::CnvSiblingDb(source, empty);
    QCOMPARE(CurDbPath, db.path());
    QVERIFY(portfRows().isEmpty());
}

void TestSiblingDb::secondImportAndDuplicates_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("transactions");
    QTest::addColumn<int>("portfolios");
    QTest::newRow("OK leaves the duplicate's transactions out") << true << 5 << 3;
    QTest::newRow("Cancel imports no transaction, keeps the records") << false << 4 << 3;
}

void TestSiblingDb::secondImportAndDuplicates()
{
    QFETCH(bool, ok);
    QFETCH(int, transactions);
    QFETCH(int, portfolios);
    DbFixture db;
    QTemporaryDir dir;
    answer(Messages::Ok, Confirm);
    bool empty = false;
    SiblingDb::CnvSiblingDb(makeSource(dir.path(), SourcePfs, SourceTrans), empty);
    QCOMPARE(portfRows().size(), 4);
    // A second database while the new one is open: no confirmation; its "ef" comes first.
    const QString second = makeSource(dir.path(), {"ef|Echo|~", "Ab|Dup|~"},
                                      {"ab|2006-01-01|D|1|0|~", "EF|2006-01-02|D|2|0|~"});
    answer(ok ? Messages::Ok : Messages::Cancel,
           "Since Portfolio ID 'Ab' is already in database, data for this Portfolio ID will not "
           "be imported. Continue with Import function for other Portfolios?");
    SiblingDb::CnvSiblingDb(second, empty);
    QCOMPARE(portfRows().size(), transactions);
    QCOMPARE(nameInfoRows().size(), portfolios);
    QVERIFY(nameInfoRows().value(0).startsWith("AB|P|Alpha Fund|"));
}

void TestSiblingDb::emptySources_data()
{
    QTest::addColumn<QStringList>("pfs");
    QTest::addColumn<QStringList>("trans");
    QTest::newRow("no transactions") << SourcePfs << QStringList{};
    QTest::newRow("no portfolios") << QStringList{} << SourceTrans;
}

void TestSiblingDb::emptySources()
{
    QFETCH(QStringList, pfs);
    QFETCH(QStringList, trans);
    DbFixture db;
    QTemporaryDir dir;
    answer(Messages::Ok, Confirm);
    answer(Messages::Ok, "The Database selected is empty.");
    bool empty = false;
    SiblingDb::CnvSiblingDb(makeSource(dir.path(), pfs, trans), empty);
    QVERIFY(empty);
    QVERIFY(portfRows().isEmpty());
}

void TestSiblingDb::badRowsLeftOut()
{
    DbFixture db;
    QTemporaryDir dir;
    const QString source =
        makeSource(dir.path(), {"ABCD|Too long|~", "a b|Blank|~", "OK|Fine|~"},
                   {"OK|2005-01-01|X|1|0|~", "OK|38353.5|D|1|0|~", "OK|2005-01-03|D|1e300|0|~",
                    "OK|2005-01-04|d|7|0|~", "o'k|2005-01-05|D|1|0|~"});
    answer(Messages::Ok, Confirm);
    answer(Messages::Ok, "6 rows of the database selected could not be taken and were left out; "
                         "the first is PortfolioID row 1: portfolio ID 'ABCD' is empty or longer "
                         "than 3 characters.");
    bool empty = false;
    SiblingDb::CnvSiblingDb(source, empty);
    QCOMPARE(nameInfoRows().size(), 1);
    QCOMPARE(portfRows().size(), 1);
    QCOMPARE(portfRows().value(0).section('|', 2, 2), QStringLiteral("D"));
}

// Line ends and Tabs in a name, the address fields and a memo are stored as blanks.
void TestSiblingDb::controlCharactersBlanked()
{
    DbFixture db;
    QTemporaryDir dir;
    const QString source =
        makeSource(dir.path(), {"AB|Alpha\r\nFund|a\rmemo"}, {"AB|2005-01-03|D|1|0|x\ny"});
    {
        dao::Database src = dao::Database::open(source);
        src.execute("UPDATE PortfolioID SET F3 = ?, F5 = ?",
                    {QStringLiteral("AC\t1"), QStringLiteral("1 Main St\r\nApt 2")});
        src.close();
    }
    answer(Messages::Ok, Confirm);
    bool empty = false;
    SiblingDb::CnvSiblingDb(source, empty);
    QCOMPARE(nameInfoRows(),
             QStringList{"AB|P|Alpha  Fund|AC 1|~|1 Main St  Apt 2|~|~|~|NY|~|~|~|N|a memo|~"});
    QCOMPARE(portfRows().value(0).section('|', 15), QStringLiteral("x y"));
}

void TestSiblingDb::unreadableSources()
{
    DbFixture db;
    db.addTran("AB", "2004-12-31", "D", "1");
    QTemporaryDir dir;
    const QString text = dir.filePath("pf.mdb");
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a database at all\n");
    file.close();
    answer(Messages::Ok, text + " could not be read as a Tessaline database.");
    bool empty = false;
    SiblingDb::CnvSiblingDb(text, empty);
    // The file was chosen as the other product's: the message names that one.
    FuncMode = Mode::CnvHDWin;
    answer(Messages::Ok, text + " could not be read as a Holdarin database.");
    SiblingDb::CnvSiblingDb(text, empty);
    FuncMode.clear();
    // A database without the two tables.
    const QString other = dir.filePath("other.mdb");
    dao::Database::create(other).close();
    answer(Messages::Ok,
           other + " could not be read as a Tessaline database: it has no table PortfolioID.");
    SiblingDb::UndoTLImp(other);
    answer(Messages::Ok, CurDbPath + " is the database that is open; it cannot be its own source.");
    SiblingDb::CnvSiblingDb(CurDbPath, empty);
    QCOMPARE(CurDbPath, db.path());
    QCOMPARE(portfRows().size(), 1);
}

void TestSiblingDb::importThenUndo()
{
    DbFixture db;
    QTemporaryDir dir;
    const QString source = makeSource(dir.path(), SourcePfs, SourceTrans);
    answer(Messages::Ok, Confirm);
    bool empty = false;
    SiblingDb::CnvSiblingDb(source, empty);
    const QStringList imported = portfRows();
    FuncMode = Mode::UndoTLTran;
    answer(Messages::Ok); // the deleted list
    SiblingDb::UndoTLImp(source);
    QCOMPARE(DelRecs.size(), size_t(3));
    QCOMPARE(portfRows(), QStringList{imported.value(0)}); // the Balance stays
    QCOMPARE(ImpFileName, source);
}

// A source at the ends of the range of amounts: every amount and tax stored exactly as the source
// holds it, the smallest as the largest, and the undo takes back exactly the flows it stored
// (the Balance stays). Rows as "ID|type|Cash|Cash Tax|Memo".
void TestSiblingDb::importThenUndoAtTheEnds()
{
    DbFixture db;
    QTemporaryDir dir;
    const QString largest = QStringLiteral("922337203685477.5807");
    const QString smallest = QStringLiteral("-922337203685477.5808");
    const QStringList trans{"AB|2005-01-01|B|" + largest + "|" + smallest + "|bal",
                            "AB|2005-01-03|D|" + largest + "|0|high",
                            "AB|2005-01-03|F|" + smallest + "|0|low",
                            "AB|2005-01-03|T|" + smallest + "|" + largest + "|~",
                            "AB|2005-01-03|W|" + smallest + "|0|~"};
    const auto rows = [] {
        QStringList out;
        for (const QString &row : portfRows()) {
            const QStringList f = row.split('|');
            out << QStringList{f[0], f[2], f[6], f[14], f[15]}.join('|');
        }
        return out;
    };
    useReaderOfRows(dir, {"AB|Alpha|~"}, trans);
    const QString source = makeJetFile(dir.path());
    answer(Messages::Ok, Confirm);
    bool empty = true;
    SiblingDb::CnvSiblingDb(source, empty);
    const QString balance = "AB|B|" + largest + "|" + smallest + "|bal";
    QCOMPARE(rows(), (QStringList{balance, "AB|D|" + largest + "|0.0000|high",
                                  "AB|F|" + smallest + "|0.0000|low",
                                  "AB|T|" + smallest + "|" + largest + "|~",
                                  "AB|W|" + smallest + "|0.0000|~"}));
    FuncMode = Mode::UndoTLTran;
    answer(Messages::Ok, QStringLiteral("4 Deposit, Withdrawal, Fee and/or Tax records were "
                                        "deleted"));
    SiblingDb::UndoTLImp(source);
    SiblingDb::setReaderForTest(QString());
    QCOMPARE(rows(), QStringList{balance});
    QCOMPARE(TranDb.transactionDepth(), 0);
}

void TestSiblingDb::readerProgramRoute()
{
    // The same rows through the reader program import as they do from an SQLite source.
    DbFixture db;
    QTemporaryDir dir;
    answer(Messages::Ok, Confirm);
    bool empty = false;
    SiblingDb::CnvSiblingDb(makeSource(dir.path(), SourcePfs, SourceTrans), empty);
    const QStringList fromSqlite = portfRows();
    const QStringList namesFromSqlite = nameInfoRows();

    useReaderOfRows(dir, SourcePfs, SourceTrans);
    MODULE1::CloseDB();
    QFile::remove(CurDbPath);
    CurDbPath = db.path();
    MODULE1::OpenDB();
    answer(Messages::Ok, Confirm);
    SiblingDb::CnvSiblingDb(makeJetFile(dir.path()), empty);
    SiblingDb::setReaderForTest(QString());
    QCOMPARE(portfRows(), fromSqlite);
    QCOMPARE(nameInfoRows(), namesFromSqlite);
}

void TestSiblingDb::readerProgramFailures_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::newRow("crash") << QByteArray("echo 'T PortfolioID 18'\nkill -SEGV $$\n");
    QTest::newRow("hang") << QByteArray("exec sleep 30\n");
    QTest::newRow("flood") << QByteArray("exec yes 'R x'\n");
    QTest::newRow("failure code") << QByteArray("exit 2\n");
    QTest::newRow("no end mark") << QByteArray("cat <<'X'\n") +
                                        readerOutput(SourcePfs, SourceTrans, false) + "X\n";
    QTest::newRow("missing table")
        << QByteArray("cat <<'X'\nT PortfolioID 18\n") + PfColumnLine + "E\nX\n";
    QTest::newRow("row of the wrong shape") << QByteArray("cat <<'X'\nT PortfolioID 18\n") +
                                                   PfColumnLine + "R a\tb\nT Portf 6\n" +
                                                   TranColumnLine + "E\nX\n";
    QTest::newRow("rows without column names") << QByteArray("cat <<'X'\n") +
                                                      readerOutput(SourcePfs, SourceTrans)
                                                          .replace(PfColumnLine, "")
                                                          .replace(TranColumnLine, "") +
                                                      "X\n";
    QTest::newRow("a warning with no row after it")
        << QByteArray("cat <<'X'\n") +
               readerOutput(SourcePfs, SourceTrans).replace("E\n", "W x\nE\n") + "X\n";
    QTest::newRow("not a program") << QByteArray();
}

void TestSiblingDb::readerProgramFailures()
{
    QFETCH(QByteArray, script);
    const HeldDatabase held;
    QTemporaryDir dir;
    const QString reader =
        script.isEmpty() ? dir.filePath("missing") : stubReader(dir.path(), "reader", script);
    SiblingDb::setReaderForTest(reader, 1500, 100000);
    const QString source = makeJetFile(dir.path());
    checkRefused(held, source, source + " could not be read as a Tessaline database.");
}

void TestSiblingDb::readerCaps_data()
{
    // Stand-in readers that print more than the import takes; it stops reading, kills the reader
    // and names the file (`%1`), with nothing posted. "rows" and "wide.txt" are files of the
    // reader's folder: an 18-column row and a well-formed output of 10,000 empty columns.
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<qint64>("capBytes");
    QTest::addColumn<int>("rowCap");
    QTest::addColumn<qint64>("heldCap"); // on the memory the rows taken hold
    QTest::addColumn<QString>("message");
    const QByteArray endless =
        "cat <<'X'\nT PortfolioID 18\n" + PfColumnLine + "X\nexec yes \"$(cat rows)\"\n";
    QTest::newRow("rows without end, past the byte cap")
        << endless << (qint64(1) << 20) << 0 << qint64(0)
        << "%1 could not be read as a Tessaline database: it holds more than 1 MB of data.";
    QTest::newRow("rows without end, past the row cap")
        << endless << (qint64(1) << 20) << 1000 << qint64(0)
        << "%1 could not be read as a Tessaline database: its table PortfolioID has more than 1000 "
           "rows.";
    // Each row's memo of 4,000 characters holds 8,000 bytes as text: past 1 MB of rows after
    // about 130 rows, 520 KB of output, long before the byte cap of 64 MB.
    QTest::newRow("memos without end, past the cap on what the rows hold")
        << "cat <<'X'\nT PortfolioID 18\n" + PfColumnLine +
               "X\nexec yes \"$(cat rows)$(printf '%4000s' | tr ' ' m)\"\n"
        << (qint64(64) << 20) << 0 << (qint64(1) << 20)
        << "%1 could not be read as a Tessaline database: it holds more than 1 MB of data.";
    QTest::newRow("10,000 empty columns")
        << QByteArray("cat wide.txt\nwhile :; do tail -n 1 wide.txt; done\n") << qint64(0) << 0
        << qint64(0)
        << "%1 could not be read as a Tessaline database: its table PortfolioID has more than 255 "
           "columns.";
    QTest::newRow("a row of 10,000 cells in a table of 18")
        << QByteArray("cat <<'X'\nT PortfolioID 18\n") + PfColumnLine +
               "X\nwhile :; do tail -n 1 wide.txt; done\n"
        << qint64(0) << 0 << qint64(0) << "%1 could not be read as a Tessaline database.";
    // The reader names a table the file lacks, first or second; the refusal says which.
    QTest::newRow("no portfolio table")
        << QByteArray("echo 'M PortfolioID'\nexit 2\n") << qint64(0) << 0 << qint64(0)
        << "%1 could not be read as a Tessaline database: it has no table PortfolioID.";
    QTest::newRow("no transaction table")
        << QByteArray("cat <<'X'\nT PortfolioID 18\n") + PfColumnLine +
               "X\necho 'M Portf'\nexit 2\n"
        << qint64(0) << 0 << qint64(0)
        << "%1 could not be read as a Tessaline database: it has no table Portf.";
    QTest::newRow("a line without end")
        << QByteArray("echo 'T PortfolioID 18'\nexec cat /dev/zero\n") << (qint64(64) << 20) << 0
        << qint64(0) << "%1 could not be read as a Tessaline database.";
}

void TestSiblingDb::readerCaps()
{
    QFETCH(QByteArray, script);
    QFETCH(qint64, capBytes);
    QFETCH(int, rowCap);
    QFETCH(qint64, heldCap);
    QFETCH(QString, message);
    const HeldDatabase held;
    QTemporaryDir dir;
    QFile rows(dir.filePath("rows"));
    QVERIFY(rows.open(QIODevice::WriteOnly));
    rows.write("R AB" + QByteArray(17, '\t'));
    rows.close();
    QFile wide(dir.filePath("wide.txt"));
    QVERIFY(wide.open(QIODevice::WriteOnly));
    QByteArrayList names;
    for (int c = 0; c < 10000; ++c)
        names << "F" + QByteArray::number(c);
    wide.write("T PortfolioID 10000\nC " + names.join('\t') + "\nR " + QByteArray(9999, '\t') +
               "\n");
    wide.close();
    const QString reader = stubReader(dir.path(), "reader", "cd \"$(dirname \"$0\")\"\n" + script);
    SiblingDb::setReaderForTest(reader, 60000, capBytes, rowCap, heldCap);
    const QString source = makeJetFile(dir.path());
    checkRefused(held, source, message.arg(source), Refused::Import);
}

// The bytes the heap hands out now (under the address sanitizer, its own count of them).
qint64 allocatedBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    return qint64(mallinfo2().uordblks);
#endif
}

void TestSiblingDb::heldCountCoversMemory()
{
    // What the rows of a reading hold is counted as they are taken (Source::heldBytes), and the
    // cap on that count bounds the import's memory: so the count must cover what the rows take
    // on the heap. The rows: portfolios with names, account texts and memos, and transactions
    // with and without memos of several lengths (non-ASCII among them), read through a
    // stand-in reader; measured while the source is held, after a first reading has made
    // whatever the reading keeps for good.
    QTemporaryDir dir;
    QStringList pfs;
    QStringList trans;
    for (int p = 0; p < 300; ++p) {
        const QString id = QStringLiteral("P%1").arg(p, 2, 36, QLatin1Char('0')).toUpper();
        pfs << id + "|Portfolio " + id + "|" + QString(p % 7 * 40, QLatin1Char('n'));
        for (int t = 0; t < 20; ++t) {
            const QString memo = t % 3 == 0   ? QStringLiteral("~")
                                 : t % 3 == 1 ? QString::fromUtf8("caf\u00e9 ").repeated(t)
                                              : QString(t * 30, QLatin1Char('m'));
            trans << QStringLiteral("%1|2005-01-%2|D|%3.25|0|%4")
                         .arg(id)
                         .arg(t + 1, 2, 10, QLatin1Char('0'))
                         .arg(t)
                         .arg(memo);
        }
    }
    useReaderOfRows(dir, pfs, trans);
    const QString source = makeJetFile(dir.path());
    QVERIFY(SiblingDb::readSource(source).has_value());
    const qint64 before = allocatedBytes();
    std::optional<SiblingDb::Source> read = SiblingDb::readSource(source);
    const qint64 taken = allocatedBytes() - before;
    SiblingDb::setReaderForTest(QString());
    QVERIFY(read.has_value());
    QCOMPARE(read->trans.size(), size_t(6000));
    QVERIFY2(
        taken <= read->heldBytes,
        qPrintable(QStringLiteral("%1 bytes taken, %2 counted").arg(taken).arg(read->heldBytes)));
    // And the count is no wild guess: within twice what is taken.
    QVERIFY2(
        read->heldBytes <= 2 * taken,
        qPrintable(QStringLiteral("%1 bytes taken, %2 counted").arg(taken).arg(read->heldBytes)));
}

void TestSiblingDb::readerWarnings_data()
{
    // A row the reader could not read whole ("W <warnings>" before it) is left out and named,
    // with the reader's warnings; the other rows are taken.
    QTest::addColumn<QByteArray>("warning");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a memo shorter than its length")
        << QByteArray("W Warning: incorrect memo length\n")
        << "a value is damaged in the file (Warning: incorrect memo length)";
    QTest::newRow("escaped line ends and control characters")
        << QByteArray("W offset 16384 is beyond EOF\\nWarning:\\tincorrect\x01memo length\n")
        << "a value is damaged in the file (offset 16384 is beyond EOF Warning: incorrect memo "
           "length)";
}

void TestSiblingDb::readerWarnings()
{
    QFETCH(QByteArray, warning);
    QFETCH(QString, reason);
    DbFixture db;
    QTemporaryDir dir;
    QByteArray output = readerOutput(SourcePfs, SourceTrans);
    // Before Portf's second row (AB's Deposit of 100, "Rent").
    const qsizetype second = output.indexOf("R ab\t", output.indexOf("T Portf 6"));
    output.insert(output.indexOf("\nR ", second) + 1, warning);
    importThroughStub(dir, "cat <<'X'\n" + output + "X\n",
                      "1 rows of the database selected could not be taken and were left out; the "
                      "first is Portf row 2: " +
                          reason + ".");
    QStringList types;
    for (const QString &row : portfRows())
        types << row.section(u'|', 2, 2);
    QCOMPARE(types, (QStringList{"B", "F", "W"})); // AB's Balance, CD's Fee and Withdrawal
}

void TestSiblingDb::notRegularSources_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a pipe") << "pipe";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a device") << "device";
}

void TestSiblingDb::notRegularSources()
{
    // What is not a regular file is refused before it is opened, import and undo alike: a pipe
    // picked as the database kept the program waiting for good (it was opened before the reader
    // and its time limit started).
    QFETCH(QString, kind);
    const HeldDatabase held;
    QTemporaryDir dir;
    QString source = dir.filePath(kind);
    std::optional<FileHelpers::Pipe> pipe;
    if (kind == QLatin1String("pipe")) {
        pipe.emplace(source);
        QVERIFY(pipe->isMade());
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(kind));
    } else {
        source = QStringLiteral("/dev/zero");
    }
    checkRefused(held, source,
                 source + " could not be read as a Tessaline database: it is not a regular file "
                          "(a folder, a device or a pipe).");
}

void TestSiblingDb::readerHoldsNoOtherDescriptor()
{
    // The reader starts with no descriptor of this program but its standard ones: a file this
    // program holds open (not closed at exec) is not the reader's to read. The stand-in reader
    // fails when it finds that descriptor among its own.
    DbFixture db;
    QTemporaryDir dir;
    const QString secret = dir.filePath("secret");
    QFile file(secret);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("private");
    file.close();
    // Well above the descriptors a shell opens for itself; like every descriptor opened
    // without O_CLOEXEC, kept open across an exec.
    const int opened = ::open(QFile::encodeName(secret).constData(), O_RDONLY);
    const int held = ::fcntl(opened, F_DUPFD, 100);
    ::close(opened);
    QVERIFY(held >= 100);
    const QByteArray script = "[ -e /proc/$$/fd/" + QByteArray::number(held) +
                              " ] && exit 2\ncat <<'X'\n" + readerOutput(SourcePfs, SourceTrans) +
                              "X\n";
    importThroughStub(dir, script);
    ::close(held);
    QCOMPARE(portfRows().size(), SourceTrans.size());
}

void TestSiblingDb::readerAmounts_data()
{
    // An amount as the reader prints it, taken as the exact decimal it spells: the Cash stored
    // (four decimals, rounded half to even by hand), or the row left out.
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("cash"); // empty: the row is left out
    QTest::newRow("fourth decimal past 1e12") << "5000000000000.0001"
                                              << "5000000000000.0001";
    QTest::newRow("largest") << "922337203685477.5807"
                             << "922337203685477.5807";
    QTest::newRow("smallest") << "-922337203685477.5808"
                              << "-922337203685477.5808";
    QTest::newRow("fifth decimal, half to even down") << "5000000000000.00005"
                                                      << "5000000000000.0000";
    QTest::newRow("fifth decimal, half to even up") << "5000000000000.00015"
                                                    << "5000000000000.0002";
    QTest::newRow("rounds to the largest") << "922337203685477.58074"
                                           << "922337203685477.5807";
    QTest::newRow("exponent") << "1.5e+12"
                              << "1500000000000.0000";
    QTest::newRow("one past the largest") << "922337203685477.5808" << QString();
    QTest::newRow("one past the smallest") << "-922337203685477.5809" << QString();
    QTest::newRow("rounds past the largest") << "922337203685477.58075" << QString();
    QTest::newRow("exponent past the range") << "1e+15" << QString();
}

void TestSiblingDb::readerAmounts()
{
    QFETCH(QString, amount);
    QFETCH(QString, cash);
    DbFixture db;
    QTemporaryDir dir;
    const QStringList trans{"AB|2005-01-03|D|" + amount + "|0|~", "AB|2005-01-04|D|1|0|~"};
    importThroughStub(dir, "cat <<'X'\n" + readerOutput({"AB|Alpha|~"}, trans) + "X\n",
                      cash.isEmpty()
                          ? QStringLiteral("1 rows of the database selected could not be taken "
                                           "and were left out; the first is Portf row 1: an "
                                           "amount is not a number the database can hold.")
                          : QString());
    QStringList stored;
    for (const QString &row : portfRows())
        stored << row.section('|', 6, 6);
    const QStringList expected =
        cash.isEmpty() ? QStringList{"1.0000"} : QStringList{cash, "1.0000"};
    QCOMPARE(stored, expected);
}

void TestSiblingDb::readerNotDumpable()
{
#if defined(__linux__)
    // While a reader runs the program is not dumpable (no process of its user may read its
    // memory), and afterwards it is again. The stand-in reader waits until a watcher has seen
    // the flag cleared.
    QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
    DbFixture db;
    QTemporaryDir dir;
    const QString seen = dir.filePath("seen");
    std::atomic<bool> stop = false;
    std::thread watcher([&stop, seen] {
        while (!stop && prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0)
            std::this_thread::yield();
        if (!stop)
            QFile(seen).open(QIODevice::WriteOnly);
    });
    const QString reader =
        stubReader(dir.path(), "reader",
                   "while [ ! -e '" + seen.toUtf8() + "' ]; do sleep 0.02; done\nexit 2\n");
    SiblingDb::setReaderForTest(reader, 20000);
    const QString source = makeJetFile(dir.path());
    answer(Messages::Ok, source + " could not be read as a Tessaline database.");
    bool empty = false;
    SiblingDb::CnvSiblingDb(source, empty);
    SiblingDb::setReaderForTest(QString());
    stop = true;
    watcher.join();
    QVERIFY(QFile::exists(seen));
    QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
#else
    QSKIP("Linux only");
#endif
}

void TestSiblingDb::readerConfined_data()
{
    // The calls a hostile file could have the reader make; its test mode tries each in a form
    // that succeeds unconfined (a file made, changed, renamed, removed or looked at in its folder,
    // the parent signalled or read, a socket, a ring, a process) and each must fail with EACCES.
    // A descriptor it did not open is none of its own: reading one fails with EBADF.
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("error");
    for (const char *call : {"openat2",
                             "openat write",
                             "openat create",
                             "openat read",
                             "mknodat",
                             "mkdirat",
                             "linkat",
                             "symlinkat",
                             "truncate",
                             "chmod",
                             "utimensat",
                             "stat of a path",
                             "stat of a path, empty-path flag",
                             "stat of a descriptor",
                             "setxattr",
                             "renameat2",
                             "unlinkat",
                             "io_uring_setup",
                             "process_vm_readv",
                             "kill",
                             "socket",
                             "socketpair",
                             "write to another descriptor",
                             "mmap executable",
                             "clone",
                             "execve"})
        QTest::newRow(call) << QString::fromLatin1(call) << EACCES;
    QTest::newRow("read an inherited descriptor") << "read an inherited descriptor" << EBADF;
}

void TestSiblingDb::readerConfined()
{
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
    QFETCH(QString, call);
    QFETCH(int, error);
    QTemporaryDir dir;
    QTemporaryDir work;
    for (const char *name : {"existing", "spare"}) {
        QFile file(work.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    const QFile::Permissions mode = QFile::permissions(work.filePath("existing"));
    // A descriptor this program holds open, not closed at exec: the reader inherits it.
    const int held = ::open(QFile::encodeName(work.filePath("spare")).constData(), O_RDONLY);
    QVERIFY(held >= 3);
    QProcess reader;
    reader.start(QStringLiteral(VARNOLT_TEST_BIN "/varnolt-mdbread"),
                 {"--try-calls", work.path(), makeJetSource(dir.path(), SourcePfs, SourceTrans)});
    const bool finished = reader.waitForFinished(30000);
    ::close(held);
    QVERIFY(finished);
    QCOMPARE(reader.exitCode(), 0);
    QMap<QString, int> results;
    for (const QByteArray &line : reader.readAllStandardOutput().split('\n')) {
        const qsizetype blank = line.lastIndexOf(' ');
        if (blank > 0)
            results.insert(QString::fromUtf8(line.first(blank)), line.mid(blank + 1).toInt());
    }
    QVERIFY2(results.contains(call), qPrintable(call + " was not tried"));
    QCOMPARE(results.value(call), error);
    // The folder as it was.
    QCOMPARE(QDir(work.path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             (QStringList{"existing", "spare"}));
    QCOMPARE(FileHelpers::bytesOf(work.filePath("existing")), QByteArray("keep"));
    QCOMPARE(QFile::permissions(work.filePath("existing")), mode);
#else
    QSKIP("the call filter is for Linux on x86-64 and AArch64");
#endif
}

void TestSiblingDb::realFileImportDuplicateUndo()
{
    // The fixture's rows from a file of the original platform's format, through the reader
    // program: the same records as from the SQLite source (whose rows importsIntoNewDatabase
    // checks by hand), then a second file into the database that is no longer empty, its
    // duplicate question, and the undo of that second file.
    DbFixture db;
    QTemporaryDir dir;
    answer(Messages::Ok, Confirm);
    bool empty = true;
    SiblingDb::CnvSiblingDb(makeSource(dir.path(), SourcePfs, SourceTrans), empty);
    const QStringList fromSqlite = portfRows();
    const QStringList namesFromSqlite = nameInfoRows();
    MODULE1::CloseDB();
    QFile::remove(CurDbPath);
    CurDbPath = db.path();
    MODULE1::OpenDB();

    useRealReader();
    const QString first = makeJetSource(dir.path(), SourcePfs, SourceTrans, {}, "first.mdb");
    answer(Messages::Ok, Confirm);
    SiblingDb::CnvSiblingDb(first, empty);
    QVERIFY(!empty);
    QVERIFY(Common::isNewDbCurrent());
    QCOMPARE(portfRows(), fromSqlite);
    QCOMPARE(nameInfoRows(), namesFromSqlite);

    const QString second = makeJetSource(
        dir.path(), {"ef|Echo|~", "Ab|Dup|~"},
        {"ab|2005-01-15|D|1|0|~", "EF|2006-01-02|D|2|0|~", "EF|2006-01-03|W|0.5|0|back"}, {},
        "second.mdb");
    answer(Messages::Ok, "Since Portfolio ID 'Ab' is already in database, data for this "
                         "Portfolio ID will not be imported. Continue with Import function for "
                         "other Portfolios?");
    SiblingDb::CnvSiblingDb(second, empty);
    QCOMPARE(nameInfoRows().size(), 3);
    QCOMPARE(portfRows().size(), 6); // 4 + EF's two; AB's row of the second file left out
    QVERIFY(nameInfoRows().value(0).startsWith("AB|P|Alpha Fund|"));

    FuncMode = Mode::UndoTLTran;
    answer(Messages::Ok); // the deleted list
    // AB's record has rows of its key, none of its amount: listed as not deleted.
    answer(Messages::Ok);
    SiblingDb::UndoTLImp(second);
    SiblingDb::setReaderForTest(QString());
    QCOMPARE(DelRecs.size(), size_t(2));
    QCOMPARE(NoDelRecs.size(), size_t(1));
    QCOMPARE(portfRows(), fromSqlite);
}

void TestSiblingDb::realFileValues_data()
{
    // One portfolio row and one transaction row through the reader program; what lands in the
    // database, written by hand ("~" Null, amounts exact).
    QTest::addColumn<QVariantList>("pf");
    QTest::addColumn<QVariantList>("tran");
    QTest::addColumn<QString>("name");    // NameInfo's Name
    QTest::addColumn<QString>("pfMemo");  // NameInfo's Memo
    QTest::addColumn<QString>("tranRow"); // PF ID|day|type|Cash|Cash Tax|Memo, four decimals
    QTest::addColumn<QString>("message");
    using SiblingJet::day;
    const auto pf = [](const QVariant &name, const QVariant &memo) {
        return SiblingJet::portfolioRow("AB", name, memo);
    };
    const auto tran = [](double date, const QVariant &memo) {
        return QVariantList{"AB", date, "D", "1234.5678", 0.25, memo};
    };
    const QString dayOf1850 = QString::number(DayNum::fromDate(QDate(1850, 6, 30)));
    QTest::newRow("dated before 1900")
        << pf("Old", QVariant()) << tran(day("1850-06-30"), QVariant()) << "Old"
        << "~"
        << "AB|" + dayOf1850 + "|D|1234.5678|0.2500|~" << QString();
    QTest::newRow("dated in 9999")
        << pf("Late", QVariant()) << tran(day("9999-12-31"), QVariant()) << "Late"
        << "~"
        << "AB|2958465|D|1234.5678|0.2500|~" << QString();
    const QString text255 = QStringLiteral("N%1").arg(QString(253, 'x')) + 'Z';
    QTest::newRow("255-character name, cut to the 30 of Name")
        << pf(text255, QVariant()) << tran(day("2005-01-03"), text255) << text255.left(30) << "~"
        << "AB|38355|D|1234.5678|0.2500|" + text255 << QString();
    const QString memo3k = QString(2990, 'm') + QStringLiteral("0123456789");
    const QString memo5k = QString::fromUtf8("é").repeated(5000) + QStringLiteral("end");
    QTest::newRow("memos over 2 KB, one on a chain of pages")
        << pf("Memo", memo3k) << tran(day("2005-01-03"), memo5k) << "Memo" << memo3k
        << "AB|38355|D|1234.5678|0.2500|" + memo5k << QString();
    QTest::newRow("line breaks in a name and in memos")
        << pf("Two\r\nLines", "a\nb") << tran(day("2005-01-03"), "x\r\ny\tz") << "Two  Lines"
        << "a b"
        << "AB|38355|D|1234.5678|0.2500|x  y z" << QString();
    for (const double date : {1e300, std::numeric_limits<double>::infinity()})
        QTest::newRow(qPrintable(QStringLiteral("date %1, no day").arg(date)))
            << pf("Far", QVariant()) << tran(date, QVariant()) << "Far"
            << "~" << QString()
            << "1 rows of the database selected could not be taken and were left out; the first "
               "is Portf row 1: the date is not a day.";
    // Amounts (a currency column) and tax amounts (a double column) exactly as the file keeps
    // them; a double rounded half to even at the fourth decimal.
    const auto amounts = [](const QString &amount, double tax) {
        return QVariantList{"AB", SiblingJet::day("2005-01-03"), "D", amount, tax, QVariant()};
    };
    // A fourth decimal past 1e12, the largest and the smallest currency value.
    for (const char *amount :
         {"5000000000000.0001", "922337203685477.5807", "-922337203685477.5808"})
        QTest::newRow(qPrintable(QStringLiteral("amount %1").arg(QLatin1String(amount))))
            << pf("Big", QVariant()) << amounts(amount, 0.25) << "Big"
            << "~" << QStringLiteral("AB|38355|D|%1|0.2500|~").arg(QLatin1String(amount))
            << QString();
    QTest::newRow("tax 0.00005, half to even")
        << pf("Half", QVariant()) << amounts("1", 0.00005) << "Half"
        << "~"
        << "AB|38355|D|1.0000|0.0000|~" << QString();
    QTest::newRow("tax past the currency range")
        << pf("Far", QVariant()) << amounts("1", 1e15) << "Far"
        << "~" << QString()
        << "1 rows of the database selected could not be taken and were left out; the first is "
           "Portf row 1: an amount is not a number the database can hold.";
    QTest::newRow("Null in every column of a transaction")
        << pf("Fine", QVariant())
        << QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}
        << "Fine"
        << "~" << QString()
        << "1 rows of the database selected could not be taken and were left out; the first is "
           "Portf row 1: portfolio ID '' is empty or longer than 3 characters.";
}

void TestSiblingDb::realFileValues()
{
    QFETCH(QVariantList, pf);
    QFETCH(QVariantList, tran);
    QFETCH(QString, name);
    QFETCH(QString, pfMemo);
    QFETCH(QString, tranRow);
    QFETCH(QString, message);
    DbFixture db;
    QTemporaryDir dir;
    JetWriter::Table pfTable = SiblingJet::portfolioTable();
    pfTable.rows << pf;
    JetWriter::Table tranTable = SiblingJet::transactionTable();
    // A second, plain transaction keeps the source from being empty.
    tranTable.rows << tran
                   << QVariantList{"AB", SiblingJet::day("2005-01-01"), "B", "5", 0.0, QVariant()};
    const QString source = dir.filePath("pf.mdb");
    QVERIFY(JetWriter::write(source, {pfTable, tranTable}));
    useRealReader();
    answer(Messages::Ok, Confirm);
    if (!message.isEmpty())
        answer(Messages::Ok, message);
    bool empty = true;
    SiblingDb::CnvSiblingDb(source, empty);
    SiblingDb::setReaderForTest(QString());
    const QStringList names = nameInfoRows();
    QCOMPARE(names.size(), 1);
    QCOMPARE(names[0].section('|', 2, 2), name);
    QCOMPARE(names[0].section('|', 14, 14), pfMemo);
    QStringList trans;
    for (const QString &row : portfRows()) {
        const QStringList f = row.split('|');
        if (f[2] != QLatin1String("B"))
            trans << QStringList{f[0], f[1], f[2], f[6], f[14], f[15]}.join('|');
    }
    QCOMPARE(trans, tranRow.isEmpty() ? QStringList() : QStringList{tranRow});
}

void TestSiblingDb::realFileRefused_data()
{
    // Files the import refuses with a message and no change; `%1` stands for the file's path.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    const QString unreadable = QStringLiteral("%1 could not be read as a Tessaline database.");
    const QString locked = QStringLiteral("%1 is protected by a password or encrypted, so it "
                                          "cannot be read. Remove the protection in the program "
                                          "it belongs to, then import it again.");
    QTest::newRow("text file") << "text" << unreadable;
    QTest::newRow("header of the format, nothing behind it") << "header only" << unreadable;
    QTest::newRow("truncated at a page") << "truncated at a page" << unreadable;
    QTest::newRow("truncated inside a page") << "truncated inside a page" << unreadable;
    QTest::newRow("memo of 64 KB, more than the reader takes whole")
        << "memo of 64 KB" << unreadable;
    QTest::newRow("table definition counting more columns than it holds")
        << "damaged definition" << unreadable;
    QTest::newRow("password") << "password" << locked;
    QTest::newRow("encrypted") << "encrypted" << locked;
    QTest::newRow("Portf without Date")
        << "Portf without Date"
        << "%1 could not be read as a Tessaline database: its table Portf has no column \"Date\".";
    QTest::newRow("PortfolioID of 13 columns")
        << "PortfolioID of 13 columns"
        << "%1 could not be read as a Tessaline database: its table PortfolioID has no column for "
           "the memo "
           "(column 18).";
    QTest::newRow("Portf of 5 columns") << "Portf of 5 columns"
                                        << "%1 could not be read as a Tessaline database: its "
                                           "table Portf has no column for the memo "
                                           "(column 6).";
}

void TestSiblingDb::realFileRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const HeldDatabase held;
    QTemporaryDir dir;
    QString source = makeJetSource(dir.path(), SourcePfs, SourceTrans);
    const QByteArray whole = FileHelpers::bytesOf(source);
    const auto rewrite = [&source](const QByteArray &bytes) {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    JetWriter::Table pfTable = SiblingJet::portfolioTable();
    JetWriter::Table tranTable = SiblingJet::transactionTable();
    pfTable.rows << SiblingJet::portfolioRow("AB", "Alpha", QVariant());
    tranTable.rows << QVariantList{"AB", 38353.0, "D", "1", 0.0, QVariant()};
    if (kind == "text") {
        rewrite("PF ID,Date,Type\nAB,2005-01-01,D\n");
    } else if (kind == "header only") {
        rewrite(whole.left(4096));
    } else if (kind == "truncated at a page") {
        rewrite(whole.left(whole.size() - 4096));
    } else if (kind == "truncated inside a page") {
        rewrite(whole.left(whole.size() - 100));
    } else if (kind == "memo of 64 KB") {
        pfTable.rows[0].last() = QString(70000, 'm');
        QVERIFY(JetWriter::write(source, {pfTable, tranTable}));
    } else if (kind == "damaged definition") {
        // Portf's definition (the last definition page) counts 1,000 columns: libmdb finds no
        // column list.
        QByteArray bytes = whole;
        qsizetype definition = -1;
        for (qsizetype page = 0; page < bytes.size(); page += 4096) {
            if (bytes[page] == 0x02 && bytes[page + 1] == 0x01)
                definition = page;
        }
        QVERIFY(definition > 0);
        bytes[definition + 45] = char(1000 & 0xff);
        bytes[definition + 46] = char(1000 >> 8);
        rewrite(bytes);
        // The reader refuses it as it refuses any damage: exit code 2, no crash.
        QProcess reader;
        reader.start(QStringLiteral(VARNOLT_TEST_BIN "/varnolt-mdbread"), {source});
        QVERIFY(reader.waitForFinished(30000));
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader.exitCode(), 2);
    } else if (kind == "password") {
        source = makeJetSource(dir.path(), SourcePfs, SourceTrans, {"secret", 0});
    } else if (kind == "encrypted") {
        source = makeJetSource(dir.path(), SourcePfs, SourceTrans, {QString(), 0x5a17c3e1});
    } else if (kind == "Portf without Date") {
        tranTable.columns[1].name = QStringLiteral("TranDate");
        QVERIFY(JetWriter::write(source, {pfTable, tranTable}));
    } else if (kind == "PortfolioID of 13 columns") {
        pfTable.columns = pfTable.columns.mid(0, 13);
        pfTable.rows[0] = pfTable.rows[0].mid(0, 13);
        QVERIFY(JetWriter::write(source, {pfTable, tranTable}));
    } else if (kind == "Portf of 5 columns") {
        tranTable.columns.removeLast();
        tranTable.rows[0].removeLast();
        QVERIFY(JetWriter::write(source, {pfTable, tranTable}));
    }
    useRealReader();
    checkRefused(held, source, message.arg(source));
}

void TestSiblingDb::realFileDamagedMemo()
{
    // A file cut short by its last page, which holds a memo of 2,500 characters: libmdb only
    // warns ("incorrect memo length", "offset ... beyond EOF") and hands over the row with the
    // memo empty. The row is left out and named, never posted without its memo; the other rows
    // are taken.
    DbFixture db;
    QTemporaryDir dir;
    JetWriter::Table pfTable = SiblingJet::portfolioTable();
    pfTable.rows << SiblingJet::portfolioRow("AB", "Alpha", QVariant());
    JetWriter::Table tranTable = SiblingJet::transactionTable();
    tranTable.rows << QVariantList{"AB", SiblingJet::day("2005-01-01"), "B", "5", 0.0, QVariant()}
                   << QVariantList{"AB", SiblingJet::day("2005-01-03"),  "D", "1",
                                   0.0,  QString(2500, QLatin1Char('m'))};
    const QString source = dir.filePath("pf.mdb");
    QVERIFY(JetWriter::write(source, {pfTable, tranTable}));
    const QByteArray whole = FileHelpers::bytesOf(source);
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(whole.left(whole.size() - 4096));
    }
    useRealReader();
    answer(Messages::Ok, Confirm);
    answer(Messages::Ok, "1 rows of the database selected could not be taken and were left out; "
                         "the first is Portf row 2: a value is damaged in the file (");
    bool empty = true;
    SiblingDb::CnvSiblingDb(source, empty);
    SiblingDb::setReaderForTest(QString());
    QStringList types;
    for (const QString &row : portfRows())
        types << row.section(u'|', 2, 2);
    QCOMPARE(types, QStringList{"B"});
}

void TestSiblingDb::realFileCutAtEveryMemoPage()
{
    // Sixteen transactions, each with a memo of 1,500 characters (3,000 bytes, not compressed:
    // one long-value page each), written before and after the one data page of their rows:
    // the file ends in the pages of rows 2 to 16's memos. Cut by its last k pages (k = 1 .. 15),
    // it has lost the memos of rows 17 - k to 16; libmdb hands most of those over empty without
    // a warning. Each such row is left out and named, never taken short; the others are taken
    // whole. Cut by 16 pages, the rows' data page goes too and the file is refused.
    QTemporaryDir dir;
    JetWriter::Table pfTable = SiblingJet::portfolioTable();
    pfTable.rows << SiblingJet::portfolioRow("AB", "Alpha", QVariant());
    JetWriter::Table tranTable = SiblingJet::transactionTable();
    const auto memoOf = [](int row) { return QString(1500, QChar(u'a' + row - 1)); };
    for (int row = 1; row <= 16; ++row)
        tranTable.rows << QVariantList{
            "AB", SiblingJet::day("2005-01-01") + row, "D", QString::number(row), 0.0, memoOf(row)};
    const QString source = dir.filePath("pf.mdb");
    QVERIFY(JetWriter::write(source, {pfTable, tranTable}));
    const QByteArray whole = FileHelpers::bytesOf(source);
    useRealReader();
    for (int k = 1; k <= 16; ++k) {
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(whole.left(whole.size() - qsizetype(k) * 4096));
        }
        QString why;
        const std::optional<SiblingDb::Source> read = SiblingDb::readSource(source, &why);
        if (k == 16) {
            QVERIFY2(!read, qPrintable(QStringLiteral("cut by %1 pages").arg(k)));
            continue;
        }
        QVERIFY2(read, qPrintable(QStringLiteral("cut by %1 pages: %2").arg(k).arg(why)));
        QCOMPARE(read->rejected, k);
        QVERIFY2(read->firstRejected.startsWith(
                     QStringLiteral("Portf row %1: a value is damaged in the file (").arg(17 - k)),
                 qPrintable(read->firstRejected));
        QVERIFY2(read->firstRejected.contains(
                     QStringLiteral("Column Memo declares 3000 bytes; the file gives 0.")),
                 qPrintable(read->firstRejected));
        QCOMPARE(read->trans.size(), size_t(16 - k));
        for (const SiblingDb::TranRecord &t : read->trans)
            QCOMPARE(t.memo.value_or(QString()), memoOf(int(t.amount.toDouble())));
    }
    SiblingDb::setReaderForTest(QString());
}

void TestSiblingDb::sqliteSourceCaps_data()
{
    // An SQLite source is read row by row under the caps the reader program's output is read
    // under, with the same messages (`%1` the file); it was read whole first, and a file of
    // 2,000 columns and 10,000 rows took the importer to 1.3 GB.
    QTest::addColumn<int>("columns"); // of PortfolioID
    QTest::addColumn<int>("memoChars");
    QTest::addColumn<int>("rowCap");
    QTest::addColumn<qint64>("heldCap");
    QTest::addColumn<QString>("message");
    QTest::newRow("256 columns") << 256 << 0 << 0 << qint64(0)
                                 << "%1 could not be read as a Tessaline database: its table "
                                    "PortfolioID has more than 255 columns.";
    QTest::newRow("rows past a cap of 100") << 18 << 0 << 100 << qint64(0)
                                            << "%1 could not be read as a Tessaline database: its "
                                               "table Portf has more than 100 rows.";
    // 200 memos of 4,000 characters hold 1.6 MB as text.
    QTest::newRow("memos past a cap of 1 MB on what the rows hold")
        << 18 << 4000 << 0 << (qint64(1) << 20)
        << "%1 could not be read as a Tessaline database: it holds more than 1 MB of data.";
}

void TestSiblingDb::sqliteSourceCaps()
{
    QFETCH(int, columns);
    QFETCH(int, memoChars);
    QFETCH(int, rowCap);
    QFETCH(qint64, heldCap);
    QFETCH(QString, message);
    const HeldDatabase held;
    QTemporaryDir dir;
    QStringList trans;
    for (int t = 0; t < 200; ++t)
        trans << QStringLiteral("AB|%1|D|1|0|%2").arg(38000 + t).arg(QString(memoChars, u'm'));
    const QString source = makeSource(dir.path(), {"AB|Alpha|~"}, trans);
    {
        dao::Database db = dao::Database::open(source);
        for (int c = 18; c < columns; ++c)
            db.appendField("PortfolioID",
                           dao::FieldDef::text(QStringLiteral("X%1").arg(c), 10, true));
        db.close();
    }
    SiblingDb::setReaderForTest(QString(), 0, 0, rowCap, heldCap);
    checkRefused(held, source, message.arg(source));
}

void TestSiblingDb::realFileManyRows()
{
    // 100 portfolios and 12,000 transactions over hundreds of pages, through the reader program:
    // every row arrives, in order of ID, date and type.
    DbFixture db;
    QTemporaryDir dir;
    JetWriter::Table pfTable = SiblingJet::portfolioTable();
    JetWriter::Table tranTable = SiblingJet::transactionTable();
    QStringList expected;
    for (int p = 0; p < 100; ++p) {
        const QString id = QStringLiteral("P%1").arg(p, 2, 10, QLatin1Char('0'));
        pfTable.rows << SiblingJet::portfolioRow(id, "Portfolio " + id, QVariant());
        for (int t = 0; t < 120; ++t) {
            const int date = 38000 + t;
            const QString amount = QStringLiteral("%1.%2").arg(p).arg(t, 2, 10, QLatin1Char('0'));
            tranTable.rows << QVariantList{
                id,     double(date), t % 10 ? "D" : "B",
                amount, 0.0,          t % 3 ? QVariant() : QVariant("memo " + amount)};
            expected << QStringList{id, QString::number(date), t % 10 ? "D" : "B",
                                    Currency::fromDecimalString(amount).toDecimalString(),
                                    t % 3 ? "~" : "memo " + amount}
                            .join('|');
        }
    }
    // The file lists them in another order: the import sorts.
    std::reverse(tranTable.rows.begin(), tranTable.rows.end());
    const QString source = dir.filePath("pf.mdb");
    QVERIFY(JetWriter::write(source, {pfTable, tranTable}));
    useRealReader();
    answer(Messages::Ok, Confirm);
    bool empty = true;
    SiblingDb::CnvSiblingDb(source, empty);
    SiblingDb::setReaderForTest(QString());
    QCOMPARE(nameInfoRows().size(), 100);
    QStringList rows;
    for (const QString &row : portfRows()) {
        const QStringList f = row.split('|');
        rows << QStringList{f[0], f[1], f[2], f[6], f[15]}.join('|');
    }
    QCOMPARE(rows.size(), expected.size());
    QCOMPARE(rows, expected);
}

QTEST_GUILESS_MAIN(TestSiblingDb)
#include "tst_siblingdb.moc"
