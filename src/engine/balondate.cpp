// ExtendNoLnk: the Balance of a selected portfolio on an exact date.
#include "engine/balondate.h"

#include "common/assetsum.h"
#include "db/state.h"
#include "engine/state.h"
#include "entry/state.h"

namespace {

// Field positions of table Portf: the four asset amounts, then (from 11) their four tax amounts.
constexpr int FirstAssetField = 3;
constexpr int FirstTaxField = 11;

void notFound()
{
    BalTot = Currency();
    BalTotAT = Currency();
    PfNotFound = true;
}

} // namespace

namespace ExtendNoLnk {

void BalOnDate(int date, int pfIdx)
{
    PfNotFound = false;
    BalTot = Currency();
    BalTotAT = Currency();
    if (pfIdx < 0 || pfIdx >= int(SelPfIDs.size())) {
        notFound();
        return;
    }
    try {
        dao::Recordset rs = TranDb.openSnapshot(
            QStringLiteral("SELECT * FROM Portf WHERE [PF ID] = ? AND [Tran Type] = 'B' AND "
                           "[Tran Date] = ?"),
            {dao::Value(SelPfIDs[size_t(pfIdx)]), dao::Value::fromDay(date)});
        if (rs.eof()) {
            notFound();
            return;
        }
        // Summed wide: the caller checks the values it keeps.
        BalTot = Common::SumAssetFlds(FirstAssetField, rs);
        BalTotAT = BalTot - Common::SumAssetFlds(FirstTaxField, rs);
    } catch (const dao::DaoError &) {
        // A query that cannot be read finds nothing.
        notFound();
    }
}

} // namespace ExtendNoLnk
