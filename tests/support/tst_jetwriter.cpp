// Tests of the writer of the original platform's database files, read back by the mdbtools
// programs (mdb-tables, mdb-export), a reader this project did not write.
#include "support/jetwriter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace JetWriter;

namespace {
// The standard output of an mdbtools program (its errors must be empty).
QString run(const QString &program, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        QTest::qFail(qPrintable(program + " is missing (package mdbtools, scripts/deps.sh)"),
                     __FILE__, __LINE__);
        return QString();
    }
    QProcess process;
    process.start(path, arguments);
    process.waitForFinished(60000);
    const QByteArray errors = process.readAllStandardError();
    if (!errors.isEmpty())
        QTest::qFail(errors.constData(), __FILE__, __LINE__);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString exportOf(const QString &file, const QString &table)
{
    return run("mdb-export", {"-T", "%Y-%m-%d %H:%M:%S", file, table});
}

const QList<Column> EveryType{{"Name", Type::Text, 255}, {"Notes", Type::Memo},
                              {"When", Type::DateTime},  {"Price", Type::Currency},
                              {"Rate", Type::Double},    {"Count", Type::Long},
                              {"Open", Type::Boolean}};
} // namespace

class TestJetWriter : public QObject
{
    Q_OBJECT

private slots:
    void tablesListed();
    void valuesOfEveryType_data();
    void valuesOfEveryType();
    void manyRowsOverManyPages();
    void protectedFiles_data();
    void protectedFiles();
};

void TestJetWriter::tablesListed()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("two.mdb");
    QVERIFY(write(file, {{"PortfolioID", {{"ID", Type::Text, 3}}, {{"A"}}},
                         {"Portf", {{"PF ID", Type::Text, 3}}, {}}}));
    QCOMPARE(run("mdb-tables", {"-1", file}), QStringLiteral("PortfolioID\nPortf\n"));
    // The catalog is there as a system table.
    QCOMPARE(run("mdb-tables", {"-1", "-S", file}),
             QStringLiteral("MSysObjects\nPortfolioID\nPortf\n"));
    QCOMPARE(exportOf(file, "Portf"), QStringLiteral("PF ID\n"));
}

void TestJetWriter::valuesOfEveryType_data()
{
    // Expected lines written by hand from the values: mdb-export quotes text and dates, doubles a
    // quote, writes currency with four decimals and leaves Null (and empty text) empty.
    QTest::addColumn<QVariantList>("row");
    QTest::addColumn<QString>("line");
    const QString longText = QString(254, 'x') + 'y';
    QTest::newRow("plain values")
        << QVariantList{"Alpha", "short memo", 38353.0, "12.3456", 1.5, 7, true}
        << "\"Alpha\",\"short memo\",\"2005-01-01 00:00:00\",12.3456,1.5,7,1";
    QTest::newRow("Null in every column")
        << QVariantList{QVariant(), QVariant(), QVariant(), QVariant(),
                        QVariant(), QVariant(), QVariant()}
        << ",,,,,,0";
    QTest::newRow("negative numbers, a time of day")
        << QVariantList{"a \"quoted\" name", "", 36526.75, "-0.0001", -2.25, -40, false}
        << "\"a \"\"quoted\"\" name\",,\"2000-01-01 18:00:00\",-0.0001,-2.25,-40,0";
    QTest::newRow("text that needs two bytes a character")
        << QVariantList{QString::fromUtf8("Zürich €"),
                        QString::fromUtf8("ΔΣ memo"),
                        367.0,
                        "0",
                        0.0,
                        0,
                        false}
        << QString::fromUtf8("\"Zürich €\",\"ΔΣ memo\",\"1901-01-01 00:00:00\",0.0000,0,0,0");
    QTest::newRow("255 characters, line breaks")
        << QVariantList{longText, "one\r\ntwo\nthree", 2.0, "1", 1.0, 1, true}
        << "\"" + longText + "\",\"one\r\ntwo\nthree\",\"1900-01-01 00:00:00\",1.0000,1,1,1";
    const QString page = QString(3000, 'm') + QStringLiteral("end");
    QTest::newRow("memo on a page of its own")
        << QVariantList{"M", page, 3.0, "1", 1.0, 1, true}
        << "\"M\",\"" + page + "\",\"1900-01-02 00:00:00\",1.0000,1,1,1";
    QString chain;
    for (int i = 0; i < 2000; ++i)
        chain += QStringLiteral("%1;").arg(i, 4, 10, QLatin1Char('0'));
    QTest::newRow("memo over a chain of pages")
        << QVariantList{"C", chain, 4.0, "1", 1.0, 1, true}
        << "\"C\",\"" + chain + "\",\"1900-01-03 00:00:00\",1.0000,1,1,1";
    const QString wide = QString::fromUtf8("ü").repeated(1500);
    QTest::newRow("long memo of two-byte characters")
        << QVariantList{"W", wide, 5.0, "1", 1.0, 1, true}
        << "\"W\",\"" + wide + "\",\"1900-01-04 00:00:00\",1.0000,1,1,1";
}

void TestJetWriter::valuesOfEveryType()
{
    QFETCH(QVariantList, row);
    QFETCH(QString, line);
    QTemporaryDir dir;
    const QString file = dir.filePath("types.mdb");
    // The row between two others, so that its neighbours show it ends where it should.
    const QVariantList edge{"edge", "e", 10.0, "2", 2.0, 2, true};
    QVERIFY(write(file, {{"Values", EveryType, {edge, row, edge}}}));
    const QString edgeLine = "\"edge\",\"e\",\"1900-01-09 00:00:00\",2.0000,2,2,1";
    QCOMPARE(exportOf(file, "Values"), "Name,Notes,When,Price,Rate,Count,Open\n" + edgeLine + '\n' +
                                           line + '\n' + edgeLine + '\n');
}

void TestJetWriter::manyRowsOverManyPages()
{
    // 12,000 rows of some 200 bytes with memos now and then: hundreds of data pages, more than
    // one usage map row covers, so the map points to map pages.
    QTemporaryDir dir;
    const QString file = dir.filePath("many.mdb");
    Table table{"Portf",
                {{"PF ID", Type::Text, 3},
                 {"N", Type::Long},
                 {"Memo", Type::Memo},
                 {"Filler", Type::Text, 200}},
                {}};
    QString expected = QStringLiteral("PF ID,N,Memo,Filler\n");
    for (int i = 0; i < 12000; ++i) {
        const QString memo = i % 1000 == 0 ? QString(200 + i / 100, 'q') : QString();
        const QString filler = QStringLiteral("row %1 ").arg(i).leftJustified(180, '.');
        table.rows << QVariantList{QStringLiteral("P%1").arg(i % 100), i,
                                   memo.isEmpty() ? QVariant() : QVariant(memo), filler};
        expected += QStringLiteral("\"P%1\",%2,%3,\"%4\"\n")
                        .arg(i % 100)
                        .arg(i)
                        .arg(memo.isEmpty() ? QString() : '"' + memo + '"', filler);
    }
    QVERIFY(write(file, {table}));
    QVERIFY(QFileInfo(file).size() > 512 * 4096);
    const QString exported = exportOf(file, "Portf");
    QCOMPARE(exported.count('\n'), 12001);
    QVERIFY(exported == expected);
}

void TestJetWriter::protectedFiles_data()
{
    // mdbtools reads past a database password and decrypts encrypted pages with the key the
    // header holds, so it reads these files as plain ones: the header and the pages are in the
    // format's own form.
    QTest::addColumn<QString>("password");
    QTest::addColumn<quint32>("key");
    QTest::newRow("password") << "secret" << quint32(0);
    QTest::newRow("encrypted") << QString() << quint32(0x5a17c3e1);
}

void TestJetWriter::protectedFiles()
{
    QFETCH(QString, password);
    QFETCH(quint32, key);
    QTemporaryDir dir;
    const QString file = dir.filePath("locked.mdb");
    const QVariantList row{"Alpha", QString(3000, 'n'), 38353.0, "1.5", 2.5, 3, true};
    QVERIFY(write(file, {{"Values", EveryType, {row}}}, {password, key}));
    QCOMPARE(exportOf(file, "Values"), "Name,Notes,When,Price,Rate,Count,Open\n\"Alpha\",\"" +
                                           QString(3000, 'n') +
                                           "\",\"2005-01-01 00:00:00\",1.5000,2.5,3,1\n");
}

QTEST_GUILESS_MAIN(TestJetWriter)
#include "tst_jetwriter.moc"
