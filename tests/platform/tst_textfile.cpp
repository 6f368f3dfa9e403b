// Text files: line ends, UTF-8 with the Windows-1252 fallback, and safe replacement on write.
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <iterator>

#include <sys/stat.h>

using TextFile::LineEnd;

// Checks reading and writing of text files down to the byte, with fixtures and results handled
// through plain QFile so that the code under test never vouches for itself. Reading goes from raw
// bytes through decoding to split lines, and is checked both from a file and from bytes in memory.
// Writing goes through a Writer, directly or by writeLines(), and the target changes only when
// commit() succeeds. The tests share one temporary directory, where a fixture of the same name is
// simply overwritten by the next row.
class TestTextFile : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // Ends the program on failure, since QVERIFY returns without a value and cannot be used in a
    // function that returns one. The file is closed when the function returns, so the caller finds
    // all bytes on reading it.
    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture %s", qPrintable(path));
        return path;
    }

    // A file that cannot be opened gives a marker text, because an empty array would look the same
    // as an empty file.
    static QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void readLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("windows1252");
        const QStringList ab{"a", "b"};
        QTest::newRow("LF") << QByteArray("a\nb\n") << ab << false;
        QTest::newRow("CR") << QByteArray("a\rb\r") << ab << false;
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << ab << false;
        QTest::newRow("no final line end") << QByteArray("a\r\nb") << ab << false;
        QTest::newRow("mixed") << QByteArray("a\nb\rc\r\nd") << QStringList{"a", "b", "c", "d"}
                               << false;
        // LF ends "a", the CR after it ends an empty line, and "b" follows; only CR before LF
        // counts as a single end.
        QTest::newRow("LF CR is two ends")
            << QByteArray("a\n\rb") << QStringList{"a", "", "b"} << false;
        // Four line ends make four lines: the last one closes the empty fourth line and does not
        // begin a fifth.
        QTest::newRow("empty lines kept")
            << QByteArray("\n\na\n\n") << QStringList{"", "", "a", ""} << false;
        // No bytes give no lines, whereas the lone line end in the next row gives one empty line.
        QTest::newRow("empty file") << QByteArray() << QStringList{} << false;
        QTest::newRow("lone line end") << QByteArray("\r\n") << QStringList{""} << false;
        QTest::newRow("blanks kept")
            << QByteArray("  a  \n\tb ") << QStringList{"  a  ", "\tb "} << false;
        // The literal is split before "e" because a hex escape takes in every hex digit that
        // follows; unsplit, it would read as the single code 9fe.
        QTest::newRow("UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                             "e \xe2\x80\x94 \xe2\x82\xac\n")
                               << QStringList{QString::fromUtf8("Grüße — €")} << false;
        QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xef\xbb\xbf"
                                                                  "x\r\ny")
                                                    << QStringList{"x", "y"} << false;
        // Only the file's first mark is no text: a U+FEFF anywhere else, a line's first
        // character or a second one in front, is kept.
        QTest::newRow("U+FEFF beginning lines after the mark")
            << QByteArray("\xef\xbb\xbf\xef\xbb\xbfx\r\n\xef\xbb\xbfy\n\xef\xbb\xbfz")
            << QStringList{QStringLiteral("\uFEFFx"), QStringLiteral("\uFEFFy"),
                           QStringLiteral("\uFEFFz")}
            << false;
        QTest::newRow("Windows-1252 rule and euro") << QByteArray("\x97\x97 \x80"
                                                                  "5\r\nCaf\xe9")
                                                    << QStringList{"—— €5", "Café"} << true;
        QTest::newRow("Windows-1252 quotes and undefined code")
            << QByteArray("\x93q\x94 \x81 \x9f") << QStringList{QString::fromUtf8("“q” \u0081 Ÿ")}
            << true;
        // The first line alone is valid UTF-8 for "é", but the lone e9 in the second is not, so
        // the first line too is read byte by byte, as "Ã©". The choice is made for the file, not
        // for the line.
        QTest::newRow("one bad byte makes the whole file Windows-1252")
            << QByteArray("\xc3\xa9\n\xe9") << QStringList{QString::fromUtf8("Ã©"), "é"} << true;
        // e2 80 begins a three-byte character that never ends. Nothing before the end of the input
        // is wrong, so the decoder has to notice the unfinished sequence there; the two bytes then
        // read as "â" and "€".
        QTest::newRow("cut-off UTF-8 sequence at the end")
            << QByteArray("ab\xe2\x80") << QStringList{QString::fromUtf8("abâ\u20ac")} << true;
    }
    void readLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(bool, windows1252);
        const TextFile::ReadResult result =
            TextFile::readLines(writeBytes(QStringLiteral("in.txt"), bytes));
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.lines, lines);
        QCOMPARE(result.wasWindows1252, windows1252);
        // The bytes decoded whole give the same text.
        bool decodedAs1252 = !windows1252;
        // The flag starts as the opposite of the expected value, so a decode() that left it unset
        // would fail the check below.
        QCOMPARE(TextFile::splitLines(TextFile::decode(bytes, &decodedAs1252)), lines);
        QCOMPARE(decodedAs1252, windows1252);
    }

    void windows1252Table()
    {
        // Every code above 0x9F is Latin-1; the five undefined codes keep their C1 code points.
        for (int code = 0; code < 256; ++code) {
            const QChar ch = TextFile::fromWindows1252(uchar(code));
            // Codes 0x80 to 0x9F are left out here, as they do not all map to themselves; the
            // checks after the loop cover samples of them and the undefined ones.
            if (code < 0x80 || code > 0x9F)
                QCOMPARE(ch.unicode(), char16_t(code));
        }
        QCOMPARE(TextFile::fromWindows1252(uchar(151)), TextFile::RuleChar);
        QCOMPARE(TextFile::fromWindows1252(uchar(0x80)), QChar(0x20AC));
        QCOMPARE(TextFile::fromWindows1252(uchar(0x8A)), QChar(0x0160));
        QCOMPARE(TextFile::fromWindows1252(uchar(0x9F)), QChar(0x0178));
        for (uchar undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
            QCOMPARE(TextFile::fromWindows1252(undefined), QChar(undefined));
    }

    void missingFile()
    {
        const TextFile::ReadResult result = TextFile::readLines(m_dir.filePath("absent.txt"));
        // An empty file also has no lines, so ok is what tells a failed read from an empty one.
        QVERIFY(!result.ok);
        QVERIFY(result.error.contains("absent.txt"));
        QVERIFY(result.lines.isEmpty());
    }

    void writeLines_data()
    {
        QTest::addColumn<int>("lineEnd");
        QTest::addColumn<QByteArray>("bytes");
        // Every line gets an end, the last one too, and no byte-order mark is written. The rule
        // character takes three bytes, e2 80 94.
        QTest::newRow("CR LF") << int(LineEnd::CrLf) << QByteArray("a\xe2\x80\x94\r\n\r\nb\r\n");
        QTest::newRow("LF") << int(LineEnd::Lf) << QByteArray("a\xe2\x80\x94\n\nb\n");
        QTest::newRow("CR") << int(LineEnd::Cr) << QByteArray("a\xe2\x80\x94\r\rb\r");
    }
    void writeLines()
    {
        QFETCH(int, lineEnd);
        QFETCH(QByteArray, bytes);
        const QStringList lines{QStringLiteral("a") + TextFile::RuleChar, "", "b"};
        const QString path = m_dir.filePath(QStringLiteral("out.txt"));
        QString error;
        QVERIFY2(TextFile::writeLines(path, lines, LineEnd(lineEnd), &error), qPrintable(error));
        QCOMPARE(readBytes(path), bytes);
        QCOMPARE(TextFile::readLines(path).lines, lines);
    }

    // Lines written in blocks: a file of many blocks, with lines beyond ASCII among them, reads
    // back line for line.
    void manyLinesAcrossBlocks()
    {
        // Each line starts with its own number, so a lost, doubled or swapped line shows. With 80
        // characters and CR LF a line takes at least 82 bytes, which makes over 410000 bytes in
        // all.
        QStringList lines;
        for (int i = 0; i < 5000; ++i) {
            QString line = QStringLiteral("%1 ").arg(i).leftJustified(80, u'x');
            if (i % 97 == 0)
                line += TextFile::RuleChar + QStringLiteral("\u00e9");
            lines << line;
        }
        const QString path = m_dir.filePath(QStringLiteral("many.txt"));
        QVERIFY(TextFile::writeLines(path, lines, LineEnd::CrLf));
        QCOMPARE(TextFile::readLines(path).lines, lines);
    }

    // The writer's bytes against the UTF-8 of each text as Qt encodes it, for texts that mix
    // ASCII with other characters at every place in the runs the writer copies straight (the
    // last ASCII and first other code, Latin-1, the rule character, surrogate pairs and lone
    // surrogates), lines without a line end among them, and texts longer than a write block.
    void writerMatchesUtf8_data()
    {
        QTest::addColumn<int>("lineEnd");
        QTest::addColumn<QByteArray>("end");
        QTest::addColumn<int>("longest");
        QTest::newRow("CR LF, report lines") << int(LineEnd::CrLf) << QByteArray("\r\n") << 140;
        QTest::newRow("LF, report lines") << int(LineEnd::Lf) << QByteArray("\n") << 140;
        QTest::newRow("CR, report lines") << int(LineEnd::Cr) << QByteArray("\r") << 140;
        QTest::newRow("CR LF, beyond a block") << int(LineEnd::CrLf) << QByteArray("\r\n") << 70000;
    }
    void writerMatchesUtf8()
    {
        QFETCH(int, lineEnd);
        QFETCH(QByteArray, end);
        QFETCH(int, longest);
        // Codes are drawn one at a time, so a surrogate pair arises only when a high and a low one
        // happen to land side by side; otherwise they stay lone.
        const char16_t others[] = {0x7F,   0x80,   0xE9,   0x2014, 0xFFFD,
                                   0xD83D, 0xDE00, 0xDC00, 0xD800};
        // The fixed seed gives the same texts on each run, so a failure can be repeated.
        QRandomGenerator random(20261215);
        const QString path = m_dir.filePath(QStringLiteral("model.txt"));
        QByteArray expected;
        {
            TextFile::Writer writer(path, LineEnd(lineEnd));
            for (int i = 0; i < 5000; ++i) {
                // Mostly short lines; now and then one of the longest length.
                const int size =
                    i % 50 == 0 ? longest : int(random.bounded(qMin(longest, 140) + 1));
                // Filled at once with 0x20 to 0x7E, the printable ASCII codes. A short text may
                // have length 0, and the replacement loop then skips it, as it has no place to
                // pick.
                QString text(size, Qt::Uninitialized);
                for (QChar &ch : text)
                    ch = QChar(char16_t(0x20 + random.bounded(0x5F)));
                // None, one or two other characters, anywhere.
                for (int k = int(random.bounded(3)); k > 0 && size > 0; --k)
                    text[random.bounded(size)] =
                        QChar(others[random.bounded(int(std::size(others)))]);
                if (i % 7 == 3) {
                    writer.write(text);
                    // Each text is encoded by itself, so a high surrogate ending this one must not
                    // be joined with a low one beginning the next, even though no line end parts
                    // them.
                    expected += text.toUtf8();
                } else {
                    writer.writeLine(text);
                    expected += text.toUtf8() + end;
                }
            }
            QVERIFY(writer.commit());
        }
        // Guards the test itself: the texts must add up to more than 196608 bytes. Short ones
        // average about 70 characters, so 5000 of them come to some 350000.
        QVERIFY(expected.size() > qsizetype(3) * 65536);
        const QByteArray written = readBytes(path);
        // The sizes come first because their failure prints both numbers, while the plain
        // comparison of the contents prints nothing of them.
        QCOMPARE(written.size(), expected.size());
        QVERIFY(written == expected);
    }

    void abandonedWriteKeepsOldFile()
    {
        const QString path = writeBytes(QStringLiteral("keep.txt"), "old\n");
        {
            TextFile::Writer writer(path, LineEnd::Lf);
            // Without this check the old text would also survive a writer that had never opened,
            // and the test would prove nothing.
            QVERIFY(writer.isOpen());
            writer.writeLine(u"new");
        } // no commit: the run failed half-way
        QCOMPARE(readBytes(path), QByteArray("old\n"));

        // An abandoned write must not hinder a later one to the same path. write() adds no line
        // end, so both pieces form one line, and they replace the old text instead of following
        // it.
        TextFile::Writer writer(path, LineEnd::CrLf);
        writer.write(u"x ");
        writer.writeLine(u"new");
        QVERIFY(writer.commit());
        // The writer still exists here, so commit() alone must have put the new file in place,
        // without waiting for the destructor.
        QCOMPARE(readBytes(path), QByteArray("x new\r\n"));
    }

    void writeReplacesALinkNotItsTarget()
    {
        // A link planted under the name the program writes: the file it names stays as it was.
        const QString mine = writeBytes(QStringLiteral("mine.txt"), "my own file");
        const QString path = m_dir.filePath(QStringLiteral("{RPT}.TMP"));
        QVERIFY(QFile::link(mine, path));
        // Under umask 022 a file created in the ordinary way would be readable by group and others
        // (0644), so the last check passes only if the writer narrows the mode itself.
        const mode_t umaskBefore = ::umask(022);
        QVERIFY(TextFile::writeLines(path, {"report"}, LineEnd::CrLf));
        ::umask(umaskBefore);
        QCOMPARE(readBytes(mine), QByteArray("my own file"));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(readBytes(path), QByteArray("report\r\n"));
        // A new file is the user's alone, whatever the umask.
        QCOMPARE(QFile::permissions(path) & 0x0777, QFile::ReadUser | QFile::WriteUser);
    }

    void writeIntoMissingFolderFails()
    {
        const QString path = m_dir.filePath(QStringLiteral("no/such/folder/out.txt"));
        QString error;
        // The writer does not create missing folders; it fails and names the full path in the
        // error.
        QVERIFY(!TextFile::writeLines(path, {"a"}, LineEnd::Lf, &error));
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_APPLESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
