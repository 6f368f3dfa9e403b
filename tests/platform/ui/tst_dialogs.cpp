// The dialog service: filter conversion, default extension, scripted answers, the real file dialog.
#include "platform/folders.h"
#include "platform/ui/dialogs.h"
#include "support/testenv.h"
#include "support/ui/windowtest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace Dialogs;

// Checks the dialog service along two paths. On the scripted path a test queues answers, calls the
// same functions the program calls, and reads the recorded requests back from Test::shown(). On
// the real path Test::end() comes first, and a zero timer started before the blocking call
// examines the QFileDialog and closes it from inside its modal loop. The conversion helpers,
// qtNameFilters and withDefaultExt, are checked directly by tables of rows, and the dialog tests
// rely on them again for the expected filters and endings.
class TestDialogs : public QObject
{
    Q_OBJECT
private:
    // The base request that tests copy and then alter. Its file name is a pattern, not a name,
    // which matters on the real path: typedPatternFiltersInsteadOfNaming expects the name field to
    // stay empty for it.
    static FileRequest databaseRequest()
    {
        FileRequest request;
        request.title = QStringLiteral("Save File As");
        request.filter = QStringLiteral("Varnolt files *.mdb|*.mdb");
        request.folder = QStringLiteral("/data");
        request.fileName = QStringLiteral("*.mdb");
        request.defaultExt = QStringLiteral("mdb");
        return request;
    }

private slots:
    void initTestCase() { TestEnv::isolate(); }
    // Qt Test calls this after each test function and, where there is a _data table, after each
    // row, so the check covers one row's dialogs at a time.
    void cleanup() { TestEnv::checkUiScripts(); }

    // The input alternates description and patterns, split by "|". In the result the patterns
    // stand in a last pair of parentheses, which is where Qt looks for them; parentheses already
    // in the description stay as plain text before it.
    void nameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("description without parentheses")
            << "Varnolt files *.mdb|*.mdb" << QStringList{"Varnolt files *.mdb (*.mdb *.MDB)"};
        // "*.*" has to become "*": taken literally as a wildcard it would demand a dot and miss
        // names such as "README".
        QTest::newRow("two entries, all files")
            << "HTML Files (*.html)|*.html|All Files (*.*)|*.*"
            << QStringList{"HTML Files (*.html) (*.html *.HTML)", "All Files (*.*) (*)"};
        // Patterns are split at ";" and trimmed, so the space before "*.csv" does not end up in
        // the result, where spaces separate the patterns.
        QTest::newRow("several patterns in one entry")
            << "Text (*.txt;*.csv)|*.txt; *.csv"
            << QStringList{"Text (*.txt;*.csv) (*.txt *.TXT *.csv *.CSV)"};
        // Each pattern gives its own form, then lower case, then upper case, without duplicates:
        // three forms for "*.Bmp", but two for "*.mdb", which already is its lower-case form.
        QTest::newRow("mixed case pattern keeps its own form first")
            << "Bitmaps|*.Bmp" << QStringList{"Bitmaps (*.Bmp *.bmp *.BMP)"};
        // Three parts make one full pair and a lone description; the missing patterns count as
        // "*".
        QTest::newRow("entry without pattern matches everything")
            << "Report Files (*.rpt)|*.rpt|Anything"
            << QStringList{"Report Files (*.rpt) (*.rpt *.RPT)", "Anything (*)"};
        // An empty filter gives an empty list, not one catch-all entry.
        QTest::newRow("no filter") << "" << QStringList{};
    }
    void nameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(qtNameFilters(filter), expected);
    }

    void defaultExt_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("expected");
        QTest::newRow("added") << "/d/pf"
                               << "mdb"
                               << "/d/pf.mdb";
        // The extension is appended in the letter case given; it is not folded to lower case.
        QTest::newRow("kept as given") << "/d/pf"
                                       << "MDB"
                                       << "/d/pf.MDB";
        // A name that has an extension keeps it, even one that differs from the default: no
        // "pf.bak.mdb" and no "pf.mdb".
        QTest::newRow("name has one") << "/d/pf.bak"
                                      << "mdb"
                                      << "/d/pf.bak";
        // Only the last part of the path is searched for a dot. Searching the whole path would
        // find the one in "d.x" and leave "pf" without its extension.
        QTest::newRow("dot in a folder only") << "/d.x/pf"
                                              << "rpt"
                                              << "/d.x/pf.rpt";
        // With no default the path is unchanged, without a trailing dot.
        QTest::newRow("no default") << "/d/pf"
                                    << ""
                                    << "/d/pf";
    }
    void defaultExt()
    {
        QFETCH(QString, path);
        QFETCH(QString, ext);
        QFETCH(QString, expected);
        QCOMPARE(withDefaultExt(path, ext), expected);
    }

    // A dialog about the user's files never opens in the program's hidden work folder: there, or
    // with no folder given, it opens where it was last answered, the first time in the home
    // folder. A folder given elsewhere, and a dialog with no name, open where they are told.
    void startFolder_data()
    {
        // Each row has to begin with nothing remembered. The first row itself ends by answering
        // "/data/chosen.csv" as "Export", yet the second row, also "Export", still expects the
        // home folder.
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("folder");   // "<work>": the per-user work folder
        QTest::addColumn<QString>("earlier");  // an earlier answer of the same dialog, or none
        QTest::addColumn<QString>("expected"); // "<home>": the home folder
        QTest::newRow("work folder, first time") << "Export"
                                                 << "<work>"
                                                 << ""
                                                 << "<home>";
        QTest::newRow("no folder, first time") << "Export"
                                               << ""
                                               << ""
                                               << "<home>";
        // What counts is the folder of the earlier answer: "/data/out/list.csv" makes the next
        // dialog open in "/data/out".
        QTest::newRow("work folder, answered before") << "Export"
                                                      << "<work>"
                                                      << "/data/out/list.csv"
                                                      << "/data/out";
        QTest::newRow("inside the work folder") << "Export"
                                                << "<work>/Data"
                                                << ""
                                                << "<home>";
        QTest::newRow("a folder of the user's") << "Export"
                                                << "/data/in"
                                                << ""
                                                << "/data/in";
        // Answers are remembered by name: the earlier one is given as "Export", so "Import" still
        // starts in the home folder.
        QTest::newRow("another dialog's answer") << "Import"
                                                 << "<work>"
                                                 << "/data/out/list.csv"
                                                 << "<home>";
        QTest::newRow("no name") << ""
                                 << "<work>"
                                 << "/data/out/list.csv"
                                 << "<work>";
    }
    void startFolder()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, folder);
        QFETCH(QString, earlier);
        QFETCH(QString, expected);
        const QString work = Folders::userFolder();
        folder.replace(QStringLiteral("<work>"), work);
        expected.replace(QStringLiteral("<work>"), work)
            .replace(QStringLiteral("<home>"), QDir::homePath());
        FileRequest request;
        request.title = QStringLiteral("Save File");
        request.remembered = remembered;
        request.folder = folder;
        // The proposed name is a full path into the work folder in every row, so the last check
        // can tell whether its folder part was dropped.
        request.fileName = work + QStringLiteral("/list.csv");
        // Plays the earlier dialog first, always as "Export" whatever name the row itself uses.
        // Its folder lies outside the work folder, so the call opens there and only its answer
        // matters to the second call.
        if (!earlier.isEmpty()) {
            FileRequest before = request;
            before.remembered = QStringLiteral("Export");
            before.folder = QStringLiteral("/elsewhere");
            Test::answerPath(earlier);
            QCOMPARE(saveFile(before), std::optional<QString>(earlier));
        }
        Test::answerPath(QStringLiteral("/data/chosen.csv"));
        QVERIFY(saveFile(request));
        // The record holds the request as the dialog got it, after any change of folder; the local
        // request still has the folder passed in. For the first row the two differ (home against
        // work), so the name must have lost its path; for "/data/in" they agree and the full path
        // stays.
        const FileRequest shown = Test::shown().last().file;
        QCOMPARE(shown.folder, expected);
        // A proposed name in the work folder would lead the dialog back there: where the folder
        // was replaced, only the name is kept.
        QCOMPARE(shown.fileName.startsWith(work), shown.folder == folder);
    }

    // Queued answers are used up in order, and answerPath serves save, open and folder dialogs
    // alike. The second argument ties an answer to a dialog title.
    void scriptedFileDialogs()
    {
        Test::answerCancel("Save File As");
        Test::answerPath("/data/pf", "Save File As");
        Test::answerPath("/data/old.mdb");
        Test::answerPath("/data/backups");
        QCOMPARE(saveFile(databaseRequest()), std::nullopt);
        // A scripted path goes through the default extension as a typed one does: "/data/pf" comes
        // back as "/data/pf.mdb".
        QCOMPARE(saveFile(databaseRequest()), std::optional<QString>("/data/pf.mdb"));
        FileRequest open = databaseRequest();
        open.title = QStringLiteral("Open Database");
        QCOMPARE(openFile(open), std::optional<QString>("/data/old.mdb"));
        QCOMPARE(chooseFolder("Backup folder", "/data"), std::optional<QString>("/data/backups"));

        // A cancelled dialog is recorded too, so index 0 is the cancelled save, 1 the answered
        // save, 2 the open and 3 the folder dialog.
        const QList<Shown> &shown = Test::shown();
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown[0].kind, Save);
        QCOMPARE(shown[0].file.title, QStringLiteral("Save File As"));
        QCOMPARE(shown[0].file.filter, QStringLiteral("Varnolt files *.mdb|*.mdb"));
        QCOMPARE(shown[0].file.folder, QStringLiteral("/data"));
        QCOMPARE(shown[2].kind, Open);
        QCOMPARE(shown[3].kind, Folder);
        QCOMPARE(shown[3].file.title, QStringLiteral("Backup folder"));
    }

    void scriptedPrintAndFont()
    {
        QPrinter printer;
        // Stands for a printer last used to print to a file. An answer without a path must clear
        // this name, or the next report would go to that file instead of the printer.
        printer.setOutputFileName(QStringLiteral("/tmp/earlier.pdf"));
        Test::answerPrint();
        QVERIFY(print(printer, {"Print", false}));
        QVERIFY(printer.outputFileName().isEmpty());

        Test::answerPrint("/data/report.rpt");
        QVERIFY(print(printer));
        QCOMPARE(printer.outputFileName(), QStringLiteral("/data/report.rpt"));

        Test::answerCancel();
        QVERIFY(!print(printer));

        const QFont chosen(QStringLiteral("DejaVu Sans Mono"), 9);
        Test::answerFont(chosen);
        Test::answerCancel();
        const FontRequest request{"Printer font", QFont("Courier", 10), true};
        QCOMPARE(chooseFont(request), std::optional<QFont>(chosen));
        QCOMPARE(chooseFont(request), std::nullopt);

        // Three print dialogs come first, cancelled one included, so the first font dialog is at
        // index 3. Index 1 was called without options and shows that printing to a file is offered
        // by default.
        const QList<Shown> &shown = Test::shown();
        QCOMPARE(shown.size(), 5);
        QCOMPARE(shown[0].kind, Print);
        QVERIFY(!shown[0].print.offerPrintToFile);
        QVERIFY(shown[1].print.offerPrintToFile);
        QCOMPARE(shown[3].kind, Font);
        QVERIFY(shown[3].font.fixedPitchOnly);
        QCOMPARE(shown[3].font.initial.value<QFont>().family(), QStringLiteral("Courier"));
    }

    void wrongOrMissingAnswerCancels_data()
    {
        QTest::addColumn<bool>("queueFont");
        QTest::addColumn<QString>("problem");
        QTest::newRow("nothing queued") << false << "unexpected: save dialog \"Save File As\"";
        QTest::newRow("font answer for a save dialog") << true << "wrong kind";
    }
    void wrongOrMissingAnswerCancels()
    {
        QFETCH(bool, queueFont);
        QFETCH(QString, problem);
        // Has to exist before saveFile, because the problem is reported during that call.
        TestEnv::UiProblemCollector collector;
        if (queueFont)
            Test::answerFont(QFont());
        // The caller sees an ordinary cancel in both rows; the mistake shows only in the collected
        // problem.
        QCOMPARE(saveFile(databaseRequest()), std::nullopt);
        QCOMPARE(collector.problems().size(), 1);
        QVERIFY2(collector.problems()[0].contains(problem), qPrintable(collector.problems()[0]));
    }

    void fileDialogOnScreen()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FileRequest request = databaseRequest();
        request.filter = QStringLiteral("HTML Files (*.html)|*.html|All Files (*.*)|*.*");
        // The index counts from 0, so 1 selects "All Files".
        request.filterIndex = 1;
        request.folder = dir.path();
        request.fileName = QStringLiteral("Site");
        Test::end();
        QString title, chosenFilter, defaultSuffix;
        QStringList filters;
        // Must be queued before saveFile, which does not return until the dialog closes; the
        // dialog's own event loop fires the timer. If no file dialog is found, the strings stay
        // empty and the comparisons below fail.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            chosenFilter = dialog->selectedNameFilter();
            defaultSuffix = dialog->defaultSuffix();
            // accept() is protected in QFileDialog, so it is invoked by name as a slot.
            QMetaObject::invokeMethod(dialog, "accept"); // the proposed name "Site"
        });
        const std::optional<QString> chosen = saveFile(request);
        QCOMPARE(title, QStringLiteral("Save File As"));
        QCOMPARE(filters, qtNameFilters(request.filter));
        QCOMPARE(chosenFilter, QStringLiteral("All Files (*.*)")); // shown as written
        QCOMPARE(defaultSuffix, QStringLiteral("mdb"));
        // Neither filter mentions "mdb"; the ending comes from defaultExt alone.
        QCOMPARE(chosen, std::optional<QString>(dir.filePath("Site.mdb")));
    }

    // The details view shows Size, Type and Date Modified whole (no entry or heading cut) and
    // the names keep room, all inside the view: nothing runs past its right edge.
    void detailColumnsWhole()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Backups of last year")));
        QFile file(dir.filePath(QStringLiteral("a rather long database name of a client.mdb")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A long name and a six-digit size make both columns compete for room.
        file.write(QByteArray(150000, 'x'));
        file.close();
        FileRequest request = databaseRequest();
        request.folder = dir.path();
        Test::end();
        QStringList problems;
        bool seen = false;
        // Findings are collected, not asserted, in here: a failing QVERIFY would return from the
        // lambda before reject(), and openFile would go on waiting.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *view = dialog ? dialog->findChild<QTreeView *>("treeView") : nullptr;
            if (!view)
                return;
            // The file model fills in the background, so the widths mean nothing until both the
            // folder and the file are listed.
            seen =
                QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) >= 2; });
            QCoreApplication::processEvents();
            const QHeaderView *header = view->header();
            for (int column = 1; column < header->count(); ++column) {
                // A column needs the wider of its heading and its widest entry. The cast is there
                // because sizeHintForColumn is protected in QTreeView but public in its base;
                // being virtual, the tree's version still runs.
                const int needed = std::max(
                    header->sectionSizeHint(column),
                    static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(column));
                if (header->isSectionHidden(column) || header->sectionSize(column) < needed)
                    problems << QStringLiteral("column %1: %2 for %3")
                                    .arg(column)
                                    .arg(header->sectionSize(column))
                                    .arg(needed);
            }
            // Long names may be cut, so this column is only held to the width of its heading.
            if (header->sectionSize(0) < header->sectionSizeHint(0))
                problems << QStringLiteral("names: %1").arg(header->sectionSize(0));
            if (header->length() > view->viewport()->width())
                problems << QStringLiteral("columns %1 wide in a view of %2")
                                .arg(header->length())
                                .arg(view->viewport()->width());
            dialog->reject();
        });
        QCOMPARE(openFile(request), std::nullopt);
        // Without this check a list that never filled could pass with no problems found.
        QVERIFY(seen);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    }

    // A name the request hides is not listed, in either letter case; the user's own files and
    // folders are (the Open dialog listed the program's work file "{TMP}.MDB").
    void hiddenNamesNotListed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char *name : {"vn.mdb", "{TMP}.MDB", "Budget.mdb"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Old")));
        FileRequest request = databaseRequest();
        request.title = QStringLiteral("Open File");
        request.folder = dir.path();
        // Written in lower case while the file is in upper case. The filter also lets "*.MDB"
        // through, so only this entry can keep the file off the list.
        request.hiddenNames = {QStringLiteral("{tmp}.mdb")};
        Test::end();
        QStringList listed;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *view = dialog ? dialog->findChild<QTreeView *>("treeView") : nullptr;
            if (!view)
                return;
            // Three of the four entries are expected: two files and the folder. On a timeout the
            // added text makes the final comparison fail and say why.
            if (!QTest::qWaitFor(
                    [view] { return view->model()->rowCount(view->rootIndex()) >= 3; }))
                listed << QStringLiteral("(the list did not fill)");
            QCoreApplication::processEvents();
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
            dialog->reject();
        });
        QCOMPARE(openFile(request), std::nullopt);
        // Sorting removes the view's own order from the comparison; upper case sorts before lower,
        // so "vn.mdb" is last.
        listed.sort();
        QCOMPARE(listed, (QStringList{"Budget.mdb", "Old", "vn.mdb"}));
    }

    void typedPatternFiltersInsteadOfNaming()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FileRequest request = databaseRequest(); // proposes "*.mdb"
        request.folder = dir.path();
        Test::end();
        QString proposed;
        QStringList filtersAfterPattern;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *name = dialog ? dialog->findChild<QLineEdit *>("fileNameEdit") : nullptr;
            if (!name)
                return;
            proposed = name->text();
            // Accepting a pattern keeps the dialog open and makes the pattern its filter.
            name->setText("*.txt");
            QMetaObject::invokeMethod(dialog, "accept");
            // A second timer lets the first accept finish before the result is read. The two
            // pointers are captured by value because the outer lambda's locals are gone by then;
            // the other captures belong to the test function, still waiting in saveFile.
            QTimer::singleShot(0, [&, dialog, name] {
                filtersAfterPattern = dialog->nameFilters();
                name->setText("pf");
                QMetaObject::invokeMethod(dialog, "accept");
            });
        });
        const std::optional<QString> chosen = saveFile(request);
        QCOMPARE(proposed, QString());
        QCOMPARE(filtersAfterPattern, QStringList{"*.txt"});
        // The default extension still applies, although the filter is now "*.txt".
        QCOMPARE(chosen, std::optional<QString>(dir.filePath("pf.mdb")));
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
