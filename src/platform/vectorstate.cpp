// Clearing the upper halves of the vector registers (x86 with AVX; elsewhere nothing to do).
#include "platform/vectorstate.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__) || defined(__i386__)
bool haveAvx()
{
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return have;
}

// Compiled for AVX alone; called only where the processor has it.
__attribute__((target("avx"), noinline)) void zeroUpper()
{
    _mm256_zeroupper();
}
#endif

} // namespace

namespace VectorState {

void clearUpperHalves()
{
#if defined(__x86_64__) || defined(__i386__)
    if (haveAvx())
        zeroUpper();
#endif
}

} // namespace VectorState
