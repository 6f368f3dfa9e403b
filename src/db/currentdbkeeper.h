// The guard that puts the current database back after code that closed it, however that code
// ends.
#pragma once

#include <QString>

namespace MODULE1 {

// Held by code that closes the current database: however that code ends (at its end, on a
// refusal, on an error of any kind), the database current when the keeper was made is current
// and open again (CurDbPath and LastDbDir as they were). When it cannot be opened, the user is
// told so and that no database is open. A database the code made current and opened on purpose
// stays (keepNew()); dismiss() leaves everything to a caller that opens the database itself.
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

private:
    void reopen();

    QString m_path;
    QString m_dir;
    bool m_keepNew = false;
    bool m_dismissed = false;
};

} // namespace MODULE1
