// Small helpers for tests on database files: file contents, damage, the current database.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

#include <atomic>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <thread>

namespace FileHelpers {
// The whole file; empty when it cannot be read.
QByteArray bytesOf(const QString &path);
// Overwrites the file's header: no database layer can read it any more.
bool damageHeader(const QString &path);
// Overwrites three pages in the middle of the file: the rows there are lost, the rest can be
// recovered.
bool damageMiddle(const QString &path);
// CurDbPath is open as TranDb with its table recordsets.
bool currentIsOpen();
// Some process (this one included) holds the file's lock, as an open database does.
bool isLocked(const QString &path);

// Junk over the first page (the root) of a table or index of the file, named as SQLite names it.
bool junkOverRootPage(const QString &path, const QString &name);

// An SQLite file of some other program: one table of its own, no mark of ours.
bool writeForeignSqliteFile(const QString &path);

// Which of a database's files: the database file itself, or its journal (open only within a
// transaction that changed something).
enum class DbFile { Database, Journal };

// While it lives, the descriptor SQLite writes a file of the open database at `path` by is one
// opened read-only in its place: every write to that file fails as on a disk that fails (an I/O
// error, EBADF), reads go on. A writable one is put back by mend() or when it is destroyed.
class FailingFile
{
public:
    FailingFile(const QString &path, DbFile which);
    ~FailingFile();
    FailingFile(const FailingFile &) = delete;
    FailingFile &operator=(const FailingFile &) = delete;
    // False when the file was not open (or could not be opened again).
    bool isFailing() const { return m_fd >= 0; }
    // Puts a writable descriptor of the file back; true when it did.
    bool mend();

private:
    QByteArray m_file;
    int m_fd = -1;
};

// The ways a file chosen as a database can be damaged or be no database of ours.
enum class Damage {
    HeaderJunk,       // junk over the first 100 bytes
    DataPageJunk,     // junk over the page that holds the rows of NameInfo
    DefinitionJunk,   // junk over the first page of the table definitions (vn_sys_tables)
    IndexPageJunk,    // junk over a leaf page of the index of Portf
    Truncated,        // cut to half its size
    ZeroLength,       // an empty file
    OtherProgram,     // another program's SQLite file
    OursWithoutTables // a file of ours without the transaction database's tables
};
// Every kind with a name for a test row.
struct DamageKind
{
    const char *name;
    Damage damage;
};
QList<DamageKind> damageKinds();
// A test table's column "damage" (FileHelpers::Damage) with one row for each kind.
void addDamageRows();

// Writes the file: a copy of the sample database with a few thousand more transactions (so that
// the index of Portf spans several pages), damaged in the given way. The program's own state
// (CurDbPath, TranDb) is not touched.
bool writeDamagedDatabase(const QString &path, Damage kind);

// A folder where writing stops when about `free` bytes more have been written: on a small file
// system of its own where the machine allows mounting one (as root), else with an injected write
// failure (FileCopy::Test::setWriteLimit) in a folder of the test's choosing. The file system is
// unmounted and the limit lifted when it is destroyed.
class SmallDisk
{
public:
    // The two rows of a test's _data(): column "mounted", true for the small file system.
    static void addRows();
    // `mounted` false: the injected failure in `fallback`.
    SmallDisk(bool mounted, qint64 bytes, const QString &fallback);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    // False when a file system was asked for and none could be mounted here.
    bool isUsable() const { return m_usable; }
    QString path() const { return m_path; }
    // From now on about `bytes` more can be written (a filler file, or the injected limit).
    bool leaveFree(qint64 bytes);

private:
    QString m_mountPoint;
    QString m_path;
    bool m_mounted = false;
    bool m_usable = false;
};

// A cap on the size of every file this process writes, for tests of running out of room where no
// small file system can be had. Writing past the cap fails with EFBIG instead of ending the
// process: SIGXFSZ is ignored while this lives. The cap and the signal's handling as they were are
// put back when it is destroyed. A test under the program's application object, which ignores the
// signal itself, leaves it to the program (Signal::AsTheProgramHasIt): it then fails by the
// signal if the program does not.
class FileSizeLimit
{
public:
    enum class Signal { Ignored, AsTheProgramHasIt };
    explicit FileSizeLimit(Signal signal = Signal::Ignored);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    // False when the cap as it was could not be read: nothing is put back then.
    bool isSaved() const { return m_saved; }
    // Files may grow to `bytes` and no further.
    bool limitTo(qint64 bytes);
    // The cap as it was before.
    bool lift();

private:
    struct rlimit m_before = {};
    bool m_saved = false;
    bool m_ignoring = false;
    void (*m_oldSignal)(int) = SIG_DFL;
};

// While it lives, the first time a FileCopy::Test step named `step` is reached it throws
// ("the table was refused" for "table"); the hook is removed when it is destroyed.
class RefusedStep
{
public:
    explicit RefusedStep(const char *step);
    ~RefusedStep();
    RefusedStep(const RefusedStep &) = delete;
    RefusedStep &operator=(const RefusedStep &) = delete;
    // How often the step was reached, the refused time included.
    int reached() const { return *m_reached; }
    // Removes the hook before the end of life.
    static void lift();

private:
    std::shared_ptr<int> m_reached = std::make_shared<int>(0);
};

// A named pipe at `path` while it lives. A writer comes to every reader that opens it and goes
// at once, so code that waits on the pipe is let go with nothing read: a test of code that must
// refuse a pipe fails instead of hanging when the code waits.
class Pipe
{
public:
    explicit Pipe(const QString &path);
    ~Pipe();
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;
    bool isMade() const { return m_made; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stop = false;
    std::thread m_writer;
};
} // namespace FileHelpers
Q_DECLARE_METATYPE(FileHelpers::Damage)
