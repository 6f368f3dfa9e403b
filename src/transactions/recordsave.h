// The records the transaction entry windows write: one typed row as a record of table Portf (the
// whole amount in Cash, the whole unrealized tax in Cash Tax), the linked Withdrawal or Deposit
// of a Fee or Tax, the one Balance a portfolio may have on a date, and the texts of a failed store.
// No widgets: the windows hand their rows over as values.
#pragma once

#include "platform/currency.h"
#include "platform/dao/dao.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace Transactions {

struct EntryRecord
{
    QString pfId; // padded to three characters
    int day = 0;
    QString type; // one letter
    Currency amount;
    Currency tax;
    QString memo; // a null memo on a record that keeps Null fields is not written
    // False: only ID, date, type, Cash and a memo that is not null are written (the other
    // amounts stay Null).
    bool zeroOtherFields = true;
};

// The linked record of a Fee or Tax: a Withdrawal of a positive amount, otherwise a Deposit of the
// negated amount, with the record's date, tax and memo.
EntryRecord linkedRecord(const EntryRecord &feeOrTax);
// "W" for an amount above 0, else "D".
QString linkedType(Currency amount);

// A memo cell's text as stored: unchanged, or "" when it is blank.
QString storedMemo(const QString &cellText);
// A grid cell's amount: its regional number, 0 when it is blank or no number.
Currency cellAmount(const QString &cellText);

// A table recordset of Portf on its index PFIndeX (portfolio ID, date, type), for seeks.
dao::Recordset openPortfIndex(dao::Database &db);

// A portfolio keeps at most one Balance a day. seekBalance makes the Balance of portfolio pfId on
// day current in portfIndex (from openPortfIndex) and says whether there is one; the ID compares
// without letter case and trailing blanks.
bool seekBalance(dao::Recordset &portfIndex, const QString &pfId, int day);
// Whether portfolio pfId has a Balance on day.
bool balanceOnDate(dao::Database &db, const QString &pfId, int day);
// The refusal of a second Balance: "Multiple Balance records for <when> not permitted.", when
// being the date's text, or "same day" where the date is the one the window shows.
QString multipleBalanceText(const QString &when = QStringLiteral("same day"));

// Writes the record into the pending row of rs (after addNew or edit) and stores it. Every asset
// and tax field but Cash and Cash Tax becomes 0 (when zeroOtherFields). A refused store drops the
// pending row and throws.
void writeRecord(dao::Recordset &rs, const EntryRecord &record);
// Adds records to table Portf in one transaction, after `first` ran inside it (for example the
// delete of the record a new one replaces): all of them are stored, or nothing is. Returns the
// identities (table bookmarks) of the new records. On a failure the index of the record whose
// store failed (-1: `first` or the commit) goes to failedAt and the error is thrown on.
std::vector<dao::Bookmark> addRecords(dao::Database &db, const std::vector<EntryRecord> &records,
                                      const std::function<void()> &first = {},
                                      int *failedAt = nullptr);

// The message of a single-portfolio save that the database refused: the disk-full text for 3026,
// otherwise the record's fields as the grid row shows them.
QString saveErrorText(int errorNumber, const QString &pfId, const QString &dateText,
                      const QString &type, const QString &amountCell, const QString &taxCell,
                      const QString &memoCell);

} // namespace Transactions
