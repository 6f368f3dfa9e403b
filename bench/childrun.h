// A helper program of the benchmarks run as a process of its own, from start to exit, and the
// instructions it executes counted under valgrind's callgrind.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace ChildRun {

// The path of a helper program built beside the benchmarks.
inline std::string built(const char *name)
{
    return std::string(VARNOLT_BENCH_BIN) + "/bench/" + name;
}

// Runs `args` (the program first) from start to exit with its standard output in the file `out`;
// its exit status (-1 when it could not be started), its resources used in `usage` (its CPU time,
// its peak resident size).
inline int runToExit(const std::vector<std::string> &args, const QString &out, rusage &usage)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const QByteArray outFile = QFile::encodeName(out);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    usage = rusage{};
    if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid)
        return -1;
    return status;
}

// valgrind's path, empty where it is not installed.
inline std::string valgrind()
{
    return QStandardPaths::findExecutable(QStringLiteral("valgrind")).toStdString();
}

// The instructions `args` executes from start to exit under callgrind (`valgrind` its path), its
// profile written to `profile` and its standard output to `out`, as runToExit writes it; 0 when
// it could not be run, failed or left no count, which it prints with `name`.
inline double instructions(const std::string &valgrind, const char *name,
                           const std::vector<std::string> &args, const QString &out,
                           const QString &profile)
{
    std::vector<std::string> command = {valgrind, "--tool=callgrind", "--quiet",
                                        "--callgrind-out-file=" + profile.toStdString()};
    command.insert(command.end(), args.begin(), args.end());
    rusage usage{};
    const int status = runToExit(command, out, usage);
    QFile f(profile);
    if (status != 0 || !f.open(QIODevice::ReadOnly)) {
        std::printf("%s under callgrind: ended with status %d\n", name, status);
        return 0;
    }
    // The profile's "summary:" line holds the instructions of the whole run.
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line.startsWith("summary:"))
            return line.mid(8).trimmed().toDouble();
    }
    std::printf("%s under callgrind: no summary in %s\n", name, qPrintable(profile));
    return 0;
}

// The instructions of the sections of `args` that it counts itself, run under callgrind with its
// instrumentation off at the start (`valgrind` its path): each section turns it on and off around
// itself and writes its counts out under its name (CALLGRIND_DUMP_STATS_AT), callgrind's files
// `profile`.1, .2, ... The instructions by section name; empty when the run failed, which it
// prints with `name`.
inline std::map<std::string, double> sectionInstructions(const std::string &valgrind,
                                                         const char *name,
                                                         const std::vector<std::string> &args,
                                                         const QString &out, const QString &profile)
{
    // A section left by an earlier run into the same files must not be read as this one's.
    for (int k = 1; QFile::exists(profile + QStringLiteral(".%1").arg(k)); ++k)
        QFile::remove(profile + QStringLiteral(".%1").arg(k));
    std::vector<std::string> command = {valgrind, "--tool=callgrind", "--quiet",
                                        "--instr-atstart=no",
                                        "--callgrind-out-file=" + profile.toStdString()};
    command.insert(command.end(), args.begin(), args.end());
    rusage usage{};
    const int status = runToExit(command, out, usage);
    std::map<std::string, double> sections;
    if (status != 0) {
        std::printf("%s under callgrind: ended with status %d\n", name, status);
        return sections;
    }
    // Each dump's "desc: Trigger: Client Request: NAME" line names it, its "totals:" line holds
    // the instructions since the dump before.
    for (int k = 1;; ++k) {
        QFile f(profile + QStringLiteral(".%1").arg(k));
        if (!f.open(QIODevice::ReadOnly))
            break;
        std::string section;
        double total = -1;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine().trimmed();
            if (line.startsWith("desc: Trigger: Client Request: "))
                section = line.mid(31).toStdString();
            else if (line.startsWith("totals:"))
                total = line.mid(7).trimmed().toDouble();
        }
        if (!section.empty() && total >= 0)
            sections[section] = total;
    }
    return sections;
}

} // namespace ChildRun
