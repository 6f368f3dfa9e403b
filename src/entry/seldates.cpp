// The Balance dates of the report entry window's selection.
#include "entry/seldates.h"

#include "app/state.h"
#include "common/notify.h"
#include "common/periodends.h"
#include "db/module1.h"
#include "db/state.h"
#include "entry/state.h"

namespace Entry {

// Gathers the Balance records of the selected portfolios and works out which dates can begin and
// end a report. BalSQLGrp filters the IDs, opens BalRs and has the date array built; cboDtsLists
// takes such an array and returns the two lists with a choice in each. The first answers through
// shared globals, PfNotFound above all, while the second works from its arguments and hands back
// only its result.
void BalSQLGrp(const QStringList &selectedIds, Common::BalDtArray &DtArray)
{
    NumSelPf = 0;
    CurPfName = QStringLiteral(" ");
    QStringList ids;
    bool portfEmpty = false;
    for (const QString &id : selectedIds) {
        CurPfID = id.leftJustified(3, QLatin1Char(' '), true);
        if (CurPfID.trimmed().isEmpty())
            continue;
        MODULE1::SeekNameInfo(CurPfID);
        if (PfNotFound)
            continue;
        if (PortfTbl.isOpen() && PortfTbl.recordCount() == 0) {
            portfEmpty = true;
            continue;
        }
        ids.append(CurPfID);
        ++NumSelPf;
    }
    // Up to here PfNotFound was the answer for a single ID; now it stands for the whole selection,
    // and only finding more than one record clears it. The returns before MakeBalDtArray leave
    // DtArray as it came in.
    PfNotFound = true;
    if (ids.isEmpty() || portfEmpty)
        return;
    QString marks = QStringLiteral("?");
    dao::Params params{dao::Value(ids.first())};
    for (qsizetype k = 1; k < ids.size(); ++k) {
        marks += QStringLiteral(", ?");
        params.push_back(dao::Value(ids.at(k)));
    }
    BalRs = TranDb.openSnapshot(QStringLiteral("SELECT * FROM Portf WHERE [Tran Type] = 'B' AND "
                                               "[PF ID] IN (%1) ORDER BY [Tran Date]")
                                    .arg(marks),
                                params);
    const int records = BalRs.recordCount();
    if (records == 0)
        return;
    Common::MakeBalDtArray(DtArray);
    if (records > 1) {
        PfNotFound = false;
        return;
    }
    if (NumSelPf == 1) {
        Common::showMessage(QStringLiteral("Selected Portfolio(s) have only one balance record"),
                            Common::MsgIcon::Exclamation);
        OpCancelled = true;
    }
}

std::optional<DateLists> cboDtsLists(const Common::BalDtArray &array, bool yearEndsOnly,
                                     bool newArray, std::optional<int> begText,
                                     std::optional<int> endText, int lastBeg, int lastEnd)
{
    if (array.size() < 2)
        return std::nullopt;
    Common::BalDtArray a;
    if (yearEndsOnly) {
        for (const Common::BalDtRow &row : array)
            if (row.date != 0 && Common::IsYearEnd(row.date))
                a.push_back(row);
    } else {
        a = array;
    }
    DateLists lists;
    // The size test above counted all dates; the year-end filter can still leave none, which gives
    // empty lists, not nullopt.
    if (a.empty())
        return lists;

    int begDt = begText.value_or(0);
    int endDt = endText.value_or(0);
    if (newArray || begDt == 0)
        begDt = a.front().date;
    if (newArray || endDt == 0)
        endDt = a.back().date;

    // Over the whole span a beginning date needs a total above zero and another date after it.
    // Three dates with totals 0, 5 and 7 offer only the second as beginning, and the second and
    // third as ending.
    if (begDt == a.front().date && endDt == a.back().date) {
        for (size_t k = 0; k + 1 < a.size(); ++k)
            if (a[k].total > CurrencySum())
                lists.beg.append(a[k].date);
        for (size_t k = 1; k < a.size(); ++k)
            lists.end.append(a[k].date);
    } else {
        // Rows must be in ascending date order: beg is then the leading part of the array, so a
        // count of rows less one is an index into it. With dates 10, 20, 30, 40 and texts 20 and
        // 30, beg is 10, 20 with index 1 chosen, and end is 30, 40 with index 0.
        int notAfterBeg = 0;
        for (const Common::BalDtRow &row : a) {
            if (row.date < endDt)
                lists.beg.append(row.date);
            if (row.date <= begDt)
                ++notAfterBeg;
        }
        if (notAfterBeg > 0 && notAfterBeg - 1 < lists.beg.size())
            lists.begSelected = notAfterBeg - 1;
        int notAfterEnd = 0;
        for (const Common::BalDtRow &row : a) {
            if (row.date > begDt) {
                lists.end.append(row.date);
                if (row.date <= endDt)
                    ++notAfterEnd;
            }
        }
        if (notAfterEnd > 0)
            lists.endSelected = notAfterEnd - 1;
    }
    if (!lists.beg.isEmpty() && lists.begSelected < 0)
        lists.begSelected = 0;
    if (!lists.end.isEmpty() && lists.endSelected < 0)
        lists.endSelected = int(lists.end.size()) - 1;

    if (newArray && lastBeg != 0 && lastEnd != 0) {
        if (const qsizetype k = lists.beg.indexOf(lastBeg); k >= 0)
            lists.begSelected = int(k);
        if (const qsizetype k = lists.end.indexOf(lastEnd); k >= 0)
            lists.endSelected = int(k);
    }
    return lists;
}

} // namespace Entry
