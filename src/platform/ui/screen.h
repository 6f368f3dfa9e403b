// Screen metrics: twips per pixel and conversions between twips and pixels.
#pragma once

namespace Screen {

// Twips per screen pixel: 1440 / the primary screen's logical dots per inch, rounded (15 at
// 96 dpi); 15 when there is no screen.
int TppX();
int TppY();

// Twips to whole pixels, rounded to the nearest.
int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
int pixelsToTwipsX(int pixels);
int pixelsToTwipsY(int pixels);

// Tests fix the twips per pixel; 0 reads the screen again.
void setTwipsPerPixelForTest(int x, int y);

} // namespace Screen
