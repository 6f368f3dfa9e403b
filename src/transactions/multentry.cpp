// The multi-portfolio entry grid's data: portfolio list, stored records, the store of a row.
#include "transactions/multentry.h"

#include "common/assetsum.h"
#include "transactions/recordsave.h"
#include "transactions/tranrows.h"

namespace Transactions {

// Returns fixed column names only, because openMultPortfolios joins the result into the SQL text,
// while the allocation code there is bound as a parameter.
QString multOrderText(bool accountDisplay, int sortCode)
{
    const QString first = accountDisplay ? QStringLiteral("[Account]") : QStringLiteral("[NmeID]");
    switch (sortCode) {
    case -1:
        return first + QStringLiteral(" Desc");
    case 2:
        return QStringLiteral("[Name]");
    case -2:
        return QStringLiteral("[Name] Desc");
    default:
        return first;
    }
}

dao::Recordset openMultPortfolios(dao::Database &db, bool accountDisplay, int sortCode)
{
    return db.openSnapshot(
        QStringLiteral("SELECT * FROM NameInfo WHERE [Allocation Code]<>? Order By ") +
            multOrderText(accountDisplay, sortCode),
        {dao::Value("Y")});
}

// Seeks the first record with the key and walks on from there. The index orders by ID, date and
// type, so equal keys lie side by side and the first different row ends the walk. A recordset in
// another order would lose records.
std::vector<MultStored> multStoredRecords(dao::Recordset &table, const QString &pfId, int day,
                                          const QString &type)
{
    std::vector<MultStored> out;
    for (bool found = table.seek({dao::Value(pfId), dao::Value::fromDay(day), dao::Value(type)});
         found && !table.eof(); table.moveNext()) {
        // Compares IDs without outer blanks or letter case, as the seek matches them; a stricter
        // test could stop on the very row the seek found.
        if (table.field(0).toString().trimmed().compare(pfId.trimmed(), Qt::CaseInsensitive) != 0 ||
            table.field(1).toDay() != day ||
            table.field(2).toString().compare(type, Qt::CaseInsensitive) != 0)
            break;
        const QString memo = table.field(15).toString().trimmed();
        out.push_back({table.bookmark(), Common::SumAssetFlds(3, table),
                       Common::SumAssetFlds(11, table), memo});
    }
    return out;
}

MultSaveResult saveMultRow(dao::Database &db, MultRow &row)
{
    EntryRecord record;
    record.pfId = row.pfId;
    record.day = row.day;
    record.type = row.type;
    record.amount = row.amount;
    record.memo = row.memo.isNull() ? QStringLiteral("") : row.memo;

    if (row.type == u"B") {
        record.tax = row.tax;
        dao::Transaction transaction(db);
        dao::Recordset table = openPortfIndex(db);
        // Replacing the day's Balance in place keeps it the only one. The seek leaves the found
        // row current, which edit then opens.
        if (seekBalance(table, row.pfId, row.day))
            table.edit();
        else
            table.addNew();
        writeRecord(table, record);
        const dao::Bookmark identity = table.lastModified();
        transaction.commit();
        // Set only after the commit, so a failed store leaves the row with its old identity.
        row.record = identity;
        return MultSaveResult::Stored;
    }

    // A row that already has a record gets a new memo only; an amount changed since then is not
    // written here.
    if (row.record.isValid()) {
        dao::Transaction transaction(db);
        dao::Recordset table = db.openTable(QStringLiteral("Portf"));
        for (const dao::Bookmark &identity : {row.record, row.linked}) {
            // The linked identity is invalid when the record was stored without a linked one.
            if (!identity.isValid())
                continue;
            table.setBookmark(identity);
            table.edit();
            table.setField(QStringLiteral("Memo"), dao::Value(record.memo));
            table.update();
        }
        transaction.commit();
        return MultSaveResult::MemoUpdated;
    }
    // Balances have returned above, so a zero Balance is stored while a zero amount of another
    // type is not.
    if (row.amount.isZero())
        return MultSaveResult::Nothing;
    std::vector<EntryRecord> records{record};
    if (row.withLinked) {
        EntryRecord linked = linkedRecord(record);
        // Makes writeRecord leave the other amounts and the tax unset. The null memo on the next
        // line has it skip a blank memo as well.
        linked.zeroOtherFields = false;
        linked.memo = row.memo.trimmed().isEmpty() ? QString() : row.memo;
        records.push_back(linked);
    }
    // The identities come back in the order of the records: the typed record first, its linked one
    // second. If addRecords throws, neither assignment below runs.
    const std::vector<dao::Bookmark> added = addRecords(db, records);
    row.record = added.at(0);
    row.linked = added.size() > 1 ? added.at(1) : dao::Bookmark();
    return MultSaveResult::Stored;
}

} // namespace Transactions
