// Report periods and date steps.
#include "engine/periods.h"

#include "common/periodends.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/daynum.h"
#include "platform/messages.h"

namespace {

// Zero tells NextPerEnd that the frequency has no month step, so PerEndDte stays as it was.
int monthsOf(int perFreq)
{
    switch (perFreq) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 12;
    default:
        return 0;
    }
}

} // namespace

namespace VNCOM {

int AddMonths(int date, int months)
{
    auto [y, m, d] = DayNum::ymd(date);
    // The first step fixes the anchor, so a short month does not pull later ones down: 01/31 steps
    // to 02/28, then to 03/31 instead of 03/28.
    if (MonAnchor == 0)
        MonAnchor = d;
    m += months;
    // The month wraps by one year at most, so month plus step has to lie in 0..24; 0 is one month
    // back from January.
    if (m > 12) {
        m -= 12;
        ++y;
    } else if (m == 0) {
        m = 12;
        --y;
    }
    const int last = DayNum::lastDayOfMonth(y, m);
    const int day = (MonEndFlag || MonAnchor > last) ? last : MonAnchor;
    return DayNum::fromYmd(y, m, day);
}

int AddYears(int date, int years)
{
    const DayNum::Ymd from = DayNum::ymd(date);
    const int y = from.year + years;
    const int day = MonEndFlag ? DayNum::lastDayOfMonth(y, from.month) : from.day;
    return DayNum::fromYmd(y, from.month, day);
}

int PerStartDte(int date, int months)
{
    const DayNum::Ymd from = DayNum::ymd(date);
    switch (months) {
    case 1:
        return DayNum::fromYmd(from.year, from.month, 0);
    case 3:
        // Day 0 is the day before the 1st. May gives (5 - 1) / 3 * 3 + 1 = 4, and day 0 of April
        // is 03/31.
        return DayNum::fromYmd(from.year, (from.month - 1) / 3 * 3 + 1, 0);
    case 12:
        return DayNum::fromYmd(from.year, 1, 0);
    default:
        return 0;
    }
}

void NextPerEnd()
{
    // With ChkCal, a start inside a calendar period steps from the calendar end before it, making
    // the first period short: quarterly from 02/10, s becomes 12/31 and the period ends on 03/31.
    int s = PerBegDte;
    if (EntryCtl.ChkCal) {
        if (PerFreq == 1 && !Common::IsMonthEnd(s))
            s = PerStartDte(s, 1);
        else if (PerFreq == 2 && !Common::IsQuarterEnd(s))
            s = PerStartDte(s, 3);
        else if (PerFreq == 3 && !Common::IsYearEnd(s))
            s = PerStartDte(s, 12);
        MonEndFlag = true;
    }
    if (const int months = monthsOf(PerFreq))
        PerEndDte = AddMonths(s, months);
}

bool ChkDteOrder(int begDte, int endDte)
{
    if (begDte <= endDte)
        return false;
    Messages::show(QStringLiteral("Ending Date must be later than Beginning Date"),
                   Messages::OkOnly, Messages::Exclamation);
    return true;
}

double SetProgStep()
{
    static constexpr double DaysPer[] = {0, 30.4375, 91.3125, 365.25};
    // GaugeInc itself is overwritten, so a second call divides it again.
    if (PerFreq >= 1 && PerFreq <= 3 && SpanDays > 0)
        GaugeInc = float(GaugeInc / (SpanDays / DaysPer[PerFreq]));
    return GaugeInc;
}

} // namespace VNCOM

namespace VNROI {

int AddMonthsEnd(int date, int months)
{
    // Rounds down for negative steps too, keeping r in 0..11: -1 gives w = -1 and r = 11.
    const int w = months >= 0 ? months / 12 : -((-months + 11) / 12);
    const int r = months - 12 * w;
    const DayNum::Ymd from = DayNum::ymd(date);
    const int y = from.year + w;
    const int m = from.month + r;
    if (Common::IsMonthEnd(date))
        return DayNum::fromYmd(y, m + 1, 0);
    return DayNum::fromYmd(y, m, from.day);
}

void layOutPeriods()
{
    // Clears the anchor so that AddMonths takes it from this run's first step.
    MonAnchor = 0;
    MonEndFlag = EntryCtl.ChkCal && PerFreq != 0;
    PerCnt = 1;
    PerDts.clear();
    if (PerFreq == 0)
        return;

    // Each step must move the period end forward; a frequency that does not step ends the layout.
    PerCnt = 0;
    // This pass only counts the periods, to size PerDts, and leaves the report end in PerBegDte
    // for PerDts[0].
    PerBegDte = RptBegDte;
    while (PerBegDte <= RptEndDte) {
        VNCOM::NextPerEnd();
        if (PerEndDte <= PerBegDte)
            break;
        ++PerCnt;
        if (PerEndDte > RptEndDte) {
            PerBegDte = RptEndDte;
            break;
        }
        PerBegDte = PerEndDte;
    }
    PerDts.assign(PerCnt + 2, 0);
    PerDts[0] = PerBegDte;

    int k = 0;
    // Same steps again, now stored; the anchor kept from the first pass gives the same dates.
    PerBegDte = RptBegDte;
    while (PerBegDte <= RptEndDte && k < PerCnt) {
        VNCOM::NextPerEnd();
        ++k;
        PerDts[k] = PerBegDte;
        PerBegDte = PerEndDte;
    }
    if (PerEndDte > RptEndDte)
        PerBegDte = RptEndDte;
    PerDts[k + 1] = PerBegDte;
}

} // namespace VNROI

namespace Common {

void SetMonthEndFlag(int Date)
{
    MonEndFlag = IsMonthEnd(Date);
}

bool SpanUnderYear(int begDte, int endDte)
{
    const int n = endDte - begDte;
    if (n <= 364)
        return true;
    // 03/01/2015 to 02/29/2016 is 365 days but under a year; 01/15/2015 to 01/15/2016 is a full
    // one.
    if (n == 365)
        return DayNum::day(begDte) != DayNum::day(endDte);
    return false;
}

} // namespace Common
