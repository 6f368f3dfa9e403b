// Common: the report-production members of the shared module (line colours, page heading,
// rate-of-return column layout and headings, padding).
#pragma once

#include "report/output.h"

#include <QString>
#include <optional>

inline constexpr RptColor RptBlack = 0xff000000;
inline constexpr RptColor RptRed = 0xffff0000;
inline constexpr RptColor RptBlue = 0xff0000ff;

namespace Common {

// Colour of one report line: blue for money in, red for money out, black otherwise; prevColor
// when no rule decides.
RptColor RptLineColor(const QString &line, int balanceCol, RptColor prevColor);
// The listing rules of RptLineColor with the type field read from column `typeCol`: a listing
// printed a page per portfolio has its type in column 1 whatever the number of portfolios.
RptColor ListLineColor(const QString &line, int typeCol, RptColor prevColor);

// Starts a page: title lines (printing) and the heading line with date, time, heading and page.
void PageHeading();

// Sets the rate-of-return column set for RptWidth, RptDetail, TaxOpt, FeeOpt and CompFlg.
void SetRptCols();

// The rate-of-return heading block: period line, options line, rule and captions; the last
// caption line is left in RptLine.
void DazRptHeading();
void DazHdg80();
void DazHdg80Tax();
void DazHdg80Detail();
void DazHdg132();
void DazHdg132Tax();
void DazHdg132TaxDetail();

// `text` followed by blanks up to `width`; nothing when the text is longer than the width.
std::optional<QString> PadRight(const QString &text, int width);

} // namespace Common
