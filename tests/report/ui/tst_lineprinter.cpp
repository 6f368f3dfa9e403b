// The report line printer over QPrinter, printing into PDF files.
#include "app/modes.h"
#include "report/reportfixture.h"

#include "common/ui/lineprinter.h"
#include "platform/eventguard.h"
#include "report/vncom.h"
#include "support/ui/windowtest.h"

#include <QFontInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <stdexcept>

using namespace ReportFixture;

namespace {
// Makes `printer` write a PDF at `path`. The default is letter paper because linesPerPage counts
// on its eleven inches; a test that needs another size changes it afterwards on the same printer.
void usePdf(QPrinter &printer, const QString &path, QPageSize::PageSizeId size = QPageSize::Letter)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(size));
}

// Counts page objects in the raw bytes, without a PDF parser. Each form searched for has a
// delimiter after /Page, so the page tree's own /Type /Pages entry is not counted: a two-page file
// gives 2, not 3. This works only while page dictionaries are written uncompressed and with this
// spacing.
int pageCount(const QByteArray &pdf)
{
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page>") +
               pdf.count("/Type /Page "));
}
} // namespace

class TestLinePrinter : public QObject
{
    Q_OBJECT
private slots:
    void init() { reset(); }
    void cleanup() { TestEnv::checkUiScripts(); }

    void fixedPitchFont()
    {
        const QFont font = LinePrinter::defaultFont(10);
        // QFontInfo describes the font the system really matched, so a proportional substitute for
        // a missing family fails here; the QFont alone would only repeat what was asked for.
        QVERIFY(QFontInfo(font).fixedPitch());
        QCOMPARE(font.pointSizeF(), 10.0);
    }

    void linesPerPage()
    {
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        usePdf(printer, dir.filePath(QStringLiteral("a.pdf")));
        LinePrinter lines(&printer, LinePrinter::defaultFont(10));
        // One inch of the paper is left free: ten inches of lines on letter paper.
        const qreal lineInches =
            QFontMetricsF(lines.font(), &printer).lineSpacing() / printer.resolution();
        // The count is rounded to the nearest line, not cut: a line spacing of 0.17 inch gives 10
        // / 0.17 = 58.8 and so 59 lines.
        QCOMPARE(lines.linesPerPage(), int(std::nearbyint(10 / lineInches)));
        QVERIFY(lines.linesPerPage() > 40 && lines.linesPerPage() < 80);

        const int letter = lines.linesPerPage();
        lines.setFont(LinePrinter::defaultFont(14));
        QVERIFY(lines.linesPerPage() < letter);
        // The font must be back at 10 points before the paper grows. At 14 points a line is about
        // 1.4 times as high, and the 13 usable inches of legal paper would hold only as much as 13
        // / 1.4 = 9.3 inches of 10-point lines, fewer than `letter`.
        lines.setFont(LinePrinter::defaultFont(10));
        printer.setPageSize(QPageSize(QPageSize::Legal));
        QVERIFY(lines.linesPerPage() > letter);
    }

    void printsPages()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        usePdf(printer, path);
        auto lines = std::make_unique<LinePrinter>(&printer);
        // Read before the move below, which leaves `lines` null.
        PgLen = lines->linesPerPage();
        QVERIFY(PgLen > 40);
        Printer = std::move(lines);
        PrintOpt = ToPrinter = QStringLiteral("Y");
        ToFile = QStringLiteral("N");
        FuncMode = Mode::DAZ;
        RptDetail = QStringLiteral("D");
        RuleLine = ruleLine(80);
        VNCOM::RptInit();
        // Enough lines for a second page.
        for (int i = 0; i < PgLen + 5; ++i) {
            // The day cycles through 01 to 28, so any number of lines gives a real date: i = 30
            // gives 30 % 28 + 1 = 3, written as 03.
            VNCOM::putText(1, QStringLiteral("03/%1/26").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
            VNCOM::putText(40, QStringLiteral("%1.00").arg(i % 2 ? -i : i));
            VNCOM::PrtLine();
        }
        QCOMPARE(PageNo, 2);
        QVERIFY(ReportOutput::endOutput());
        QVERIFY(messages().isEmpty());
        // Read only after endOutput, since QPrinter completes the file when the job ends. PageNo
        // is the program's own count and pageCount the file's, so a page counted but not printed
        // shows up as a difference.
        const QByteArray pdf = readAll(path);
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(pageCount(pdf), 2);
    }

    // A line longer than the paper is wide (amounts wider than their columns made it longer
    // than the report) is printed whole inside the page: the PDF holds every word of it, the
    // last one ending before the paper's right edge (it ran off the page).
    void longLineStaysOnThePage()
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (tool.isEmpty())
            QSKIP("pdftotext is not installed (scripts/deps.sh installs it)");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        usePdf(printer, path);
        auto lines = std::make_unique<LinePrinter>(&printer, LinePrinter::defaultFont(10));
        // The padding puts Closing at column 121, which makes 127 characters. A fixed-pitch
        // character of 10 points is about 6 points wide, so the line would need some 762 points
        // where letter paper has 612.
        const QString line =
            QStringLiteral("Balance 03/15/2023 900,000,000,000,000.00 900,000,000,000,000.00")
                .leftJustified(120, u' ') +
            QStringLiteral("Closing");
        lines->printLine(QStringLiteral("Deposit 05/04/2023 1,000.00"));
        lines->printLine(line);
        QVERIFY(lines->endDoc());
        QProcess p;
        p.start(tool, {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString html = QString::fromUtf8(p.readAllStandardOutput());
        const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\""));
        // The [^>]* keeps the match inside one tag, so the xMax found is that of the word Closing
        // itself. It is in the same unit as the page width, so the two numbers compare directly.
        const QRegularExpression last(QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>Closing<"));
        const auto pageMatch = page.match(html);
        const auto lastMatch = last.match(html);
        QVERIFY2(pageMatch.hasMatch() && lastMatch.hasMatch(), qPrintable(html));
        QVERIFY2(lastMatch.captured(1).toDouble() < pageMatch.captured(1).toDouble(),
                 qPrintable(html));
        for (const char *word : {"900,000,000,000,000.00", "03/15/2023", "1,000.00"})
            QVERIFY2(html.contains(QLatin1String(word)), word);
    }

    void failedJobIsReported()
    {
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        // Nothing creates these folders, so the file cannot be opened and the failure has to come
        // back through endOutput.
        usePdf(printer, dir.filePath(QStringLiteral("no/such/folder/report.pdf")));
        Printer = std::make_unique<LinePrinter>(&printer);
        PrintOpt = ToPrinter = QStringLiteral("Y");
        ToFile = QStringLiteral("N");
        FuncMode = Mode::TranList;
        Messages::Test::answer(Messages::Ok, QStringLiteral("could not be printed"));
        VNCOM::putText(1, QStringLiteral("Deposit"));
        VNCOM::PrtLine();
        QVERIFY(!ReportOutput::endOutput());
        QCOMPARE(messages(), QStringList{QStringLiteral("The report could not be printed.")});
    }

    // A command a step of which failed before prints nothing more: no PDF file is written (one
    // of 7,564 bytes was), the command stops at the print, and the next command prints.
    void failedCommandPrintsNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        usePdf(printer, path);
        const auto print = [&printer] {
            LinePrinter lines(&printer);
            lines.printLine(QStringLiteral("a line of the report"));
            return lines.endDoc();
        };
        Messages::Test::answer(Messages::Ok, QStringLiteral("the step broke"));
        bool wentOn = false;
        QVERIFY(!EventGuard::run([&] {
            // The inner run swallows the exception and the outer body goes on, but the outer
            // command counts as failed from here: print() must not return, which leaves wentOn
            // false.
            EventGuard::run([] { throw std::runtime_error("the step broke"); });
            print();
            wentOn = true;
        }));
        QVERIFY(!wentOn);
        QVERIFY(!QFile::exists(path));
        bool printed = false;
        QVERIFY(EventGuard::run([&] { printed = print(); }));
        QVERIFY(printed);
        QVERIFY(readAll(path).startsWith("%PDF"));
    }

    void abortedJobLeavesNoDocument()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("aborted.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        usePdf(printer, path);
        LinePrinter lines(&printer);
        lines.printLine(QStringLiteral("first line"));
        // The abort comes with a second page already begun, so a finished first page must not
        // reach the file either.
        lines.newPage();
        lines.abortDoc();
        QVERIFY(!QFile::exists(path));
        // Nothing is printed after the abort.
        lines.printLine(QStringLiteral("late line"));
        QVERIFY(!lines.endDoc());
        QVERIFY(!QFile::exists(path));
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestLinePrinter)
#include "tst_lineprinter.moc"
