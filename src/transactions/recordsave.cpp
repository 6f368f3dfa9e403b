// Records of table Portf as the entry windows write them.
#include "transactions/recordsave.h"

#include "common/typedinput.h"

namespace Transactions {

namespace {

// Field positions of table Portf.
constexpr int FldId = 0;
constexpr int FldDate = 1;
constexpr int FldType = 2;
constexpr int FldFirstAmount = 3;
constexpr int FldCash = 6;
constexpr int FldLastTax = 14;
constexpr int FldMemo = 15;

} // namespace

QString linkedType(Currency amount)
{
    return amount > Currency() ? QStringLiteral("W") : QStringLiteral("D");
}

EntryRecord linkedRecord(const EntryRecord &feeOrTax)
{
    EntryRecord linked = feeOrTax;
    linked.type = linkedType(feeOrTax.amount);
    // The linked amount ends up positive or zero: a Fee of -12.50 gives a Deposit of 12.50, a Fee
    // of 12.50 a Withdrawal of 12.50. A zero amount counts as a Deposit.
    if (linked.type == u"D")
        linked.amount = *feeOrTax.amount.negated(); // an entered amount is never the smallest
    return linked;
}

QString storedMemo(const QString &cellText)
{
    return cellText.trimmed().isEmpty() ? QString() : cellText;
}

// Unreadable text and a typed 0 give the same result, so a caller that must tell them apart has to
// check the text first.
Currency cellAmount(const QString &cellText)
{
    return Common::regionalNumber(cellText).value_or(Currency());
}

// The index must be set before seekBalance can seek by ID, date and type, and multStoredRecords
// relies on its order.
dao::Recordset openPortfIndex(dao::Database &db)
{
    dao::Recordset table = db.openTable(QStringLiteral("Portf"));
    table.setIndex(QStringLiteral("PFIndeX"));
    return table;
}

bool seekBalance(dao::Recordset &portfIndex, const QString &pfId, int day)
{
    return portfIndex.seek({dao::Value(pfId), dao::Value::fromDay(day), dao::Value("B")});
}

bool balanceOnDate(dao::Database &db, const QString &pfId, int day)
{
    dao::Recordset portfIndex = openPortfIndex(db);
    return seekBalance(portfIndex, pfId, day);
}

QString multipleBalanceText(const QString &when)
{
    return QStringLiteral("Multiple Balance records for ") + when +
           QStringLiteral(" not permitted.");
}

void writeRecord(dao::Recordset &rs, const EntryRecord &record)
{
    try {
        // Cash and Cash Tax lie within this run of fields, so the zeros must go in before the real
        // values are written below.
        if (record.zeroOtherFields)
            for (int f = FldFirstAmount; f <= FldLastTax; ++f)
                rs.setField(f, dao::Value(Currency()));
        // An edited row keeps its ID and type, the key by which the caller found it; only a new
        // row receives them.
        if (rs.editMode() == dao::Recordset::EditMode::AddNew) {
            rs.setField(FldId, dao::Value(record.pfId));
            rs.setField(FldType, dao::Value(record.type));
        }
        rs.setField(FldDate, dao::Value::fromDay(record.day));
        rs.setField(FldCash, dao::Value(record.amount));
        if (record.zeroOtherFields)
            rs.setField(FldLastTax, dao::Value(record.tax));
        // With zeroOtherFields the memo is written even when null; without it, a null memo leaves
        // the field untouched.
        if (record.zeroOtherFields || !record.memo.isNull())
            rs.setField(FldMemo, dao::Value(record.memo));
        rs.update();
    } catch (...) {
        // The failure may come with or without a row still pending, and only a pending one is
        // cancelled. The error then goes on to the caller, whose transaction stays uncommitted.
        if (rs.editMode() != dao::Recordset::EditMode::None)
            rs.cancelUpdate();
        throw;
    }
}

std::vector<dao::Bookmark> addRecords(dao::Database &db, const std::vector<EntryRecord> &records,
                                      const std::function<void()> &first, int *failedAt)
{
    // Names the record being stored, for failedAt. It is -1 before the loop and again before the
    // commit, so a failure on the second of two records reports 1, and one in `first`, in opening
    // the table or in the commit reports -1.
    int step = -1;
    try {
        // Declared inside the try block, so it has ended uncommitted before the handler runs, and
        // the changes made by `first` are dropped along with the records.
        dao::Transaction transaction(db);
        if (first)
            first();
        dao::Recordset table = db.openTable(QStringLiteral("Portf"));
        std::vector<dao::Bookmark> added;
        for (step = 0; step < int(records.size()); ++step) {
            table.addNew();
            writeRecord(table, records[size_t(step)]);
            // Taken straight after each store, because the next stored record replaces what
            // lastModified returns.
            added.push_back(table.lastModified());
        }
        step = -1;
        transaction.commit();
        return added;
    } catch (...) {
        if (failedAt)
            *failedAt = step;
        throw;
    }
}

QString saveErrorText(int errorNumber, const QString &pfId, const QString &dateText,
                      const QString &type, const QString &amountCell, const QString &taxCell,
                      const QString &memoCell)
{
    // Only a full disk has its own text; other errors list the cell texts as handed over, so
    // unreadable entries appear as they stood in the grid.
    if (errorNumber == dao::Err::DiskFull)
        return QStringLiteral("Insufficient disk space to add new record.");
    return QStringLiteral("Error encountered in recording new record. ID = ") + pfId +
           QStringLiteral(", Date = ") + dateText + QStringLiteral(", Type = ") + type +
           QStringLiteral(", Amount = ") + amountCell + QStringLiteral(", Tax = ") + taxCell +
           QStringLiteral(", Memo = ") + memoCell;
}

} // namespace Transactions
