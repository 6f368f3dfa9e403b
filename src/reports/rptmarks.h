// Marks of a rate-of-return report window: the blocks the user picks for a Total Return graph,
// kept in the rows' keys ("Grf" on a marked block's first row), worked out without widgets.
#pragma once

#include "reports/rptgrid.h"

#include <QString>
#include <vector>

namespace RptMarks {

inline const QString MarkKey = QStringLiteral("Grf");

// The rows as the window shows them: the report rows (keys and report colours) and, per row,
// whether it is drawn in the highlight colours.
struct Rows
{
    std::vector<RptGrid::Row> *rows = nullptr;
    std::vector<bool> highlight;
    int hdgLines = 0;
};

enum class Toggle { None, Marked, Unmarked, Limit };

// Toggles the block under `row` (a click on it): marks an unmarked block from its first row,
// unmarks a marked one. `limit` is the number of blocks that may be marked; at the limit nothing
// changes and Limit is returned.
Toggle GrfRowToggle(Rows &r, int row, int limit);
// Paints (color true) or restores the block that starts at row R; false when nothing was done
// (R is the last row).
bool PfIdxColor(Rows &r, int R, bool color);
// The number of marked blocks.
int markCount(const Rows &r);
// The IDs of the marked blocks in report order ("cmp" for the composite), up to `most`; `more`
// tells whether further marks were left out.
std::vector<QString> readMarks(const Rows &r, int firstBody, int most, bool *more = nullptr);
// The earliest beginning and latest ending Balance date of `ids` among `goodIds` (positions
// 1..n, beginning and ending dates indexed alike); 0 when none is found.
void GetDates(const std::vector<QString> &ids, const std::vector<QString> &goodIds,
              const std::vector<int> &begDte, const std::vector<int> &endDte, int &dt0, int &dt1);

} // namespace RptMarks
