// Tests of the import of a related product's database and of its undo, on SQLite sources made
// through the database layer.
#include "db/filecommands.h"
#include "db/module1.h"
#include "db/state.h"
#include "platform/messages.h"
#include "shell/state.h"
#include "support/dbfixture.h"
#include "support/fakemainform.h"
#include "support/testenv.h"
#include "transfer/sibling.h"
#include "transfer/state.h"
#include "transfer/undo.h"
#include "transferfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace TransferFixture;
using Messages::Test::answer;

namespace {
const QString Confirm = QStringLiteral("Transactions will be imported into a new database which "
                                       "must be named upon exiting to be saved.");

// A related product's database: "ID|name|memo" portfolio rows and "ID|yyyy-MM-dd|type|amount|
// tax|memo" transactions ("~" for Null; a date may be a plain number).
QString makeSource(const QString &folder, const QStringList &pfs, const QStringList &trans)
{
    const QString path = folder + QStringLiteral("/pf.mdb");
    QFile::remove(path);
    dao::Database db = dao::Database::create(path);
    QList<dao::FieldDef> pfFields{dao::FieldDef::text("PortfolioID", 10),
                                  dao::FieldDef::text("Kind", 1, true),
                                  dao::FieldDef::text("Name", 40, true)};
    for (int i = 3; i <= 16; ++i)
        pfFields << dao::FieldDef::text(QStringLiteral("F%1").arg(i), 30, true);
    pfFields << dao::FieldDef::memo("Memo", true);
    db.createTable("PortfolioID", pfFields);
    db.createTable(
        "Portf",
        {dao::FieldDef::text("PF ID", 10), dao::FieldDef::of("Date", dao::FieldType::Double),
         dao::FieldDef::text("Type", 5), dao::FieldDef::of("Amount", dao::FieldType::Double),
         dao::FieldDef::of("Tax", dao::FieldType::Currency), dao::FieldDef::memo("Memo", true)});
    const auto value = [](const QString &text) {
        return text == QLatin1String("~") ? dao::Value() : dao::Value(text);
    };
    for (const QString &pf : pfs) {
        const QStringList f = pf.split('|');
        db.execute(
            "INSERT INTO PortfolioID (PortfolioID, Name, F3, F9, Memo) VALUES (?, ?, ?, ?, ?)",
            {f[0], value(f[1]), QStringLiteral("ACC-") + f[0], QStringLiteral("NYX"),
             value(f.value(2, "~"))});
    }
    for (const QString &t : trans) {
        const QStringList f = t.split('|');
        const double day = f[1].contains('-') ? DbFixture::day(f[1]) : f[1].toDouble();
        db.execute(
            "INSERT INTO Portf VALUES (?, ?, ?, ?, ?, ?)",
            {f[0], day, f[2], f[3].toDouble(), Currency::fromDecimalString(f[4]), value(f[5])});
    }
    db.close();
    return path;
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

// The reader's lines for the fixture's rows (18 PortfolioID columns, 6 Portf columns).
QByteArray readerOutput(const QStringList &pfs, const QStringList &trans, bool end = true)
{
    QByteArray out = "T PortfolioID 18\n";
    for (const QString &pf : pfs) {
        const QStringList f = pf.split('|');
        QStringList cells{f[0], "\\N", f[1] == "~" ? "\\N" : f[1], "ACC-" + f[0]};
        for (int i = 4; i <= 16; ++i)
            cells << (i == 9 ? QStringLiteral("NYX") : QStringLiteral("\\N"));
        cells << (f.value(2, "~") == "~" ? QStringLiteral("\\N") : f[2]);
        out += "R " + cells.join('\t').toUtf8() + "\n";
    }
    out += "T Portf 6\n";
    for (const QString &t : trans) {
        QStringList f = t.split('|');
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
    void readerProgramRoute();
    void readerProgramFailures_data();
    void readerProgramFailures();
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
    answer(Messages::Ok, text + " could not be read as a database.");
    bool empty = false;
    SiblingDb::CnvSiblingDb(text, empty);
    // A database without the two tables.
    const QString other = dir.filePath("other.mdb");
    dao::Database::create(other).close();
    answer(Messages::Ok, other + " could not be read as a database.");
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
    FuncMode = QStringLiteral("UndoTLTran");
    answer(Messages::Ok); // the deleted list
    SiblingDb::UndoTLImp(source);
    QCOMPARE(DelRecs.size(), size_t(3));
    QCOMPARE(portfRows(), QStringList{imported.value(0)}); // the Balance stays
    QCOMPARE(ImpFileName, source);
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

    QFile out(dir.filePath("rows.txt"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(readerOutput(SourcePfs, SourceTrans));
    out.close();
    SiblingDb::setReaderForTest(
        stubReader(dir.path(), "reader", "cat '" + out.fileName().toUtf8() + "'\n"));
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
    QTest::newRow("missing table") << QByteArray("printf 'T PortfolioID 18\\nE\\n'\n");
    QTest::newRow("row of the wrong shape")
        << QByteArray("printf 'T PortfolioID 18\\nR a\\tb\\nT Portf 6\\nE\\n'\n");
    QTest::newRow("not a program") << QByteArray();
}

void TestSiblingDb::readerProgramFailures()
{
    QFETCH(QByteArray, script);
    DbFixture db;
    db.addTran("AB", "2004-12-31", "D", "1");
    const QStringList before = portfRows();
    QTemporaryDir dir;
    const QString reader =
        script.isEmpty() ? dir.filePath("missing") : stubReader(dir.path(), "reader", script);
    SiblingDb::setReaderForTest(reader, 1500, 100000);
    const QString source = makeJetFile(dir.path());
    answer(Messages::Ok, source + " could not be read as a database.");
    bool empty = false;
    SiblingDb::CnvSiblingDb(source, empty);
    answer(Messages::Ok, source + " could not be read as a database.");
    SiblingDb::UndoTLImp(source);
    SiblingDb::setReaderForTest(QString());
    QCOMPARE(CurDbPath, db.path());
    QCOMPARE(portfRows(), before);
}

QTEST_GUILESS_MAIN(TestSiblingDb)
#include "tst_siblingdb.moc"
