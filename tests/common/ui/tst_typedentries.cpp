// Entries typed and not saved: a window's own Esc and close box ask one question and nothing
// else, and what the window writes into a box it hides is no entry of the user's.
#include "common/ui/typedentries.h"

#include "platform/messages.h"
#include "support/ui/modalwait.h"
#include "support/ui/realboxes.h"
#include "support/ui/windowtest.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString Checked = QStringLiteral("ID checked on leaving");

// A window as the program's are made: an ID box checked when the user leaves it (a box of its
// own when the check fails), a name box, and a hidden box where the window notes the ID held when
// the user went into it.
class Entries : public QDialog, public TypedEntries
{
public:
    Entries() : TypedEntries(this)
    {
        setWindowTitle(QStringLiteral("Entries"));
        auto *layout = new QVBoxLayout(this);
        for (QLineEdit **box : {&id, &name, &onEntry}) {
            *box = new QLineEdit(this);
            layout->addWidget(*box);
        }
        id->setText(QStringLiteral("A"));
        onEntry->hide();
        id->installEventFilter(this);
    }

    QLineEdit *id, *name, *onEntry;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == id && event->type() == QEvent::FocusIn)
            onEntry->setText(id->text());
        else if (watched == id && event->type() == QEvent::FocusOut && isVisible())
            Messages::show(Checked, Messages::OkOnly, Messages::Exclamation);
        return QDialog::eventFilter(watched, event);
    }
};

std::unique_ptr<Entries> openActive()
{
    auto w = std::make_unique<Entries>();
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        return nullptr;
    w->id->setFocus();
    return w;
}

} // namespace

class TestTypedEntries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowTest::initProgram(); }
    void init() { WindowTest::initTest(); }
    void cleanup() { WindowTest::cleanupTest(); }

    // The question is a real box, which takes the keyboard from the ID box typed into: the ID's
    // check on leaving stays quiet while it asks and through the close a Yes goes on to. Kept,
    // the ID box has the keys again, and leaving it afterwards checks it as before.
    void oneBoxPerWayOut_data() { OwnWayOut::addRows(); }
    void oneBoxPerWayOut()
    {
        QFETCH(QString, way);
        QFETCH(bool, letGo);
        auto w = openActive();
        QVERIFY(w);
        QTest::keyClicks(w->id, QStringLiteral("BC"));
        QCOMPARE(OwnWayOut::take(w->id, way, letGo), QStringList{OwnWayOut::question(w.get())});
        QCOMPARE(w->isVisible(), !letGo);
        if (letGo)
            return;
        QTRY_VERIFY(w->isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), w->id);
        QCOMPARE(w->id->text(), QStringLiteral("ABC"));
        Messages::Test::answer(Messages::Ok, Checked);
        QTest::keyClick(w->id, Qt::Key_Tab);
    }

    // The keyboard back in the window while the question is still up (a window manager whose
    // focus follows the pointer, the pointer back over the window), then No: leaving the ID box
    // afterwards checks it as before. (Its leaving went unheard from then on.)
    void keyboardBackBeforeTheAnswer()
    {
        auto w = openActive();
        QVERIFY(w);
        QTest::keyClicks(w->id, QStringLiteral("BC"));
        Messages::Test::end();
        bool answered = false;
        ModalWait::whenShown<QMessageBox>([&](QMessageBox *box) {
            QVERIFY(box);
            QTRY_VERIFY(box->isActiveWindow());
            w->activateWindow();
            QTRY_COMPARE(QApplication::focusWidget(), w->id);
            box->button(QMessageBox::No)->click();
            answered = true;
        });
        QTest::keyClick(w->id, Qt::Key_Escape);
        Messages::Test::begin();
        QVERIFY(answered);
        QVERIFY(w->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), w->id);
        Messages::Test::answer(Messages::Ok, Checked);
        QTest::keyClick(w->id, Qt::Key_Tab);
    }

    // Opened and left alone, the window holds nothing typed though it noted the ID on entry:
    // Esc and the close box close it at once, without a box.
    void hiddenNotesAreNoEntries_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("close box") << "close box";
    }
    void hiddenNotesAreNoEntries()
    {
        QFETCH(QString, way);
        auto w = openActive();
        QVERIFY(w);
        QCOMPARE(w->onEntry->text(), QStringLiteral("A"));
        QVERIFY(!w->holdsTypedEntries());
        QCOMPARE(OwnWayOut::take(w->id, way, true), QStringList());
        QVERIFY(!w->isVisible());
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestTypedEntries)
#include "tst_typedentries.moc"
