// A benchmark's measured part, timed in its timed rounds and, in its counting run (the program run
// again under callgrind with its instrumentation off at the start), its instructions counted
// alone: the limits of figures whose time wanders with the machine's load hold the count.
#pragma once

#include "benchtiming.h"
#include "callgrindsection.h"
#include "childrun.h"

#include <QCoreApplication>
#include <QDir>
#include <map>
#include <string>

namespace MeasuredSection {

// Set in a benchmark's counting run.
inline bool &counting()
{
    static bool c = false;
    return c;
}

// The measured part of a side: timed as an iteration under `name`, and in the counting run its
// instructions counted alone and written out under `name`.
class Measured
{
public:
    explicit Measured(const std::string &name) : m_name(name), m_timing(name)
    {
        if (counting())
            CALLGRIND_START_INSTRUMENTATION;
    }
    double stop()
    {
        if (counting()) {
            CALLGRIND_STOP_INSTRUMENTATION;
            CALLGRIND_DUMP_STATS_AT(m_name.c_str());
        }
        return m_timing.stop();
    }

private:
    std::string m_name;
    BenchTiming::Iteration m_timing;
};

// The instructions of the sections the program counts in its counting run: the program run again
// under callgrind with `--count`, its output and profiles in `folder`. 0 for a section not
// counted (valgrind not installed, the run failed): printInstructionRatio then holds nothing and
// says so.
class Counted
{
public:
    explicit Counted(const QDir &folder)
    {
        const std::string valgrind = ChildRun::valgrind();
        if (!valgrind.empty())
            m_sections = ChildRun::sectionInstructions(
                valgrind, "the counting run",
                {QCoreApplication::applicationFilePath().toStdString(), "--count"},
                folder.filePath(QStringLiteral("count.out")),
                folder.filePath(QStringLiteral("count.callgrind")));
    }
    double operator()(const std::string &section) const
    {
        const auto it = m_sections.find(section);
        return it == m_sections.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_sections;
};

} // namespace MeasuredSection
