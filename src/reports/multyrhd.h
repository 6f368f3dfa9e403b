// MultYrHD: the Multi-Year Report. For every calendar year between two 31 December Balance dates,
// each selected portfolio's money-weighted return before and after tax, gross and net of fees,
// its year-end assets and share of the total, and with a composite one line per year with the
// return of the members taken as one portfolio, their assets and their number.
#pragma once

#include "platform/currency.h"

#include <array>
#include <vector>

namespace MultYrHD {

// Results of a run, [year][portfolio] with portfolio 0 the composite (or the total).
struct MultRunState
{
    int MultYears = 0;
    std::vector<int> MultYrBeg; // the 31 December that opens each year
    std::vector<int> MultYrEnd; // and the one that closes it
    std::vector<std::vector<bool>> MultExcl;
    // Returns as fractions: [0] gross before tax, [1] gross after tax, [2] net before tax, [3] net
    // after tax. NaN where none could be computed.
    std::vector<std::vector<std::array<double, 4>>> MultDaz;
    // Year-end assets before [0] and after [1] tax; portfolio 0 the total of the included ones.
    // Summed wide: a value past the range of amounts reads "N/A", and the members' shares are
    // those of the exact total.
    std::vector<std::vector<std::array<CurrencySum, 2>>> MultAssets;
    std::vector<int> MultPfCnt;
    // The year's composite (or total) has values or flows past the range of amounts: its return
    // and total cells read "N/A".
    std::vector<bool> MultTotalFail;
    bool MultFeeReq = false;
    // Column starts; 0 where the layout has no such cell.
    int MultColDaz = 0;
    int MultColAssets = 0;
    int MultColAssetsAT = 0;
    int MultColPctAT = 0;
};
extern MultRunState Mult;

// The whole run for the request in the shared state (SelPfIDs, RptBegDte, RptEndDte, TaxOpt,
// FeeOpt, CompFlg, CompOnly, RptWidth, CmpdDays); prints the report.
void Main();
// Notes in LeftOutPfs why each selected portfolio (SelPfIDs 1..NumSelPf) has no year to report:
// no Balance on a year end, none that is not zero, or none on a year end after the first that is
// not zero. For a request whose date lists hold no year: the lists are empty where no portfolio
// has two 31 December Balances, the first not zero. A portfolio that has a year is not named.
void noteNoWholeYear();
// The page heading, called through the heading dispatch; the last caption line is left in RptLine.
void MultNewPage();
// The text of a return cell of width `width` for the fraction `value`: blank for exactly 0, "N/A"
// for no result, the overflow mark beyond 99,999.99 %.
QString returnCell(double value, int width);

// Back to the start-up values (for tests and resetAllState).
void resetMultState();

} // namespace MultYrHD
