/*
 * Puts a window test into a known state and acts on its windows as a user would. initProgram runs
 * once, then initTest and cleanupTest around each test.
 */
#include "support/ui/windowtest.h"

#include "common/ui/windowplace.h"
#include "support/allstate.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>

namespace WindowTest {

void initProgram()
{
    TestEnv::isolate();
    ScreenFixture::setStandardScreen();
}

void initTest()
{
    resetAllState();
    WindowPlace::forgetPlaces();
    TestEnv::freshSettings();
}

void cleanupTest()
{
    TestEnv::checkUiScripts();
    resetAllState();
}

void paste(QWidget *box, const QString &text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

bool clickCloseBox(QWidget *window)
{
    QCloseEvent request;
    QSpontaneKeyEvent::setSpontaneous(&request);
    QCoreApplication::instance()->notify(window, &request); // sendEvent would clear the mark
    if (!request.isAccepted())
        return false;
    // close() sends a close event of its own, so an accepting window's closeEvent runs a second
    // time here.
    window->close();
    return true;
}

} // namespace WindowTest
