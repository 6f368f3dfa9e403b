// The balance-date array of a portfolio selection, its period-end rows, and the year-end choices.
#include "common/baldates.h"

#include "app/state.h"
#include "common/assetsum.h"
#include "common/periodends.h"
#include "db/state.h"

#include <algorithm>

namespace Common {

namespace {
// Builds date-and-total rows from a recordset ordered by date, filters them down to period ends,
// and derives the begin and end year lists from them. BalDtTotal and MakeBalDtArray share the
// recordset's cursor: the first stops on the last row of a date and the second steps on from
// there. MakeBalDtArray clears OpCancelled while PerEndDtArray only sets it, so the flag tells of
// the filter just run only if it was clear before.
constexpr int TranDateField = 1;
constexpr int FirstAssetField = 3;
} // namespace

CurrencySum BalDtTotal(dao::Recordset &rs)
{
    CurrencySum total;
    if (rs.isNull(TranDateField))
        return total;
    const int d = rs.fieldDay(TranDateField);
    while (!rs.eof() && rs.fieldDay(TranDateField) == d) {
        total += SumAssetFlds(FirstAssetField, rs);
        rs.moveNext();
    }
    // The loop stops one row past the date, or at the end. Without this step back the caller's
    // moveNext would skip the first row of the next date.
    rs.movePrevious();
    return total;
}

CurrencySum BalDtTotal()
{
    return BalDtTotal(BalRs);
}

void MakeBalDtArray(BalDtArray &array, dao::Recordset &rs)
{
    array.clear();
    OpCancelled = false;
    try {
        if (!(rs.bof() && rs.eof()))
            rs.moveFirst();
        while (!rs.eof()) {
            if (!rs.isNull(TranDateField)) {
                const int d = rs.fieldDay(TranDateField);
                // The date is read before this call because the call moves the cursor. Only
                // leading zero totals are dropped: totals 0, 500, 0 give two rows, 500 and 0.
                const CurrencySum t = BalDtTotal(rs);
                // Dates before the first non-zero total are left out.
                if (!array.empty() || !t.isZero())
                    array.push_back({d, t});
            }
            rs.moveNext();
        }
    } catch (const dao::DaoError &) {
        // The array keeps the dates read so far.
    }
    if (array.empty())
        array.push_back({});
}

void MakeBalDtArray(BalDtArray &array)
{
    MakeBalDtArray(array, BalRs);
}

void PerEndDtArray(const BalDtArray &source, BalDtArray &target, const QString &kind)
{
    // Any other kind, "m" included, gives a null pointer; the loop below then does not run and the
    // result counts as none found.
    bool (*const isEnd)(int) = kind == u"M"   ? IsMonthEnd
                               : kind == u"Q" ? IsQuarterEnd
                               : kind == u"Y" ? IsYearEnd
                                              : nullptr;
    // Rows are collected apart from the target, so source and target may be the same array.
    BalDtArray rows;
    const size_t first = !source.empty() && source.front().date == 0 ? 1 : 0;
    for (size_t k = first; isEnd && k < source.size(); ++k)
        if (isEnd(source[k].date))
            rows.push_back(source[k]);
    if (rows.empty()) {
        OpCancelled = true;
        rows.push_back({});
    }
    target = std::move(rows);
}

YearEndLists yearEndLists(const BalDtArray &array, std::optional<int> begChoice,
                          std::optional<int> endChoice)
{
    const int n = int(array.size());
    // From here on 0 means that no usable choice was made.
    int beg = begChoice && IsYearEnd(*begChoice) ? *begChoice : 0;
    int end = endChoice && IsYearEnd(*endChoice) ? *endChoice : 0;
    // A choice that is no year end becomes the first year end (begin) or the last (end).
    for (int k = 0; beg == 0 && k < n - 1; ++k)
        if (IsYearEnd(array[k].date))
            beg = array[k].date;
    // With year ends 2001, 2002 and 2003 and no choices, beg becomes 2001 and end 2003; the begin
    // list is 2001, 2002 and the end list 2002, 2003, with 2001 and 2003 selected.
    if (end == 0 || end == beg) {
        for (int k = n - 1; k >= 1; --k)
            if (IsYearEnd(array[k].date)) {
                end = array[k].date;
                break;
            }
    }

    YearEndLists lists;
    for (const BalDtRow &row : array)
        if (row.date < end && IsYearEnd(row.date))
            lists.begDates.append(row.date);
    if (lists.begDates.isEmpty())
        return lists;
    // Still 0 when the only year end is the array's last row, which the search above leaves out,
    // and the end choice lies after it.
    if (beg == 0)
        beg = lists.begDates.first();
    for (const BalDtRow &row : array)
        if (row.date > beg && IsYearEnd(row.date))
            lists.endDates.append(row.date);

    // An entry equal to the choice is selected, else the last one (the search ends there).
    const auto indexOr = [](const QList<int> &dates, int date) {
        const qsizetype at = dates.indexOf(date);
        return int(at >= 0 ? at : dates.size() - 1);
    };
    lists.begSelected = lists.begDates.first() > beg ? 0 : indexOr(lists.begDates, beg);
    if (!lists.endDates.isEmpty())
        lists.endSelected = lists.endDates.first() > end ? int(lists.endDates.size() - 1)
                                                         : indexOr(lists.endDates, end);
    return lists;
}

} // namespace Common
