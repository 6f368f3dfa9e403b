// Tests of the path helper and the gauge steps.
#include "db/commondb.h"
#include "db/mainformhost.h"
#include "db/state.h"
#include "support/fakemainform.h"
#include "support/testenv.h"

#include <QTest>

// Checks Common::PathOf and the two gauge steps: StepGauge, which takes no argument and has to
// find its gauge through the window in front, and StepGaugeCtl, which is handed one. Qt Test runs
// a method once for each row of the _data method of the same name, with init before each run. That
// reset matters because GaugeStep and ActiveWindow are globals shared by all runs.
class TestDbHelpers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init() { resetDbState(); }

    void pathOf_data();
    void pathOf();
    void stepGauge_data();
    void stepGauge();
    void stepGaugeWithoutGauge();
};

void TestDbHelpers::pathOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("hasFolder");
    QTest::addColumn<QString>("folder");
    QTest::newRow("nested") << "/data/funds/family.mdb" << true << "/data/funds";
    QTest::newRow("root") << "/vn.mdb" << true << "/";
    QTest::newRow("bare name") << "vn.mdb" << false << "";
}

void TestDbHelpers::pathOf()
{
    QFETCH(QString, path);
    QFETCH(bool, hasFolder);
    QFETCH(QString, folder);
    const auto result = Common::PathOf(path);
    QCOMPARE(result.has_value(), hasFolder);
    if (hasFolder)
        QCOMPARE(*result, folder);
}

void TestDbHelpers::stepGauge_data()
{
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("after");
    // A step is taken whole or not at all: 95 + 10 = 105 passes 100, so the value stays 95 and is
    // not cut to 100. Landing exactly on the maximum, 95 + 5, is allowed.
    QTest::newRow("would pass the maximum") << 100.0 << 95.0 << 10.0 << 95.0;
    QTest::newRow("reaches the maximum") << 100.0 << 95.0 << 5.0 << 100.0;
    QTest::newRow("zero step") << 100.0 << 40.0 << 0.0 << 40.0;
    QTest::newRow("fraction") << 10.0 << 0.0 << 2.5 << 2.5;
}

void TestDbHelpers::stepGauge()
{
    QFETCH(double, max);
    QFETCH(double, value);
    QFETCH(double, step);
    QFETCH(double, after);
    FakeMainForm main;
    main.Gauge1.Max = max;
    main.Gauge1.Value = value;
    GaugeStep = step;
    Common::StepGauge();
    QCOMPARE(main.Gauge1.Value, after);

    FakeGauge other;
    other.Max = max;
    other.Value = value;
    Common::StepGaugeCtl(&other);
    QCOMPARE(other.Value, after);
}

// A window in front without a gauge, or no window in front: a step changes no gauge, not even
// the main window's own.
void TestDbHelpers::stepGaugeWithoutGauge()
{
    {
        // The inner block ends this form's life before the ActiveWindow check below.
        FakeMainForm main;
        main.Gauge1.Max = 100;
        main.Gauge1.Value = 10;
        // Gauge1 stays readable on the fake, so an unwanted step would show as 10 + 5 = 15.
        main.hasGauge1 = false;
        GaugeStep = 5;
        Common::StepGauge();
        Common::StepGaugeCtl(nullptr);
        QCOMPARE(main.Gauge1.Value, 10.0);
        QCOMPARE(main.Gauge1.Max, 100.0);
    }
    // No window in front at all.
    QVERIFY(!ActiveWindow);
    Common::StepGauge();
}

QTEST_MAIN(TestDbHelpers)
#include "tst_dbhelpers.moc"
