// The help browser: addresses and ContentsUrl, the anchors of the help file, the toolbar, a modal
// window open while help is asked for.
#include "shell/helpbrowser.h"

#include "app/state.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screen.h"
#include "platform/weblink.h"
#include "support/allstate.h"
#include "support/filehelpers.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

namespace {

QString helpFile()
{
    return QDir(Folders::assetFolder()).filePath(QStringLiteral("help/Varnolt Help.htm"));
}

// Two small local pages, each with an anchor far down.
struct Pages
{
    QTemporaryDir dir;
    QString first = dir.filePath(QStringLiteral("first page.htm"));
    QString second = dir.filePath(QStringLiteral("second.htm"));
    Pages()
    {
        for (const QString &path : {first, second}) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            QByteArray body = "<html><body><h1>" + QFileInfo(path).baseName().toUtf8() + "</h1>";
            for (int i = 0; i < 200; ++i)
                body += "<p>line " + QByteArray::number(i) + "</p>";
            body += "<h2><a name=\"Far_&amp;_Away/Here\"></a>Far</h2><p>unique words here</p>";
            for (int i = 0; i < 50; ++i)
                body += "<p>tail</p>";
            f.write(body + "</body></html>");
        }
    }
};

} // namespace

class TestHelpBrowser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        resetAllState();
        ScreenFixture::setStandardScreen();
        WebLink::Test::begin();
    }
    void cleanup()
    {
        helpBrowser::unload();
        TestEnv::checkUiScripts();
    }

    void contentsUrl_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("contents");
        QTest::newRow("topic") << "#Site_Map"
                               << "";
        QTest::newRow("empty topic") << "#"
                                     << "";
        QTest::newRow("no hash") << ""
                                 << "";
        QTest::newRow("second hash stays in the anchor") << "#a#b"
                                                         << "";
    }
    void contentsUrl()
    {
        QFETCH(QString, suffix);
        helpBrowser::navigateTo(helpFile() + suffix);
        helpBrowser *w = helpBrowser::instance();
        QVERIFY(w);
        QCOMPARE(w->ContentsUrl, helpFile());
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowModality(), Qt::NonModal);
        QCOMPARE(w->windowTitle(), QStringLiteral("Varnolt Help"));
        QCOMPARE(w->brwWebBrowser->source().toLocalFile(), helpFile());
    }

    // The page opens at the anchor, special characters included; an empty topic at the top.
    void opensAtAnchor()
    {
        Pages pages;
        helpBrowser::navigateTo(pages.first + "#Far_&_Away/Here");
        helpBrowser *w = helpBrowser::instance();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QScrollBar *bar = w->brwWebBrowser->verticalScrollBar();
        QTRY_VERIFY(bar->value() > 0);
        w->navigate(pages.first + "#");
        QCOMPARE(bar->value(), 0);
        QCOMPARE(helpBrowser::load(), w); // one window
    }

    // A contents link moves within the page; a web link goes to the desktop browser.
    void linksInThePage()
    {
        helpBrowser::navigateTo(helpFile() + "#");
        helpBrowser *w = helpBrowser::instance();
        emit w->brwWebBrowser->anchorClicked(QUrl("#Import_User-Defined_Data,_Portfolio(s)"));
        QCOMPARE(w->brwWebBrowser->source().toLocalFile(), helpFile());
        QCOMPARE(w->brwWebBrowser->source().fragment(QUrl::FullyDecoded),
                 QStringLiteral("Import_User-Defined_Data,_Portfolio(s)"));
        QVERIFY(w->brwWebBrowser->verticalScrollBar()->value() > 0);
        emit w->brwWebBrowser->anchorClicked(QUrl("https://www.varnolt.example/"));
        QCOMPARE(WebLink::Test::opened(), QStringList{"https://www.varnolt.example/"});
        QCOMPARE(w->brwWebBrowser->source().toLocalFile(), helpFile());
    }

    void contentsAfterASecondAddress()
    {
        Pages pages;
        helpBrowser::navigateTo(pages.first + "#Far_&_Away/Here");
        helpBrowser *w = helpBrowser::instance();
        w->navigate(pages.second + "#Far_&_Away/Here");
        QCOMPARE(w->ContentsUrl, pages.second);
        w->button("Contents")->trigger();
        QCOMPARE(w->brwWebBrowser->source().toLocalFile(), pages.second);
        // Back through the second page at its anchor to the first page, and forward again.
        w->button("Back")->trigger();
        QCOMPARE(w->brwWebBrowser->source().fragment(QUrl::FullyDecoded),
                 QStringLiteral("Far_&_Away/Here"));
        w->button("Back")->trigger();
        QCOMPARE(w->brwWebBrowser->source().toLocalFile(), pages.first);
        w->button("Forward")->trigger();
        QCOMPARE(w->brwWebBrowser->source().toLocalFile(), pages.second);

        // A web address goes to the desktop browser, and becomes the Contents address.
        const QString feedback = QStringLiteral("https://www.varnolt.example/feedback#form");
        w->navigate(feedback);
        QCOMPARE(w->ContentsUrl, QStringLiteral("https://www.varnolt.example/feedback"));
        w->button("Contents")->trigger();
        QCOMPARE(WebLink::Test::opened(),
                 (QStringList{feedback, "https://www.varnolt.example/feedback"}));
        // Other schemes are never handed on.
        w->navigate(QStringLiteral("http://www.varnolt.example/"));
        w->navigate(QStringLiteral("file:///etc/passwd"));
        QCOMPARE(WebLink::Test::opened().size(), 2);
    }

    void modalWindowOpen_data()
    {
        QTest::addColumn<bool>("helpVisibleBefore");
        QTest::newRow("help not yet shown") << false;
        QTest::newRow("help shown modeless before") << true;
    }
    void modalWindowOpen()
    {
        QFETCH(bool, helpVisibleBefore);
        if (helpVisibleBefore)
            helpBrowser::navigateTo(helpFile() + "#New");
        QDialog dialog;
        dialog.setObjectName("Dialog");
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
        dialog.setModal(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(QApplication::activeModalWidget(), &dialog);

        // Help comes beside the modal window (F1 in Report Setup), modeless: both take clicks.
        helpBrowser::navigateTo(helpFile() + "#Report_Setup");
        helpBrowser *w = helpBrowser::instance();
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowModality(), Qt::NonModal);
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        QCOMPARE(w->ContentsUrl, helpFile());
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->brwWebBrowser->verticalScrollBar()->setValue(
            w->brwWebBrowser->verticalScrollBar()->maximum());
        QWidget *contents = w->tbToolBar->widgetForAction(w->button("Contents"));
        QVERIFY(contents);
        QTest::mouseClick(contents, Qt::LeftButton);
        QTRY_COMPARE(w->brwWebBrowser->verticalScrollBar()->value(), 0);

        // Cancel of the modal window works while the help is open (it did nothing before the
        // help was closed), and the help stays open, on its own.
        const QPoint place = w->pos();
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!QApplication::activeModalWidget());
        QTRY_VERIFY(w->isVisible());
        QVERIFY(!w->parentWidget());
        QCOMPARE(w->pos(), place);
        helpBrowser::navigateTo(helpFile() + "#New");
        QCOMPARE(w->windowModality(), Qt::NonModal);
        w->close();
    }

    // Help asked for from a modal window over another one (Edit Report Title in Report Setup)
    // belongs to the top one; when that closes it stays beside the one below, usable.
    void modalOverModal()
    {
        QDialog setup;
        setup.setModal(true);
        setup.show();
        helpBrowser::navigateTo(helpFile() + "#Report_Setup");
        helpBrowser *w = helpBrowser::instance();
        QDialog title(&setup);
        title.setModal(true);
        title.show();
        QCOMPARE(QApplication::activeModalWidget(), &title);
        helpBrowser::navigateTo(helpFile() + "#Create_a_Report_Header_Title");
        QCOMPARE(w->parentWidget(), &title);
        title.close();
        QTRY_VERIFY(w->isVisible());
        QCOMPARE(w->parentWidget(), &setup);
        setup.close();
        QTRY_VERIFY(w->isVisible());
        QVERIFY(!w->parentWidget());
        w->close();
    }

    // Help asked for from a modal window (F1 in Report Title) comes beside it; Esc closes
    // the help, and the window it came over has the keyboard again, in the box that had it.
    void escapeGivesTheModalWindowBack()
    {
        QDialog dialog;
        auto *box = new QLineEdit(&dialog);
        auto *other = new QLineEdit(&dialog);
        dialog.setModal(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        box->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), box);

        helpBrowser::navigateTo(helpFile() + "#Report_Setup");
        helpBrowser *w = helpBrowser::instance();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w->brwWebBrowser, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        QTRY_COMPARE(QApplication::activeWindow(), &dialog);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QVERIFY(other->text().isEmpty());

        // Esc in the find box closes only the find bar.
        helpBrowser::navigateTo(helpFile());
        w->button("Search")->trigger();
        QTest::keyClick(w->TxtFind, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QVERIFY(!w->FindBar->isVisible());
        w->close();
    }

    void dockedAtTheRightAndResized()
    {
        helpBrowser::navigateTo(helpFile());
        helpBrowser *w = helpBrowser::instance();
        // ScreenW twips wide at 15 twips a pixel: the right edge meets the screen's.
        QCOMPARE(w->x() + w->width() + 2 * BorderW / 15, ScreenW / 15);
        QCOMPARE(w->y(), 0);
        const QSize page = w->brwWebBrowser->size();
        const float width = w->BrowserW;
        w->resize(w->width() + 20, w->height() + 20); // 300 twips each way
        QTRY_COMPARE(w->brwWebBrowser->size(), page + QSize(20, 20));
        QCOMPARE(w->BrowserW, width + 300);
    }

    // One place whatever asks for the help: the right edge of the screen, from its top; also when
    // it was open elsewhere (moved there) or comes modally over a window standing where a modal
    // window would be centred, with push buttons under the place where it docks.
    void dockedWhateverOpenedIt_data()
    {
        QTest::addColumn<bool>("movedAway");
        QTest::addColumn<bool>("overModal");
        QTest::newRow("first opening") << false << false;
        QTest::newRow("open, moved elsewhere, F1 again") << true << false;
        QTest::newRow("over a modal window") << false << true;
        QTest::newRow("moved elsewhere, then over a modal window") << true << true;
    }
    void dockedWhateverOpenedIt()
    {
        QFETCH(bool, movedAway);
        QFETCH(bool, overModal);
        const auto docked = [](const helpBrowser *w) {
            return QStringLiteral("%1,%2 (right edge %3 of %4)")
                .arg(w->x())
                .arg(w->y())
                .arg(w->x() + w->width() + 2 * BorderW / 15)
                .arg(ScreenW / 15);
        };
        const QString expected = [] {
            helpBrowser::navigateTo(helpFile());
            const QString place =
                QStringLiteral("%1,0 (right edge %2 of %2)")
                    .arg(ScreenW / 15 - helpBrowser::instance()->width() - 2 * BorderW / 15)
                    .arg(ScreenW / 15);
            return place;
        }();
        helpBrowser *w = helpBrowser::instance();
        QCOMPARE(docked(w), expected);
        if (movedAway)
            w->move(100, 150);
        QDialog dialog;
        auto *save = new QPushButton(QStringLiteral("Save"), &dialog);
        if (overModal) {
            dialog.setModal(true);
            dialog.setGeometry(w->geometry());
            save->setGeometry(dialog.rect().adjusted(10, 10, -10, -10));
            dialog.show();
        }
        helpBrowser::navigateTo(helpFile() + "#Report_Setup");
        QCOMPARE(docked(w), expected);
        w->close();
    }

    void find()
    {
        Pages pages;
        helpBrowser::navigateTo(pages.first);
        helpBrowser *w = helpBrowser::instance();
        QVERIFY(!w->FindBar->isVisible());
        w->button("Search")->trigger();
        QVERIFY(w->FindBar->isVisible());
        w->TxtFind->setText("unique words");
        QTest::keyClick(w->TxtFind, Qt::Key_Return);
        QCOMPARE(w->brwWebBrowser->textCursor().selectedText(), QStringLiteral("unique words"));
        // Again: from the top once more, the same place.
        QTest::keyClick(w->TxtFind, Qt::Key_Return);
        QCOMPARE(w->brwWebBrowser->textCursor().selectedText(), QStringLiteral("unique words"));
        // A word the page does not hold: said so (a beep alone told nothing), the word selected
        // in the find box for another try.
        w->TxtFind->setText("zebracrossing");
        Messages::Test::answer(Messages::Ok, "\"zebracrossing\" was not found in the help.");
        QTest::keyClick(w->TxtFind, Qt::Key_Return);
        QCOMPARE(Messages::Test::shown().size(), 1);
        QCOMPARE(w->TxtFind->selectedText(), QStringLiteral("zebracrossing"));
        QTest::keyClick(w->TxtFind, Qt::Key_Escape);
        QVERIFY(!w->FindBar->isVisible());
    }

    void save_data()
    {
        QTest::addColumn<QByteArray>("existing"); // "" none
        QTest::addColumn<int>("answer");          // to the overwrite question; -1 none asked
        QTest::addColumn<bool>("written");
        QTest::newRow("new file") << QByteArray() << -1 << true;
        QTest::newRow("empty file is replaced unasked") << QByteArray("") << -1 << true;
        QTest::newRow("overwrite: OK") << QByteArray("old") << int(Messages::Ok) << true;
        QTest::newRow("overwrite: Cancel") << QByteArray("old") << int(Messages::Cancel) << false;
    }
    void save()
    {
        QFETCH(QByteArray, existing);
        QFETCH(int, answer);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString target = dir.filePath("page.html");
        if (!existing.isNull()) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(existing);
        }
        helpBrowser::navigateTo(helpFile() + "#Site_Map");
        helpBrowser *w = helpBrowser::instance();
        Dialogs::Test::answerPath(target);
        if (answer >= 0)
            Messages::Test::answer(Messages::Answer(answer),
                                   target + " already exists - overwrite it?");
        w->button("Save")->trigger();

        const Dialogs::Shown shown = Dialogs::Test::shown().last();
        QCOMPARE(shown.kind, Dialogs::Save);
        QCOMPARE(shown.file.filter,
                 QStringLiteral("HTML Files (*.html)|*.html|All Files (*.*)|*.*"));
        QCOMPARE(shown.file.filterIndex, 0);
        QCOMPARE(shown.file.fileName, QStringLiteral("Varnolt Help.htm"));
        const QByteArray bytes = FileHelpers::bytesOf(target);
        if (written)
            QVERIFY(bytes.contains("Site_Map") && bytes.contains("<html"));
        else
            QCOMPARE(bytes, existing);
    }

    // Cancel in the Save As dialog ends the command: no question, no file, the page stays.
    void saveCancelled()
    {
        helpBrowser::navigateTo(helpFile() + "#Site_Map");
        helpBrowser *w = helpBrowser::instance();
        const QStringList before = QDir::current().entryList(QDir::Files);
        Dialogs::Test::answerCancel("Save As");
        w->button("Save")->trigger();
        QCOMPARE(Dialogs::Test::shown().size(), 1);
        QCOMPARE(Dialogs::Test::shown().last().kind, Dialogs::Save);
        QVERIFY(Messages::Test::shown().isEmpty());
        QCOMPARE(QDir::current().entryList(QDir::Files), before);
        QCOMPARE(w->brwWebBrowser->source().fragment(QUrl::FullyDecoded),
                 QStringLiteral("Site_Map"));
    }

    void print()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("help.pdf");
        helpBrowser::navigateTo(helpFile() + "#Set_Data_Path");
        Dialogs::Test::answerPrint(pdf);
        helpBrowser::instance()->button("Print")->trigger();
        QVERIFY(FileHelpers::bytesOf(pdf).startsWith("%PDF"));
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestHelpBrowser)
#include "tst_helpbrowser.moc"
