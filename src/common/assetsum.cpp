// Sums of the four consecutive amount fields of a transaction record.
#include "common/assetsum.h"

#include "platform/dao/dao.h"

namespace Common {

Currency SumAssetFlds(int FirstField, const dao::Recordset &rs)
{
    return rs.fieldCurrencySum(FirstField, 4);
}

} // namespace Common
