// Module MODULE2: creating a transaction database and bringing older files up to date.
#pragma once

#include <QString>

namespace MODULE2 {

// Creates an empty transaction database as "{TMP}.MDB" in the program folder (replacing an earlier
// one) and opens it as the current database, stepping the active window's Gauge1 four times and
// setting it to 100 at the end. When the file cannot be created it shows "Could not create
// database"; a database that was open stays open and untouched, and OpCancelled is set then.
void NewDB();
// The folder a new database could not be written in: Varnolt's work folder (the per-user folder),
// where every new database is built and which Set Data Path does not change, or the data folder,
// where the default database is put.
enum class CreateFolder { Work, Data };
// Why a new database could not be written in `folder`, and what to do, in the words of the box:
// "Could not create database." and the folder named with the reason (missing, no permission to
// write, a disk that can only be read; on a full disk "Could not create database.  Disk Full -
// free up disk space on <folder> and try again."), else "Could not create database in <folder>.".
QString createFailureText(const QString &folder, bool diskFull, CreateFolder which);
// Tells it with the error icon. NewDB and the import's staging store say it alike.
void ShowCreateFailure(const QString &folder, bool diskFull,
                       CreateFolder which = CreateFolder::Work);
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
