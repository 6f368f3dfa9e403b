// The rate-of-return run over single portfolios: queries, balance span, period return, result
// lines.
#pragma once

#include "engine/portffield.h"
#include "engine/state.h"
#include "platform/currency.h"
#include "platform/dao/dao.h"

#include <QString>
#include <vector>

// Narrows TranRs (a filter with the dates as parameters) and TranRecs to fromDay..toDay.
void narrowTranRs(int fromDay, int toDay);

// Portfolio IDs compare as the database compares them: letter case and trailing blanks ignored.
bool samePfId(const QString &a, const QString &b);
// The ID as three characters, blank-filled or cut, as CurPfID holds it.
QString paddedPfId(const QString &id);

// The 8-character date cell of report lines, in the regional format DateFmtYY (kept for the
// dates asked for again); blank for day 0, which is no date a report found.
QString reportDate(int dayNumber);

namespace VNCOM {
// Loads the Balance records of portfolio id into BalRs (ascending by date, left on the last) after
// looking the portfolio up; PfNotFound unless it has two or more Balances.
void BalSQL(const QString &id);
// Loads every record of CurPfID into TranRs, by date and type, positioned on the first.
void PFSQL();
// BalTot and BalTotAT of the current record of BalRs, of TranRs.
void SumBalRs();
void SumTranRs();
// PfFirstBal[i] := the date of portfolio i's first Balance of any value.
void FirstBalDte(int i);
// The portfolio's opening Balance of the report and, in reports with periods, its Balance on the
// Ending Date.
void Get1stLast(int i);
// The two halves of Get1stLast around its BalSQL: a caller that has just loaded BalRs for the
// same portfolio runs them without loading it again.
void clearOpeningBalance(int i);
void openingBalance(int i);
void SaveRptEndBal(int i);
// Loads TranRs for portfolio i and fixes its first activity and stop date.
void GetActiveSpan(int i);
// GetActiveSpan looks at the records between the report's dates only (the gain/loss report): its
// stop date is the last Balance between them.
bool spanWithinDates();
} // namespace VNCOM

// While a keeper lives (the outermost of nested ones), each selected portfolio's records are read
// from the database once and kept in KeptRecords: a run that computes a portfolio over many
// periods or windows reads it once. The records do not change while a run lasts.
class KeptRecordsScope
{
public:
    KeptRecordsScope();
    ~KeptRecordsScope();
    KeptRecordsScope(const KeptRecordsScope &) = delete;
    KeptRecordsScope &operator=(const KeptRecordsScope &) = delete;

private:
    bool m_outermost;
};
// TranRecs := the records of portfolio i (CurPfID, the ID of SelPfIDs[i]), standing on the first:
// the kept ones while a keeper holds them, read by VNCOM::PFSQL otherwise (and then kept).
void loadPfRecords(int i);

namespace VNROI {
// Keeps the last pass's IrrTot, IrrAnn and failure as PerDaz/AnnDaz/DazFail[t][p]
// (t 0 before tax, 1 after tax); a failed pass (IrrFail or IrrFailAT) is kept as NaN.
void keepIrrResult(int t, int p);
// Loads IrrTot and IrrNegEnd from the kept result of [t][p] for the return-cell formatter.
void loadIrrResult(int t, int p, bool annualized);
// Routines that a report built on this run's period computation puts in place of the run's own,
// or after them, while a PeriodRoutinesScope lives. An empty entry keeps the run's behaviour.
struct PeriodRoutines
{
    void (*getEndBal)(int i) = nullptr;       // instead of GetEndBal in OneLoop
    void (*flowTaken)(int i) = nullptr;       // after Build took a record into the cash-flow table
    void (*passKept)(int i, int t) = nullptr; // after Norm kept pass t's return of portfolio i
    void (*printRow)(int i) = nullptr;        // instead of PrtPerResults
    void (*mainStarts)(int i) = nullptr;      // as Main starts a computation
    // In PfPeriodLoop, after a later period, with the span from the portfolio's start set up:
    // computes that span (the rate-of-return report computes none).
    void (*spanFromStart)(int i) = nullptr;
};
const PeriodRoutines &periodRoutines();
class PeriodRoutinesScope
{
public:
    explicit PeriodRoutinesScope(const PeriodRoutines &routines);
    ~PeriodRoutinesScope();
    PeriodRoutinesScope(const PeriodRoutinesScope &) = delete;
    PeriodRoutinesScope &operator=(const PeriodRoutinesScope &) = delete;

private:
    PeriodRoutines m_saved;
};

// TranAmt := the record's four asset amounts (the nearest amount past the range); BalTot their
// exact sum for a Balance. GetTranAmt is false when the sum is past the range.
bool GetTranAmt(const dao::Recordset &rs);
void getTranAmt(const TranRow &row);
// Beginning and ending value of portfolio i for PerBegDte..PerEndDte, with the status marks.
void GetBegBal(int i);
void GetEndBal(int i);
// The start of GetEndBal: clears portfolio i's ending values and date, then walks from the last
// record back to the last Balance dated after PerBegDte and on or before PerEndDte: its position
// with BalTot and BalTotAT summed, or -1 when there is none. RecDte and TranRecs.pos are left at
// the last record the walk examined.
int findEndBalance(int i);
// The ending values of portfolio i from BalTot and BalTotAT rounded to cents, dated RecDte; status
// 0 when RecDte is the period end.
void keepEndBalance(int i);

// The rate-of-return run of the request in the shared state (SelPfIDs, dates, options).
void RunDazReport();
// True while a run is under way (a second one is refused meanwhile).
bool runActive();
// Runs `run` as the one report run under way: refused while another is, with the commands that
// could start one disabled and the event timer restarted.
void runExclusive(void (*run)());
void NonLinkReturn();
// The start every run over periods shares: run-state reset, RptInit, the period layout, the
// report and run arrays.
void startRun();
void NonComposGroup();
// The loop over single portfolios, with laterPeriods(i) run after each portfolio's first period
// (nothing for a single-period report).
void NonComposGroup(void (*laterPeriods)(int i));
// The first period of portfolio i; false when the portfolio is left out of the report (the
// reason is noted in LeftOutPfs, except for a member a composite excluded).
bool computePortfolio(int i, bool graph);
// Notes that portfolio i gets no line of the report, and why; false.
bool leaveOut(int i, const QString &reason);
// The lines that close a report some selected portfolios are missing from: each one's ID and
// why it has no return between the dates, wrapped at the report's width. Nothing when every
// portfolio is in the report, or the report has no line of its own (ReportLines; the run's
// closing message then names them: leftOutText). They are headed "Not in this report (" `what`
// "):".
void noteLeftOut(const QString &what = QStringLiteral("no return between the dates"));
// The portfolios left out, one line each ("ID: reason"), each after a line break; empty when
// none was.
QString leftOutText();
void OneLoop(int i);
void PfPeriodLoop(int i);
void SaveChartVals(int i);
void FindFreeChtSlot();

// The return of portfolio i over PerBegDte..PerEndDte, printed.
void Main(int i);
void Build(int i);
// The record is a flow of the period PerBegDte..: not a Balance, dated after the period's start
// (flows on that day belong to its beginning Balance), a Tax only with TaxOpt, a Fee only with
// FeeOpt.
bool isPeriodFlow(const TranRow &r);
// RecDte, TranAmt, TranTaxAmt and TranFeeAmt of a flow record: a Withdrawal negative, a Tax or Fee
// in its own column; false for a record whose amounts sum to 0 or whose flow is past the range of
// amounts (a Withdrawal of the smallest amount, four amounts adding up past it).
bool takeFlowAmounts(const TranRow &r);
// The range rule of every report kind. A period of a row has values only when each of its own
// values is within the range of amounts: its beginning and ending value, its after-tax ending
// value where the report shows one (TaxOpt), each flow and the net flow. A period without values
// is not solved, reads "N/A" in each of its amount and return cells, and a composite that would
// count it has no values either.
struct PeriodValues
{
    CurrencySum beg;
    CurrencySum end;
    CurrencySum endAfterTax;
    CurrencySum netFlow;
    bool flowsInRange = true; // each single flow of the period is an amount
    // The after-tax beginning value where the after-tax pass starts from one of its own (the
    // multi-year report; elsewhere it starts from the beginning value): read as endAfterTax is.
    CurrencySum begAfterTax;
};
bool periodInRange(const PeriodValues &values);
// The rule for row p (0 the composite) of the run arrays: BegVal, EndVal, the net flow
// PfFlowSum[LaterPeriod] and the flows OutOfRange holds.
bool rowInRange(int p);
// The nearest amount to `sum`: itself in range, else the end of the range on its side.
Currency nearestAmount(CurrencySum sum);
void Norm(int i);
void NormAfterTax(int i);

// Result lines of row p (0 the composite).
void PrtPerResults(int p);
void PrtDetailTotals(int p);
// The rule segments under a Detail row's net flow, fee and tax totals (those not zero and shown)
// put into RptLine; true when any was put.
bool putRuleSegments(CurrencySum netFlow, double fees, double taxes);
void Results(int p);
void PutBegCells(int p);
void PutEndCells(int p);
void PutUnrealTaxCell(int p);
void PutGainCell(int p);
void PutFeeCell(int p);
void PutTaxCell(int p);
void PutWeightCell(int p);
void PrtDispersion();
void DispersionNALine();
// An amount cell of width `width` (RptColA when 0) at col, blank for zero unless showZero; a
// layout without the column (col 0) skips it.
// A sum past the range reads "N/A".
void putAmountCell(int col, CurrencySum value, bool showZero, int width = 0);
// The same for a cell of row p: "N/A" also when the row's period has no values (rowInRange).
void putRowAmountCell(int p, int col, CurrencySum value, bool showZero, int width = 0);
void putRowAmountCell(int p, int col, double value, bool showZero, int width = 0);
// The eight-character return cell of pass t of row p at col: "     N/A" when the pass has none.
void putReturnCell(int col, int t, int p, bool annualized);
} // namespace VNROI
