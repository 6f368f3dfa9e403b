// Module MODULE2: creating a transaction database and bringing older files up to date.
#pragma once

#include <QString>

namespace MODULE2 {

// Creates an empty transaction database as "{TMP}.MDB" in the program folder (replacing an earlier
// one) and opens it as the current database, stepping the active window's Gauge1 four times and
// setting it to 100 at the end. When the file cannot be created it shows "Could not create
// database"; a database that was open stays open and untouched, and OpCancelled is set then.
void NewDB();
// Tells the user that a database could not be made in `folder`: "Could not create database.  Disk
// Full - free up disk space on <folder> and try again." when the disk is full, else "Could not
// create database". NewDB and the import's staging store say it alike.
void ShowCreateFailure(const QString &folder, bool diskFull);
// Creates whichever of MacroID and MacroFile is missing in TranDb, each with its index. Never
// throws.
void CreateMacroTbls();
// Professional edition only: creates ActiveIDX in TranDb. Throws dao::DaoError.
void CreateActiveIDX();
// Opens CurDbPath exclusively as TranDb and makes sure NameInfo has PfType as field 15 with
// AllowZeroLength on, blanking it in every row when it adds it. Never throws, never tells.
void AppendPfTypeFld();
// Appends a default portfolio row for id through NameInfoTbl; the ID is stored as given. Throws
// dao::DaoError when the row is refused (duplicate ID, too long); nothing is stored then.
void AddNameRec(const QString &id);

} // namespace MODULE2
