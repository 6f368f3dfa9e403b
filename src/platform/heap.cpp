#include "platform/heap.h"

#include <malloc.h>

namespace Heap {

void keepSlack()
{
    constexpr int MB = 1024 * 1024;
    // Blocks up to 32 MB (the largest the allocator allows here) come from the heap and are used
    // again after they are freed, instead of each being mapped afresh and faulted in page by page.
    mallopt(M_MMAP_THRESHOLD, 32 * MB);
    // Freed memory at the top of the heap goes back to the system only past 64 MB, and then the
    // heap keeps 16 MB; it grows by 16 MB more than it needs at a time.
    mallopt(M_TRIM_THRESHOLD, 64 * MB);
    mallopt(M_TOP_PAD, 16 * MB);
}

} // namespace Heap
