// Today's date as a day number, from a clock that tests can fix.
#pragma once

namespace Common {

// The current local date as a day number (day 0 = 30 December 1899).
int today();

// Fixes today() at a day number for tests; 0 returns to the real clock.
void setTodayForTests(int dayNumber);

} // namespace Common
