// Every test of windows runs with the Qt side of the services in place, as the program does. This
// file is linked into each of them as an object, so the set-up below always runs.
#include "shell/installservices.h"

namespace {
[[maybe_unused]] const bool installed = (Ui::installServices(), true);
} // namespace
