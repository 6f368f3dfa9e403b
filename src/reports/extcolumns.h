// The extended report's columns as the report entry hands them over: shown flags and start dates.
#pragma once

#include <array>

namespace ExtendNoLnk {

// ExtCols from the Report Design boxes (`design`, columns 0..8) and the Ending Date `endDate`:
// each column's shown flag, and the starts of columns 1..7 (a month, a quarter, the year end
// before, 1, 3, 5 and 10 years back). The month-end flag follows the Ending Date and the month
// stepping takes its day from it (MonEndFlag, MonAnchor). Columns 0 and 8 get no start.
void GetExtDts(const std::array<bool, 9> &design, int endDate);

} // namespace ExtendNoLnk
