// Whole-file copy, safe replace and delete for database files, with failures told apart by number.
//
// Every file the program writes passes here: a NewFile or WorkFolder created, a file put in place
// (putInPlace, a NewFile's commit), a copyReplacing, a file renamed (renameFile). A command that
// has failed a step writes no file: each of them throws dao::StepFailed for it before anything is
// written or replaced (dao::refuseForFailedCommand, answered by the guard at the event loop), and a
// NewFile written before the failure is removed, never committed. Removing files stays open to it.
#pragma once

#include <QString>
#include <functional>
#include <sys/types.h>

namespace FileCopy {

// Failure numbers of the file steps, as the file commands test them.
namespace Err {
inline constexpr int None = 0;
inline constexpr int FileNotFound = 53; // the source does not exist
inline constexpr int DiskFull = 61;     // the disk filled up while writing
inline constexpr int PermissionDenied = 70;
inline constexpr int AccessError = 75;  // any other failure to read or write
inline constexpr int PathNotFound = 76; // the target's folder does not exist
} // namespace Err

struct Result
{
    int error = Err::None;
    QString text; // a readable reason when error is not None
    explicit operator bool() const { return error == Err::None; }
};

// Owner read and write only: every file the program writes for itself.
inline constexpr mode_t PrivateMode = 0600;

// The failure that errno value `e` stands for, while doing `what` (a readable step naming the
// file) on `path`.
Result failureOf(int e, const QString &what, const QString &path);

// A file written under a new name beside its target and put in the target's place only when
// complete. The name (a work name, below) is created exclusively (never a file or link that was
// there before) with owner-only permissions, whatever the umask, and the file holds an exclusive
// advisory lock (flock) until it is committed or discarded, so that no clean-up takes it while it
// is written. Stale work files of the folder are removed first. commit() flushes it to disk,
// renames it over the target and flushes the folder: a link at the target is replaced itself,
// never followed. The file is removed again unless committed.
class NewFile
{
public:
    explicit NewFile(const QString &target);
    ~NewFile();
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    Result create();
    QString path() const { return m_path; }
    int handle() const { return m_fd; }
    Result write(const char *data, qint64 size);
    // Puts the file in the target's place with permissions `mode`.
    Result commit(mode_t mode = PrivateMode);
    void discard();

private:
    QString m_target;
    QString m_path;
    int m_fd = -1;
};

// A private folder beside target, under a work name, for files that must never be seen at the
// target's name (nor beside it) before they are complete: created 0700 whatever the umask and
// held by an exclusive advisory lock on the folder for as long as the object lives. SQLite's
// journals of a database in it stay in it. Removed with everything in it when the object goes
// (or remove() is called); a file moved out of it by putInPlace goes on to live at its target.
class WorkFolder
{
public:
    explicit WorkFolder(const QString &target);
    ~WorkFolder();
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    Result create();
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;
    void remove();

private:
    QString m_target;
    QString m_path;
    int m_fd = -1;
};

// Gives the complete file `written` (`fd`: an open handle on it, or -1) `mode`, flushes it and its
// folder to disk, renames it over `target` (a link there is replaced, not followed) and flushes
// the folder again. Without `fd` the file is locked as a work file is while it is put in place
// (one that another process holds is refused). On failure target is unchanged; `written` is left
// for the caller to remove.
Result putInPlace(const QString &written, const QString &target, mode_t mode, int fd = -1);

// A work name beside target, in its folder, that no file has at the moment of the call:
// ".<target's name>.<13 random small letters and digits>.new".
QString siblingName(const QString &target);
// The name (no folder) has the form of a work name.
bool isWorkName(const QString &fileName);
// The name (no folder) is that of the database engine's journal of a work file: a work name
// followed by "-journal".
bool isWorkJournalName(const QString &fileName);
// Removes the stale work files and work folders in `folder`: entries of this user with a work
// name that no process holds locked (their writer was killed before it could remove them), and
// the journals of work files that are gone. Links and other users' files are left alone. Gives
// the number removed.
int removeStaleWorkFiles(const QString &folder);

// Copies source to target through a NewFile: a failed copy leaves target as it was (or absent)
// and never touches source. The copy is owner-only (PrivateMode).
Result copyReplacing(const QString &source, const QString &target);

// Removes a file (a link is removed itself); a missing file is no failure.
Result removeFile(const QString &path);

// Gives the file at `from` the name `to`, which must be free (a file there is never replaced);
// false when it cannot.
bool renameFile(const QString &from, const QString &to);

// Same file as the file system sees it: both exist and are one file, or (either missing) the
// cleaned absolute paths are equal, letter case counting.
bool sameFile(const QString &a, const QString &b);

namespace Test {
// Files put in place from now on may hold at most `bytes` (negative: no limit); a larger one
// fails as a full disk would. Stands in for a small file system where none can be mounted.
void setWriteLimit(qint64 bytes);
// Runs `hook` with the name of each step that a long file operation passes (putInPlace: "place";
// other modules name their own steps through step()); an empty hook stops it. Lets a test stop a
// process at a chosen point.
void setStepHook(std::function<void(const char *step)> hook);
void step(const char *name);
} // namespace Test

} // namespace FileCopy
