// The program's start-up of the shared module Common.
#pragma once

namespace Common {
// Fixes the run's folders, screen measures and regional formats; called once at program start.
void StartUp();
} // namespace Common
