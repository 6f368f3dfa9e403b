// The multi-portfolio entry grid as data: the portfolio list of a load (its SQL and order), the
// stored records a load shows, and the store of one grid row (a Balance replaced, other records
// added once with their linked record, memos kept up to date by the records' identities). No
// widgets.
#pragma once

#include "platform/currency.h"
#include "platform/dao/dao.h"

#include <QString>
#include <vector>

namespace Transactions {

// The ORDER BY of the portfolio list: the first column's field (ID, or account number when
// accountDisplay) for sortCode 1 and -1, the name for 2 and -2; negative codes descending. Any
// other code counts as 1.
QString multOrderText(bool accountDisplay, int sortCode);
// The listed portfolios: every NameInfo row whose Allocation Code is not "Y" (nor Null).
dao::Recordset openMultPortfolios(dao::Database &db, bool accountDisplay, int sortCode);

// A record of the grid's date and type, as a load shows it.
struct MultStored
{
    dao::Bookmark identity; // the row of table Portf
    CurrencySum amount;     // the four asset amounts, summed wide ("N/A" past the range)
    CurrencySum tax;        // the four tax amounts
    QString memo;           // trimmed
};
// The records of portfolio pfId of type on day, found by a seek on the index (a recordset from
// openPortfIndex, recordsave.h).
std::vector<MultStored> multStoredRecords(dao::Recordset &portfIndex, const QString &pfId, int day,
                                          const QString &type);

// One grid row handed to the store.
struct MultRow
{
    QString pfId;
    int day = 0;
    QString type; // "B", "D", "W", "F" or "T"
    Currency amount;
    Currency tax;            // Balance only
    QString memo;            // the memo cell as typed
    bool withLinked = false; // a Fee or Tax with the linked-record box shown and ticked
    // Identities in table Portf of the record this row stored or shows, and of its linked record.
    dao::Bookmark record;
    dao::Bookmark linked;
};

enum class MultSaveResult {
    Nothing,     // no amount yet and no record: nothing stored
    Stored,      // the record (and its linked one) written
    MemoUpdated, // the memo of the row's stored record (and of its linked one) rewritten
};
// Stores the row, in one transaction:
// - a Balance replaces this portfolio's Balance of the day (or is added), amount in Cash and tax
//   in Cash Tax, the other amounts 0;
// - another type with a record already stored by this row only has its memo (and its linked
//   record's memo) rewritten, found by identity;
// - otherwise a non-zero amount adds the record with the memo typed so far and, withLinked, its
//   linked Withdrawal or Deposit (ID, date, type and Cash; the memo when one was typed).
// The identities go into row. A failure throws and stores nothing (row unchanged).
MultSaveResult saveMultRow(dao::Database &db, MultRow &row);

} // namespace Transactions
