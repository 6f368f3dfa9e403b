// The three-section number formats of the transaction grids ("#,###.00;;\0.00" and its kin):
// positive, negative and zero texts of a money amount with the regional separators.
#pragma once

#include "platform/currency.h"

#include <QString>

namespace Transactions {

// One format "positive;negative;zero". The positive section is "#,###.00" (no leading zero
// below 1) or "#,##0.00"; an empty negative section writes a negative value as the positive one
// with a leading "-", a literal section writes its text; the zero section's literal is written
// for a value that is exactly zero.
struct SectionFormat
{
    bool leadingZero = false;
    bool negativeLiteral = false; // the negative section is negativeText, not the signed number
    QString negativeText;
    QString zeroText;
};

// "#,###.00;;\0.00": the Amount column.
SectionFormat amountFormat();
// "#,###.00;;\ ": the Unrealized Tax column (one blank for zero).
SectionFormat taxFormat();
// "#,###.00;;\": the Bal Net Change column (empty for zero).
SectionFormat netChangeFormat();
// "#,##0.00;;\0.00" and "#,##0.00;;\ ": with a leading zero below 1.
SectionFormat leadingZeroFormat();
SectionFormat leadingZeroTaxFormat();
// "#,###.00; ;\ ": negative values and zero as one blank.
SectionFormat positiveOnlyFormat();

// The amount rounded half away from zero to whole cents, as the formats show it.
Currency roundedCents(Currency value);
CurrencySum roundedCents(CurrencySum value);

// The text of value in the format: two decimals rounded half away from zero, thousands
// separators, the regional decimal separator. A negative value that rounds to zero keeps its
// sign ("-.00"): only a value that is exactly zero takes the zero section.
QString formatCell(Currency value, const SectionFormat &format);
// The same for a sum of amounts (a stored record's four amounts, a net change): "N/A" past the
// range of amounts.
QString formatCell(CurrencySum value, const SectionFormat &format);

} // namespace Transactions
