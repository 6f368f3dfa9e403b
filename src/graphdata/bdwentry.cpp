// The date lists, date array, span limit and caption of the B/D/W graph selection.
#include "graphdata/bdwentry.h"

#include "common/regional.h"
#include "common/state.h"
#include "engine/rorrun.h"

namespace BdwEntry {

// With rows dated 100, 200 and 300, non-zero totals and otherShown 0, the beginning list gives 100
// and 200, the ending list 200 and 300. With only two dates the ending list keeps both.
std::vector<int> listDates(const std::vector<BalanceRow> &rows, int index, int otherShown)
{
    std::vector<int> dates;
    bool skipped = false;
    int previous = 0;
    for (const BalanceRow &row : rows) {
        bool skip = false;
        if (index == 1)
            skip = otherShown != 0 && otherShown >= row.date;
        else
            skip = (otherShown != 0 && row.date >= otherShown) || row.total.isZero();
        if (skip) {
            skipped = true;
            continue;
        }
        // The rows come in date order, so comparing with the last kept date is enough to drop
        // repeats.
        if (row.date != previous)
            dates.push_back(row.date);
        previous = row.date;
    }
    if (!skipped) {
        if (index == 0 && dates.size() > 1)
            dates.pop_back();
        else if (index == 1 && dates.size() > 2)
            dates.erase(dates.begin());
    }
    return dates;
}

GrfDateRows dateArray(int beginning, const std::vector<int> &endingList, int chosen)
{
    // A chosen of -1 or less still leaves two columns, the beginning date and the closing 0. With
    // chosen = 1 there are four: the beginning, two ending dates and the 0.
    const int points = std::max(chosen, -1) + 3;
    GrfDateRows rows(3, std::vector<int>(size_t(points), 0));
    rows[0][0] = beginning;
    for (int i = 0; i < int(endingList.size()) && i <= chosen; ++i)
        rows[0][size_t(i) + 1] = endingList[size_t(i)];
    return rows;
}

bool spanTooLong(int beginning, int ending)
{
    // Widened to 64 bits first, so the subtraction cannot overflow int. A span of exactly 32,767
    // days still passes.
    return qint64(ending) - beginning > MaxSpanDays;
}

QString spanMessage(const QString &pfId)
{
    return QStringLiteral("Portfolio ") + paddedPfId(pfId) +
           QStringLiteral(" graph date span exceeds limit of 32,767 days.");
}

QString graphCaption(const QString &pfId, int beginning, int ending, bool afterTax, bool netOfFees)
{
    QString caption = paddedPfId(pfId) + QStringLiteral(" Activity ") +
                      Common::formatDay(beginning, DateFmt) + QStringLiteral(" to ") +
                      Common::formatDay(ending, DateFmt);
    if (afterTax)
        caption += QStringLiteral(" - After Taxes");
    if (netOfFees)
        caption += QStringLiteral(" - Net of Fees");
    return caption;
}

} // namespace BdwEntry
