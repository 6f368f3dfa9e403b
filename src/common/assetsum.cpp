// Sums of the four consecutive amount fields of a transaction record.
#include "common/assetsum.h"

#include "platform/dao/dao.h"

namespace Common {

Currency SumAssetFlds(int FirstField, const dao::Recordset &rs)
{
    Currency sum;
    for (int k = FirstField; k < FirstField + 4; ++k)
        sum += rs.fieldCurrency(k);
    return sum;
}

} // namespace Common
