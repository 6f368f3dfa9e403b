// The busy guard and the pending-events helper.
#include "platform/busy.h"
#include "support/ui/windowtest.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWidget>

class TestBusy : public QObject
{
    Q_OBJECT
private slots:
    void guardDisablesAndRestores()
    {
        QWidget window;
        auto *run = new QPushButton("Report", &window);
        auto *idle = new QPushButton("Graph", &window);
        auto *extra = new QPushButton("Refresh", &window);
        QAction open("Open");
        QAction compact("Compact");
        idle->setEnabled(false);
        for (QObject *command : std::initializer_list<QObject *>{run, idle, &open, &compact})
            BusyGuard::registerCommand(command);
        {
            BusyGuard guard({extra});
            QVERIFY(!run->isEnabled() && !extra->isEnabled());
            QVERIFY(!open.isEnabled() && !compact.isEnabled());
            {
                BusyGuard inner;
                QVERIFY(!run->isEnabled());
            }
            // The inner guard found everything disabled and gives nothing back.
            QVERIFY(!run->isEnabled() && !open.isEnabled());
            compact.setEnabled(true); // another step changed its mind meanwhile
        }
        QVERIFY(run->isEnabled() && extra->isEnabled());
        QVERIFY(open.isEnabled() && compact.isEnabled());
        QVERIFY(!idle->isEnabled()); // was disabled before, stays so
        for (QObject *command : std::initializer_list<QObject *>{run, idle, &open, &compact})
            BusyGuard::unregisterCommand(command);
    }

    void disabledParentIsNotTheChildsChoice()
    {
        QWidget window;
        auto *button = new QPushButton("Save", &window);
        window.setEnabled(false);
        {
            BusyGuard guard({button});
            window.setEnabled(true);
            QVERIFY(!button->isEnabled());
        }
        QVERIFY(button->isEnabled());
    }

    void destroyedCommandsAreSkipped()
    {
        auto *action = new QAction("Backup");
        BusyGuard::registerCommand(action);
        {
            BusyGuard guard;
            QVERIFY(!action->isEnabled());
            delete action; // a window closed during the work
        }
        BusyGuard guard; // the registry no longer holds it
    }

    void letEventsRunRunsQueuedCalls()
    {
        bool ran = false;
        QMetaObject::invokeMethod(
            this, [&] { ran = true; }, Qt::QueuedConnection);
        QVERIFY(!ran);
        letEventsRun();
        QVERIFY(ran);
    }

    // On the timer, events run on the first call after a restart and then once the interval
    // has passed, not on every call: quick calls look at the clock only every few calls, yet
    // still let events run about once an interval; slow calls let them run as soon as it passed.
    void letEventsRunOnTimerRunsThemEveryInterval()
    {
        int runs = 0;
        bool queued = false;
        auto queue = [&] {
            queued = true;
            QMetaObject::invokeMethod(
                this,
                [&] {
                    queued = false;
                    ++runs;
                },
                Qt::QueuedConnection);
        };
        restartEventTimer();
        queue();
        letEventsRunOnTimer();
        QCOMPARE(runs, 1);
        queue();
        letEventsRunOnTimer();
        QCOMPARE(runs, 1);

        // Quick calls for a few intervals, one event always waiting.
        QElapsedTimer quick;
        quick.start();
        while (!quick.hasExpired(4 * EventInterval)) {
            if (!queued)
                queue();
            letEventsRunOnTimer();
        }
        QVERIFY(runs >= 2);
        QVERIFY(runs <= 2 + quick.elapsed() / EventInterval);

        // A restart lets them run at once, whatever the quick calls' stride had grown to.
        const int before = runs;
        if (!queued)
            queue();
        restartEventTimer();
        letEventsRunOnTimer();
        QCOMPARE(runs, before + 1);
        for (int k = 1; k <= 2; ++k) {
            queue();
            QThread::msleep(EventInterval + 20);
            letEventsRunOnTimer();
            QCOMPARE(runs, before + 1 + k);
        }
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestBusy)
#include "tst_busy.moc"
