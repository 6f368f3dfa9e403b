// Tests of the Qt side of the window interfaces: progress bars named "Gauge1" and the window in
// front, as the gauge steps reach them.
#include "db/commondb.h"
#include "db/state.h"
#include "db/ui/windowhosts.h"
#include "support/testenv.h"
#include "support/ui/windowtest.h"

#include <QProgressBar>
#include <QTest>
#include <QWidget>

class TestWindowHosts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init() { resetDbState(); }

    void progressBarKeepsFractions();
    void activeWindowGauge();
};

void TestWindowHosts::progressBarKeepsFractions()
{
    QWidget window;
    auto *bar = new QProgressBar(&window);
    bar->setObjectName(QStringLiteral("Gauge1"));
    bar->setRange(0, 10);
    ProgressBarGauge gauge(bar);
    GaugeStep = 0.5;
    for (int i = 0; i < 3; ++i)
        Common::StepGaugeCtl(&gauge);
    QCOMPARE(gauge.value(), 1.5);
    QCOMPARE(bar->value(), 1);
    // A value set on the bar itself replaces the kept fraction.
    bar->setValue(7);
    QCOMPARE(gauge.value(), 7.0);
}

void TestWindowHosts::activeWindowGauge()
{
    QWidget window;
    auto *bar = new QProgressBar(&window);
    bar->setObjectName(QStringLiteral("Gauge1"));
    bar->setRange(0, 100);
    bar->setValue(95);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    GaugeStep = 10;
    Common::StepGauge();
    QCOMPARE(bar->value(), 95);
    GaugeStep = 5;
    Common::StepGauge();
    QCOMPARE(bar->value(), 100);

    // A window in front without a bar of that name is left alone.
    bar->setObjectName(QStringLiteral("Other"));
    bar->setValue(10);
    Common::StepGauge();
    QCOMPARE(bar->value(), 10);
}

VARNOLT_WINDOW_TEST_MAIN(TestWindowHosts)
#include "tst_windowhosts.moc"
