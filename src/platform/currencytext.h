// Money from the numbers other programs print, exactly.
#pragma once

#include "platform/currency.h"

namespace CurrencyText {

// Exact parse of a number as programs print them: a sign, digits with at most one dot and an
// exponent ("1e+15", "5e-05"), any number of decimals, rounded half to even at the fourth.
// Never goes through a double; a value outside the range fails.
Currency fromNumber(QStringView text, bool *ok = nullptr);

} // namespace CurrencyText
