// Records and value range of a balance/deposit/withdrawal graph.
#pragma once

#include "platform/currency.h"

namespace dao {
class Recordset;
}

namespace Common {

// The records of CurPfID dated RptBegDte..RptEndDte by date and type (on one date B, D, F, T, W);
// PfNotFound set when there are none (never cleared).
void OpenBdwRs(dao::Recordset &rs);
// GrfHiVal, GrfLoVal and MaxDW of the records dated begDte..endDte: the highest and lowest
// Balance and invested amount and the largest stack of flows on one date (the value scale spans
// at least twice that stack, so that half the axis holds every stack). Fee records count with
// feeFlag 1, Tax records with taxFlag 1. Leaves rs on its first record.
void BdwGraphRange(dao::Recordset &rs, int begDte, int endDte, int assetIdx, int feeFlag,
                   int taxFlag, bool afterTax);
// The current record's four asset amounts, less its four tax amounts when afterTax.
double SumAssetFldsGrf(const dao::Recordset &rs, bool afterTax);
// MaxDW raised to the sum of the positive flows and to the size of the sum of the negative ones.
void DayFlowMax(CurrencySum net, CurrencySum fee, CurrencySum tax);
// GrfHiVal/GrfLoVal extended by every value of the running invested amount, which starts at the
// range's first Balance.
void CumGrfRange(dao::Recordset &rs, int begDte, int endDte, bool afterTax);
void SetHiLo(double value);
// acc := the larger of acc and |amount|.
void MaxAbsDW(Currency &acc, CurrencySum amount);

} // namespace Common
