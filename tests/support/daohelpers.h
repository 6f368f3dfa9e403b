// Small helpers for tests of the database layer: the error a call throws, a database held open
// by a second process.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <functional>
#include <optional>

namespace DaoHelpers {
// The error number a call throws as a dao::DaoError, 0 when it succeeds.
int errorOf(const std::function<void()> &call);

// A second process that holds a database open, as another copy of the program would: this test
// executable started again with "--hold <path>". Its main() calls runIfHolder() first.
class DatabaseHolder
{
public:
    // When this process was started as a holder: opens the file, prints "held", keeps it until
    // stdin closes and gives the exit code. Otherwise nullopt.
    static std::optional<int> runIfHolder(int argc, char **argv);

    // Starts the holder and gives the first line it printed ("held" once it holds the file;
    // empty when it printed nothing in time). A writing holder adds rows to a table of its own
    // ("Churn") all the time it holds the file, one transaction per row.
    QByteArray start(const QString &path, bool writing = false);
    // Lets the holder close the file and end; true when it ended in time.
    bool release();

private:
    QProcess m_process;
};
} // namespace DaoHelpers
