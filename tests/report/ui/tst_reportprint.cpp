// Printing and saving reports: the print set-up, Report Setup, the paged output of a report
// window, the title editor and the Set Data Path panel.
#include "app/modes.h"
#include "report/reportfixture.h"
#include "reportwindowfixture.h"

#include "common/ui/desktoptools.h"
#include "common/ui/foldertree.h"
#include "common/ui/lineprinter.h"
#include "common/ui/prtsetup.h"
#include "db/state.h"
#include "platform/dao/dao.h"
#include "platform/eventguard.h"
#include "platform/filecopy.h"
#include "platform/folders.h"
#include "platform/settings.h"
#include "platform/textfile.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/printerdialog.h"
#include "platform/ui/screen.h"
#include "report/datapath.h"
#include "report/gridprint.h"
#include "report/titlestore.h"
#include "report/ui/headerdlg.h"
#include "report/ui/rpttitle.h"
#include "shell/newdbnotice.h"
#include "support/dbfixture.h"
#include "support/ui/modalwait.h"
#include "support/ui/windowtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <new>

using namespace ReportFixture;

namespace {

const QString Pdf = QStringLiteral("PDF file");

// Fills up with blanks to `width` but never cuts: a text that is already longer comes back
// unchanged. Report lines use the default 80, title rows 60.
QString pad(const QString &text, int width = 80)
{
    return text.leftJustified(width, QLatin1Char(' '));
}

Dialogs::PrinterChoice choose(const QString &printer, bool toFile = false)
{
    Dialogs::PrinterChoice c;
    c.printer = printer;
    c.toFile = toFile;
    return c;
}

// Acts on Report Setup as soon as it is shown modally.
void onHeaderDlg(std::function<void(HeaderDlg *)> act)
{
    // The timer is armed before the dialog exists and fires inside the dialog's own event loop, so
    // this must be called before the click that opens Report Setup. `act` is captured by value
    // because this function has returned by then. If another window is the active modal one, the
    // check fails and `act` is not run.
    QTimer::singleShot(0, [act] {
        auto *dlg = qobject_cast<HeaderDlg *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        act(dlg);
    });
}

void headerOk()
{
    onHeaderDlg([](HeaderDlg *dlg) { dlg->CmdOK->click(); });
}

// A heading block of 3 lines and `count` numbered body lines at `width` columns.
QStringList listing(int count, int width = 80)
{
    // The first heading is filled to width - 7 and "Page  1" adds the last 7 characters, so each
    // heading is exactly `width` long. The two blanks before the page number tell this text from
    // the "Page 1" that the printed output carries.
    QStringList lines{
        pad(QStringLiteral("06/15/2026  10:30:00 AM  Portfolio ID Listing"), width - 7) +
            QStringLiteral("Page  1"),
        pad(QStringLiteral("ID   Name"), width), QString(width, TextFile::RuleChar)};
    for (int i = 1; i <= count; ++i)
        lines << pad(QStringLiteral("A%1  Portfolio number %1").arg(i), width);
    return lines;
}

GridPrint::Job jobOf(const QStringList &lines, int hdgLines, int width = 80)
{
    GridPrint::Job job;
    job.width = width;
    job.ruleLine = ruleLine(width);
    // The first `hdgLines` lines become the headings and the rest the body, all of it black. Tests
    // that need colours change the body rows afterwards.
    job.headings = lines.mid(0, hdgLines);
    for (const QString &line : lines.mid(hdgLines))
        job.body.push_back({line, RptBlack});
    return job;
}

QByteArray printedFile(const GridPrint::Job &job, int hdgLines)
{
    // Sets the globals that belong to the job itself. PgLen, RptMargin, RptTitleLines and
    // RptPagesOpt are left to the caller, who must set them before the call.
    printToFile();
    HdgLines = hdgLines;
    RptWidth = job.width;
    return reportFileOf([&] { GridPrint::printGrid(job); });
}

} // namespace

class TestReportPrint : public QObject
{
    Q_OBJECT
private:
    // One folder serves every test function, since Qt Test runs them all on one object. Tests
    // therefore use their own file names or remove what they wrote.
    QTemporaryDir m_dir;

private slots:
    void init()
    {
        reset();
        // From here on dialogs take queued answers instead of waiting for a user, and
        // Dialogs::Test::shown() records them in order. Answers must be queued in the order in
        // which the dialogs will open.
        Dialogs::Test::begin();
        VNCOM::setPrinterNames([] { return QStringList{QStringLiteral("Office"), Pdf}; });
    }
    void cleanup()
    {
        // A failed check returns from its test at once, so the hooks, the write limit and any open
        // window are cleared here and not at the end of each test. Otherwise one failure would
        // spoil the tests after it.
        VNCOM::resetPrtSetup();
        TitleStore::setRowHook({});
        FileCopy::Test::setWriteLimit(-1);
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows)
            w->close();
        TestEnv::checkUiScripts();
        resetAllState();
    }

    // --- the print set-up -------------------------------------------------------------------

    void noPrinter()
    {
        VNCOM::setPrinterNames([] { return QStringList(); });
        Messages::Test::answer(Messages::Ok);
        // Set to an old name so that the check below proves PrtSetup cleared it, and did not
        // merely leave it empty.
        RptFile = QStringLiteral("old.rpt");
        VNCOM::PrtSetup();
        QVERIFY(OpCancelled);
        QVERIFY(RptFile.isEmpty());
        QCOMPARE(messages(), QStringList{QStringLiteral("No printer available.")});
        // The missing printer is noticed before any dialog opens: the message is all the user
        // sees.
        QVERIFY(Dialogs::Test::shown().isEmpty());
    }

    void printToFileChoice()
    {
        Settings::saveSetting(QStringLiteral("FontName"), QStringLiteral("Courier"));
        const QString path = m_dir.filePath(QStringLiteral("out.rpt"));
        Dialogs::Test::answerPrinter(choose(QStringLiteral("Office"), true));
        Dialogs::Test::answerPath(path);
        RptChgFont = true; // no font dialog all the same
        VNCOM::PrtSetup();
        QVERIFY(!OpCancelled);
        QCOMPARE(ToFile, QStringLiteral("Y"));
        QCOMPARE(ToPrinter, QStringLiteral("N"));
        QCOMPARE(RptFile, path);
        const auto &shown = Dialogs::Test::shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].kind, Dialogs::Save);
        // The first dialog opens in the home folder, never the program's work folder.
        QCOMPARE(shown[1].file.folder, QDir::homePath());
        QCOMPARE(shown[1].file.filter,
                 QStringLiteral("Report Files (*.rpt)|*.rpt|All Files (*.*)|*.*"));
        // Printing to a file leaves the font settings alone. FontName was stored at the start
        // without a FontSize, and no default size has been written beside it.
        QCOMPARE(Settings::getSetting(QStringLiteral("FontSize"), QStringLiteral("none")),
                 QStringLiteral("none"));

        // Cancelling the save dialog cancels the print; the print-to-file box is offered in
        // report modes and hidden in the graph modes.
        OpCancelled = false;
        Dialogs::Test::answerPrinter(choose(QStringLiteral("Office"), true));
        Dialogs::Test::answerCancel();
        VNCOM::PrtSetup();
        QVERIFY(OpCancelled);
        QVERIFY(RptFile.isEmpty());
        // The next one opens where the user saved last.
        QCOMPARE(Dialogs::Test::shown()[3].file.folder, m_dir.path());
        // The record covers the whole test: the first print made entries 0 and 1, the cancelled
        // one 2 (print dialog) and 3 (save dialog). That is why these checks use fixed positions
        // and the graph print below asks for the last entry.
        QVERIFY(Dialogs::Test::shown()[2].printer.offerPrintToFile);
        QCOMPARE(Dialogs::Test::shown()[2].printer.current, QStringLiteral("Office"));

        OpCancelled = false;
        Dialogs::Test::answerPrinter(choose(QStringLiteral("Office"), true));
        // The answer still says print to file, but a graph mode does not take it: ToFile becomes N
        // and no save dialog asks for a name.
        VNCOM::PrtSetup(80, QStringLiteral("GraphRet"));
        QVERIFY(!OpCancelled);
        QCOMPARE(ToFile, QStringLiteral("N"));
        QVERIFY(!Dialogs::Test::shown().last().printer.offerPrintToFile);

        // A name typed without an extension becomes a report file of the filter's kind.
        Dialogs::Test::answerPrinter(choose(QStringLiteral("Office"), true));
        Dialogs::Test::answerPath(m_dir.filePath(QStringLiteral("report1")));
        VNCOM::PrtSetup();
        QVERIFY(!OpCancelled);
        QCOMPARE(RptFile, m_dir.filePath(QStringLiteral("report1.rpt")));
    }

    void fontSettings_data()
    {
        // storedName and storedSize are in the settings before the set-up runs. startName is the
        // family the font dialog has to open with, chosenSize what the user picks there, and
        // savedSize what must be stored at the end. Rows that do not change the font leave
        // startName and chosenSize unused.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("storedSize");
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("startName");
        QTest::addColumn<qreal>("chosenSize");
        QTest::addColumn<QString>("savedSize");
        QTest::newRow("132 columns, change font")
            << 132 << "DejaVu Sans Mono"
            << "9" << true << "DejaVu Sans Mono" << 11.0 << "11";
        // A blank stored name counts as none, so the font dialog starts from Courier.
        QTest::newRow("blank name") << 80 << ""
                                    << "10" << true << "Courier" << 10.0 << "10";
        // A size out of range is not taken, even from the font dialog: 2200 is stored as 10.
        QTest::newRow("chosen size 2200") << 80 << "Courier"
                                          << "12" << true << "Courier" << 2200.0 << "10";
        // The same fallback holds for sizes already in the settings, with no font dialog shown: a
        // stored 0 is rewritten as 10, and so is the 2200 of the next row.
        QTest::newRow("stored size 0") << 80 << "Courier"
                                       << "0" << false << "" << 0.0 << "10";
        QTest::newRow("stored size 2200") << 80 << "Courier"
                                          << "2200" << false << "" << 0.0 << "10";
    }
    void fontSettings()
    {
        QFETCH(int, width);
        QFETCH(QString, storedName);
        QFETCH(QString, storedSize);
        QFETCH(bool, change);
        QFETCH(QString, startName);
        QFETCH(qreal, chosenSize);
        QFETCH(QString, savedSize);
        Settings::saveSetting(VNCOM::fontKey(QStringLiteral("FontName"), width), storedName);
        Settings::saveSetting(VNCOM::fontKey(QStringLiteral("FontSize"), width), storedSize);
        Settings::saveSetting(VNCOM::fontKey(QStringLiteral("FontBold"), width),
                              QStringLiteral("True"));
        Dialogs::Test::answerPrinter(choose(QStringLiteral("Office")));
        if (change) {
            // The scripted answer keeps the family the dialog opened with, so the stored name can
            // be compared with startName later on.
            QFont chosen(startName);
            chosen.setPointSizeF(chosenSize);
            Dialogs::Test::answerFont(chosen);
        }
        // The factory stands in for the real line printer. No page is printed, while the font, the
        // page length and the settings still go through PrtSetup.
        VNCOM::setPrinterFactory(
            [](QPrinter &, const QFont &) { return std::make_unique<RecordingPrinter>(); });
        RptChgFont = change;
        VNCOM::PrtSetup(width, QStringLiteral("DAZ"));
        QVERIFY(!OpCancelled);
        QCOMPARE(ToPrinter, QStringLiteral("Y"));
        QVERIFY(Printer);
        QVERIFY(PgLen > 20);
        const auto &shown = Dialogs::Test::shown();
        // The print dialog comes first; the font dialog follows only where RptChgFont asks for it.
        QCOMPARE(shown.size(), change ? 2 : 1);
        if (change) {
            QCOMPARE(shown[1].font.initial.value<QFont>().family(), startName);
            QVERIFY(shown[1].font.initial.value<QFont>().bold());
            QVERIFY(shown[1].font.fixedPitchOnly);
            QCOMPARE(Settings::getSetting(VNCOM::fontKey(QStringLiteral("FontName"), width)),
                     startName);
        }
        QCOMPARE(Settings::getSetting(VNCOM::fontKey(QStringLiteral("FontSize"), width)),
                 savedSize);
        QCOMPARE(VNCOM::printerFont().pointSizeF(), savedSize.toDouble());
        // The other width's keys are not written.
        QCOMPARE(Settings::getSetting(VNCOM::fontKey(QStringLiteral("FontSize"), 212 - width),
                                      QStringLiteral("none")),
                 QStringLiteral("none"));
    }

    void fontCancelThenPrintCancel()
    {
        // The answers are taken in turn: a printer is chosen, the font dialog is cancelled, then
        // the print dialog is cancelled. Cancelling the font leads back to the print dialog, which
        // is why three dialogs are recorded and the last is again of the Printer kind.
        Dialogs::Test::answerPrinter(choose(QStringLiteral("Office")));
        Dialogs::Test::answerCancel();
        Dialogs::Test::answerCancel();
        RptChgFont = true;
        // A mark to see that a cancelled set-up leaves the page length alone and installs no
        // printer.
        PgLen = 33;
        VNCOM::PrtSetup();
        QVERIFY(OpCancelled);
        QCOMPARE(PgLen, 33);
        QVERIFY(!Printer);
        const auto &shown = Dialogs::Test::shown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[2].kind, Dialogs::Printer);
    }

    void shortPaper()
    {
        VNCOM::setPrinterFactory([](QPrinter &device, const QFont &) {
            // Half an inch of paper is less than the inch the line printer leaves free, so no line
            // fits. PrtSetup must not take that as the page length; it falls back to what letter
            // paper holds in the same font.
            device.setPageSize(QPageSize(QSizeF(8.5, 0.5), QPageSize::Inch));
            return std::make_unique<RecordingPrinter>();
        });
        Dialogs::Test::answerPrinter(choose(QStringLiteral("Office")));
        VNCOM::PrtSetup();
        QVERIFY(!OpCancelled);
        // The expected value is computed from a separate letter printer instead of a fixed number,
        // because the count depends on the fonts installed.
        QPrinter letter(QPrinter::HighResolution);
        letter.setPageSize(QPageSize(QSizeF(8.5, 11), QPageSize::Inch));
        QCOMPARE(PgLen, LinePrinter(&letter, VNCOM::printerFont()).linesPerPage());
        QVERIFY(PgLen > 20);
    }

    // --- the paged output -------------------------------------------------------------------

    void pagedFile_data()
    {
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("titles");
        QTest::addColumn<int>("bodyLines");
        QTest::addColumn<QString>("golden");
        // With PgLen at 10 and three heading lines, a page has room for at most 7 body lines, so
        // 17 of them need three pages, for example 7 + 7 + 3.
        QTest::newRow("margin 0, three pages") << 0 << 0 << 17 << "gridprint-m0.rpt";
        QTest::newRow("margin 4, three pages") << 4 << 0 << 17 << "gridprint-m4.rpt";
        // Two title lines and three headings leave at most five lines on a page that carries both,
        // so even 10 body lines run on to another page.
        QTest::newRow("title lines") << 0 << 2 << 10 << "gridprint-titles.rpt";
        // A report without rows still has its own expected file, so an empty body must give a
        // defined output.
        QTest::newRow("no body rows") << 0 << 0 << 0 << "gridprint-empty.rpt";
    }
    void pagedFile()
    {
        QFETCH(int, margin);
        QFETCH(int, titles);
        QFETCH(int, bodyLines);
        QFETCH(QString, golden);
        // The provider takes the place of the title table. Its rows are 60 characters wide, the
        // width at which the title store keeps them.
        ReportTitles::setProvider([] {
            return QStringList{pad(QStringLiteral("Smith Family Trust"), 60),
                               pad(QStringLiteral("Quarterly review"), 60)};
        });
        RptMargin = margin;
        RptTitleLines = titles;
        RptPagesOpt = {0, 0};
        PgLen = 10;
        const QByteArray text = printedFile(jobOf(listing(bodyLines), 3), 3);
        QVERIFY(matchesGolden(golden, text));
        const QStringList lines = linesOf(text);
        // Each line is filled to the full width behind the margin, 84 characters for a margin of
        // 4. The 60-character title rows and the last line of a page are no exception.
        for (const QString &line : lines)
            QCOMPARE(line.size(), 80 + margin);
    }

    void colours()
    {
        RecordingPrinter *printer = installPrinter();
        GridPrint::Job job = jobOf(listing(2), 3);
        job.body[0].color = RptRed;
        job.body[1].color = RptBlue;
        job.colours = true;
        // The rule line is built from TextFile::RuleChar and must arrive at the printer as
        // hyphens; event 2 below checks it over the full 80 columns.
        job.ruleAsHyphens = true;
        PgLen = 60;
        HdgLines = 3;
        RptWidth = 80;
        GridPrint::printGrid(job);
        // Three headings and two body lines make five events, all on one page with PgLen at 60.
        // The recorder puts the colour's name in front of each line, right-aligned in five
        // characters, hence the blanks before red and blue.
        QCOMPARE(printer->events.size(), 5);
        QVERIFY(printer->events[2].endsWith(QString(80, QLatin1Char('-'))));
        QVERIFY(printer->events[3].startsWith(QStringLiteral("  red")));
        QVERIFY(printer->events[4].startsWith(QStringLiteral(" blue")));
        // The job is ended last, after the events were read: `printer` is a bare pointer, and
        // ending a job can drop the printer behind it.
        QVERIFY(ReportOutput::endOutput());
    }

    // --- the report window's print ----------------------------------------------------------

    void windowSavesFile()
    {
        ReportWindowFixture::setReport(QStringLiteral("IDList"), 80, 3, listing(4));
        HdRept *w = ReportWindowFixture::openReport();
        QVERIFY(w);
        QVERIFY(w->cmdPrint->isEnabled());
        const QString path = m_dir.filePath(QStringLiteral("saved.rpt"));
        // The second round proves that a print leaves the window ready for another one. The file
        // is removed after each round, so the second cannot pass on what the first one wrote.
        for (int round = 0; round < 2; ++round) {
            // The order matters: the click on OK in Report Setup and both answers are prepared
            // first, because cmdPrint_Click returns only when the whole print is over.
            headerOk();
            Dialogs::Test::answerPrinter(choose(Pdf, true));
            Dialogs::Test::answerPath(path);
            w->cmdPrint_Click();
            QVERIFY(!OpCancelled);
            QVERIFY(w->cmdPrint->isEnabled());
            // The temporary report file is gone after a finished print. A cancelled one leaves it,
            // as windowCancels checks.
            QVERIFY(!QFile::exists(ReportOutput::reportFilePath()));
            const QStringList lines = linesOf(readAll(path));
            QCOMPARE(lines.size(), 7);
            // The page number is written anew and not copied: the window's heading ends in "Page
            // 1", the file's in "Page 1", with 74 + 6 = 80 characters in all.
            QCOMPARE(lines[0],
                     pad(QStringLiteral("06/15/2026  10:30:00 AM  Portfolio ID Listing"), 74) +
                         QStringLiteral("Page 1"));
            // Three headings come first, so index 6 is the fourth and last body line.
            QCOMPARE(lines[6], listing(4)[6]);
            QFile::remove(path);
        }
    }

    // Print to file under a name ending in ".pdf" writes a PDF there, whichever printer was
    // chosen (it wrote the report's text, which no PDF reader opens); the text report file is
    // left alone.
    void windowPrintsPdfToAFileNamedPdf_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("name");
        QTest::newRow("PDF printer") << QString(Pdf) << "saved.pdf";
        // Covers two rules at once: the ending decides and not the printer, and its case does not
        // matter.
        QTest::newRow("another printer, upper case") << "Office"
                                                     << "SAVED.PDF";
    }
    void windowPrintsPdfToAFileNamedPdf()
    {
        QFETCH(QString, printer);
        QFETCH(QString, name);
        ReportWindowFixture::setReport(QStringLiteral("IDList"), 80, 3, listing(4));
        HdRept *w = ReportWindowFixture::openReport();
        QVERIFY(w);
        const QString path = m_dir.filePath(name);
        headerOk();
        Dialogs::Test::answerPrinter(choose(printer, true));
        Dialogs::Test::answerPath(path);
        w->cmdPrint_Click();
        QVERIFY(!OpCancelled);
        const QByteArray bytes = readAll(path);
        QVERIFY2(bytes.startsWith("%PDF-"), bytes.left(40).constData());
        // The end mark shows that the PDF was finished, not just begun. trimmed() drops the line
        // break that may follow it.
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        QFile::remove(path);
    }

    // The dialogs as the user sees them: ticking "Print to file" in the print dialog leads to the
    // save dialog of a report file (not to the PDF printer's), and the report is written there.
    void windowSavesFileOnScreen()
    {
        ReportWindowFixture::setReport(QStringLiteral("IDList"), 80, 3, listing(4));
        HdRept *w = ReportWindowFixture::openReport();
        QVERIFY(w);
        const QString path = m_dir.filePath(QStringLiteral("screen.rpt"));
        // With a single printer to offer, the print dialog needs no selection before it is
        // accepted.
        VNCOM::setPrinterNames([] { return QStringList{Pdf}; });
        // Switches the queued answers off so that the real dialogs open. They are switched on
        // again right after the print, before the checks, so a failing check does not leave the
        // next test without them.
        Dialogs::Test::end();
        QStringList filters;
        // Each handler arms the wait for the next dialog before it closes its own, since accepting
        // one dialog is what opens the following one. Armed afterwards, the wait would come too
        // late and the print would hang on an open dialog.
        ModalWait::whenShown<HeaderDlg>([&](HeaderDlg *dlg) {
            QVERIFY(dlg);
            ModalWait::whenShown<PrinterDialog>([&](PrinterDialog *d) {
                QVERIFY(d);
                d->ChkToFile->setChecked(true);
                ModalWait::whenShown<QFileDialog>([&](QFileDialog *f) {
                    // Without a save dialog the handler just returns; `filters` then stays empty
                    // and the comparison after the print fails.
                    if (!f)
                        return;
                    filters = f->nameFilters();
                    f->selectFile(path);
                    // QFileDialog::accept is protected, so it is called by name through the
                    // meta-object.
                    QMetaObject::invokeMethod(f, "accept");
                });
                d->accept();
            });
            dlg->CmdOK->click();
        });
        w->cmdPrint_Click();
        Dialogs::Test::begin();
        QCOMPARE(filters, Dialogs::qtNameFilters(
                              QStringLiteral("Report Files (*.rpt)|*.rpt|All Files (*.*)|*.*")));
        const QStringList lines = linesOf(readAll(path));
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[6], listing(4)[6]);
    }

    void windowKeepsItsOwnWidth()
    {
        // A 132-column window printed after an 80-column listing has run.
        ReportWindowFixture::setReport(QStringLiteral("DAZ"), 132, 3, listing(2, 132));
        HdRept *w = ReportWindowFixture::openReport();
        QVERIFY(w);
        // These globals are changed after the window has opened, as another listing would do. The
        // print must use the width, headings and rule the window was opened with.
        RptWidth = 80;
        HdgLines = 5;
        RuleLine = ruleLine(80);
        FuncMode = Mode::TranList;
        const QString path = m_dir.filePath(QStringLiteral("wide.rpt"));
        onHeaderDlg([](HeaderDlg *dlg) {
            dlg->TxtMargin->setText(QStringLiteral("2"));
            dlg->CmdOK->click();
        });
        Dialogs::Test::answerPrinter(choose(Pdf, true));
        Dialogs::Test::answerPath(path);
        w->cmdPrint_Click();
        const QStringList lines = linesOf(readAll(path));
        QCOMPARE(lines.size(), 5);
        // 132 columns plus the margin of 2 typed in Report Setup.
        for (const QString &line : lines)
            QCOMPARE(line.size(), 134);
        QVERIFY(lines[0].endsWith(QStringLiteral("Page 1")));
        QCOMPARE(lines[2], QStringLiteral("  ") + ruleLine(132));
        QCOMPARE(Settings::getSetting(QStringLiteral("132Margin")), QStringLiteral("2"));
        // The window borrows the globals for its print and gives them back, so the other listing
        // finds its 80 columns and 5 heading lines again.
        QCOMPARE(RptWidth, 80);
        QCOMPARE(HdgLines, 5);
    }

    void windowPrintsInColour()
    {
        ReportWindowFixture::setReport(QStringLiteral("IDList"), 80, 3, listing(3));
        HdRept *w = ReportWindowFixture::openReport();
        QVERIFY(w);
        RecordingPrinter *recorder = nullptr;
        // The printer is handed over to the caller and may be gone when the click returns.
        // `recorder` therefore serves only to tell whether one was made and is not dereferenced.
        VNCOM::setPrinterFactory([&](QPrinter &, const QFont &) {
            auto printer = std::make_unique<RecordingPrinter>();
            recorder = printer.get();
            return printer;
        });
        headerOk();
        Dialogs::Test::answerPrinter(choose(QStringLiteral("Office")));
        w->cmdPrint_Click();
        QVERIFY(recorder == nullptr || !Printer); // the job ended and the printer was dropped
        QVERIFY(w->cmdPrint->isEnabled());
        QVERIFY(messages().isEmpty());
    }

    void windowCancels_data()
    {
        QTest::addColumn<bool>("inSetup");
        QTest::newRow("Report Setup") << true;
        QTest::newRow("print dialog") << false;
    }
    void windowCancels()
    {
        QFETCH(bool, inSetup);
        ReportWindowFixture::setReport(QStringLiteral("IDList"), 80, 3, listing(2));
        HdRept *w = ReportWindowFixture::openReport();
        QVERIFY(w);
        QFile tmp(ReportOutput::reportFilePath());
        // Opening for writing creates an empty temporary report file, which the cancelled print
        // must leave in place.
        QVERIFY(tmp.open(QIODevice::WriteOnly));
        tmp.close();
        if (inSetup) {
            onHeaderDlg([](HeaderDlg *dlg) { dlg->CmdCancel->click(); });
        } else {
            // To reach the print dialog, Report Setup is accepted first; the single queued answer
            // then cancels the print dialog.
            headerOk();
            Dialogs::Test::answerCancel();
        }
        w->cmdPrint_Click();
        // Cancelling sets OpCancelled inside the print, and the window clears it again before it
        // returns, so the next command does not take itself for cancelled.
        QVERIFY(!OpCancelled);
        QVERIFY(QFile::exists(ReportOutput::reportFilePath()));
        QVERIFY(w->cmdPrint->isEnabled());
    }

    void windowWriteFailures_data()
    {
        QTest::addColumn<bool>("missingFolder");
        QTest::newRow("file cannot be created") << true;
        QTest::newRow("disk full") << false;
    }
    void windowWriteFailures()
    {
        QFETCH(bool, missingFolder);
        ReportWindowFixture::setReport(QStringLiteral("IDList"), 80, 3, listing(40));
        HdRept *w = ReportWindowFixture::openReport();
        QVERIFY(w);
        const QString path = missingFolder ? m_dir.filePath(QStringLiteral("none/x.rpt"))
                                           : m_dir.filePath(QStringLiteral("full.rpt"));
        // The report has 3 + 40 lines of 80 characters, at least 3440 bytes, so a limit of 200
        // stops the writing part way through and not at the opening.
        if (!missingFolder)
            FileCopy::Test::setWriteLimit(200);
        headerOk();
        Dialogs::Test::answerPrinter(choose(Pdf, true));
        Dialogs::Test::answerPath(path);
        Messages::Test::answer(Messages::Ok);
        w->cmdPrint_Click();
        QCOMPARE(messages(), QStringList{QStringLiteral("The report could not be printed.")});
        // A half-written file must not stay behind, or the user could take it for a complete
        // report.
        QVERIFY(!QFile::exists(path));
        QVERIFY(w->cmdPrint->isEnabled());
        // A failure is not a cancel: it is told by the message, and the flag stays clear.
        QVERIFY(!OpCancelled);
    }

    // --- Report Setup -----------------------------------------------------------------------

    void reportSetupTitleCount_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("shown");
        // The stored Heading is capped by the title rows there are: 4 over none shows 0, 5 over
        // three shows 3, while 2 over three stays 2.
        QTest::newRow("no titles") << 0 << "4"
                                   << "0";
        QTest::newRow("Heading 5 over 3 rows") << 3 << "5"
                                               << "3";
        QTest::newRow("Heading 2 over 3 rows") << 3 << "2"
                                               << "2";
    }
    void reportSetupTitleCount()
    {
        QFETCH(int, rows);
        QFETCH(QString, heading);
        QFETCH(QString, shown);
        // The rows hold nothing but blanks, and they still count as title lines.
        ReportTitles::setProvider([rows] { return QStringList(rows, pad(QString(), 60)); });
        Settings::saveSetting(QStringLiteral("Heading"), heading);
        HeaderDlg dlg(80);
        QCOMPARE(dlg.TxtLines->text(), shown);
        // A stored count that is too high is lowered silently on opening. The message is kept for
        // a count the user raises while the dialog is shown.
        QVERIFY(messages().isEmpty());
        QVERIFY(!dlg.ChKPgBrk->isVisibleTo(&dlg));
        QCOMPARE(dlg.CboPages->currentText(), QStringLiteral("First Page"));
        QCOMPARE(dlg.CboOrient->currentText(), QStringLiteral("Centered"));
        QVERIFY(dlg.OptChg[1]->isChecked());

        // Once shown, a count above the rows says so and falls back.
        dlg.show();
        Messages::Test::answer(Messages::Ok);
        // Starts at the highest count allowed, so one step up goes over it: with 3 rows the click
        // tries 4, the message appears and the box returns to 3.
        dlg.TxtLines->setText(QString::number(rows));
        dlg.SpinHdrUp->click();
        QCOMPARE(dlg.TxtLines->text(), QString::number(rows));
        QCOMPARE(messages(),
                 QStringList{QStringLiteral("Only %1 header lines are available.").arg(rows)});
        // The lower end has no message: a step down from 0 simply stays at 0.
        dlg.TxtLines->setText(QStringLiteral("0"));
        dlg.SpinHdrDown->click();
        QCOMPARE(dlg.TxtLines->text(), QStringLiteral("0"));
        dlg.CmdOK->click();
        QVERIFY(!OpCancelled);
        QCOMPARE(RptTitleLines, 0);
        // With no title lines to print, the page choice becomes 3, although the dialog opened on
        // First Page.
        QCOMPARE(RptPagesOpt[0], 3);
        // Without a title the 0 is kept as no choice of the user's.
        QCOMPARE(Settings::getSetting(QStringLiteral("Heading")),
                 rows > 0 ? QStringLiteral("0") : heading);
    }

    // Report Setup shows the title lines that will print: the whole title where no count was
    // chosen (it showed Lines 0 beside a two-line title, and so printed none of it), also after
    // a Report Setup opened while there was no title; a title written from Report Setup's own
    // Edit button prints whole where the count took the whole title before; a smaller count
    // chosen by the user stays.
    void reportSetupShowsTheTitleLinesThatPrint_data()
    {
        QTest::addColumn<QString>("before");  // the title when Report Setup opens
        QTest::addColumn<QString>("heading"); // the count stored; empty: none
        QTest::addColumn<QString>("written"); // typed in the editor opened from it; empty: none
        QTest::addColumn<QString>("shown");
        QTest::newRow("a two-line title, no count chosen") << "One\nTwo"
                                                           << ""
                                                           << ""
                                                           << "2";
        QTest::newRow("a title written from Report Setup") << ""
                                                           << ""
                                                           << "One\nTwo"
                                                           << "2";
        // A stored count equal to the number of lines means the whole title, so it grows with it:
        // 2 of 2 becomes 3 of 3.
        QTest::newRow("the whole title, edited to three lines") << "One\nTwo"
                                                                << "2"
                                                                << "One\nTwo\nThree"
                                                                << "3";
        // A count below the number of lines is the user's own choice and stays: 1 of 2 remains 1
        // of 3.
        QTest::newRow("one line of two chosen, edited to three") << "One\nTwo"
                                                                 << "1"
                                                                 << "One\nTwo\nThree"
                                                                 << "1";
    }
    void reportSetupShowsTheTitleLinesThatPrint()
    {
        QFETCH(QString, before);
        QFETCH(QString, heading);
        QFETCH(QString, written);
        QFETCH(QString, shown);
        // The titles are stored in the database, so it must be open before the first save and
        // outlive the dialog in the block below.
        DbFixture db;
        if (!before.isEmpty())
            QVERIFY(TitleStore::save(before, nullptr));
        // An empty heading writes no setting at all. This matters because a stored 0 would be a
        // choice to print no title, while a missing count stands for the whole title.
        if (!heading.isEmpty())
            Settings::saveSetting(QStringLiteral("Heading"), heading);
        {
            HeaderDlg dlg(80);
            dlg.show();
            if (!written.isEmpty()) {
                // The wait is armed before the click, because the editor is modal and the click
                // does not return until it has closed.
                ModalWait::whenShown<RptTitle>([&](RptTitle *editor) {
                    QVERIFY(editor);
                    editor->TxtTitle->setPlainText(written);
                    editor->CmdOK->click();
                });
                dlg.CmdEdit->click();
            }
            // Checked before OK, so it is the dialog itself that has to take up the new title when
            // the editor closes. After OK the same count must be in RptTitleLines.
            QCOMPARE(dlg.TxtLines->text(), shown);
            dlg.CmdOK->click();
            QCOMPARE(RptTitleLines, shown.toInt());
        }
        QVERIFY(messages().isEmpty());
    }

    // A Report Setup closed while there was no title leaves no count behind: a title written
    // afterwards from the Listings menu prints whole at the next Report Setup.
    void reportSetupWithoutATitleKeepsNoCount()
    {
        DbFixture db;
        {
            HeaderDlg empty(80);
            QCOMPARE(empty.TxtLines->text(), QStringLiteral("0"));
            // The block ends the first dialog before the title is written, so the second one can
            // learn of a count only from the settings. Had the first stored its 0, the second
            // would show 0 instead of 2.
            empty.CmdCancel->click();
        }
        QVERIFY(TitleStore::save(QStringLiteral("One\nTwo"), nullptr));
        HeaderDlg dlg(80);
        QCOMPARE(dlg.TxtLines->text(), QStringLiteral("2"));
    }

    void reportSetupCancelKeepsMargin()
    {
        Settings::saveSetting(QStringLiteral("FontName"), QStringLiteral("Lucida Sans Typewriter"));
        RptChgFont = false;
        // An arbitrary count, different from anything the dialog would set, to show that Escape
        // leaves it alone.
        RptTitleLines = 7;
        HeaderDlg dlg(80);
        // The label shows a shortened form of this font name; the stored name is not changed by
        // that.
        QCOMPARE(dlg.LblName->text(), QStringLiteral("Lucida Sans Typewr."));
        QCOMPARE(dlg.TxtMargin->text(), QStringLiteral("0"));
        dlg.show();
        dlg.TxtMargin->setText(QStringLiteral("4"));
        dlg.OptChg[0]->setChecked(true);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(OpCancelled);
        // The margin is the exception to the cancel: it is kept and stored, while the font choice
        // and the title count entered in the same dialog are dropped.
        QCOMPARE(RptMargin, 4);
        QCOMPARE(Settings::getSetting(QStringLiteral("Margin")), QStringLiteral("4"));
        QVERIFY(!RptChgFont);
        QCOMPARE(RptTitleLines, 7);
    }

    void reportSetupOk()
    {
        AskRptSetup = true;
        HeaderDlg dlg(132);
        // The page break box is offered here, at 132 columns with AskRptSetup set;
        // reportSetupTitleCount sees it hidden at 80 columns.
        QVERIFY(dlg.ChKPgBrk->isVisibleTo(&dlg));
        dlg.show();
        dlg.ChKPgBrk->setChecked(true);
        dlg.CboPages->setCurrentIndex(1);
        dlg.CboOrient->setCurrentIndex(1);
        dlg.OptChg[0]->setChecked(true);
        // The arrow key steps the margin by one: from 0, two presses give the 2 checked below.
        QTest::keyClick(dlg.TxtMargin, Qt::Key_Up);
        QTest::keyClick(dlg.TxtMargin, Qt::Key_Up);
        dlg.CmdOK->click();
        QVERIFY(!OpCancelled);
        QVERIFY(RptPgBreak);
        QVERIFY(RptChgFont);
        QCOMPARE(RptPagesOpt[0], 1);
        QCOMPARE(RptPagesOpt[1], 1);
        QCOMPARE(RptMargin, 2);
        QCOMPARE(Settings::getSetting(QStringLiteral("132Margin")), QStringLiteral("2"));
        // Each width has its own margin key. OK at 132 columns writes 132Margin and must not touch
        // Margin, which belongs to 80 columns.
        QCOMPARE(Settings::getSetting(QStringLiteral("Margin"), QStringLiteral("none")),
                 QStringLiteral("none"));
    }

    // --- the title editor -------------------------------------------------------------------

    void titleEditor_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("stored");
        const QString blank60 = pad(QString(), 60);
        QTest::newRow("no final line break")
            << "First\nSecond" << QStringList{pad("First", 60), pad("Second", 60)};
        // 63 characters are typed but only 60 count, as blanks at the end are dropped before the
        // length matters. The line is taken and not refused.
        QTest::newRow("60 characters and trailing blanks")
            << QString(60, QLatin1Char('x')) + QStringLiteral("   ")
            << QStringList{QString(60, QLatin1Char('x'))};
        // The empty line in the middle is kept as a row of blanks, while the line break at the end
        // adds no row.
        QTest::newRow("empty line between") << "One\n\nTwo\n"
                                            << QStringList{pad("One", 60), blank60, pad("Two", 60)};
        QTest::newRow("leading blanks") << "  Indented" << QStringList{pad("  Indented", 60)};
        QTest::newRow("empty") << "" << QStringList();
    }
    void titleEditor()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, stored);
        DbFixture db;
        // The old title has five lines, more than any typed one, so rows left over from it would
        // show up in the comparison after the save.
        QVERIFY(TitleStore::save(QStringLiteral("a\nb\nc\nd\ne"), nullptr));
        auto *form = new RptTitle(RptTitle::Face::Editor, nullptr);
        QCOMPARE(form->windowTitle(), QStringLiteral("Report Title"));
        // Loaded rows lose their padding and each one ends in a line break, the last included.
        QCOMPARE(form->TxtTitle->toPlainText(), QStringLiteral("a\nb\nc\nd\ne\n"));
        form->show();
        form->TxtTitle->setPlainText(typed);
        // The form is on the heap and may delete itself when it closes. The QPointer turns null in
        // that case, so the check after the click does not touch a dead object.
        QPointer<RptTitle> guard(form);
        form->CmdOK->click();
        QCOMPARE(ReportTitles::rows(), stored);
        QCOMPARE(RptTitleLines, 0);
        // An empty title keeps the editor open.
        QCOMPARE(guard.isNull() || !guard->isVisible(), !typed.isEmpty());
        if (!stored.isEmpty()) {
            RptTitle again(RptTitle::Face::Editor, nullptr);
            // The first row comes back without its padding. The expected text is trimmed at both
            // ends, so for the row with leading blanks it is "Indented", without the indent that
            // was stored.
            QCOMPARE(again.TxtTitle->toPlainText().section(QLatin1Char('\n'), 0, 0),
                     stored[0].trimmed());
        }
    }

    // A line typed longer than a stored row holds: Save says so and stores nothing (it stored the
    // first 60 characters without a word); the editor keeps the text, the cursor at the 61st
    // character of that line.
    void longTitleLineRefused()
    {
        DbFixture db;
        QVERIFY(TitleStore::save(QStringLiteral("Old title"), nullptr));
        RptTitle form(RptTitle::Face::Editor, nullptr);
        form.show();
        form.TxtTitle->clear();
        form.TxtTitle->setFocus();
        // 62 characters, two more than a row holds. They are not blanks, so they cannot be dropped
        // as trailing ones are.
        const QString second = QString(60, QLatin1Char('y')) + QStringLiteral("zz");
        QTest::keyClicks(form.TxtTitle, QStringLiteral("Short"));
        // Ctrl+Return breaks the line in the editor. The text is typed key by key, so the test
        // covers what a user's keyboard does and not only setPlainText.
        QTest::keyClick(form.TxtTitle, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(form.TxtTitle, second);
        Messages::Test::answer(Messages::Ok, QStringLiteral("Title line 2 is longer than 60"));
        QTest::mouseClick(form.CmdOK, Qt::LeftButton);
        QCOMPARE(messages().size(), 1);
        QCOMPARE(ReportTitles::rows(), QStringList{pad(QStringLiteral("Old title"), 60)});
        QVERIFY(form.isVisible());
        QCOMPARE(form.TxtTitle->toPlainText(), QStringLiteral("Short\n") + second);
        QCOMPARE(form.TxtTitle->textCursor().blockNumber(), 1);
        // Positions count from 0, so 60 puts the cursor just before the first character that is
        // too many, in the second line (block 1).
        QCOMPARE(form.TxtTitle->textCursor().positionInBlock(), 60);
    }

    void titleSaveFails_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("disk full")
            << int(dao::Err::DiskFull) << "Insufficient disk space to add new record.";
        QTest::newRow("other") << int(dao::Err::DiskIo) << "write failed";
    }
    void titleSaveFails()
    {
        QFETCH(int, error);
        QFETCH(QString, message);
        DbFixture db;
        QVERIFY(TitleStore::save(QStringLiteral("Old title"), nullptr));
        // Set only after the old title is stored, or that save would fail too. The hook breaks the
        // save at row number 1; since the old title must still be there afterwards, the rows are
        // replaced all together or not at all.
        TitleStore::setRowHook([error](int line) {
            if (line == 1)
                throw dao::DaoError(error, QStringLiteral("write failed"));
        });
        RptTitle form(RptTitle::Face::Editor, nullptr);
        form.show();
        form.TxtTitle->setPlainText(QStringLiteral("New one\nNew two"));
        Messages::Test::answer(Messages::Ok);
        form.CmdOK->click();
        // A full disk gets a wording of its own, while other database errors show their own text,
        // here "write failed".
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(ReportTitles::rows(), QStringList{pad(QStringLiteral("Old title"), 60)});
        QVERIFY(form.isVisible());
        QCOMPARE(form.TxtTitle->toPlainText(), QStringLiteral("New one\nNew two"));
    }

    // An error the title store does not expect escapes its database work: Save shows it, the
    // stored titles stay as they were and the editor stays open with the typed text.
    void titleSaveThrows()
    {
        DbFixture db;
        QVERIFY(TitleStore::save(QStringLiteral("Old title"), nullptr));
        TitleStore::setRowHook([](int line) {
            // Not a DaoError, so the handling that titleSaveFails checks does not apply to it. The
            // undoing of the rows must not depend on the type of the exception.
            if (line == 1)
                throw std::bad_alloc();
        });
        RptTitle form(RptTitle::Face::Editor, nullptr);
        form.show();
        form.TxtTitle->setPlainText(QStringLiteral("New one\nNew two"));
        Messages::Test::answer(Messages::Ok, EventGuard::NotEnoughMemory);
        form.CmdOK->click();
        QCOMPARE(messages().size(), 1);
        // The message names the cause first and ends by saying that nothing was saved, so the user
        // knows the typed text is still to be stored.
        QVERIFY(Messages::Test::shownTexts().constFirst().endsWith(EventGuard::NotSaved));
        QCOMPARE(ReportTitles::rows(), QStringList{pad(QStringLiteral("Old title"), 60)});
        QVERIFY(form.isVisible());
        QCOMPARE(form.TxtTitle->toPlainText(), QStringLiteral("New one\nNew two"));
    }

    void editorFromReportSetupKeepsMode()
    {
        DbFixture db;
        FuncMode = Mode::DAZ;
        // The editor opened from Report Setup has a face of its own. It counts as an editor but
        // must leave FuncMode alone, because the report being set up still needs its mode.
        RptTitle form(RptTitle::Face::SetupEditor, nullptr);
        QVERIFY(form.isEditor());
        QCOMPARE(FuncMode.text(), Mode::DAZ.toString());
    }

    // The editor opens at one size whichever window opens it (the Listings menu, Report Setup),
    // and that size shows every title line: no scroll range over the lines stored (from the
    // Listings it opened three lines high with a scroll bar, from Report Setup 410 pixels high).
    void editorSize_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("none") << 0;
        QTest::newRow("three") << 3;
        QTest::newRow("eight") << 8;
    }
    void editorSize()
    {
        QFETCH(int, lines);
        DbFixture db;
        QStringList text;
        for (int i = 1; i <= lines; ++i)
            text << QStringLiteral("Example Family Office, line %1").arg(i);
        if (lines > 0)
            QVERIFY(TitleStore::save(text.join(u'\n'), nullptr));
        QList<QSize> sizes;
        for (bool fromSetup : {false, true}) {
            // A start value that no scroll bar maximum has: if the editor never appears, the
            // comparison with 0 fails.
            int scrollRange = -1;
            ModalWait::whenShown<RptTitle>([&](RptTitle *form) {
                if (!form)
                    return;
                sizes.append(form->size());
                // A maximum of 0 means that there is nothing to scroll, so all the lines fit. Size
                // and range are read before close(), while the window still has its layout.
                scrollRange = form->TxtTitle->verticalScrollBar()->maximum();
                form->close();
            });
            RptTitle::editTitles(nullptr, fromSetup);
            QCOMPARE(scrollRange, 0);
        }
        // Checked first, because at(0) and at(1) need both entries.
        QCOMPARE(sizes.size(), 2);
        QCOMPARE(sizes.at(0), sizes.at(1));
    }

    // --- the Set Data Path panel and the notices ---------------------------------------------

    void dataPath_data()
    {
        // In the rows, @ stands for the test folder and @user for the per-user folder; both are
        // filled in at run time. `boxes` lists the messages in the order they appear, `confirm` is
        // the answer to the question, and `stored` tells whether the path is saved and the program
        // closes.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("stored");
        const QString confirmText = QStringLiteral(
            "New data path will be saved and program will close.  When program is next opened, "
            "new data path will be in effect.");
        QTest::newRow("relative") << "data" << QStringList{"Enter valid data path."} << false
                                  << false;
        // The blanks around the path are dropped before the check, which leaves the root folder,
        // and that is refused.
        QTest::newRow("root") << " / " << QStringList{"Enter valid data path."} << false << false;
        // The question comes before the folder is looked for, so the user confirms first and is
        // told of the missing folder afterwards. Nothing is stored in that case.
        QTest::newRow("missing folder")
            << "@/missing" << QStringList{confirmText, "@/missing is not a valid Data Path name."}
            << true << false;
        QTest::newRow("cancelled") << "@" << QStringList{confirmText} << false << false;
        QTest::newRow("valid") << "@" << QStringList{confirmText} << true << true;
        // An empty path is a valid choice: it is stored as empty, and the question names the
        // per-user folder that will be used.
        QTest::newRow("empty") << ""
                               << QStringList{"Data path will be @user.  Program will close "
                                              "and when next opened, this data path will be "
                                              "in effect."}
                               << true << true;
    }
    void dataPath()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, boxes);
        QFETCH(bool, confirm);
        QFETCH(bool, stored);
        const QString folder = m_dir.path();
        typed.replace(QLatin1Char('@'), folder);
        for (QString &box : boxes) {
            // @user must be replaced before the plain @. The other way round, the @ would be taken
            // out of it and the text would read as the test folder with "user" behind it.
            box.replace(QStringLiteral("@user"), Folders::userFolder());
            box.replace(QLatin1Char('@'), folder);
        }
        Settings::saveSetting(QStringLiteral("DataPath"), QStringLiteral("/old"));
        const QString cwd = QDir::currentPath();
        RptTitle panel(RptTitle::Face::DataPath, nullptr);
        QCOMPARE(panel.windowTitle(), QStringLiteral("Preferences - Set Data Path"));
        QCOMPARE(panel.TxtDataPath->text(), QStringLiteral("/old"));
        QCOMPARE(panel.helpTopic(), QStringLiteral("Set_Data_Path"));
        int exits = 0;
        // Counts the request to close the program, which would otherwise end the test run.
        panel.setExitProgram([&] { ++exits; });
        panel.TxtDataPath->setText(typed);
        for (const QString &box : std::as_const(boxes)) {
            const bool asks = box.startsWith(QStringLiteral("New data path")) ||
                              box.startsWith(QStringLiteral("Data path will be"));
            // Only the two questions can be answered with Cancel, and only where the row says so;
            // the plain messages get OK. One answer is queued for each expected box.
            Messages::Test::answer(asks && !confirm ? Messages::Cancel : Messages::Ok);
        }
        panel.saveDataPath();
        QCOMPARE(messages(), boxes);
        QCOMPARE(Settings::getSetting(QStringLiteral("DataPath")), stored ? typed : "/old");
        QCOMPARE(exits, stored ? 1 : 0);
        // Checking a path must not move the program into that folder, whatever the verdict.
        QCOMPARE(QDir::currentPath(), cwd);
    }

    // The panel opens its folder tree on the data path in use, current and in sight, and its
    // drive list on that folder's drive (it opened at "/" with the hidden per-user folder
    // nowhere). A folder chosen in the tree is the new path.
    void dataPathTreeShowsTheFolder()
    {
        const QString data = QDir::homePath() + QStringLiteral("/.local/share/Varnolt/Varnolt");
        // The folders must exist, and the setting must be stored, before the panel is built, since
        // it reads the path when it is made.
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QDir().mkpath(QDir::homePath() + QStringLiteral("/Documents")));
        Settings::saveSetting(QStringLiteral("DataPath"), data);
        RptTitle panel(RptTitle::Face::DataPath, nullptr);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        FolderTree *tree = panel.DirData;
        // Polled and not compared once, because the tree may reach its current item only after
        // some events have run.
        QTRY_COMPARE(tree->pathOf(tree->currentIndex()), data);
        // The whole item must lie inside the visible part of the tree; being current is not
        // enough, as it could still be scrolled out of sight.
        QTRY_VERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));
        QCOMPARE(panel.DrvData->currentText(), QDir::cleanPath(QDir::homePath()));
        QCOMPARE(panel.TxtDataPath->text(), data);
        // The home folder is the first entry below the tree's root. Making it current is what a
        // user's choice does, and the text box must follow it.
        const QModelIndex home = tree->model()->index(0, 0, tree->rootIndex());
        tree->setCurrentIndex(home);
        QCOMPARE(panel.TxtDataPath->text(), QDir::cleanPath(QDir::homePath()));
    }

    void dataPathChecks()
    {
        QCOMPARE(DataPath::check(QStringLiteral("/")), DataPath::Verdict::Invalid);
        // A doubled slash is still the root folder, and the bare drive of the next line names no
        // folder at all; both are invalid.
        QCOMPARE(DataPath::check(QStringLiteral("//")), DataPath::Verdict::Invalid);
        QCOMPARE(DataPath::check(QStringLiteral("c:")), DataPath::Verdict::Invalid);
        // An empty path has a verdict of its own, so the panel can offer the per-user folder
        // instead of refusing it.
        QCOMPARE(DataPath::check(QString()), DataPath::Verdict::Empty);
        QCOMPARE(DataPath::check(m_dir.path()), DataPath::Verdict::Valid);
    }

    void notices_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("PFSingle") << "Record Transaction for Portfolio"
                                  << "Press F1 for more explanation.";
    }
    void notices()
    {
        QFETCH(QString, caption);
        QFETCH(QString, sentence);
        QWidget beside;
        // This widget is never shown. The notice needs only its geometry to find a place next to
        // it.
        beside.setGeometry(0, 0, 700, 400);
        RptTitle notice(RptTitle::Face::PfSingle, nullptr, &beside);
        QCOMPARE(notice.windowTitle(), caption);
        QVERIFY(notice.TxtTitle->isReadOnly());
        QVERIFY(notice.TxtTitle->toPlainText().contains(sentence));
        QVERIFY(!notice.CmdOK->isVisibleTo(&notice));

        // On the screen the text shows whole, without a scroll bar and without an empty band of
        // more than two lines below it.
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        QPlainTextEdit *text = notice.TxtTitle;
        QVERIFY(!text->verticalScrollBar()->isVisible());
        QTextCursor end = text->textCursor();
        end.movePosition(QTextCursor::End);
        // With the cursor at the end of the text, cursorRect() gives the place of the last line.
        // `band` is the height left under it: a viewport of 200 pixels with the last line ending
        // at 170 leaves 30. With lines of 17 pixels the limit is 2 * 17 + 8 = 42; a negative band
        // would mean that the text is cut off.
        text->setTextCursor(end);
        const int lastLine = text->cursorRect().bottom();
        const int band = text->viewport()->height() - lastLine;
        QVERIFY2(band >= 0 && band <= 2 * text->fontMetrics().lineSpacing() + 8,
                 qPrintable(QStringLiteral("%1 pixels below the text in %2")
                                .arg(band)
                                .arg(text->viewport()->height())));

        // "Press F1 for more explanation.": F1 in the text opens the topic on recording
        // transactions (it opened the help at its start).
        HtmlHelp = true;
        QStringList asked;
        Common::setHelpNavigator([&asked](const QString &address) { asked << address; });
        QTest::keyClick(text, Qt::Key_F1);
        // Taken away before the checks: the navigator holds a reference to the local `asked`, and
        // a failing check would return and leave it dangling.
        Common::setHelpNavigator({});
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.at(0).endsWith(QStringLiteral("#Add_Transaction_Data_-_Single_Portfolio")),
                 qPrintable(asked.at(0)));
    }

    // The notice stands right of the transaction window where that leaves room for it, else
    // below it across the screen where that leaves room for a third of its text, covering none
    // of the window (at 1024 pixels it covered the right half of Ctrl+T's grid); with room for
    // neither, at the screen's right edge.
    void noticeClearOfItsWindow_data()
    {
        // The two numbers fix the size of the transaction window and not of the notice: on a
        // screen 1024 pixels wide, 450 makes a window of 574.
        QTest::addColumn<int>("besideWidth"); // pixels of the screen's width left beside it
        QTest::addColumn<int>("roomBelow");   // pixels of the screen's height left below it
        QTest::addColumn<QString>("where");
        QTest::newRow("room at the right") << 450 << 100 << "right";
        QTest::newRow("room below") << 20 << 260 << "below";
        QTest::newRow("room nowhere") << 20 << 40 << "edge";
    }
    void noticeClearOfItsWindow()
    {
        QFETCH(int, besideWidth);
        QFETCH(int, roomBelow);
        QFETCH(QString, where);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget beside;
        beside.setGeometry(screen.left(), screen.top(), screen.width() - besideWidth,
                           screen.height() - roomBelow);
        RptTitle notice(RptTitle::Face::PfSingle, nullptr, &beside);
        // The constructor places the notice, so its geometry can be read without showing it.
        const QRect at = notice.geometry();
        QVERIFY2(screen.contains(at), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                     .arg(at.x())
                                                     .arg(at.y())
                                                     .arg(at.width())
                                                     .arg(at.height())));
        // Each comparison sets a position against the expected word, so a row also proves where
        // the notice is not. In the edge case, for example, it has to overlap the window and lie
        // neither right of it nor below it.
        QCOMPARE(!at.intersects(beside.frameGeometry()), where != u"edge");
        // QRect::right() is the last column inside the rectangle, so a greater left edge means
        // that the two share no column. The same holds for bottom() in the next line.
        QCOMPARE(at.left() > beside.frameGeometry().right(), where == u"right");
        QCOMPARE(at.top() > beside.frameGeometry().bottom(), where == u"below");
    }

    void newDatabaseNotice()
    {
        HtmlHelp = true;
        // Starts as true, so the false at the end can only come from the callback. It is declared
        // before the notice, which holds a reference to it.
        bool answered = true;
        // Set before the notice is built, because its text names the data folder.
        DataDir = m_dir.path();
        NewDbNotice notice([&](bool answer) { answered = answer; });
        // It says where the default database truly is (the data folder, not the program's) and
        // names only the key there is: the box has no Help button.
        const QString text = notice.TxtTitle->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("vn.mdb in the data folder %1,").arg(DataDir)),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("program's folder")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Press F1 for more explanation.")), qPrintable(text));
        const QList<QPushButton *> buttons = notice.findChildren<QPushButton *>();
        QVERIFY(std::none_of(buttons.begin(), buttons.end(),
                             [](const QPushButton *b) { return b->text().contains(u"Help"); }));
        notice.show();
        // As high as its text once shown (tst_filemenu holds the room left below it).
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        // Lets the resizing that follows the first showing finish before the scroll bar is looked
        // at.
        QCoreApplication::processEvents();
        QVERIFY(!notice.TxtTitle->verticalScrollBar()->isVisible());
        QTest::keyClick(&notice, Qt::Key_F1);
        // F1 opens the help and leaves the question open; only an answer closes the box.
        QVERIFY(notice.isVisible());
        QVERIFY(Common::lastHelpAddress().contains(
            QStringLiteral("Create_a_New_Transaction_Database")));
        // Escape counts as No: the callback receives false.
        QTest::keyClick(&notice, Qt::Key_Escape);
        QVERIFY(!answered);
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestReportPrint)
#include "tst_reportprint.moc"
