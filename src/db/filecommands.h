// The database file commands of the shared module Common: open, save as, naming a new database,
// compaction, repair, going back to the previous database, file-name rules, recent files.
#pragma once

#include "platform/filecopy.h"

#include <QString>

namespace Common {

// File > Open Database.
void OpenDbDlg();
// File > Save Database As.
void SaveDbAs();
// Names or discards the new, unnamed database before another command replaces it: saved, the
// named copy is current and open; discarded, no database is open. Changes command only when the
// user cancels the Save dialog (the new database stays open): 0 becomes 1, anything else 0.
void SaveNewDb(int &command);
// Compacts the transaction database CurDbPath (kind "Tran") and leaves it closed.
void CompactDb(const QString &kind);
// Repairs CurDbPath in place and compacts it. Success leaves it closed and OpCancelled as it
// was; failure is told once, opens again the database that was open before (none when none
// was) and sets OpCancelled.
void RepairDb(const QString &kind);
// Makes path current again after a cancelled dialog; command is the File-menu item that ran. After
// a discarded new database: the first recent file, or a new database.
void RestoreCurDb(const QString &path, int command);
// True when TgtDbPath may name a database to be written; otherwise shows why and returns false.
bool ValidDbName();
// Adds CurDbPath to the recent-files list of the File menu.
void AddMruEntry();

// A checked copy of the database source (read under its lock) replaces target, owner-only; a
// target that another program holds open is refused (3045). The failure, or success.
FileCopy::Result copyDatabaseFile(const QString &source, const QString &target);
// A database at target that another program holds open is not to be replaced (that program would
// go on writing into a file nobody can open any more): its refusal (3045), else success.
FileCopy::Result refuseHeldTarget(const QString &target);

// The unnamed new database "{TMP}.MDB" is current: not after it was discarded.
bool isNewDbCurrent();
// The current database as messages and the status bar name it: "New Database" for the unnamed
// new database (its work file's name means nothing to the user), else its path.
QString currentDbName();
// The backup copy beside a database: its path with the last three characters replaced by "BAK".
QString backupPathOf(const QString &dbPath);
// "Current Transaction Database:  " and the path as the file system spells it, on the main
// window's status bar (a lower-cased path would name another file on Linux).
void showCurrentDb(const QString &path);

} // namespace Common
