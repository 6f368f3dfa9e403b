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

QString noBalancesText()
{
    return QStringLiteral("No Portfolio has 2 or more Balance records.\n\nA portfolio is listed "
                          "when it has 2 or more Balance records and one before its latest is "
                          "not zero: a return is measured from a Balance that holds a value.");
}

} // namespace Entry
