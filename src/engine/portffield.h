// The columns of table Portf that the engine reads, and the column list of the rate-of-return
// run's query. Kept apart from the run's routines so that a plain SQLite program (the bare side of
// the benchmarks) reads exactly the columns the run reads, from the same definition.
#pragma once

// Field positions of table Portf that the engine reads.
namespace PortfField {
inline constexpr int PfId = 0;
inline constexpr int TranDate = 1;
inline constexpr int TranType = 2;
inline constexpr int FirstAsset = 3; // Equities, Fixed Income, Cash Equivalents, Cash
inline constexpr int FirstTax = 11;  // their four tax amounts
// The run reads a portfolio's records (BalRs after VNCOM::BalSQL, TranRs after VNCOM::PFSQL) with
// only the columns it uses: the ID, date, type and asset amounts at the positions above, then the
// four tax amounts here (no adjustments, no memo).
inline constexpr int RunFirstTax = 7;
inline constexpr int RunColumnCount = 11;
// The run's columns in that order, as its query names them.
inline constexpr const char RunColumns[] =
    "[PF ID], [Tran Date], [Tran Type], Equities, [Fixed Income], [Cash Equivalents], Cash, "
    "[Equities Tax], [Fixed Income Tax], [Cash Equivalents Tax], [Cash Tax]";
// Every record of one portfolio (its ID bound as the one parameter) in the run's order: by date,
// then type.
inline constexpr const char RunPortfolioWhere[] =
    "WHERE [PF ID] = ? ORDER BY [Tran Date], [Tran Type]";
} // namespace PortfField
