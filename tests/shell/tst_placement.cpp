// Window metrics of the start-up and the fitting of the main window's placement to the screen.
#include "app/state.h"
#include "shell/dazinit.h"
#include "shell/placement.h"

#include "support/testenv.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"

#include <QTest>

using Common::MainPlacement;

Q_DECLARE_METATYPE(MainPlacement)

class TestPlacement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        resetAppState();
        ScreenFixture::setStandardScreen();
    }

    void fitPlacement_data()
    {
        QTest::addColumn<MainPlacement>("given");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<MainPlacement>("fitted");
        QTest::newRow("inside stays")
            << MainPlacement{300, 450, 9000, 3000} << false << MainPlacement{300, 450, 9000, 3000};
        // Wider than the screen and both borders: cut to the screen less two borders.
        QTest::newRow("20 twips too wide") << MainPlacement{0, 0, 15360 + 120 + 20, 3000} << false
                                           << MainPlacement{0, 0, 15360 - 120, 3000};
        // Wider than the screen by less than two borders: keeps its width, its left edge moves
        // (off the screen, then back to 0).
        QTest::newRow("slightly too wide") << MainPlacement{500, 0, 15360 + 60, 3000} << false
                                           << MainPlacement{0, 0, 15360 + 60, 3000};
        QTest::newRow("too small")
            << MainPlacement{0, 0, 100, 100} << false << MainPlacement{0, 0, 67 * 15, 67 * 15};
        QTest::newRow("too high") << MainPlacement{0, 0, 9000, 20000} << false
                                  << MainPlacement{0, 0, 9000, 11520 - 120};
        // Low on the screen: pulled up so that 5 % of the screen stays free below it.
        QTest::newRow("too low") << MainPlacement{0, 10000, 9000, 3000} << false
                                 << MainPlacement{0, 0.95 * 11520 - 3000, 9000, 3000};
        QTest::newRow("right edge off screen") << MainPlacement{10000, 0, 9000, 3000} << false
                                               << MainPlacement{15360 - 9000, 0, 9000, 3000};
        QTest::newRow("negative position")
            << MainPlacement{-120, -90, 9000, 3000} << false << MainPlacement{0, 0, 9000, 3000};
        // A maximised window keeps its slightly negative position; only its size is capped.
        QTest::newRow("maximised") << MainPlacement{-60, -60, 15360 + 200, 11520 + 200} << true
                                   << MainPlacement{-60, -60, 15360 - 120, 11520 - 120};
        // What a maximised window saved comes back as on the next run: at the top-left corner.
        QTest::newRow("saved maximised, next run")
            << MainPlacement{-60, -60, 15360, 11000} << false << MainPlacement{0, 0, 15360, 11000};
    }
    void fitPlacement()
    {
        QFETCH(MainPlacement, given);
        QFETCH(bool, maximized);
        QFETCH(MainPlacement, fitted);
        Common::fitPlacement(given, maximized, 15, 15);
        QCOMPARE(given.Left, fitted.Left);
        QCOMPARE(given.Top, fitted.Top);
        QCOMPARE(given.Width, fitted.Width);
        QCOMPARE(given.Height, fitted.Height);
    }

    void windowMetrics_data()
    {
        QTest::addColumn<int>("borderPx");
        QTest::addColumn<int>("captionPx");
        QTest::addColumn<int>("borderW");
        QTest::addColumn<int>("captionH");
        // Thin borders count as 4 pixels; the caption bar is what is left of the smallest
        // window's height after two such borders and one pixel.
        QTest::newRow("thin border") << 1 << 20 << 60 << (20 + 2 - 8 - 1) * 15;
        QTest::newRow("wide border") << 6 << 24 << 90 << (24 - 1) * 15;
    }
    void windowMetrics()
    {
        QFETCH(int, borderPx);
        QFETCH(int, captionPx);
        QFETCH(int, borderW);
        QFETCH(int, captionH);
        DAZInit init;
        measureWindowMetrics(init, borderPx, captionPx);
        QCOMPARE(BorderW, borderW);
        QCOMPARE(CaptionH, captionH);
        QCOMPARE(NonClientH, 2 * 15 + 2 * BorderW + CaptionH + 60);
        QVERIFY(ScreenW > 0 && ScreenW % 15 == 0);
        QVERIFY(ScreenH > 0 && ScreenH % 15 == 0);
        QVERIFY(ScrollBarW > 0);
        QCOMPARE(OsPlatform, 2);
    }

    // Without a frame from the window system the style's measures stand in.
    void windowMetricsWithoutFrame()
    {
        DAZInit init;
        measureWindowMetrics(init, -1, -1);
        QVERIFY(BorderW >= 60);
        QVERIFY(CaptionH > 0);
        QCOMPARE(NonClientH, 2 * 15 + 2 * BorderW + CaptionH + 60);
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestPlacement)
#include "tst_placement.moc"
