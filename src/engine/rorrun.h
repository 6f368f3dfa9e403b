// The rate-of-return run over single portfolios: queries, balance span, period return, result lines.
#pragma once

#include "engine/state.h"
#include "platform/currency.h"
#include "platform/dao/dao.h"

#include <QString>
#include <vector>

// Field positions of table Portf that the engine reads.
namespace PortfField {
inline constexpr int PfId = 0;
inline constexpr int TranDate = 1;
inline constexpr int TranType = 2;
inline constexpr int FirstAsset = 3; // Equities, Fixed Income, Cash Equivalents, Cash
inline constexpr int FirstTax = 11;  // their four tax amounts
} // namespace PortfField

// Narrows TranRs (a filter with the dates as parameters) and TranRecs to fromDay..toDay.
void narrowTranRs(int fromDay, int toDay);

// Portfolio IDs compare as the database compares them: letter case and trailing blanks ignored.
bool samePfId(const QString &a, const QString &b);
// The ID as three characters, blank-filled or cut, as CurPfID holds it.
QString paddedPfId(const QString &id);

// The 8-character date cell of report lines, in the regional format DateFmtYY.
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
// TranAmt := the record's four asset amounts; BalTot as well for a Balance.
void GetTranAmt(const dao::Recordset &rs);
void getTranAmt(const TranRow &row);
// Beginning and ending value of portfolio i for PerBegDte..PerEndDte, with the status marks.
void GetBegBal(int i);
void GetEndBal(int i);

// The rate-of-return run of the request in the shared state (SelPfIDs, dates, options).
void RunDazReport();
// True while a run is under way (a second one is refused meanwhile).
bool runActive();
void NonLinkReturn();
void NonComposGroup();
// The first period of portfolio i; false when the portfolio is left out of the report.
bool computePortfolio(int i, bool graph);
void OneLoop(int i);
void PfPeriodLoop(int i);
void SaveChartVals(int i);
void FindFreeChtSlot();

// The return of portfolio i over PerBegDte..PerEndDte, printed.
void Main(int i);
void Build(int i);
void Norm(int i);
void NormAfterTax(int i);

// Result lines of row p (0 the composite).
void PrtPerResults(int p);
void PrtDetailTotals(int p);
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
} // namespace VNROI
