// ExtendNoLnk: the extended report. For each selected portfolio and their composite, the return
// over up to nine standard periods that all end on the Ending Date (Since a date, Last Month, Last
// Quarter, Year to Date, 1, 3, 5 and 10 Years, Since Inception). Its Balance on an exact date,
// which the composite run looks up too, is in engine/balondate.h.
#pragma once

#include "engine/balondate.h"
#include "platform/currency.h"

#include <QString>
#include <array>
#include <vector>

namespace ExtendNoLnk {

// Columns of the report: index 0..8 (ExtCols[col]); 8 is Since Inception.
inline constexpr int ColCount = 9;
inline constexpr int SinceInception = 8;
inline constexpr int YearToDate = 3;

// A value per column, portfolio (0 the composite, 1..NumSelPf the selection) and pass (0 before
// tax, 1 after tax, 2 spare): [col][pf][pass].
template <typename T> using CellArray = std::array<std::vector<std::array<T, 3>>, ColCount>;

// The run's own arrays, sized by DimExtArrays for every run.
struct ExtRunState
{
    CellArray<Currency> BegVal; // beginning value of the cell (pass 1 = pass 0)
    // [pf][pass]: ending value of the column, summed wide (the composite's of its members); a
    // value past the range of amounts reads "N/A" and has no return.
    std::vector<std::array<CurrencySum, 3>> EndVal;
    std::vector<CurrencySum> ExtEndValSave; // each portfolio's value on the Ending Date
    CellArray<double> PerDaz;               // return over the cell's period, not annualized
    CellArray<int> PfInclStat; // [col][pf][0] beginning, [1] ending Balance status 0/1/2
    CellArray<bool> ExtCellNA; // the cell has no result
    std::array<bool, ColCount> ExtCmpNA{}; // the column's composite lacks a member's value
    CellArray<Currency> CmpAssetWgt;       // composite asset weights (dispersion hook only)
    // One member's flows of the cell weighted by their part of the composite's span, before [0]
    // and after [1] tax, and the plain and the own-span weighted sums beside them.
    std::array<CurrencySum, 2> DietzCmpWgt{};
    std::array<CurrencySum, 2> DietzWgtSum{};
    std::array<CurrencySum, 2> DietzNetFlow{};
    // The Deposits less Withdrawals of the cell in hand, for the range rule (a single flow or a
    // beginning Balance past the range puts the portfolio's row into OutOfRange).
    CurrencySum NetFlow;
    // The column's composite's net flow: its members' net flows and the beginning values of those
    // that joined inside the column, as its flow table holds them (the range rule).
    CurrencySum CmpNetFlow;
    int ExtColCnt = 0; // shown columns
    int ExtColWid = 0; // characters per column on a line
    int ExtNumWid = 0; // characters of a number inside a column
};
extern ExtRunState Ext;

// The report's entry: reads the request (SelPfIDs, RptEndDte, RptWidth, TaxOpt, FeeOpt, CompFlg,
// ExtCols, the entry's check boxes), computes every cell and prints the report. RptBegDte := 0.
void YTDReturn();
void DimExtArrays();
void YTDProcess();
// The first Balance date and the value on the Ending Date of portfolio pfIdx.
void ChkPfPeriods(int pfIdx);

// One cell: portfolio pf in column col, from the records in TranRecs.
void PfLoop(int pf, int col);
void GetColBegBal(int pf, int col);
void GetColEndBal(int pf, int col);
void PeriodCalc(int pf, int col);
void Build(int pf, int col);
void Norm(int pf, int col);

// The composite: a member's share once its cell is computed, the column's aggregate Modified
// Dietz return once every member is.
void SaveForComposite(int pf, int col);
void CompositeRte(int col);
// `sumsInRange` false: the members' values or flows did not add up within the range of amounts,
// and the column's composite cells read "N/A".
void DietzAggregate(int col, bool sumsInRange);

// The report body, one line of returns, and the heading lines of every page.
void PrtComposite();
void YTDLine(int pf, int pass);
void YTDNewPage();
// Text of a shown cell: the N/A text, the overflow text or the return as a percentage, in the
// field width of the run (Ext.ExtNumWid, 6 when nine columns share 80 characters).
QString cellText(int col, int pf, int pass);

// Back to the start-up state (for tests): the run's arrays freed.
void resetExtendState();

} // namespace ExtendNoLnk
