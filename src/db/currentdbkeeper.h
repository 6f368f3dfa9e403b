// The guard that puts the current database back after code that closed it, however that code
// ends.
#pragma once

#include "platform/messages.h"

#include <QString>

namespace MODULE1 {

// A command's own failure, as its box tells it.
struct CommandFailure
{
    QString words;
    Messages::Icon icon = Messages::Exclamation;
};

// Makes `path` (with `dir` the folder later commands start from) the current database and opens
// it again, without a box. When it cannot be opened, once the command running now has ended
// (its own failure told first, and a new database is no write of a failed command) it is tried
// again, then the first recent file that opens, then a new database; the user reads once why
// `path` could not be opened and which database is open, or that none is. `failure`, when given,
// is the command's own failure: told alone when `path` opens, else in the same box, followed by
// which database is open.
void PutBackDatabase(const QString &path, const QString &dir, const CommandFailure &failure = {});

// Held by code that closes or replaces the current database, the one way it is put back: however
// that code ends (at its end, on a refusal, on an error of any kind), the database that was open
// when the keeper was made is current and open again (CurDbPath and LastDbDir as they were),
// through PutBackDatabase(). A keeper made while no database was open puts nothing back: a path
// that was never opened (a start that could not make the default database) is no database to go
// back to, and neither is the unnamed new database once it has been saved under a name or
// discarded (its work file is gone). A database the code made current and opened on purpose
// stays (keepNew()); dismiss() leaves everything to a caller that opens the database itself or
// ends the program.
class CurrentDbKeeper
{
public:
    CurrentDbKeeper();
    ~CurrentDbKeeper();
    CurrentDbKeeper(const CurrentDbKeeper &) = delete;
    CurrentDbKeeper &operator=(const CurrentDbKeeper &) = delete;

    // The database current now, when open, stays current.
    void keepNew() { m_keepNew = true; }
    // Nothing is done at the end: the caller opens a database itself.
    void dismiss() { m_dismissed = true; }
    // The code failed for `words`: told once at the end, in one box with the word of which
    // database is open when the one of before cannot be opened again.
    void fail(const CommandFailure &failure) { m_failure = failure; }

private:
    QString m_path;
    QString m_dir;
    CommandFailure m_failure;
    bool m_keepNew = false;
    bool m_dismissed = false;
};

} // namespace MODULE1
