// Tests of the golden-file helper: the report of a difference and the switch that rewrites.
#include "support/golden.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A file that cannot be opened reads as empty, so a comparison with expected text fails instead of
// stopping here.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when every byte was accepted; the file is closed as `file` goes out of scope, before
// the caller reads the path.
bool writeAll(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}
} // namespace

class TestGolden : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }

    void firstDifferences_data()
    {
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QStringList>("differences");
        QTest::newRow("one line") << QByteArray("a\nb\nc\n") << QByteArray("a\nB\nc\n")
                                  << QStringList{"line 2: expected \"b\"\n          actual \"B\""};
        QTest::newRow("actual shorter")
            << QByteArray("a\nb\n") << QByteArray("a\n")
            << QStringList{"line 2: expected \"b\"\n          actual \"\"",
                           "line 3: expected \"\"\n          actual (no line)"};
        // The lines agree apart from their carriage returns, so one general note is expected in
        // place of a report for each line.
        QTest::newRow("only line ends") << QByteArray("a\r\nb\r\n") << QByteArray("a\nb\n")
                                        << QStringList{"the line ends differ"};
    }
    void firstDifferences()
    {
        QFETCH(QByteArray, expected);
        QFETCH(QByteArray, actual);
        QFETCH(QStringList, differences);
        QCOMPARE(Golden::firstDifferences(expected, actual), differences);
    }

    void atMostCountDifferences()
    {
        // All four lines differ, so a size of 2 can only come from the limit passed as the third
        // argument.
        QCOMPARE(Golden::firstDifferences("1\n2\n3\n4\n", "a\nb\nc\nd\n", 2).size(), 2);
    }

    void mismatchFailsAndMatchPasses()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("g.txt"));
        QVERIFY(writeAll(path, "one\ntwo\n"));
        // The pattern must be registered before the call that prints the warning. It also checks
        // the report, since QTest fails a test whose ignored message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("line 2: expected \"two\""));
        QVERIFY(!Golden::matches(path, "one\nTWO\n"));
        QVERIFY(Golden::matches(path, "one\ntwo\n"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be read"));
        QVERIFY(!Golden::matches(dir.filePath(QStringLiteral("missing.txt")), "x"));
    }

    // A run with the switch set rewrites the golden file and still fails, so it cannot pass.
    void rewritingRunFails()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("g.txt"));
        QVERIFY(writeAll(path, "old\n"));
        // The comparison runs in a second process, so the switch is set for that run alone and its
        // failure can be seen as an exit code without failing this test.
        QProcess child;
        // Starts from the current environment, so the child keeps whatever this program needed to
        // start.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNOLT_UPDATE_GOLDEN"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--rewrite"), path});
        QVERIFY(child.waitForFinished(60000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY(child.exitCode() != 0);
        QVERIFY(child.readAllStandardError().contains("golden files were rewritten"));
        // The failing run must still have replaced "old" with the actual text.
        QCOMPARE(readAll(path), QByteArray("new\n"));
    }
};

// The "--rewrite" branch returns before any test object exists, so the child does not run the
// suite and cannot start children of its own. It gives 0 for a match and 2 otherwise.
int main(int argc, char **argv)
{
    // The child of rewritingRunFails: one comparison that passes while the switch is set.
    if (argc == 3 && qstrcmp(argv[1], "--rewrite") == 0)
        return Golden::matches(QString::fromLocal8Bit(argv[2]), "new\n") ? 0 : 2;
    QCoreApplication app(argc, argv);
    TestGolden test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_golden.moc"
