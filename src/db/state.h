// Shared state of the database subsystem: the open database, its shared recordsets, the paths and
// the results of the portfolio lookup.
#pragma once

#include <QString>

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
