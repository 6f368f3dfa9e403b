// Small helpers for tests of the database layer: the error a call throws, a database held open
// by a second process.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace DaoHelpers {
// The error number a call throws as a dao::DaoError, 0 when it succeeds.
int errorOf(const std::function<void()> &call);
// The error number and text a call throws as a dao::DaoError; 0 and empty when it succeeds.
std::pair<int, QString> errorAndTextOf(const std::function<void()> &call);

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

// A job run in a process of its own, as another instance of the program, or one killed halfway
// through its work: this test executable started again with "--child <job> <arguments...>". Its
// main() calls runIfChild() with its jobs first.
class ChildProcess
{
public:
    // A job: gets the arguments after its name, gives the exit code.
    using Job = std::function<int(const QStringList &arguments)>;
    // When this process was started as a child: runs the named job and gives its exit code (2
    // for an unknown job). Otherwise nullopt.
    static std::optional<int> runIfChild(int argc, char **argv, const QHash<QString, Job> &jobs);

    // In a child: prints a line for the test (start() gives the first one).
    static void tell(const QByteArray &line);
    // In a child: waits until the test releases it (its stdin closes).
    static void waitForRelease();
    // In a child: from now on the process kills itself at once with SIGKILL, as a hard kill
    // would, when it reaches the step `step` (a FileCopy::Test::step name) for the `count`-th
    // time.
    static void killAt(const QString &step, int count);

    // Starts the job and gives the first line it printed (empty when it printed nothing in time,
    // or ended without a word).
    QByteArray start(const QString &job, const QStringList &arguments);
    // Waits for the child to end: true when it was killed (by SIGKILL, its own or kill()'s).
    bool endedByKill();
    // Kills the child at once (SIGKILL), wherever it is; true when it ended.
    bool kill();
    // Lets the child go on past waitForRelease() and end; true when it ended in time.
    bool release();

private:
    QProcess m_process;
};
} // namespace DaoHelpers
