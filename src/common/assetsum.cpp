// Sums of the four consecutive amount fields of a transaction record.
#include "common/assetsum.h"

#include "platform/dao/dao.h"

namespace Common {

Currency SumAssetFlds(int FirstField, const dao::Recordset &rs)
{
    return rs.fieldCurrencySum(FirstField, 4);
}

std::optional<Currency> CheckedAssetSum(int FirstField, const dao::Recordset &rs)
{
    std::optional<Currency> sum = Currency();
    for (int k = 0; k < 4; ++k)
        sum = addChecked(sum, rs.fieldCurrency(FirstField + k));
    return sum;
}

} // namespace Common
