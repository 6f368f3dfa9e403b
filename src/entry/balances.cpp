// The Balance test of the report entry window.
#include "entry/balances.h"

#include "common/assetsum.h"
#include "db/state.h"

namespace Entry {

bool BalSkip(const QString &PF)
{
    BalRs = TranDb.openSnapshot(QStringLiteral("SELECT * FROM Portf WHERE [PF ID] = ? AND "
                                               "[Tran Type] = 'B' ORDER BY [Tran Date]"),
                                {dao::Value(PF)});
    if (BalRs.recordCount() < 2)
        return true;
    // From the last but one back: the latest Balance alone opens no period.
    BalRs.moveLast();
    BalRs.movePrevious();
    for (; !BalRs.bof(); BalRs.movePrevious())
        if (!Common::SumAssetFlds(3, BalRs).isZero())
            return false;
    return true;
}

} // namespace Entry
