// The client requests by which a benchmark's program counts its own sections under callgrind
// (run with --instr-atstart=no; ChildRun::sectionInstructions reads the counts). Where valgrind's
// header is not installed they do nothing: such a run writes no section, and the benchmark that
// reads it fails for want of its count rather than holding nothing.
#pragma once

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(label) static_cast<void>(label)
#endif
