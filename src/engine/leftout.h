// Why a selected portfolio is not in a report: what it lacked for each period the run passed
// over, and why a composite left it out, noted as the checks decide and told in the report's
// closing lines (VNROI::noteLeftOut).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace VNROI {
// What a portfolio lacked for a period passed over.
enum class Lack {
    EndBalance,   // a Balance on the period's end
    StartBalance, // a Balance that is not zero on its start (or, where it may, inside it)
    OtherMember,  // in a Composite Only report, another member with a return for the period
    Other,
};
} // namespace VNROI

// One period a portfolio was passed over for: its end and what it lacked, in its own dates.
struct PassedOver
{
    int end = 0;
    VNROI::Lack lack = VNROI::Lack::Other;
    QString reason;
};

// What each selected portfolio lacked for the periods the run passed over, by its index: the
// reason it is left out when none of its periods was computed (VNROI::missedReason).
struct MissedPeriods
{
    std::vector<PassedOver> passed; // the periods passed over, in the run's order
    QString excluded;               // why it was left out as a whole (missWhole), the first reason
    bool computed = false;          // a period of it was computed
    bool waiting = false; // computed for the composite's sub-period, which has not printed yet
};
extern std::vector<MissedPeriods> PfMissed;

namespace VNROI {
// The start of the heading of the lines that close a report with the portfolios it left out
// (noteLeftOut); the report window reads those lines as no portfolio's block.
inline const QString LeftOutHeadingStart = QStringLiteral("Not in this report (");
// Why BalSQL gave no Balances to measure for portfolio id: not in the database, or too few
// Balance records.
QString notFoundReason(const QString &id);
// A date in a reason, written as the report's heading writes its dates (DateFmt).
QString reasonDate(int day);
// PfMissed's entry of portfolio i (grown to hold it).
MissedPeriods &missed(int i);
// Portfolio i's period ending on periodEnd was passed over: it lacked `lack`, in the words of
// `reason`, with the period's own dates.
void missPeriod(int i, Lack lack, const QString &reason, int periodEnd);
// Member i of a composite was passed over in the sub-period WgtBegDte..WgtEndDte for want of a
// Balance on its end (EndBalance) or of one that is not zero from its start (StartBalance).
void missSubPeriod(int i, Lack lack);
// A check leaves portfolio i out as a whole for `reason`: no period of it is tried, or none more
// (a report's checks before its periods, a composite's exclusions). The first reason given is kept.
void missWhole(int i, const QString &reason);
// A composite leaves portfolio i out (CmpExcluded) for `reason`, as missWhole.
void excludeMember(int i, const QString &reason);
// Member i's return was computed for the composite's sub-period WgtBegDte..WgtEndDte. Where the
// report prints its members' own lines it is in the report; in a Composite Only report it is
// there only once the composite it is counted in prints: compositePrinted() takes every member
// computed since the sub-period began into the report, noComposite() passes each over for
// `reason`, the check's own words for why no composite printed, noOtherMember() for want of
// another member with a return for the sub-period. Each sub-period that computed a member ends in
// one of the three.
void memberComputed(int i);
void compositePrinted();
void noComposite(const QString &reason);
void noOtherMember();
// What a report's periods are called in its reasons: "window" in a rolling run, else "period".
QString periodWord();
// Notes in LeftOutPfs, in selection order, each selected portfolio of which no period was
// computed (MissedPeriods::computed), with its missedReason: a report that marks what it computed
// names every portfolio without a line.
void noteMissed(const QString &period = periodWord());
// "the Ending Date 03/31/2015" for the Ending Date, the date alone for another day.
QString endText(int day);
// The words for what a period from `start` to `end` lacked, in its own dates: a Balance on its
// end (in a single period, one that is not zero after `start` where the period ends before the
// Ending Date), one that is not zero on its start (in a single period, on or after `start` and
// before `end`), any Balance after its start, or its ending Balance on `endBalance` came before
// its Balance that is not zero on `start`.
QString noEndBalance(int start, int end);
QString noStartBalance(int start, int end);
QString nothingAfter(int start, int end);
QString endsBeforeStart(int endBalance, int start);
// Why portfolio i, of which no period was computed, is not in the report, as the checks decided:
// what it lacked for each period passed over, and why a composite left it out. Periods passed
// over one after another for the same kind of lack are told together, over the dates of their
// own ends only ("from 01/31/2015 to 03/31/2015"): a reason never covers a period another lack
// held. `period` names the report's periods ("year" for the multi-year report's).
QString missedReason(int i, const QString &period = periodWord());
} // namespace VNROI
