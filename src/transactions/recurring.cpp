// Recurring entries: schedule steps, the two-decimal rule and the run that writes the records.
#include "transactions/recurring.h"

#include "common/regional.h"
#include "common/state.h"
#include "common/typedinput.h"
#include "db/recordhelpers.h"
#include "db/state.h"
#include "engine/periods.h"
#include "engine/state.h"
#include "platform/dao/dao.h"
#include "platform/messages.h"
#include "transactions/recordsave.h"

namespace Recurring {

// Turns a begin day, an end day and a frequency into a walk over day numbers and writes one Portf
// row per day visited. recordCount and AddRecurRecs go through the same forEachDate walk, which
// asks NextDtStep for the distance to the next date, so the count covers the dates the run visits.
// Month steps rest on the shared MonAnchor and month-end flag, so two walks must not be
// interleaved.
int NextDtStep(int date, Frequency frequency)
{
    Common::SetMonthEndFlag(date);
    switch (frequency) {
    case Frequency::Daily:
        return 1;
    case Frequency::Weekly:
        return 7;
    case Frequency::BiWeekly:
        return 14;
    case Frequency::Monthly:
        return VNCOM::AddMonths(date, 1) - date;
    case Frequency::Quarterly:
        return VNCOM::AddMonths(date, 3) - date;
    case Frequency::Yearly:
        return VNCOM::AddMonths(date, 12) - date;
    }
    return 1;
}

namespace {

// Every date of the schedule from begin to end, the first on begin. Month steps keep the first
// date's day, so each walk starts with the run's anchor cleared.
template <typename Visit> void forEachDate(int begin, int end, Frequency frequency, Visit visit)
{
    MonAnchor = 0;
    // Both ends are included and the step is taken after the visit: weekly from day 10 to day 24
    // visits 10, 17 and 24. With begin past end there is no visit.
    for (int d = begin; d <= end; d += NextDtStep(d, frequency))
        visit(d);
}

} // namespace

qint64 recordCount(int begin, int end, Frequency frequency)
{
    qint64 count = 0;
    forEachDate(begin, end, frequency, [&count](int) { ++count; });
    return count;
}

bool hasThirdDecimal(const QString &text)
{
    const qsizetype sep = text.indexOf(DecSep);
    if (sep < 0)
        return false;
    // Skips the separator and two decimals: in "12.345" sep is 2, so the tail from index 5 is "5",
    // while "12.34" leaves an empty tail.
    const QString tail = text.mid(sep + 3);
    return !tail.isEmpty() && Common::ParseAmount(tail) != Currency();
}

std::optional<QString> AddRecurRecs(const Request &request)
{
    const QString letter = request.type.left(1);
    const bool balance = letter == u"B";
    // Kept so that a failed run can put the flag back after earlier rows of the walk have set it.
    const bool wasChanged = DataChanged;
    const dao::Value cash(request.amount);
    const dao::Value cashTax(request.tax);
    const dao::Value zero(Currency{});
    try {
        dao::Transaction transaction(TranDb);
        // A date with a Balance of the portfolio takes no second one.
        std::optional<dao::Recordset> portfIndex;
        if (balance)
            portfIndex.emplace(Transactions::openPortfIndex(TranDb));
        const QString insert = QStringLiteral("INSERT INTO [Portf] (") +
                               MODULE1::FieldList(QStringLiteral("Portf"), 0, 15) +
                               QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                              "?, ?, ?)");
        qint64 written = 0;
        forEachDate(request.begin, request.end, request.frequency, [&](int d) {
            if (portfIndex && Transactions::seekBalance(*portfIndex, request.pfId, d)) {
                Messages::show(Transactions::multipleBalanceText(Common::formatDay(d, DateFmt)),
                               Messages::OkOnly, Messages::Exclamation);
                // Leaves the lambda for this date alone; the walk goes on with the next one.
                return;
            }
            dao::Params params{request.pfId, dao::Value::fromDay(d), letter};
            // Fields 3 to 14 are twelve amounts, zero but for cash in 6 and its tax in 14; with
            // the three values before and the memo after they fill the sixteen placeholders.
            for (int field = 3; field <= 14; ++field)
                params.append(field == 6 ? cash : field == 14 ? cashTax : zero);
            params.append(request.memo.trimmed().isEmpty() ? QString() : request.memo);
            TranDb.execute(insert, params);
            DataChanged = true;
            MODULE1::probeRecordWrite(++written);
        });
        transaction.commit();
    } catch (const dao::DaoError &error) {
        DataChanged = wasChanged;
        return MODULE1::WriteFailureText(error);
    }
    return std::nullopt;
}

} // namespace Recurring
