// The program's start-up wiring of the Qt side of the core's services (platform/ui/services.h) and
// of the window hosts; the program calls it at start-up, and so do the tests of windows.
#pragma once

namespace Ui {

void installServices();

} // namespace Ui
