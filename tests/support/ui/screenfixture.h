// The screen the window tests lay out on.
#pragma once

namespace ScreenFixture {
// A 1024 x 768 screen at 15 twips per pixel with 4-pixel borders and a 20-pixel caption bar
// (NonClientH as start-up measures it from them).
// resetAppState() clears the metrics: call it after that.
void setStandardScreen();
} // namespace ScreenFixture
