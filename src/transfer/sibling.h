// The import of a related product's transaction database (tables PortfolioID and Portf) into the
// new, unnamed database, and the undo of such an import.
#pragma once

#include "platform/currency.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

namespace SiblingDb {

// The rows of a related product's database, checked and shaped for the transaction database.
struct PfRecord
{
    QString sourceId;   // as stored, for the duplicate question
    QString id;         // trimmed, upper case
    QString name;       // the ID when the source has none
    QStringList fields; // Account to Phone (NameInfo positions 3 to 12), cut to their fields
    std::optional<QString> memo;
};
struct TranRecord
{
    QString id; // trimmed, upper case
    int day = 0;
    QString type;
    Currency amount;
    Currency tax;
    std::optional<QString> memo;
};
// Rows are kept in deques: a growing vector would hold its old array and a new one twice its size
// at once, half again what the rows take.
struct Source
{
    std::deque<PfRecord> portfolios; // in the table's own order
    std::deque<TranRecord> trans;    // by ID, date and type
    int rejected = 0;                // rows that failed a check and are left out
    QString firstRejected;           // what was wrong with the first of them
    // What the rows take in memory, as counted while they were read (heldBytes in sibling.cpp):
    // at least what their records, texts and sorting take.
    qint64 heldBytes = 0;
};

// Reads the two tables of the database at `path`; every value checked. What is not a regular
// file (a folder, a device, a pipe) is refused before it is opened. A file of the original
// platform's database engine (told by its first bytes) is read by the reader program
// varnolt-mdbread beside the program, started with an argument list, no descriptor but the
// standard ones, a time limit and caps on its output (bytes, columns, rows), read as it comes;
// any other file is opened read-only as an SQLite file with PortfolioID and Portf and read row by
// row under the same caps on columns and rows. The rows taken are counted in the memory they
// hold, and the reading stops at a cap on that count.
// Nothing when the file cannot be read so, with `why` set to the message that says so: not
// readable, protected by a password or encrypted, a column the import reads missing (named), or
// a cap passed (named).
std::optional<Source> readSource(const QString &path, QString *why = nullptr);
// Tests: another reader program, time limit (milliseconds), output cap (bytes), cap on the rows
// of a table and cap on the memory the rows hold (bytes); empty or 0 for the normal ones.
void setReaderForTest(const QString &program, int limitMs = 0, qint64 capBytes = 0, int rowCap = 0,
                      qint64 heldCap = 0);

// Imports the database at `path` into the new database ("{TMP}.MDB"), creating it after the
// user's OK when a named database is current. `emptySource` comes back set when the source has
// no portfolio record or no transaction (the caller goes back to the database it had).
void CnvSiblingDb(const QString &path, bool &emptySource);

// Deletes, from the current database, the rows matching the source's Deposits, Withdrawals, Fees
// and Taxes (in one transaction) and writes the two undo lists.
void UndoTLImp(const QString &CnvDB);

} // namespace SiblingDb
