// Program entry: the start-up window that measures the screen, then the main window.
#pragma once

#include <memory>

class DAZMain;

namespace InitAndRun {

// Runs the start-up: measures the screen and window frame, the shared start-up routine, and the
// main window's load. Returns the main window, which lives for the run; when programEnded() is
// already true the event loop must not run.
std::unique_ptr<DAZMain> Main();

// Ends the program: the event loop stops; a start-up that has not reached it returns false.
void EndProgram();
// The program has ended (for the entry and for tests); resetAppState() forgets it.
bool programEnded();

} // namespace InitAndRun
