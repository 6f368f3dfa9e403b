// Number formats of report cells: amounts and percentages right-justified into FmtOut.
#pragma once

#include "platform/currency.h"

#include <QString>

#include <optional>

namespace VNCOM {
// Regional separators of the number formats ("." and "," until the regional settings supply
// theirs).
QString decimalSeparator();
QString thousandsSeparator();

// An amount right-justified in `width` characters: two decimals with grouping, whole units when
// the report entry asked without cents; blank for zero unless showZero. The text always keeps one
// blank before it: where it and its blank do not fit, FmtOut is the blank and the whole text,
// wider than `width` (VNCOM::putCell widens the cell for it). Never shortened, never in exponent
// form, never stars.
void FmtAmt(Currency value, int width, bool showZero);
void FmtAmt(double value, int width, bool showZero);
// The same, or "N/A" right-justified in `width` for an amount that could not be computed (none:
// its sum left the range of amounts).
void FmtAmt(std::optional<Currency> value, int width, bool showZero);
// value × 100 in `width` characters with one (mode 1) or two (mode 3) decimals, shortened to fit
// (fewer decimals, whole units, stars). A form that fills the width gets one blank before it, so
// FmtOut is then `width` + 1 characters: put it in with VNCOM::putCell, which widens the cell.
void FmtPct(double value, int width, int mode);
// The 8-character return cell of IrrTot (FmtPct's form, one character more where it fills the
// cell): "     N/A" when IrrNegEnd is set or the value is not a number, " >99,999" beyond range,
// " <-99.99" below a total loss.
void FmtDaz();
// A return v whose cell prints no digit with the sign of its root's side (1 a loss: "-.00"; -1 a
// gain: ".00"; 0 a root of exactly 0: ".00", v itself 0); any other return as it is.
double signedBySide(double v, int side);

// Text of a value rounded half away from zero to `decimals` places: `grouped` adds the thousands
// separator, `leadingZero` writes "0" before the separator when the whole part is 0, and with
// `blankZero` a value that rounds to 0 gives "". No decimals gives no separator. A negative value
// that rounds to 0 keeps its sign ("-.00"); 0 and -0.0 have none.
QString formatFixed(double value, int decimals, bool grouped, bool leadingZero,
                    bool blankZero = false);
// The same from an exact money amount.
QString formatFixed(Currency value, int decimals, bool grouped, bool leadingZero,
                    bool blankZero = false);
// One digit, two decimals and a signed exponent of at least two digits ("1.25E+01").
QString formatScientific(double value);
} // namespace VNCOM
