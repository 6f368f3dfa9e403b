// Sums of the four consecutive amount fields of a transaction record.
#include "common/assetsum.h"

#include "platform/dao/dao.h"

namespace Common {

CurrencySum SumAssetFlds(int FirstField, const dao::Recordset &rs)
{
    qint64 raw[4];
    if (rs.wholeNumbers(FirstField, 4, dao::FieldType::Currency, raw))
        return sumOfFour(raw);
    CurrencySum sum;
    for (int k = 0; k < 4; ++k)
        sum += rs.fieldCurrency(FirstField + k);
    return sum;
}

} // namespace Common
