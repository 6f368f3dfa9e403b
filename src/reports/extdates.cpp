// The extended report's column dates.
#include "reports/extdates.h"

#include "common/typedinput.h"
#include "db/state.h"
#include "engine/periods.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/daynum.h"

#include <QDate>

namespace Entry {

void GetExtDts(const std::array<bool, 9> &design, int endDate)
{
    // Flags are stored as 1 or 0.
    for (int i = 0; i < 9; ++i)
        ExtCols[i][1] = design[i] ? 1 : 0;
    // The month-end flag and the anchor are set before the stepping below, which takes its day
    // from them.
    Common::SetMonthEndFlag(endDate);
    MonAnchor = 0;
    ExtCols[1][0] = VNCOM::AddMonths(endDate, -1);
    ExtCols[2][0] = VNCOM::AddMonths(endDate, -3);
    ExtCols[3][0] = DayNum::fromDate(QDate(DayNum::toDate(endDate).year() - 1, 12, 31));
    const int years[] = {-1, -3, -5, -10};
    for (int k = 0; k < 4; ++k)
        ExtCols[4 + k][0] = VNCOM::AddYears(endDate, years[k]);
}

// Reads the starts that GetExtDts left in ExtCols, so that must run first for the same Ending
// Date.
void GetYTDFDte(const std::array<bool, 9> &design, const QStringList &ids)
{
    // The first checked column from 7 down wins: with 4 and 6 checked, the date is column 6's,
    // five years back.
    for (int i : {7, 6, 5, 4, 3, 2}) {
        if (design[i]) {
            RptBegDte = ExtCols[i][0];
            break;
        }
    }
    if (!design[8])
        return;
    for (const QString &id : ids) {
        try {
            // Sorted by date, so the first record holds the portfolio's earliest Balance.
            BalRs = TranDb.openSnapshot(
                QStringLiteral("SELECT * FROM Portf WHERE [PF ID] = ? AND [Tran Type] = 'B' "
                               "ORDER BY [Tran Date]"),
                {dao::Value(id)});
            if (BalRs.recordCount() == 0)
                continue;
            BalRs.moveFirst();
            bool ok = false;
            const int first = BalRs.field(QStringLiteral("Tran Date")).toDay(&ok);
            if (!ok)
                continue;
            // The date only moves back, so the earliest first Balance among the portfolios wins
            // whatever their order.
            if (first < RptBegDte)
                RptBegDte = first;
        } catch (const dao::DaoError &) {
            // A portfolio whose Balances cannot be read adds no date.
        }
    }
}

} // namespace Entry
