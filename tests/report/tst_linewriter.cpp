// The line writer and page headings: report file, print file and printer output of small runs.
#include "app/modes.h"
#include "reportfixture.h"

#include "platform/daynum.h"
#include "platform/textfile.h"
#include "report/vncom.h"

#include <QTemporaryDir>

using namespace ReportFixture;

namespace {
void putAmount(int col, const QString &text)
{
    if (col >= 1)
        VNCOM::putText(col, text.rightJustified(RptColA), RptColA);
}

void dated(const char *date)
{
    VNCOM::putText(1, QString::fromLatin1(date));
}

// The request as the entry window leaves it, for a rate-of-return run of one portfolio.
void startRun(int width, const QString &detail, bool tax)
{
    FuncMode = Mode::DAZ;
    RptWidth = width;
    RptDetail = detail;
    TaxOpt = tax;
    RptLine = blankLine(width);
    RuleLine = ruleLine(width);
    PageNo = RecCnt = PgLineCnt = 0;
    FirstPage = true;
    SelPfIDs = {QString(), QStringLiteral("ABC"), QStringLiteral("XY")};
    NumSelPf = 2;
    PfNames = {QString(), QStringLiteral("Sample Portfolio"), QStringLiteral("Second Account")};
    RptBegDte = DayNum::fromYmd(2026, 1, 1);
    RptEndDte = DayNum::fromYmd(2026, 12, 31);
    VNCOM::RptInit();
}

// A detail report of one portfolio as the rate-of-return engine lays it out.
void writeDetailBody()
{
    int pf = 1;
    VNCOM::PfHdgLine(pf);
    VNCOM::PrtLine();
    VNCOM::PrtLine();
    dated("01/01/26");
    putAmount(RptColB, QStringLiteral("10,000.00"));
    VNCOM::PrtLine();
    dated("03/15/26");
    putAmount(DazColG, QStringLiteral("2,500.00"));
    VNCOM::PrtLine();
    dated("06/30/26");
    putAmount(DazColG, QStringLiteral("-1,200.00"));
    VNCOM::PrtLine();
    dated("07/01/26");
    VNCOM::putText(45, QStringLiteral("Transfer noted"));
    VNCOM::PrtLine();
    dated("10/15/26");
    putAmount(DazColB, QStringLiteral("-75.00"));
    VNCOM::PrtLine();
    VNCOM::putText(DazColG + 2, ruleLine(RptColA - 2));
    VNCOM::PrtLine();
    VNCOM::putText(1, QStringLiteral("Totals"));
    putAmount(DazColG, QStringLiteral("1,300.00"));
    VNCOM::PrtLine();
    VNCOM::PrtLine();
    dated("12/31/26");
    putAmount(RptColD, QStringLiteral("11,700.00"));
    VNCOM::putText(RptColE, QStringLiteral("    4.02"));
    VNCOM::putText(RptColF, QStringLiteral("    4.02"));
    VNCOM::PrtLine();
    VNCOM::PrtLine();
    VNCOM::PrtLine();
}

// A summary report after tax of two portfolios, each on a page of its own.
void writeSummaryTaxBody()
{
    for (int pf = 1; pf <= 2; ++pf) {
        if (pf > 1)
            VNCOM::NewPage();
        int idx = pf;
        VNCOM::PfHdgLine(idx);
        VNCOM::PrtLine();
        dated(pf == 1 ? "01/01/26" : "02/01/26");
        putAmount(RptColB, QStringLiteral("10,000.00"));
        VNCOM::putText(RptColC, QStringLiteral("12/31/26"));
        putAmount(RptColD, QStringLiteral("11,700.00"));
        putAmount(DazColH, QStringLiteral("310.00"));
        putAmount(DazColV, QStringLiteral("95.00"));
        VNCOM::putText(RptColE, QStringLiteral("    4.02"));
        VNCOM::putText(RptColF, QStringLiteral("    4.02"));
        VNCOM::putText(RptColG, QStringLiteral("    3.10"));
        VNCOM::putText(RptColH, QStringLiteral("    3.10"));
        VNCOM::PrtLine();
        VNCOM::PrtLine();
    }
}

// Colours of the report file's lines as a report window takes them: the Balance column from the
// column-heading line, each undecided line continuing the colour above.
QByteArray colorsOf(const QByteArray &file)
{
    const QStringList lines = QString::fromUtf8(file).split(QStringLiteral("\r\n"));
    int balanceCol = 0;
    RptColor color = RptBlack;
    QByteArray out;
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (i == HdgLines - 2)
            balanceCol = int(lines[i].indexOf(QLatin1String("Balance"))) + 1;
        color = Common::RptLineColor(lines[i], balanceCol, color);
        out += colorName(color).leftJustified(6).toUtf8() + '|' + lines[i].toUtf8() + '\n';
    }
    return out;
}

// Two page starts of a summary run printed to a file; the file's lines.
QStringList twoPrintedPages(int margin, int titleLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.rpt"));
    startRun(80, QStringLiteral("S"), false);
    printToFile();
    RptMargin = margin;
    RptTitleLines = titleLines;
    if (!ReportOutput::openReportFile(path))
        return {};
    VNCOM::NewPage();
    VNCOM::NewPage();
    if (!ReportOutput::endOutput())
        return {};
    return QString::fromUtf8(readAll(path)).split(QStringLiteral("\r\n"));
}

QStringList titleRows()
{
    return {QStringLiteral("Sample Investment Club").leftJustified(60),
            QStringLiteral("Quarterly Review").leftJustified(60)};
}
} // namespace

class TestLineWriter : public QObject
{
    Q_OBJECT
private slots:
    void init() { reset(); }
    void cleanup() { TestEnv::checkUiScripts(); }

    void reportFile_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("tax");
        QTest::addColumn<QString>("golden");
        QTest::newRow("80 detail") << 80 << "D" << false << "display80detail";
        QTest::newRow("132 summary after tax") << 132 << "S" << true << "display132summarytax";
    }
    void reportFile()
    {
        QFETCH(int, width);
        QFETCH(QString, detail);
        QFETCH(bool, tax);
        QFETCH(QString, golden);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("{RPT}.TMP"));
        startRun(width, detail, tax);
        QVERIFY(ReportOutput::openReportFile(path));
        if (detail == QLatin1String("D"))
            writeDetailBody();
        else
            writeSummaryTaxBody();
        QVERIFY(ReportOutput::endOutput());
        const QByteArray file = readAll(path);
        QVERIFY(matchesGolden(golden + QStringLiteral(".txt"), file));
        QVERIFY(matchesGolden(golden + QStringLiteral(".colors.txt"), colorsOf(file)));
        QCOMPARE(PageNo, detail == QLatin1String("D") ? 1 : 2);
        QCOMPARE(RptLine, blankLine(width));
        QVERIFY(messages().isEmpty());
    }

    void reportFileInTheUserFolder()
    {
        const QString path = ReportOutput::reportFilePath();
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("{RPT}.TMP"));
        const QFileInfo folder(QFileInfo(path).absolutePath());
        QVERIFY(folder.isDir());
        QCOMPARE(int(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther)), 0);
    }

    void printFileWithMarginAndSecondPage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.rpt"));
        startRun(80, QStringLiteral("D"), false);
        printToFile();
        RptMargin = 3;
        PgLen = 16;
        RptTitleLines = 2;
        ReportTitles::setProvider(titleRows);
        QVERIFY(ReportOutput::openReportFile(path));
        writeDetailBody();
        QVERIFY(ReportOutput::endOutput());
        const QByteArray file = readAll(path);
        QVERIFY(matchesGolden(QStringLiteral("print80margin.txt"), file));
        QCOMPARE(PageNo, 2);
        // Every line carries the margin and is RptWidth + RptMargin wide.
        const QList<QByteArray> lines = file.split('\n');
        for (const QByteArray &line : lines.first(lines.size() - 1))
            QCOMPARE(QString::fromUtf8(line).size(), 80 + 3 + 1);
        QCOMPARE(file.count('\f'), 1);
    }

    void printerPaging_data()
    {
        QTest::addColumn<int>("titleLines");
        QTest::addColumn<int>("placement");
        QTest::addColumn<QString>("golden");
        QTest::newRow("without titles") << 0 << 0 << "printer80.txt";
        QTest::newRow("left-justified titles") << 2 << 1 << "printer80titles.txt";
    }
    void printerPaging()
    {
        QFETCH(int, titleLines);
        QFETCH(int, placement);
        QFETCH(QString, golden);
        startRun(80, QStringLiteral("D"), false);
        RecordingPrinter *printer = installPrinter();
        RptMargin = 2;
        PgLen = 16;
        RptTitleLines = titleLines;
        RptPagesOpt = {0, placement};
        ReportTitles::setProvider(titleRows);
        writeDetailBody();
        const QStringList events = printer->events;
        QVERIFY(matchesGolden(golden, events.join(QLatin1Char('\n')).toUtf8() + '\n'));
        // The deposit is blue and the withdrawal red whether or not titles precede the headings.
        auto colorOf = [&events](const char *date) {
            for (const QString &e : events) {
                if (e.mid(e.indexOf(QLatin1Char('|')) + 3, 8) == QLatin1String(date))
                    return e.left(5).trimmed();
            }
            return QString();
        };
        QCOMPARE(colorOf("03/15/26"), QStringLiteral("blue"));
        QCOMPARE(colorOf("06/30/26"), QStringLiteral("red"));
        QCOMPARE(colorOf("01/01/26"), QStringLiteral("black"));
        // No page holds more than PgLen - 1 lines.
        int onPage = 0;
        for (const QString &e : events) {
            onPage = e.startsWith(QLatin1String("====")) ? 0 : onPage + 1;
            QVERIFY(onPage <= PgLen - 1);
        }
        QVERIFY(ReportOutput::endOutput());
        QVERIFY(printer != nullptr);
    }

    void blankLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("{RPT}.TMP"));
        startRun(80, QStringLiteral("S"), false);
        QVERIFY(ReportOutput::openReportFile(path));
        // A blank first line after a run that ended on a blank line is dropped before any heading.
        PrevLineBlank = true;
        VNCOM::PrtLine();
        QCOMPARE(RecCnt, 0);
        QCOMPARE(PageNo, 0);
        VNCOM::putText(1, QStringLiteral("first"));
        VNCOM::PrtLine();
        QCOMPARE(RecCnt, HdgLines + 1);
        VNCOM::PrtLine();
        const int afterBlank = RecCnt;
        VNCOM::PrtLine();
        QCOMPARE(RecCnt, afterBlank);
        QCOMPARE(PgLineCnt, afterBlank);
        QVERIFY(ReportOutput::endOutput());

        // After a run that ended on a text line, the blank first line follows the heading block.
        startRun(80, QStringLiteral("S"), false);
        QVERIFY(ReportOutput::openReportFile(path));
        PrevLineBlank = false;
        VNCOM::PrtLine();
        QCOMPARE(RecCnt, HdgLines + 1);
        QVERIFY(ReportOutput::endOutput());
        const QList<QByteArray> lines = readAll(path).split('\n');
        QCOMPARE(lines.at(HdgLines), QByteArray(80, ' ') + '\r');
    }

    void blankLinesWhenPrinting()
    {
        startRun(80, QStringLiteral("S"), false);
        RecordingPrinter *printer = installPrinter();
        PgLen = 12;
        // A blank first line passes the blank test, gets its heading block and is then dropped.
        PrevLineBlank = false;
        VNCOM::PrtLine();
        QCOMPARE(PageNo, 1);
        QCOMPARE(RecCnt, HdgLines);
        QVERIFY(PrevLineBlank);
        for (int i = PgLineCnt; i < PgLen - 1; ++i) {
            VNCOM::putText(1, QStringLiteral("line %1").arg(i));
            VNCOM::PrtLine();
        }
        QCOMPARE(PgLineCnt, PgLen - 1);
        // A blank line on a full page starts the next page and never opens it.
        VNCOM::PrtLine();
        QCOMPARE(PageNo, 2);
        QCOMPARE(PgLineCnt, HdgLines);
        QCOMPARE(RptLine, blankLine(80));
        QCOMPARE(printer->events.size(), 2 * HdgLines + (PgLen - 1 - HdgLines) + 1);
    }

    // The blank test reads every character: one that is not a blank, wherever it stands, makes
    // a text line, which is output after a blank line where a blank line would be dropped.
    void blankTest_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("dropped");
        const QString blanks(80, u' ');
        auto with = [&blanks](int col, QChar ch) {
            QString line = blanks;
            line[col - 1] = ch;
            return line;
        };
        QTest::newRow("blanks") << blanks << true;
        QTest::newRow("text in column 1") << with(1, u'x') << false;
        QTest::newRow("text in column 80") << with(80, u'.') << false;
        QTest::newRow("tab in column 17") << with(17, u'\t') << false;
        QTest::newRow("no-break space in column 40") << with(40, QChar(0x00A0)) << false;
        // Code 0x2020 has the blank's low byte.
        QTest::newRow("dagger in column 33") << with(33, QChar(0x2020)) << false;
        QTest::newRow("rule character in column 64") << with(64, TextFile::RuleChar) << false;
    }
    void blankTest()
    {
        QFETCH(QString, line);
        QFETCH(bool, dropped);
        const QByteArray file = reportFileOf([&line] {
            startRun(80, QStringLiteral("S"), false);
            VNCOM::putText(1, QStringLiteral("first"));
            VNCOM::PrtLine();
            VNCOM::PrtLine();
            RptLine = line;
            VNCOM::PrtLine();
            QCOMPARE(RptLine, blankLine(80));
        });
        const QStringList lines = linesOf(file);
        QCOMPARE(lines.size(), HdgLines + (dropped ? 2 : 3));
        QCOMPARE(lines.last(), dropped ? QString(80, u' ') : line);
    }

    // Lines that are not RptWidth long, as a report routine may leave RptLine by assigning to
    // it: a text line goes out as it is (behind the margin on paper), a blank line after a text
    // line as a full blank line, a blank line after a blank line only when its length differs.
    // RptLine is a blank line of RptWidth afterwards in every case.
    // A cell whose text is wider than its column widens the line at the cell: the text stands
    // whole, the cells right of it move right with it whichever order they were put in, cells
    // left of it stay; the blanks at the line's end make room for it, so that the line keeps the
    // report's width. The page heading built while the first line waits is not moved, and the
    // next line has the report's width again.
    void widenedCellMovesTheLine_data()
    {
        QTest::addColumn<QStringList>("order"); // cells by name, in the order put
        QTest::addColumn<QString>("a");         // texts of the cells a (9, 18) and b (27, 18)
        QTest::addColumn<QString>("b");
        const QString wide = QStringLiteral(" 900,000,000,000,000.00");     // 23 in 18
        const QString wider = QStringLiteral(" -1,900,000,000,000,000.00"); // 26 in 18
        const QString plain = QStringLiteral("12.34").rightJustified(18);
        QTest::newRow("left to right") << QStringList{"date", "a", "b", "c"} << wide << plain;
        QTest::newRow("right to left") << QStringList{"c", "b", "a", "date"} << wide << plain;
        QTest::newRow("put after the cells right of it")
            << QStringList{"b", "c", "date", "a"} << wide << plain;
        QTest::newRow("two widened, left to right")
            << QStringList{"date", "a", "b", "c"} << wide << wider;
        QTest::newRow("two widened, right first")
            << QStringList{"c", "b", "date", "a"} << wide << wider;
        QTest::newRow("none widened") << QStringList{"a", "b", "c", "date"} << plain << plain;
    }
    void widenedCellMovesTheLine()
    {
        QFETCH(QStringList, order);
        QFETCH(QString, a);
        QFETCH(QString, b);
        const QString c = QStringLiteral("   5.00%"); // at 45, 8 wide
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("{RPT}.TMP"));
        startRun(80, QStringLiteral("S"), false);
        QVERIFY(ReportOutput::openReportFile(path));
        for (const QString &cell : order) {
            if (cell == QLatin1String("date"))
                VNCOM::putText(1, u"12/31/26", 8);
            else if (cell == QLatin1String("a"))
                VNCOM::putCell(9, a, 18);
            else if (cell == QLatin1String("b"))
                VNCOM::putCell(27, b, 18);
            else
                VNCOM::putCell(45, c, 8);
        }
        VNCOM::PrtLine();
        VNCOM::putText(1, u"next", 4);
        VNCOM::putCell(45, c, 8);
        VNCOM::PrtLine();
        QVERIFY(ReportOutput::endOutput());
        const QStringList lines = QString::fromUtf8(readAll(path)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), HdgLines + 3);
        for (int i = 0; i < HdgLines; ++i)
            QCOMPARE(lines[i].size(), 80);
        QCOMPARE(lines[HdgLines - 1], ruleLine(80));
        const int extra =
            int(std::max<qsizetype>(a.size() - 18, 0) + std::max<qsizetype>(b.size() - 18, 0));
        QVERIFY(extra < 80 - 65); // the blanks after c hold what the cells added
        QCOMPARE(lines[HdgLines], (QStringLiteral("12/31/26") + a + b + c).leftJustified(80));
        QCOMPARE(lines[HdgLines + 1],
                 (QStringLiteral("next") + QString(40, u' ') + c).leftJustified(80));
        QCOMPARE(RptLine, blankLine(80));
    }

    // No line is wider than the report where it has blanks to give: a widened amount takes the
    // blanks before it first (it and the columns right of it stay under their headings), then
    // those at the line's end, then those after it (the columns right of it go back to theirs).
    // The line had grown by every character the amounts added (85 columns in 80). A line whose
    // text alone is wider than the report keeps its text whole. Cells at 1 (label), 9 and 22
    // (amounts, 13 wide) and 35 (memo) of a 40-column report.
    void widenedLineKeepsTheReportWidth_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("expected");
        const QString big = QStringLiteral(" 5,000,000,000,000.00"); // 21 in 13: 8 more
        const QString small = QStringLiteral("12.34").rightJustified(13);
        // 5 blanks before the big amount, 3 of the 8 blanks of the next cell.
        QTest::newRow("blanks before it, then after it")
            << "Bal" << big << small << "Memo!!"
            << "Bal 5,000,000,000,000.00     12.34Memo!!";
        // The memo is short: the line's end gives the 3 left over.
        QTest::newRow("blanks before it, then at the end")
            << "Bal" << big << small << "Memo"
            << "Bal 5,000,000,000,000.00       12.34Memo";
        // The cell right of it is widened too: the blanks before each.
        QTest::newRow("two widened: the text itself is wider")
            << "B" << big << big << "M"
            << "B 5,000,000,000,000.00 5,000,000,000,000.00M";
        QTest::newRow("nothing widened") << "Balance" << small << small << "Memo!!"
                                         << "Balance         12.34        12.34Memo!!";
    }
    void widenedLineKeepsTheReportWidth()
    {
        QFETCH(QString, label);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, memo);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("{RPT}.TMP"));
        startRun(40, QStringLiteral("S"), false);
        QVERIFY(ReportOutput::openReportFile(path));
        VNCOM::putCell(22, b, 13);
        VNCOM::putText(35, memo, 6);
        VNCOM::putText(1, label, 8);
        VNCOM::putCell(9, a, 13);
        VNCOM::PrtLine();
        QVERIFY(ReportOutput::endOutput());
        const QStringList lines = QString::fromUtf8(readAll(path)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.value(HdgLines), expected.leftJustified(40));
    }

    void linesOfOtherLengths_data()
    {
        QTest::addColumn<bool>("onPaper");
        QTest::addColumn<bool>("afterBlank");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("out"); // the file's last line
        const QString longer = QString(85, u'x');
        for (const bool onPaper : {false, true}) {
            // Margin 3 on paper.
            const QString margin = onPaper ? QStringLiteral("   ") : QString();
            const int width = onPaper ? 83 : 80;
            const char *where = onPaper ? "paper: " : "file: ";
            QTest::addRow("%sshort text", where) << onPaper << false << "short" << margin + "short";
            QTest::addRow("%slong text", where) << onPaper << false << longer << margin + longer;
            QTest::addRow("%sshort blank after text", where)
                << onPaper << false << "   " << QString(width, u' ');
            QTest::addRow("%sempty after text", where)
                << onPaper << false << QString() << QString(width, u' ');
            QTest::addRow("%sshort blank after blank", where)
                << onPaper << true << "   " << margin + "   ";
            QTest::addRow("%slong blank after blank", where)
                << onPaper << true << QString(90, u' ') << margin + QString(90, u' ');
        }
    }
    void linesOfOtherLengths()
    {
        QFETCH(bool, onPaper);
        QFETCH(bool, afterBlank);
        QFETCH(QString, line);
        QFETCH(QString, out);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lines.rpt"));
        startRun(80, QStringLiteral("S"), false);
        if (onPaper) {
            printToFile();
            RptMargin = 3;
        }
        QVERIFY(ReportOutput::openReportFile(path));
        VNCOM::putText(1, QStringLiteral("first"));
        VNCOM::PrtLine();
        if (afterBlank)
            VNCOM::PrtLine();
        const int before = RecCnt;
        RptLine = line;
        VNCOM::PrtLine();
        QCOMPARE(RptLine, blankLine(80));
        QCOMPARE(RecCnt, before + 1);
        QVERIFY(ReportOutput::endOutput());
        QCOMPARE(linesOf(readAll(path)).last(), out);
    }

    // RptLine is written over and blanked in place from line to line; texts that share its
    // characters (the rule line assigned to it, a copy taken of it, the shared blank line)
    // keep their own.
    void lineInPlaceLeavesSharedTextsAlone()
    {
        QStringList kept;
        const QByteArray file = reportFileOf([&kept] {
            startRun(80, QStringLiteral("S"), false);
            const QString blank = blankLine(80);
            VNCOM::putText(1, QStringLiteral("first"));
            VNCOM::PrtLine();
            RptLine = RuleLine;
            VNCOM::PrtLine();
            VNCOM::putText(1, QStringLiteral("copied"));
            const QString copy = RptLine;
            VNCOM::PrtLine();
            VNCOM::putText(1, QStringLiteral("next"));
            kept << RuleLine << copy << blank << blankLine(80) << RptLine;
            VNCOM::PrtLine();
        });
        QCOMPARE(kept.at(0), ruleLine(80));
        QCOMPARE(kept.at(1), QStringLiteral("copied").leftJustified(80));
        QCOMPARE(kept.at(2), QString(80, u' '));
        QCOMPARE(kept.at(3), QString(80, u' '));
        QCOMPARE(kept.at(4), QStringLiteral("next").leftJustified(80));
        const QStringList lines = linesOf(file);
        QCOMPARE(lines.mid(HdgLines),
                 (QStringList{QStringLiteral("first").leftJustified(80), ruleLine(80),
                              QStringLiteral("copied").leftJustified(80),
                              QStringLiteral("next").leftJustified(80)}));
    }

    void graphModesWriteNothing_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("GrfPf") << "GrfPf";
        QTest::newRow("GraphRet") << "GraphRet";
    }
    void graphModesWriteNothing()
    {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("{RPT}.TMP"));
        startRun(80, QStringLiteral("S"), false);
        FuncMode.setText(mode);
        QVERIFY(ReportOutput::openReportFile(path));
        VNCOM::putText(1, QStringLiteral("12/31/26      100.00"));
        VNCOM::PrtLine();
        QCOMPARE(RptLine, blankLine(80));
        QCOMPARE(RecCnt, 0);
        if (mode == Mode::GrfPf) {
            VNCOM::NewPage();
            QCOMPARE(PageNo, 0);
        }
        QVERIFY(ReportOutput::endOutput());
        QCOMPARE(readAll(path), QByteArray());
    }

    void headingLineLayout()
    {
        startRun(80, QStringLiteral("S"), false);
        RecordingPrinter *printer = installPrinter();
        RptMargin = 3;
        VNCOM::NewPage();
        VNCOM::NewPage();
        QString heading;
        for (const QString &e : std::as_const(printer->events)) {
            if (e.contains(QLatin1String("Page 2")))
                heading = e.mid(e.indexOf(QLatin1Char('|')) + 1);
        }
        QCOMPARE(heading.size(), 83);
        QVERIFY(heading.endsWith(QLatin1String("Page 2")));
        QCOMPARE(heading.indexOf(QLatin1String("12/14/2026")), 3);                 // column 4
        QCOMPARE(heading.indexOf(QLatin1String("RATE of RETURN - Internal")), 30); // 28 + 3
        QVERIFY(printer->events.contains(QStringLiteral("==== new page")));

        // On screen a heading too long for the centre follows the time after one blank.
        RptHdg = QStringLiteral("A REPORT HEADING OF FORTY CHARACTERS ...");
        QCOMPARE(RptHdg.size(), 40);
        PrintOpt = ToPrinter = QStringLiteral("N");
        printer->events.clear();
        Printer.reset();
        QTemporaryDir screenDir;
        QVERIFY(ReportOutput::openReportFile(screenDir.filePath(QStringLiteral("s.tmp"))));
        Common::PageHeading();
        QVERIFY(ReportOutput::endOutput());
        QCOMPARE(QString::fromUtf8(readAll(screenDir.filePath(QStringLiteral("s.tmp")))),
                 QStringLiteral("12/14/2026  2:05:09 PM A REPORT HEADING OF FORTY CHARACTERS ...")
                         .leftJustified(80) +
                     QStringLiteral("\r\n"));

        // The same page of a print file carries the form feed and the date one column later.
        const QString second = twoPrintedPages(3, 0).at(HdgLines);
        QVERIFY(second.startsWith(QChar(12)));
        QCOMPARE(second.indexOf(QLatin1String("12/14/2026")), 4); // column 5
    }

    void titlePages_data()
    {
        QTest::addColumn<int>("pagesOpt");
        QTest::addColumn<QList<int>>("titledPages");
        QTest::newRow("all") << 0 << QList<int>{1, 2, 3};
        QTest::newRow("even") << 1 << QList<int>{2};
        QTest::newRow("odd") << 2 << QList<int>{1, 3};
        QTest::newRow("first") << 3 << QList<int>{1};
        QTest::newRow("other") << 7 << QList<int>{};
    }
    void titlePages()
    {
        QFETCH(int, pagesOpt);
        QFETCH(QList<int>, titledPages);
        startRun(80, QStringLiteral("S"), false);
        installPrinter();
        RptTitleLines = 2;
        RptPagesOpt = {pagesOpt, 0};
        ReportTitles::setProvider(titleRows);
        for (int page = 1; page <= 3; ++page) {
            VNCOM::NewPage();
            QCOMPARE(PgTitleLines, titledPages.contains(page) ? 2 : 0);
            // Every heading block has HdgLines lines below its titles.
            QCOMPARE(PgLineCnt, PgTitleLines + HdgLines);
        }
    }

    void titlePlacement()
    {
        startRun(80, QStringLiteral("S"), false);
        RecordingPrinter *printer = installPrinter();
        RptMargin = 4;
        RptTitleLines = 2;
        RptPagesOpt = {0, 1};
        ReportTitles::setProvider(titleRows);
        VNCOM::NewPage();
        VNCOM::NewPage();
        VNCOM::NewPage();
        // Left-justified titles ignore the margin; the first title of a later page starts in
        // column 2.
        const QStringList &e = printer->events;
        const int page3 = int(e.lastIndexOf(QStringLiteral("==== new page")));
        auto text = [&e](int i) { return e.at(i).mid(e.at(i).indexOf(QLatin1Char('|')) + 1); };
        QCOMPARE(text(page3 + 1).indexOf(QLatin1String("Sample Investment Club")), 1);
        QCOMPARE(text(page3 + 2).indexOf(QLatin1String("Quarterly Review")), 0);
        QCOMPARE(text(page3 + 1).size(), 84);
        QVERIFY(e.at(page3 + 1).startsWith(QLatin1String("black BI|")));

        // Centred titles in a print file: the first title of page 2 carries the form feed and
        // sits one column right.
        RptPagesOpt = {0, 0};
        const QStringList lines = twoPrintedPages(4, 2);
        const int first = int(lines.at(0).indexOf(QLatin1String("Sample")));
        QCOMPARE(first, 4 + 40 - 11 - 1); // column 33 (margin 4 + 40 - 11 = 33)
        const QString page2 = lines.at(2 + HdgLines);
        QVERIFY(page2.startsWith(QChar(12)));
        QCOMPARE(page2.indexOf(QLatin1String("Sample")), first + 1);
    }

    void missingTitleRows()
    {
        startRun(80, QStringLiteral("S"), false);
        RecordingPrinter *printer = installPrinter();
        RptTitleLines = 3;
        ReportTitles::setProvider([] { return QStringList{QStringLiteral("Only One")}; });
        VNCOM::PrtTitle();
        // The stored row, then one blank line for the missing rows, and the titles end.
        QCOMPARE(printer->events.size(), 2);
        QVERIFY(printer->events.at(0).contains(QLatin1String("Only One")));
        QCOMPARE(printer->events.at(1).mid(printer->events.at(1).indexOf(QLatin1Char('|')) + 1),
                 blankLine(80));
        QCOMPARE(PgTitleLines, 3);
    }

    void headingBlockLines_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("hdgLines");
        QTest::addColumn<bool>("tax");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("titles");
        QTest::newRow("DAZ summary") << "DAZ" << 7 << false << "S" << false;
        QTest::newRow("DAZ detail after tax") << "DAZ" << 8 << true << "D" << false;
        QTest::newRow("DAZ after tax, titles") << "DAZ" << 8 << true << "S" << true;
        QTest::newRow("listing without headings") << "TranList" << 5 << false << "S" << false;
        QTest::newRow("gain/loss without headings") << "PfGainLoss" << 7 << false << "S" << true;
    }
    void headingBlockLines()
    {
        QFETCH(QString, mode);
        QFETCH(int, hdgLines);
        QFETCH(bool, tax);
        QFETCH(QString, detail);
        QFETCH(bool, titles);
        startRun(132, detail, tax);
        FuncMode.setText(mode);
        HdgLines = hdgLines;
        RecordingPrinter *printer = installPrinter();
        if (titles) {
            RptTitleLines = 2;
            ReportTitles::setProvider(titleRows);
        }
        for (bool prevBlank : {false, true}) {
            printer->events.clear();
            PrevLineBlank = prevBlank;
            VNCOM::NewPage();
            const auto lines = std::count_if(printer->events.cbegin(), printer->events.cend(),
                                             [](const QString &e) { return !e.startsWith('='); });
            QCOMPARE(int(lines), PgTitleLines + hdgLines);
            QCOMPARE(PgLineCnt, PgTitleLines + hdgLines);
            QVERIFY(printer->events.last().endsWith(RuleLine));
            QVERIFY(PrevLineBlank);
        }
    }

    void headingDispatch()
    {
        QStringList calls;
        using R = VNDUMMY::HeadingRoutine;
        for (auto [kind, name] : {std::pair{R::IDListHdg, "IDListHdg"},
                                  {R::YTDNewPage, "YTDNewPage"},
                                  {R::MultNewPage, "MultNewPage"},
                                  {R::TranListHdg, "TranListHdg"},
                                  {R::GainLossHdg, "GainLossHdg"}})
            VNDUMMY::setHeadingRoutine(
                kind, [&calls, name = name] { calls << QString::fromLatin1(name); });

        FuncMode = Mode::IDList;
        VNDUMMY::NewPageRptHdg();
        QCOMPARE(calls, QStringList{QStringLiteral("IDListHdg")});
        QVERIFY(!InSetup);

        calls.clear();
        EntryCtl.ChkExtended = true;
        VNDUMMY::NewPageRptHdg();
        QCOMPARE(calls, (QStringList{QStringLiteral("IDListHdg"), QStringLiteral("YTDNewPage")}));
        QVERIFY(InSetup);

        calls.clear();
        EntryCtl.ChkExtended = false;
        EntryCtl.ChkMult = true;
        FuncMode = Mode::TranList;
        VNDUMMY::NewPageRptHdg();
        QCOMPARE(calls, QStringList{QStringLiteral("MultNewPage")});

        calls.clear();
        EntryCtl.ChkMult = false;
        VNDUMMY::NewPageRptHdg();
        QCOMPARE(calls, QStringList{QStringLiteral("TranListHdg")});
        QVERIFY(!InSetup);
        FuncMode = Mode::PfGainLoss;
        VNDUMMY::NewPageRptHdg();
        QCOMPARE(calls.last(), QStringLiteral("GainLossHdg"));
    }

    void failedOutputIsReported_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("expected");
        const QStringList printed{QStringLiteral("The report could not be printed.")};
        QTest::newRow("print file cannot be opened") << "file" << printed;
        QTest::newRow("printer error") << "printer" << printed;
        QTest::newRow("report file cannot be opened") << "display" << QStringList();
    }
    void failedOutputIsReported()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, expected);
        startRun(80, QStringLiteral("S"), false);
        QTemporaryDir dir;
        const QString badPath = dir.filePath(QStringLiteral("missing/folder/report.rpt"));
        if (target == QLatin1String("printer")) {
            installPrinter()->failOnPrint = true;
        } else {
            PrintOpt = target == QLatin1String("file") ? QStringLiteral("Y") : QStringLiteral("N");
            ToFile = PrintOpt;
            QVERIFY(!ReportOutput::openReportFile(badPath));
        }
        if (!expected.isEmpty())
            Messages::Test::answer(Messages::Ok, expected.first());
        VNCOM::putText(1, QStringLiteral("line"));
        VNCOM::PrtLine();
        QVERIFY(RecCnt > 0); // the counters advance as for a line written
        QVERIFY(!ReportOutput::endOutput());
        QCOMPARE(messages(), expected);
        QVERIFY(!QFile::exists(badPath));
    }

    void abandonedRunEndsItsOutput()
    {
        // A print file that existed before is left as it was; the run's lines are dropped.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.rpt"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old report\r\n");
        }
        startRun(80, QStringLiteral("S"), false);
        printToFile();
        QVERIFY(ReportOutput::openReportFile(path));
        VNCOM::putText(1, QStringLiteral("partial"));
        VNCOM::PrtLine();
        ReportOutput::abortOutput();
        QVERIFY(!ReportOutput::reportFileOpen());
        QCOMPARE(readAll(path), QByteArray("old report\r\n"));

        // A printer job is aborted and the printer let go.
        startRun(80, QStringLiteral("S"), false);
        PrintOpt = ToPrinter = QStringLiteral("Y");
        ToFile = QStringLiteral("N");
        bool aborted = false;
        struct Watch : RecordingPrinter
        {
            bool *flag = nullptr;
            void abortDoc() override { *flag = true; }
        };
        auto watch = std::make_unique<Watch>();
        watch->flag = &aborted;
        Printer = std::move(watch);
        ReportOutput::abortOutput();
        QVERIFY(aborted);
        QVERIFY(!Printer);
        QVERIFY(messages().isEmpty());
    }
};

QTEST_MAIN(TestLineWriter)
#include "tst_linewriter.moc"
