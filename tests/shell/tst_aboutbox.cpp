// The about box: version line, texts, layout at the main window's right edge, its buttons.
#include "shell/aboutbox.h"
#include "shell/abouttext.h"

#include "app/state.h"
#include "common/ui/windowplace.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/weblink.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// Checks the about box in two ways: the version text and the layout are compared without showing
// the box, while its buttons, Escape and a mouse click are tried on a shown one. Form_Load() has
// to come before any check, as the tests read the texts and positions after it. Shown boxes are
// created with new and watched through a QPointer, because they delete themselves when closed and
// the pointer then turns null.
class TestAboutBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        WindowTest::initTest();
        ScreenFixture::setStandardScreen();
        WebLink::Test::begin();
    }
    void cleanup() { TestEnv::checkUiScripts(); }

    void versionLine_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("pro");
        QTest::addColumn<QString>("line");
        // Each part is read as a number, so "01" becomes 1 and "0005" becomes 5; a missing third
        // part, as in "3.1", is shown as 0.
        QTest::newRow("leading zeros dropped") << "10.01.0005" << false << "Varnolt Version 10.1.5";
        QTest::newRow("build version") << "1.0.0" << false << "Varnolt Version 1.0.0";
        QTest::newRow("professional") << "2.3.4" << true << "Varnolt Pro Version 2.3.4";
        QTest::newRow("no revision") << "3.1" << false << "Varnolt Version 3.1.0";
    }
    void versionLine()
    {
        QFETCH(QString, version);
        QFETCH(bool, pro);
        QFETCH(QString, line);
        QCOMPARE(AboutText::versionLine(version, pro), line);
    }

    void layout_data()
    {
        QTest::addColumn<bool>("pro");
        QTest::newRow("standard") << false;
        QTest::newRow("professional") << true;
    }
    void layout()
    {
        QFETCH(bool, pro);
        ProEdition = pro;
        AboutFrm box;
        box.Form_Load();
        QCOMPARE(box.windowTitle(),
                 pro ? QStringLiteral("About Varnolt Pro") : QStringLiteral("About Varnolt"));
        QCOMPARE(box.LblVN->text(), AboutText::versionLine(QStringLiteral(VARNOLT_VERSION), pro));
        QVERIFY(box.LblVN->text().startsWith(pro ? "Varnolt Pro Version " : "Varnolt Version "));
        QVERIFY(!box.LblCopyW->text().isEmpty() && !box.LblHelp->text().isEmpty());
        QVERIFY(box.LblGuar->text().contains("without warranty"));
        // isHidden() is true only for a widget hidden explicitly. isVisible() would prove nothing
        // here, since the box itself is never shown.
        QVERIFY(box.LblGuar->isHidden());
        // Width from LblGuar; without a main window the right edge is the screen's.
        QCOMPARE(box.width(), 2 * box.LblGuar->x() + box.LblGuar->width());
        // Pixels are turned into twips at 15 to the pixel, the unit of ScreenW, CaptionH and
        // BorderW.
        QCOMPARE(qRound(WindowPlace::outerWidth(&box)) + box.x() * 15, ScreenW);
        QCOMPARE(box.y() * 15, 2 * CaptionH + BorderW);
        // The two buttons share a row; Exit lies below the visible area.
        QCOMPARE(box.CmdSys->x(), box.LblGuar->x());
        QCOMPARE(box.CmdSys->y(), box.CmdWeb->y());
        QCOMPARE(box.CmdWeb->width(), box.CmdSys->width());
        // The right margin equals the left one, which is LblGuar's x.
        QCOMPARE(box.CmdWeb->x() + box.CmdWeb->width(), box.width() - box.LblGuar->x());
        QVERIFY(box.CmdExit->y() >= box.height());
        // No label runs into another or off the box.
        for (QLabel *label : {box.LblVN, box.LblCopyW, box.LblHelp}) {
            // QRect::bottom() is y + height - 1, so a label at 10 with height 20 ends at 29 and
            // the next control may start at 30.
            QVERIFY(label->geometry().bottom() < box.CmdSys->y());
            QVERIFY(label->geometry().right() < box.width());
        }
        QVERIFY(box.LblVN->geometry().bottom() < box.LblCopyW->y());
        QVERIFY(box.LblCopyW->geometry().bottom() < box.LblHelp->y());
    }

    void buttons()
    {
        // The address is stored before the box exists, and the link opened below must be exactly
        // this one.
        Settings::saveSetting(QStringLiteral("WebAddress"),
                              QStringLiteral("https://maker.example/"));
        QPointer<AboutFrm> box = new AboutFrm;
        box->Form_Load();
        box->show();
        // The tests' search path has no system-information program.
        Messages::Test::answer(Messages::Ok, "System Information Is Unavailable At This Time");
        box->CmdSys->click();
        // The system information button leaves the box open, whereas the web button closes it.
        QVERIFY(box->isVisible());
        box->CmdWeb->click();
        QCOMPARE(WebLink::Test::opened(), QStringList{"https://maker.example/"});
        // The deletion may come only once events are processed, so the check is retried instead of
        // made once.
        QTRY_VERIFY(box.isNull());
    }

    void escapeAndClickClose()
    {
        QPointer<AboutFrm> box = new AboutFrm;
        box->Form_Load();
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QTest::keyClick(box, Qt::Key_Escape);
        // Being hidden is enough after Escape. The delete that follows removes a box that still
        // exists and does nothing on a null pointer; the QPointer can then take the second box.
        QTRY_VERIFY(box.isNull() || !box->isVisible());
        delete box;

        box = new AboutFrm;
        box->Form_Load();
        box->show();
        // The click goes to the box itself, near its top left corner, and not to a button. Here
        // the box must really be deleted, not just hidden.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, 2));
        QTRY_VERIFY(box.isNull());
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
