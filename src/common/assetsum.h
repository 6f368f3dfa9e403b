// Sums of the four consecutive amount fields of a transaction record.
#pragma once

#include "platform/currency.h"

namespace dao {
class Recordset;
}

namespace Common {

// Fields FirstField to FirstField + 3 of the current record added exactly; Null counts as 0.
// Callers pass 3 for the four asset amounts and 11 for the four unrealized taxes.
Currency SumAssetFlds(int FirstField, const dao::Recordset &rs);
// The same sum for a listing, none when it leaves the range of amounts (the cell reads "N/A").
std::optional<Currency> CheckedAssetSum(int FirstField, const dao::Recordset &rs);

} // namespace Common
