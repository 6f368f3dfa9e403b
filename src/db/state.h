// Shared state of the database subsystem: the open database, its shared recordsets, the paths and
// the results of the portfolio lookup.
#pragma once

#include "platform/dao/dao.h"

#include <QString>
#include <array>

// The open transaction database. Every query and table recordset goes through it.
extern dao::Database TranDb;
// Table recordsets kept open while a database is current, with their current indexes:
// NameInfo (NameIDIndex), Portf (PFIndeX), RepTitle, MacroID (MacroIDIndex),
// MacroFile (MacroFileIndex) and, in the professional edition only, ActiveIDX.
extern dao::Recordset NameInfoTbl;
extern dao::Recordset PortfTbl;
extern dao::Recordset RepTitleTbl;
extern dao::Recordset MacroIDTbl;
extern dao::Recordset MacroFileTbl;
extern dao::Recordset ActiveIDXTbl;
// Work slots filled with query results by other parts; opening a new result into a slot releases
// the one it held. PfWorkRs: one portfolio's transactions for the grids and pickers. BalRs:
// shared scratch result (balances, transaction ranges, lookups). TranRs: the current portfolio's
// transactions in date and type order for the engines.
extern dao::Recordset PfWorkRs;
extern dao::Recordset BalRs;
extern dao::Recordset TranRs;
// False until TranDb first holds a database, whether it is still open or closed since; NewDB
// tells a failure to a caller that had a database this way.
bool tranDbEverHeld();
void noteTranDbHeld();
// Every shared recordset above, in the order CloseDB closes them.
std::array<dao::Recordset *, 9> sharedRecordsets();

// Paths. CurDbPath: the current database. TgtDbPath: the target of a database being created or
// saved. LastDbDir: the folder the file dialogs offer. DataDir: the data folder, without a
// trailing "/". WinDir: the system folder with one trailing "/".
extern QString CurDbPath;
extern QString TgtDbPath;
extern QString LastDbDir;
extern QString DataDir;
extern QString WinDir;

// Results of the last portfolio lookup. CurAcct is always 15 characters.
extern bool PfNotFound;
extern QString CurPfName;
extern QString CurAcct;

// Transactions were added or changed since the last compaction.
extern bool DataChanged;
// The amount by which the gauge steps advance a progress bar.
extern double GaugeStep;
// The portfolio last chosen in a picker; emptied when the database is closed.
extern QString LastPfID;

// Back to the start-up values, every recordset and the database closed (for tests).
void resetDbState();

// The default transaction database: "vn.mdb" in the data folder.
QString defaultDbPath();
// The new database that has no name yet: "{TMP}.MDB" in the per-user program folder.
QString tmpDbPath();
