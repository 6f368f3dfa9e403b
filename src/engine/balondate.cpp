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
        // A Balance whose values leave the range of amounts is no usable Balance either.
        const std::optional<Currency> assets = Common::CheckedAssetSum(FirstAssetField, rs);
        const std::optional<Currency> taxes = Common::CheckedAssetSum(FirstTaxField, rs);
        const std::optional<Currency> afterTax =
            assets && taxes ? assets->checkedSub(*taxes) : std::nullopt;
        if (!afterTax) {
            notFound();
            return;
        }
        BalTot = *assets;
        BalTotAT = *afterTax;
    } catch (const dao::DaoError &) {
        // A query that cannot be read finds nothing.
        notFound();
    }
}

} // namespace ExtendNoLnk
