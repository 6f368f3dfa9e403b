// Every subsystem's shared state at once, for tests that start each case from a fresh program.
#pragma once

// Every subsystem's shared state back to its start-up values, the database closed. Call it in
// init()/cleanup(), before TestEnv::isolate() (which sets the regional formats).
void resetAllState();
