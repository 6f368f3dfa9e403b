// Recurring entries without widgets: the schedule of dates, the typing rule of the amount boxes
// and the run that writes one record per date of the schedule.
#pragma once

#include "platform/currency.h"

#include <QString>

#include <optional>

namespace Recurring {

enum class Frequency { Daily, Weekly, BiWeekly, Monthly, Quarterly, Yearly };

// NextDtStep: the days from date to the next date of the schedule. Sets MonEndFlag to whether
// date ends its month; month steps keep the run's anchor day (MonAnchor) or the month end.
int NextDtStep(int date, Frequency frequency);

// The number of records a run from begin to end writes: one per date of the schedule, so the
// question before the run names the count the run makes (a Balance date that already has one
// still counts; the run reports it when it skips it).
qint64 recordCount(int begin, int end, Frequency frequency);

// The amount boxes keep two decimals: a text whose part from the third character after the first
// DecSep has a value other than 0 loses its last character ("12.345" -> "12.34"; "12.340" stays).
bool hasThirdDecimal(const QString &text);

// One run of the window: every date of the schedule from begin to end gets a record of the type.
struct Request
{
    QString pfId; // CurPfID
    int begin = 0;
    int end = 0;
    Frequency frequency = Frequency::Monthly;
    QString type; // the list text: "Balance", "Deposit", "Fee", "Tax" or "Withdrawal"
    Currency amount;
    Currency tax;
    QString memo;
};

// AddRecurRecs: the records, in one transaction. A Balance date that already has a Balance is
// reported ("Multiple Balance records for <date> not permitted.") and skipped. Nothing on
// success; on failure nothing is written and the message to show comes back.
std::optional<QString> AddRecurRecs(const Request &request);

} // namespace Recurring
