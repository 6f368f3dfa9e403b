// Elapsed and CPU time of every iteration of a benchmark, and the table printed at the end: the
// best and the median of each, and the ratios of two benchmarks from their CPU time. Elapsed time
// alone is noisy on a busy machine; the CPU time of the process is not.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace BenchTiming {

// Iterations per benchmark that the table reports on (best and median) unless it asks for more.
constexpr int Iterations = 5;

struct Times
{
    std::vector<double> elapsed; // seconds
    std::vector<double> cpu;
};

inline std::map<std::string, Times> &all()
{
    static std::map<std::string, Times> t;
    return t;
}

// CPU time of the process and of the child processes it has waited for: a helper program that
// the measured work starts (the reader of a related product's database) counts with the work.
inline double cpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) * 1e-6;
    };
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9 + seconds(children.ru_utime) +
           seconds(children.ru_stime);
}

inline double best(const std::vector<double> &v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Measures one iteration from its construction to stop() and records it under `name`; while it
// runs, the benchmark's own clock runs as well (it is paused around the work that is not timed).
class Iteration
{
public:
    explicit Iteration(std::string name)
        : m_name(std::move(name)), m_start(std::chrono::steady_clock::now()), m_cpu(cpuNow())
    {
    }
    // Returns the elapsed seconds.
    double stop()
    {
        const double cpu = cpuNow() - m_cpu;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        record(m_name, elapsed, cpu);
        return elapsed;
    }

    // Records one iteration of `name` measured otherwise (a child process's own times).
    static void record(const std::string &name, double elapsed, double cpu)
    {
        all()[name].elapsed.push_back(elapsed);
        all()[name].cpu.push_back(cpu);
    }

private:
    std::string m_name;
    std::chrono::steady_clock::time_point m_start;
    double m_cpu;
};

// A benchmark timed by Iteration: in milliseconds, Iterations times.
inline void timed(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->Iterations(Iterations)->UseManualTime();
}

// The same, `Rounds` times: a comparison held to a limit runs enough pairs that the median of
// their ratios stays put at the load of a working machine (each benchmark says why its number).
template <int Rounds> void timedRounds(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->Iterations(Rounds)->UseManualTime();
}

// Runs the benchmarks the command line selects; false for an argument it does not know.
inline bool runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

// Prints every recorded benchmark's best and median elapsed and CPU time.
inline void printTable()
{
    std::printf("\n%-36s %10s %10s %10s %10s  (seconds, %d iterations or more)\n", "", "best",
                "median", "best CPU", "median CPU", Iterations);
    for (const auto &[name, t] : all())
        std::printf("%-36s %10.3f %10.3f %10.3f %10.3f\n", name.c_str(), best(t.elapsed),
                    median(t.elapsed), best(t.cpu), median(t.cpu));
}

// The ratios printed so far that went above their limits, as "what 2.99 > 2.00".
inline std::vector<std::string> &exceeded()
{
    static std::vector<std::string> list;
    return list;
}

// Which figure a ratio is held to: the median of the per-pair ratios (the default), or the ratio
// of the best iterations.
enum class Held { Median, Best };

// The ratio of each pair of iterations: numerator i over denominator i. The benchmarks that
// compare two sides time them in turn within each iteration (A then B), so pair i saw the same
// load on both sides; a change in the machine's load between pairs cancels in each pair's ratio.
// Empty when the two were not timed as many times.
inline std::vector<double> pairRatios(const std::vector<double> &numerator,
                                      const std::vector<double> &denominator)
{
    std::vector<double> ratios;
    if (numerator.size() != denominator.size())
        return ratios;
    for (size_t i = 0; i < numerator.size(); ++i)
        if (denominator[i] > 0)
            ratios.push_back(numerator[i] / denominator[i]);
    return ratios;
}

// Prints `what`: the median of the per-pair ratios of `numerator`'s CPU times over
// `denominator`'s (their lowest and highest, and the ratio of the best iterations), with the limit
// it should stay under when there is one, held by the per-pair median or by the best iterations
// (`held`). A ratio of medians of unpaired runs is not used: one side's median can move with the
// load while the other's does not. Returns false when the held ratio is above the limit, and
// keeps it in exceeded().
inline bool printRatio(const char *what, const std::string &numerator,
                       const std::string &denominator, double limit = 0, Held held = Held::Median)
{
    const auto n = all().find(numerator);
    const auto d = all().find(denominator);
    if (n == all().end() || d == all().end())
        return true;
    const std::vector<double> pairs = pairRatios(n->second.cpu, d->second.cpu);
    // Sides timed a different number of times have no pairs: their medians are compared.
    const double pairMedian =
        pairs.empty() ? median(n->second.cpu) / median(d->second.cpu) : median(pairs);
    const double bestRatio = best(n->second.cpu) / best(d->second.cpu);
    const double ratio = held == Held::Median ? pairMedian : bestRatio;
    std::printf("%-48s CPU pairs median %.2f", what, pairMedian);
    if (!pairs.empty())
        std::printf(" (%.2f - %.2f, %zu pairs)", best(pairs),
                    *std::max_element(pairs.begin(), pairs.end()), pairs.size());
    std::printf("  best %.2f", bestRatio);
    const bool above = limit > 0 && ratio > limit;
    if (limit > 0)
        std::printf("  (%s at most %.2f%s)", held == Held::Median ? "median" : "best", limit,
                    above ? ": ABOVE" : "");
    std::printf("\n");
    if (above) {
        char text[160];
        std::snprintf(text, sizeof text, "%s %.2f > %.2f", what, ratio, limit);
        exceeded().push_back(text);
    }
    return !above;
}

// Prints `what`: the instructions of `numerator` over those of `denominator` (counted by
// callgrind, which the machine's load does not move), held to `limit` when there is one. Returns
// false when the ratio is above the limit, and keeps it in exceeded(); true, printing why, when
// either count is missing (0).
inline bool printInstructionRatio(const char *what, double numerator, double denominator,
                                  double limit = 0)
{
    if (numerator <= 0 || denominator <= 0) {
        std::printf("%s: no instructions counted (valgrind is not installed, or a program failed "
                    "under it)\n",
                    what);
        return true;
    }
    const double ratio = numerator / denominator;
    const bool above = limit > 0 && ratio > limit;
    std::printf("%-48s instructions %.1f M / %.1f M = %.3f", what, numerator / 1e6,
                denominator / 1e6, ratio);
    if (limit > 0)
        std::printf("  (at most %.2f%s)", limit, above ? ": ABOVE" : "");
    std::printf("\n");
    if (above) {
        char text[160];
        std::snprintf(text, sizeof text, "%s, instructions %.3f > %.2f", what, ratio, limit);
        exceeded().push_back(text);
    }
    return !above;
}

// The exit status of a benchmark program: 0 when its checks passed (`checksPassed`) and no ratio
// went above its limit, else 1 after naming the limits exceeded.
inline int exitStatus(bool checksPassed)
{
    if (!exceeded().empty()) {
        std::printf("\nAbove the limit:\n");
        for (const std::string &e : exceeded())
            std::printf("  %s\n", e.c_str());
    }
    return checksPassed && exceeded().empty() ? 0 : 1;
}

} // namespace BenchTiming
