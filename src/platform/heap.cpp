#include "platform/heap.h"

#include <malloc.h>

namespace Heap {

void keepSlack()
{
#ifdef M_TOP_PAD
    constexpr int Slack = 16 * 1024 * 1024;
    mallopt(M_TOP_PAD, Slack);
#endif
}

} // namespace Heap
