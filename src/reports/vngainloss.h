// VNGainLoss: the Portfolio Gain/Loss Report. For each selected portfolio and each period (one
// single period, months, quarters, years or the spans between Balance records) the balances at
// its start and end, the change, the net of deposits and withdrawals, taxes and fees when asked
// for, and the gain or loss; for one period of several portfolios a "Grand Total".
#pragma once

#include "platform/currency.h"

#include <vector>

namespace VNGainLoss {

// Period sums [portfolio], index 0 the grand total.
struct GainLossState
{
    // Summed wide; a sum past the range of amounts leaves the row's totals "N/A".
    std::vector<CurrencySum> GLFlow; // Deposits less Withdrawals
    std::vector<CurrencySum> GLTax;  // Tax records (after-tax values only)
    std::vector<CurrencySum> GLFee;  // Fee records (net-of-fees values only)
    bool GLGrandTotal = false;
};
extern GainLossState GL;

// The report of the request in the shared state (SelPfIDs, RptBegDte, RptEndDte, RptDetail,
// PerFreq with PerName and PerLtr, TaxOpt, FeeOpt, RptPgBreak).
void Main();

// Back to the start-up values (for tests and resetAllState).
void resetGainLossState();

} // namespace VNGainLoss
