// Placement of the main window: fitting it to the screen and keeping it between runs.
#pragma once

#include <QString>

namespace Common {

// The outer frame of a window in twips, as the settings keep it.
struct MainPlacement
{
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
};

// Fits a placement to the screen (ScreenW, ScreenH, BorderW, CaptionH) with tppX, tppY twips per
// pixel. A maximised window keeps its position: it comes back as a normal window on the next run.
void fitPlacement(MainPlacement &p, bool maximized, int tppX, int tppY);

// Fits the main window to the screen; nothing while it is minimised.
void FitMainToScreen();

// Saves the main window's placement under prefix & "MainWidth" ... "MainLeft" and closes the tool
// programs the run started; nothing while the window is minimised.
void SaveMainPlacement(const QString &prefix);

} // namespace Common
