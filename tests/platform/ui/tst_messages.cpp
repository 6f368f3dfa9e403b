// The message service: scripted answers, boxes nobody expected, and the real box on screen.
#include "platform/messages.h"
#include "platform/uiscript.h"
#include "support/testenv.h"
#include "support/ui/windowtest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Messages;

// Checks the message service both scripted and on screen. In scripted tests show() takes queued
// answers and records each box, and finish() hands back the problems and empties the record. The
// other tests call Test::end() first, so that show() opens a real QMessageBox and blocks. A zero
// timer started beforehand then fires inside the box's event loop, copies what it needs into
// locals and closes the box, and the locals are compared once show() has returned. The metatype
// declarations let the service's enums travel as test data columns.
Q_DECLARE_METATYPE(Messages::Buttons)
Q_DECLARE_METATYPE(Messages::Answer)
Q_DECLARE_METATYPE(Messages::DefaultButton)

class TestMessages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    // Runs after each data row as well, so a script problem is reported with the row that caused
    // it.
    void cleanup() { TestEnv::checkUiScripts(); }

    void scriptedAnswersAndRecord()
    {
        // Answers are used up in the order they were queued. This one also names the text its box
        // has to show; the next two fit a box with any text.
        Test::answer(Yes, "Save new Database?");
        Test::answer(Cancel);
        Test::answer(Ok);
        QCOMPARE(show("Save new Database?", YesNo, Critical), Yes);
        QCOMPARE(show("Printing stopped.", OkCancel, Information, DefaultSecond), Cancel);
        QCOMPARE(show("Done", OkOnly, NoIcon, DefaultFirst, "Report"), Ok);

        // The records have to be read before finish(), since shown() is empty after it.
        const QList<Box> &boxes = Test::shown();
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(Test::shownTexts(),
                 QStringList({"Save new Database?", "Printing stopped.", "Done"}));
        // This call passed no title, so the box got the program's name; the third call passes its
        // own.
        QCOMPARE(boxes[0].title, QStringLiteral("Varnolt"));
        QCOMPARE(boxes[0].buttons, YesNo);
        QCOMPARE(boxes[0].icon, Critical);
        QCOMPARE(boxes[0].answer, Yes);
        QCOMPARE(boxes[1].defaultButton, DefaultSecond);
        QCOMPARE(boxes[1].answer, Cancel);
        QCOMPARE(boxes[2].title, QStringLiteral("Report"));
        QVERIFY(Test::finish().isEmpty());
        QVERIFY(Test::shown().isEmpty());
    }

    void unexpectedBox_data()
    {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<Answer>("safe");
        // The safe answer is the one that does least: Cancel where the box offers it, even beside
        // No, otherwise No or Abort, and Ok when there is no other button.
        QTest::newRow("OK") << OkOnly << Ok;
        QTest::newRow("OK/Cancel") << OkCancel << Cancel;
        QTest::newRow("Yes/No") << YesNo << No;
        QTest::newRow("Yes/No/Cancel") << YesNoCancel << Cancel;
        QTest::newRow("Retry/Cancel") << RetryCancel << Cancel;
        QTest::newRow("Abort/Retry/Ignore") << AbortRetryIgnore << Abort;
    }
    void unexpectedBox()
    {
        QFETCH(Buttons, buttons);
        QFETCH(Answer, safe);
        // Has to exist before show(), because the problem is raised during that call.
        TestEnv::UiProblemCollector collector;
        QCOMPARE(show("Delete everything?", buttons, Question), safe);
        QCOMPARE(collector.problems().size(), 1);
        const QString problem = collector.problems()[0];
        QVERIFY2(problem.contains("unexpected") && problem.contains("Delete everything?"),
                 qPrintable(problem));
        // A box nobody expected is still recorded, together with the safe answer it was given.
        QCOMPARE(Test::shown().size(), 1);
        QCOMPARE(Test::shown()[0].answer, safe);
    }

    void wrongAnswers_data()
    {
        QTest::addColumn<Answer>("queued");
        QTest::addColumn<QString>("expectText");
        QTest::addColumn<QString>("problem");
        // An OK/Cancel box has no Yes button, so this answer is refused although no text was asked
        // for.
        QTest::newRow("answer the box does not offer") << Yes << QString() << "does not fit";
        // Ok would fit the buttons; here it is the text "Numeric entry required" that does not
        // contain "Disk full".
        QTest::newRow("box with another text") << Ok << "Disk full"
                                               << "expected one showing";
    }
    void wrongAnswers()
    {
        QFETCH(Answer, queued);
        QFETCH(QString, expectText);
        QFETCH(QString, problem);
        TestEnv::UiProblemCollector collector;
        Test::answer(queued, expectText);
        // Both rows end in Cancel, the safe answer of an OK/Cancel box. A queued Ok meant for
        // another box must not confirm this one.
        QCOMPARE(show("Numeric entry required", OkCancel, Exclamation), Cancel);
        QCOMPARE(collector.problems().size(), 1);
        QVERIFY2(collector.problems()[0].contains(problem), qPrintable(collector.problems()[0]));
    }

    void unusedAnswersAreReported()
    {
        UiScript::setFailureHandler({}); // problems stay with the service until finish()
        Test::answer(Yes, "Replace it?");
        // Only one box is shown below, so this answer stays in the queue and is the single problem
        // finish() returns.
        Test::answer(No);
        QCOMPARE(show("Replace it?", YesNo), Yes);
        const QStringList problems = Test::finish();
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems[0].contains("never used"));
        QVERIFY(Test::finish().isEmpty()); // the queue is empty afterwards
    }

    void boxOnScreen_data()
    {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<DefaultButton>("defaultButton");
        QTest::addColumn<QMessageBox::StandardButton>("expectedDefault");
        // NoButton in this column means that Escape is pressed instead of a button.
        QTest::addColumn<QMessageBox::StandardButton>("press");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("Yes/No, No pressed")
            << YesNo << DefaultFirst << QMessageBox::Yes << QMessageBox::No << No;
        QTest::newRow("Yes/No/Cancel, second default")
            << YesNoCancel << DefaultSecond << QMessageBox::No << QMessageBox::Yes << Yes;
        QTest::newRow("Abort/Retry/Ignore, third default")
            << AbortRetryIgnore << DefaultThird << QMessageBox::Ignore << QMessageBox::Retry
            << Retry;
        // A default position past the last button falls back to a button that exists: the third of
        // one button is OK.
        QTest::newRow("OK only, default beyond the buttons")
            << OkOnly << DefaultThird << QMessageBox::Ok << QMessageBox::Ok << Ok;
        QTest::newRow("Escape gives Cancel")
            << OkCancel << DefaultFirst << QMessageBox::Ok << QMessageBox::NoButton << Cancel;
    }
    void boxOnScreen()
    {
        QFETCH(Buttons, buttons);
        QFETCH(DefaultButton, defaultButton);
        QFETCH(QMessageBox::StandardButton, expectedDefault);
        QFETCH(QMessageBox::StandardButton, press);
        QFETCH(Answer, answer);
        Test::end();
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
        Qt::WindowModality modality = Qt::NonModal;
        // show() does not return until the box is closed, so the box can only be examined from its
        // own event loop. The timer must therefore be started before the call.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Without a box the locals keep their starting values, and the title comparison below
            // fails.
            if (!box)
                return;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            modality = box->windowModality();
            // Translates the default button back into its standard value while the box still
            // exists.
            shownDefault = box->standardButton(box->defaultButton());
            if (press == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(press)->click();
        });
        // The markup in the text has to come back from the box unchanged, and Exclamation has to
        // appear as Qt's Warning icon.
        const Answer got = show("Check <b>this</b>", buttons, Exclamation, defaultButton);
        QCOMPARE(title, QStringLiteral("Varnolt"));
        QCOMPARE(text, QStringLiteral("Check <b>this</b>"));
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(modality, Qt::ApplicationModal);
        QCOMPARE(shownDefault, expectedDefault);
        QCOMPARE(got, answer);
    }

    // A question of one line is shown on one line, not with its last word alone below it; a
    // long text still wraps.
    void shortTextOnOneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("version question")
            << "Do you want to review a summary of changes and new features in version 1?" << true;
        // Four runs of 60 letters, each followed by a blank, make 244 characters with places to
        // break the line.
        QTest::newRow("long text wraps") << QString(60, u'x').append(u' ').repeated(4) << false;
    }
    void shortTextOnOneLine()
    {
        QFETCH(QString, text);
        QFETCH(bool, oneLine);
        Test::end();
        int labelHeight = 0, lineHeight = 0;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // This is the object name Qt gives the text label of a message box. The label is
            // measured before the click, while it is laid out on screen.
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            if (label) {
                labelHeight = label->height();
                lineHeight = label->fontMetrics().lineSpacing();
            }
            box->button(QMessageBox::Yes)->click();
        });
        show(text, YesNo);
        // Shows that the label was really found. With both heights still 0 the next comparison
        // would read 0 < 0, which is false, and the long text row would pass without measuring
        // anything.
        QVERIFY(lineHeight > 0);
        QCOMPARE(labelHeight < 2 * lineHeight, oneLine);
    }

    // A box closed while the keyboard went to another window (as a window manager that focuses
    // the window under the pointer hands it on): the window the box stood over takes the
    // keyboard back, and its editor the focus with its text still selected. A window the
    // program opens after the box keeps the keyboard instead.
    void keyboardBack_data()
    {
        QTest::addColumn<bool>("opensWindow");
        QTest::addColumn<bool>("closesOwner");
        QTest::newRow("back to the editor") << false << false;
        QTest::newRow("window opened after the box") << true << false;
        // Recurring Entries closes after its question: the transaction window it belongs to
        // comes to the front with the keyboard, not the main window under the pointer.
        QTest::newRow("the box's window closed by the answer") << false << true;
    }
    void keyboardBack()
    {
        QFETCH(bool, opensWindow);
        QFETCH(bool, closesOwner);
        Test::end();
        QWidget elsewhere;
        elsewhere.setGeometry(500, 100, 200, 100);
        elsewhere.show();
        QWidget belongsTo;
        belongsTo.setGeometry(50, 50, 400, 300);
        belongsTo.show();
        // A window of its own in spite of its parent. It is declared after belongsTo and so
        // destroyed first, which keeps the parent from deleting an object that lives on the stack.
        QWidget owner(&belongsTo, Qt::Window);
        owner.setGeometry(100, 100, 300, 100);
        auto *edit = new QLineEdit(QStringLiteral("13/45/2024"), &owner);
        owner.show();
        owner.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        edit->setFocus();
        edit->selectAll();
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                // Return closes the box through its default button, and the next line at once
                // gives the keyboard to an unrelated window, which show() then has to make good.
                QTest::keyClick(box, Qt::Key_Return);
                elsewhere.activateWindow();
            }
        });
        QCOMPARE(show("Invalid Date Entry", OkOnly, Exclamation), Ok);
        // Created after show() has returned, so it counts as a window the program opened after the
        // box.
        QWidget opened;
        opened.setGeometry(100, 300, 200, 100);
        if (opensWindow)
            opened.show();
        if (closesOwner)
            owner.close();
        QWidget *const expected = opensWindow ? &opened : closesOwner ? &belongsTo : &owner;
        QTRY_VERIFY(expected->isActiveWindow());
        // Activation can arrive late. The pause and the second check catch a keyboard that reaches
        // the expected window and is then taken away again.
        QTest::qWait(50);
        QVERIFY(expected->isActiveWindow());
        // The editor's focus and selection matter only in the row where the keyboard returns to
        // the editor's own window.
        if (opensWindow || closesOwner)
            return;
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->selectedText(), edit->text());
    }

    // A box asked for while no window has the keyboard (under some window managers right after
    // another box closed) still belongs to the window that had it last and stands over it, not
    // in the middle of the screen; a window hidden since then is no owner.
    void ownerWithoutActiveWindow_data()
    {
        QTest::addColumn<bool>("hideLast");
        QTest::newRow("last window still shown") << false;
        QTest::newRow("last window hidden") << true;
    }
    void ownerWithoutActiveWindow()
    {
        QFETCH(bool, hideLast);
        Test::end();
        QWidget main;
        main.setGeometry(0, 0, 200, 100);
        main.show();
        QWidget graph;
        graph.setGeometry(400, 300, 400, 300);
        auto *edit = new QLineEdit(&graph);
        graph.show();
        graph.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&graph));
        edit->setFocus();
        // Puts the program in the state under test: windows are shown, but none of them is active.
        QApplication::setActiveWindow(nullptr);
        QTRY_VERIFY(QApplication::activeWindow() == nullptr);
        if (hideLast)
            graph.hide();
        // Starts as a window neither row expects. If no box were found, the comparison would fail
        // even in the row that expects a null parent.
        QWidget *boxParent = &main;
        QRect boxFrame;
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxParent = box->parentWidget();
                boxFrame = box->frameGeometry();
                box->button(QMessageBox::Ok)->click();
            }
        });
        QCOMPARE(show("Printing stopped.", OkOnly), Ok);
        // With the last window hidden the box has no parent at all; it does not fall back to main,
        // although main is still shown.
        QCOMPARE(boxParent, hideLast ? nullptr : &graph);
        if (!hideLast)
            QVERIFY2(graph.frameGeometry().contains(boxFrame.center()),
                     qPrintable(QStringLiteral("box centred at %1,%2")
                                    .arg(boxFrame.center().x())
                                    .arg(boxFrame.center().y())));
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestMessages)
#include "tst_messages.moc"
