// The staging of a transaction import and its posting into Portf.
//
// A run's converting pass stages every record in a store of its own ("{IMP}.MDB", table Import),
// which checks it as Portf would, keeps the row in ImpRows and the portfolios it meets in
// ImpPfList; only when the whole file has been read does PostPfs post the staged rows (from
// ImpRows) into the transaction database, portfolio by portfolio, in one transaction. The store
// is the run's (Store): it goes at the run's end, completed or not, whatever ends it.
#pragma once

#include "platform/currency.h"
#include "platform/dao/dao.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace ImportStaging {

// The staging store of one run, held over the run's scope. Made, it creates the store afresh
// (MakeImpDB): removes stores that earlier runs left behind and no program holds, makes a private
// folder for this run in the per-user folder and "{IMP}.MDB" in it with table Import
// (MakeImpTable), and opens ImpTbl on it; ImpPfList and ImpLastPfID are emptied. When the store
// cannot be made it says "Could not create database", leaves nothing open and sets OpCancelled;
// made() is false then. The store's rows are written in one transaction of its own, never
// committed: they are thrown away with the store, and one transaction saves a disk write per row.
// When the run ends the store is closed and removed (CloseImpDB), unless the run closed it before.
class Store
{
public:
    Store();
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;
    bool made() const { return !m_path.isEmpty(); }

private:
    std::optional<dao::Transaction> m_transaction;
    // ImpDbPath of the store made here: the store a later run made instead is not this run's.
    QString m_path;
};
// Creates table Import in ImpDb: Portf's sixteen fields in order, Memo taking empty text.
void MakeImpTable();
// Closes ImpTbl and ImpDb, which ends the store's transaction, and removes the store with its
// folder; nothing open is no failure.
void CloseImpDB();

// A record of one amount as a converter hands it to staging: its portfolio ID, date (a day
// number, 0 for none), type letter, amount (staged in Cash), tax (in Cash Tax) and memo; `name`
// names a new portfolio of a transfer file (empty: the ID).
struct TempRecord
{
    QString id;
    int day = 0;
    QString type;
    Currency amount;
    Currency tax;
    QString memo;
    QString name;
};
// Stages the record as one row of Import; skips, silently, a record without a date or ID or with
// a type letter outside B, D, W, F, T. Steps the active window's gauge for every record it
// stages. A row the store refuses ends staging: the engine's message is shown and OpCancelled
// set (readers stop at it), so the run ends cancelled.
void AddTempRec(const TempRecord &record);

// The accumulated row of a 9-column transfer file: its portfolio ID and date, the amounts of
// Portf's fields 3 to 14 (asset classes, their adjustments, their taxes), staged as a Balance
// when `balance` is set, else with `type`; the memo, and the name and allocation flag ("Y"/"N")
// of the row's own line for a new portfolio.
struct TempRow
{
    QString id;
    int day = 0;
    bool balance = false;
    QString type;
    std::array<Currency, 12> amounts{};
    QString memo;
    QString name;
    QString alloc;
};
// Stages the row. A refused row is handled as by AddTempRec.
void UpTempDB(const TempRow &row);

// Posts every staged row into Portf in one transaction: in single mode (ImpSingle) those of
// CurPfID, else the portfolios of ImpPfList in order. A new ID gets its NameInfo row first. The
// question "Duplicate Record found - cancel import ?" (with the record it found, by type, ID and
// date) is asked at most once, for the first staged row of the first portfolio that has rows,
// when that row's ID, date and type exist in Portf.
// Yes there, or a row the database refuses, rolls everything back and sets OpCancelled (the
// refusal with the engine's message shown).
void PostPfs();

// What the last PostPfs wrote: the rows it added to Portf, the stored Balances it replaced (a
// Balance of a portfolio and date that had one: the allocation posting replaces the whole row,
// memo included, the other only the four amounts), the Balances whose adjustments and taxes a
// Deposit or Withdrawal of no amount set (the allocation posting), and the number of such
// Deposits and Withdrawals it left out, their date having no Balance to carry them.
struct Posted
{
    qint64 added = 0;
    qint64 replaced = 0;        // every field of the stored Balance
    qint64 amountsReplaced = 0; // its four amounts; its adjustments, taxes and memo kept
    qint64 adjusted = 0;
    qint64 unplaced = 0;
    // The records that changed the database.
    qint64 imported() const { return added + replaced + amountsReplaced + adjusted; }
};
const Posted &lastPosting();

// Runs an import's staging and posting (`work`) so that running out of memory on the way (the
// staged rows are kept in memory until they are posted) costs nothing: a posting begun is rolled
// back, the staged rows and their store let go, "Not enough memory to import <path>. Nothing was
// imported." shown and OpCancelled set. False then.
bool withinMemory(const QString &path, const std::function<void()> &work);
// For tests: called with "stage" before each row is kept and with "post" after each portfolio's
// rows are posted; a test makes it throw std::bad_alloc there.
std::function<void(const char *step)> &memoryProbe();

// The steps of PostPfs, public for the import run's own use and for tests. Each works on CurPf
// (request state) inside the transaction PostPfs holds, and throws dao::DaoError on a refusal.
void OnePf();
// Looks for a Portf row of CurPf on `day` of type `type`; when there is one, PortfTbl stands on
// the first in index order. DupFound tells.
bool ChkDup(int day, const QString &type);
// Adds the NameInfo row of CurPf: name CurPf (or the transfer file's name, cut to 30 characters),
// type "P", allocation "N" (or the 9-column file's flag), single blanks elsewhere.
void AddNameInfo();

} // namespace ImportStaging
