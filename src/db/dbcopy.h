// Backup, restore and anonymous copies of transaction databases: the work behind the database
// copy window, without widgets.
#pragma once

#include "platform/filecopy.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace DbCopy {

// The setting that keeps the backup folder.
inline constexpr char BackupPathKey[] = "DbBackup Path";

// The database files of a folder: names ending in ".mdb" in any letter case, in the order of a
// file list (letter case ignored, then as spelled), without the new database's work file
// "{TMP}.MDB".
QStringList databaseFiles(const QString &folder);
// The entry a file list preselects: the first one named "VN.MDB" in any letter case, else the
// first entry; -1 for an empty list.
int defaultSelection(const QStringList &files);
// The name a replaced file is kept under: its name up to the first "." and ".OLD" ("my.data.mdb"
// gives "my.OLD").
QString keptName(const QString &fileName);
// The proposed name of an anonymous copy: the name up to its first ".MDB" (any letter case) and
// "Anon.mdb" ("Vn.mdb" gives "VnAnon.mdb").
QString anonName(const QString &fileName);
// Work files and supplementary files of the program, which are no transaction database.
bool isReservedSource(const QString &fileName);
// The folder with one trailing "/".
QString withSlash(const QString &folder);

enum class Mode { Backup, Restore };
enum class Outcome {
    Refused, // a message told why; nothing was copied and the current database stayed open
    Ended    // the command ran to its end (or its failure was told); the database is open again
};

// OK of the backup or restore: copies the files (names in sourceDir) into targetDir. A restore
// keeps each file it replaces as keptName() first; a file that cannot be kept is not restored.
// The current database is closed while files are copied and opened again at the end on every
// path. afterEach runs after each file copied. targetWord is " Target " or " Backup ", for the
// same-folder message.
Outcome copyFiles(Mode mode, const QString &sourceDir, const QString &targetDir,
                  const QStringList &files, const QString &targetWord,
                  const std::function<void()> &afterEach = {});

// OK of the anonymous copy of sourceDir/fileName: asks for the target (proposed in targetFolder)
// and makes the anonymous copy there (makeAnonymousCopy), which is current for a moment, as
// EditAnon leaves it. The database current before is current and open again afterwards.
Outcome Anon(const QString &sourceDir, const QString &fileName, const QString &targetFolder);

// Writes target as an anonymous copy of the closed database source (the two may be one file):
// copied, every portfolio and every free text (report title lines, record memos, the memo, file
// and folder of import definitions) blanked in one transaction, compacted so that nothing blanked
// survives in free pages, checked, all in a private work folder beside target
// (FileCopy::WorkFolder), and only then renamed over target. A target another program holds is
// refused (3045). On failure target is as it was and nothing is left beside it. Shows nothing.
FileCopy::Result makeAnonymousCopy(const QString &source, const QString &target);

// Blanks the personal fields of every portfolio of path (makeAnonymousCopy onto itself) and makes
// it the current database. On failure the user is told, path stays as it was and false is given;
// nothing is current then.
bool EditAnon(const QString &path);

} // namespace DbCopy
