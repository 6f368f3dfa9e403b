// Screen metrics: twips per pixel from the screen and the conversions.
#include "platform/ui/screen.h"
#include "support/ui/windowtest.h"

#include <QTest>

// Checks the twips per pixel of the screen and the conversions built on them. The conversion rows
// set their own factors for each axis, read them back and then convert both ways, and cleanup()
// passes zeros after each row so that no row's factors stay behind.
class TestScreen : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Screen::setTwipsPerPixelForTest(0, 0); }

    void standardScreen()
    {
        // The offscreen screen reports 96 dpi, the standard 15 twips per pixel.
        QCOMPARE(Screen::TppX(), 15);
        QCOMPARE(Screen::TppY(), 15);
    }

    void conversions_data()
    {
        QTest::addColumn<int>("tppX");
        QTest::addColumn<int>("tppY");
        QTest::addColumn<double>("twips");
        QTest::addColumn<int>("pixelsX");
        QTest::addColumn<int>("pixelsY");
        QTest::newRow("15: one inch") << 15 << 15 << 1440.0 << 96 << 96;
        // 22 / 15 is 1.47 and gives 1; in the next row 22.5 / 15 is exactly 1.5 and gives 2.
        QTest::newRow("15: rounds down") << 15 << 15 << 22.0 << 1 << 1;
        QTest::newRow("15: half rounds up") << 15 << 15 << 22.5 << 2 << 2;
        QTest::newRow("15: negative") << 15 << 15 << -30.0 << -2 << -2;
        // 600 / 12 is 50 and 600 / 15 is 40, so mixing up the axes shows.
        QTest::newRow("12 across, 15 down") << 12 << 15 << 600.0 << 50 << 40;
        QTest::newRow("zero") << 10 << 10 << 0.0 << 0 << 0;
    }
    void conversions()
    {
        QFETCH(int, tppX);
        QFETCH(int, tppY);
        QFETCH(double, twips);
        QFETCH(int, pixelsX);
        QFETCH(int, pixelsY);
        Screen::setTwipsPerPixelForTest(tppX, tppY);
        QCOMPARE(Screen::TppX(), tppX);
        QCOMPARE(Screen::TppY(), tppY);
        QCOMPARE(Screen::twipsToPixelsX(twips), pixelsX);
        QCOMPARE(Screen::twipsToPixelsY(twips), pixelsY);
        // The way back starts from whole pixels: 22 twips become 1 pixel and return as 15.
        QCOMPARE(Screen::pixelsToTwipsX(pixelsX), pixelsX * tppX);
        QCOMPARE(Screen::pixelsToTwipsY(pixelsY), pixelsY * tppY);
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestScreen)
#include "tst_screen.moc"
