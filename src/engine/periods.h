// Report periods and date steps: period ends, month and year steps with an anchor day, the period
// layout of a run.
#pragma once

namespace VNCOM {
// PerEndDte := end of the period that starts at PerBegDte (PerFreq 1..3; 0 and 4 leave it alone).
void NextPerEnd();
// Steps a date by months keeping the sequence's anchor day (MonAnchor, set on first use) or the
// month end (MonEndFlag).
int AddMonths(int date, int months);
// Same month and day years later (carrying past 28 February), or the month's end with MonEndFlag.
int AddYears(int date, int years);
// The calendar period end before the date's month (1), quarter (3) or year (12); 0 for others.
int PerStartDte(int date, int months);
// True, after telling the user, when the beginning date is later than the ending date.
bool ChkDteOrder(int begDte, int endDte);
// Divides GaugeInc by the number of periods of SpanDays and returns it as the gauge step. A span of
// no days leaves GaugeInc as it is.
double SetProgStep();
} // namespace VNCOM

namespace Common {
// MonEndFlag := the day number is the last day of its month (the month steps above keep month
// ends from then on).
void SetMonthEndFlag(int Date);
// The span is under a year: at most 364 days, or 365 days ending on another day of the month.
bool SpanUnderYear(int begDte, int endDte);
} // namespace Common

namespace VNROI {
// Rolling-window end: the month end n months later for a month end, else the same day (carrying).
int AddMonthsEnd(int date, int months);
// Starts the run's stepping sequence and lays out its periods: PerCnt, and for periodic runs
// PerDts(1..PerCnt) the period starts with PerDts(0) and PerDts(PerCnt + 1) the report end. A
// report end on a period end adds one period of no days.
void layOutPeriods();
} // namespace VNROI
