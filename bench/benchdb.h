// The generated database of the benchmarks: a temporary folder, the file in it, portfolio IDs.
#pragma once

#include "benchids.h"
#include "benchtiming.h"
#include "common/regional.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "platform/folders.h"
#include "platform/heap.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace BenchDb {

inline QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

inline QString dbPath()
{
    return workDir().filePath(QStringLiteral("bench.mdb"));
}

// A new, empty database at `path`, made by the program's own creation, open for generating.
inline dao::Database create(const QString &path = dbPath())
{
    Folders::setUserFolderForTest(workDir().filePath(QStringLiteral("user")));
    MODULE2::NewDB();
    MODULE1::CloseDB();
    QFile::remove(path);
    QFile::rename(CurDbPath, path);
    return dao::Database::open(path);
}

// What a benchmark program sets up after its application object: United States formats and the
// database written by generate.
inline void prepare(void (*generate)())
{
    Heap::keepSlack(); // as the program's start does
    Common::ReadIntlSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    generate();
}

// The body of a benchmark program, after its application object: prepare, then the registered
// benchmarks (1 for an unknown argument).
inline int runBenchmarks(int argc, char **argv, void (*generate)())
{
    prepare(generate);
    return BenchTiming::runBenchmarks(argc, argv) ? 0 : 1;
}

// The same for benchmarks of windows: an application object on the offscreen platform (unless
// one is set) first.
inline int runWindowBenchmarks(int argc, char **argv, void (*generate)())
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv, generate);
}

} // namespace BenchDb
