// The application's guard at the event loop: an error that escapes any event's delivery is shown
// and the program goes on; a window whose opening failed is closed.
#include "platform/messages.h"
#include "platform/ui/guardedapp.h"
#include "support/testenv.h"

#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Qt's own frames between the application and a handler are built without unwinding clean-ups:
// what they hold when an error passes through them (an event's points, a guarded pointer's
// count) stays allocated. That is the price of going on after the error, not a leak of ours.
using QtFramesLeak = __lsan::ScopedDisabler;
#else
struct QtFramesLeak
{
};
#endif

using namespace Messages;

namespace {

// A window that fails in the event it is told to fail in.
class Failing : public QWidget
{
public:
    explicit Failing(QEvent::Type failIn) : m_failIn(failIn)
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
        button = new QPushButton(QStringLiteral("Go"), this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(button);
        // A slot called from a click: the failure passes through the button's event.
        connect(button, &QPushButton::clicked, this, [this] {
            if (m_failIn == QEvent::MetaCall)
                fail();
        });
    }

    QPushButton *button = nullptr;
    bool closed = false;

protected:
    void showEvent(QShowEvent *) override { failIf(QEvent::Show); }
    void resizeEvent(QResizeEvent *) override { failIf(QEvent::Resize); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        failIf(QEvent::Paint);
    }
    void timerEvent(QTimerEvent *) override { failIf(QEvent::Timer); }
    void keyPressEvent(QKeyEvent *) override { failIf(QEvent::KeyPress); }
    void closeEvent(QCloseEvent *) override { closed = true; }

private:
    void failIf(QEvent::Type type)
    {
        if (type == m_failIn && armed)
            fail();
    }
    void fail()
    {
        armed = false; // once: what the guard does after the failure is what the test reads
        throw std::runtime_error("currency value out of range");
    }

    QEvent::Type m_failIn;

public:
    bool armed = false;
};

} // namespace

class TestEventLoop : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    void cleanup() { TestEnv::checkUiScripts(); }

    void escapedErrorIsShown_data()
    {
        QTest::addColumn<int>("failIn");
        QTest::addColumn<bool>("windowCloses");
        // The opening failed: the window would stay behind hidden, so it closes.
        QTest::newRow("show") << int(QEvent::Show) << true;
        // A shown window that fails later stays, as the user left it.
        QTest::newRow("resize") << int(QEvent::Resize) << false;
        QTest::newRow("paint") << int(QEvent::Paint) << false;
        QTest::newRow("timer") << int(QEvent::Timer) << false;
        QTest::newRow("key") << int(QEvent::KeyPress) << false;
        QTest::newRow("slot of a click") << int(QEvent::MetaCall) << false;
    }
    void escapedErrorIsShown()
    {
        QFETCH(int, failIn);
        QFETCH(bool, windowCloses);
        const auto type = QEvent::Type(failIn);
        Failing w(type);
        w.resize(200, 100);
        w.armed = type == QEvent::Show;
        Test::answer(Ok, QStringLiteral("currency value out of range"));
        {
            [[maybe_unused]] const QtFramesLeak failing;
            w.show();
        }
        if (type != QEvent::Show) {
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.armed = true;
            [[maybe_unused]] const QtFramesLeak failing;
            switch (type) {
            case QEvent::Resize:
                w.resize(300, 150);
                break;
            case QEvent::Paint:
                w.repaint();
                break;
            case QEvent::Timer:
                w.startTimer(0);
                break;
            case QEvent::KeyPress:
                QTest::keyClick(&w, Qt::Key_A);
                break;
            default:
                QTest::mouseClick(w.button, Qt::LeftButton);
                break;
            }
        }
        // The message comes once the failed delivery has ended.
        QTRY_COMPARE(Test::shownTexts(), QStringList{"currency value out of range"});
        QCOMPARE(Test::shown()[0].icon, Exclamation);
        QTRY_COMPARE(w.closed, windowCloses);
        QCOMPARE(w.isVisible(), !windowCloses);
        // The program goes on: the loop still delivers.
        bool ran = false;
        QTimer::singleShot(0, this, [&ran] { ran = true; });
        QTRY_VERIFY(ran);
    }

    // A window whose every paint fails shows its message once while the message is up, not once
    // for each paint the box itself causes.
    void repeatedFailureShownOnce()
    {
        Failing w(QEvent::Paint);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Test::answer(Ok, QStringLiteral("currency value out of range"));
        {
            [[maybe_unused]] const QtFramesLeak failing;
            w.armed = true;
            w.repaint();
            w.armed = true;
            w.repaint();
        }
        QTRY_COMPARE(Test::shown().size(), 1);
        QTest::qWait(20);
        QCOMPARE(Test::shown().size(), 1);
    }
};

int main(int argc, char **argv)
{
    Ui::GuardedApplication app(argc, argv);
    TestEventLoop test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_eventloop.moc"
