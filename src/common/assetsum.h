// Sums of the four consecutive amount fields of a transaction record.
#pragma once

#include "platform/currency.h"

namespace dao {
class Recordset;
}

namespace Common {

// Fields FirstField to FirstField + 3 of the current record added exactly and wide, however far
// they pass the range of amounts; Null counts as 0. A record stored with such amounts is read,
// and its sum checked where it is shown or used (a cell reads "N/A"). Callers pass 3 for the
// four asset amounts and 11 for the four unrealized taxes.
CurrencySum SumAssetFlds(int FirstField, const dao::Recordset &rs);
// The four amounts from `raw` on (ten-thousandths) added wide.
inline CurrencySum sumOfFour(const qint64 *raw)
{
    return CurrencySum::fromRaw(CurrencySum::Raw(raw[0]) + raw[1] + raw[2] + raw[3]);
}

} // namespace Common
