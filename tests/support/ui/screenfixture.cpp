// The screen the window tests lay out on.
#include "support/ui/screenfixture.h"

#include "app/state.h"
#include "platform/ui/screen.h"

namespace ScreenFixture {

void setStandardScreen()
{
    Screen::setTwipsPerPixelForTest(15, 15);
    ScreenW = 15360;
    ScreenH = 11520;
    BorderW = 60;
    CaptionH = 300;
    NonClientH = 2 * 15 + 2 * BorderW + CaptionH + 60;
}

} // namespace ScreenFixture
