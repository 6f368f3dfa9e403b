// ExtendNoLnk: the extended report's column starts from the Ending Date.
#include "reports/extcolumns.h"

#include "common/periodends.h"
#include "engine/periods.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/daynum.h"

namespace ExtendNoLnk {

// Fills the shared ExtCols table: slot 1 of a column is its shown flag, slot 0 its start date, set
// for columns 1 to 7 whether shown or not.
void GetExtDts(const std::array<bool, 9> &design, int endDate)
{
    for (size_t col = 0; col < design.size(); ++col)
        ExtCols[col][1] = design[col] ? 1 : 0;
    MonEndFlag = Common::IsMonthEnd(endDate);
    MonAnchor = 0;
    ExtCols[1][0] = VNCOM::AddMonths(endDate, -1);
    ExtCols[2][0] = VNCOM::AddMonths(endDate, -3);
    // An Ending Date of 31 December 2023 gives 31 December 2022, a full year.
    ExtCols[3][0] = DayNum::fromYmd(DayNum::year(endDate) - 1, 12, 31);
    const int years[] = {1, 3, 5, 10};
    for (size_t k = 0; k < 4; ++k)
        ExtCols[4 + k][0] = VNCOM::AddYears(endDate, -years[k]);
}

} // namespace ExtendNoLnk
