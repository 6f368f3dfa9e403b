#include "support/ui/windowtest.h"

#include "common/ui/windowplace.h"
#include "support/allstate.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"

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

} // namespace WindowTest
