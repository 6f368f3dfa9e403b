// The main window and the window in front as the shared routines reach them.
#include "db/mainformhost.h"

namespace {
ActiveWindowHost *standardActiveWindow = nullptr;
} // namespace

MainFormHost *MainForm = nullptr;
ActiveWindowHost *ActiveWindow = nullptr;

void setStandardActiveWindow(ActiveWindowHost *host)
{
    if (ActiveWindow == standardActiveWindow)
        ActiveWindow = host;
    standardActiveWindow = host;
}

void resetWindowHosts()
{
    MainForm = nullptr;
    ActiveWindow = standardActiveWindow;
}
