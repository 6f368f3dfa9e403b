// Placement of the main window: fitting it to the screen and keeping it between runs.
#include "shell/placement.h"

#include "app/state.h"
#include "platform/settings.h"
#include "platform/ui/screen.h"
#include "shell/dazmain.h"

#include <algorithm>

namespace Common {

void fitPlacement(MainPlacement &p, bool maximized, int tppX, int tppY)
{
    const double screenW = ScreenW;
    const double screenH = ScreenH;
    if (p.Width - 2 * BorderW > screenW)
        p.Width = screenW - 2 * BorderW;
    if (p.Width < 67 * tppX)
        p.Width = 67 * tppX;
    if (p.Height - 2 * BorderW > screenH)
        p.Height = screenH - 2 * BorderW;
    if (p.Height < 67 * tppY)
        p.Height = 67 * tppY;
    if (maximized)
        return;
    if (p.Top > 0.95 * screenH - p.Height)
        p.Top = 0.95 * screenH - p.Height;
    if (p.Left + p.Width > screenW)
        p.Left = screenW - p.Width;
    if (p.Left > screenW - 60 * tppX || p.Left < 0)
        p.Left = 0;
    if (p.Top > screenH - 3 * CaptionH || p.Top < 0)
        p.Top = 0;
}

void FitMainToScreen()
{
    DAZMain *window = mainWindow();
    if (!window || window->isMinimized())
        return;
    MainPlacement p = window->placement();
    const bool maximized = window->isMaximized();
    fitPlacement(p, maximized, Screen::TppX(), Screen::TppY());
    // A maximised window is placed by the window system; the fitted size counts only for saving.
    if (!maximized)
        window->setPlacement(p);
}

void SaveMainPlacement(const QString &prefix)
{
    DAZMain *window = mainWindow();
    if (!window || window->isMinimized())
        return;
    FitMainToScreen();
    MainPlacement p = window->placement();
    if (window->isMaximized())
        fitPlacement(p, true, Screen::TppX(), Screen::TppY());
    auto entry = [&prefix](const char *key, double value) {
        return std::pair{prefix + QLatin1String(key), QString::number(float(value))};
    };
    // One write of the store for the four values (none when the window has not moved).
    Settings::saveSettings({entry("MainWidth", std::min(p.Width, double(ScreenW))),
                            entry("MainHeight", std::min(p.Height, double(ScreenH))),
                            entry("MainTop", p.Top), entry("MainLeft", p.Left)});
}

} // namespace Common
