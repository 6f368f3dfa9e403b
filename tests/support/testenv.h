// Shared test set-up: isolated settings and folders, a pinned locale.
#pragma once

namespace TestEnv {
// Puts settings and standard folders into test mode and pins the C locale to en_US.
void isolate();
} // namespace TestEnv
