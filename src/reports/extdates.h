// The extended report's column dates: each column's flag and period start from the Ending Date,
// and the Beginning Date moved back for the longest column chosen. No widgets.
#pragma once

#include <QStringList>
#include <array>

namespace Entry {

// ExtCols := the flags of the Report Design boxes (0 to 8) and the starts of columns 1 to 7
// counted back from the Ending Date endDate; the month stepping starts afresh from endDate
// (MonEndFlag, MonAnchor).
void GetExtDts(const std::array<bool, 9> &design, int endDate);
// RptBegDte := the start of the longest checked column of 10 years to Last Quarter (kept when
// none is checked); with "&Since Inception" checked, no later than the first Balance date of any
// of the portfolios ids.
void GetYTDFDte(const std::array<bool, 9> &design, const QStringList &ids);

} // namespace Entry
