// Module MODULE1 of the database subsystem: open and close, portfolio lookup, transaction ranges
// and small record helpers (db/recordhelpers.h).
#pragma once

#include "db/recordhelpers.h"

#include <QString>

namespace MODULE1 {

// Opens CurDbPath exclusively with the shared table recordsets, upgrading its schema on the way.
// A reported failure sets OpCancelled; success is not signalled. A failed open leaves nothing
// open: the file is not held.
void OpenDBBasic();
// What the opener reads, without its messages and its upgrade, for callers that test a file before
// they open it: CurDbPath exclusively as TranDb, looked over for damage (its definitions and the
// index of Portf), NameInfoTbl, PortfTbl and RepTitleTbl with their indexes, and the rows of
// NameInfo counted. Throws the engine's error (3049 also for a file without the main tables) with
// all of these closed again.
void OpenMainTables();
// The same opener under the name most file commands use.
void OpenDB();
// OpenDB, then LastDbDir := the folder of CurDbPath when the open succeeded.
void OpenDBSetDir();
// Closes every shared recordset and TranDb, each on its own and silently; empties LastPfID.
void CloseDB();

// A transaction database is open with its shared table recordsets.
bool DatabaseOpen();
// What a command that works on the open database says when none is open, with what the user can
// do about it.
QString noDatabaseText();
// With no database open, tells the user so in one box (noDatabaseText()) and gives true: the
// command that asks goes no further, before anything is typed. False, without a box, while one
// is open.
bool RefusedWithoutDatabase();

// Looks a portfolio ID up in NameInfo; sets PfNotFound, CurPfName and CurAcct and leaves the row
// current in NameInfoTbl.
void SeekNameInfo(const QString &id);

// BalRs := the transactions of portfolio id from fromDay to toDay (both included), restricted to
// the type selection typeSel, by date and type. CurPfID := id as three characters. A type
// selection outside "ALL", "DW", "BDW", "B", "D", "W", "F", "T" is refused (dao::DaoError).
void OpenTranRange(const QString &id, int fromDay, int toDay, const QString &typeSel);

} // namespace MODULE1
