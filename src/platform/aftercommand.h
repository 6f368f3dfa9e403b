// Work that waits for the command running now to end.
#pragma once

#include <functional>

namespace EventGuard {

// Runs work through run() once the command running now has ended (the frame that began it, and
// with it the command's failure, is over), as a command of its own: the clean-up after a failed
// command writes what it must, which the failed command itself may not (Frame, eventguard.h).
// Outside any command the work runs at once.
void afterCommand(std::function<void()> work);

} // namespace EventGuard
