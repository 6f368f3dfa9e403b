#include "platform/heap.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <malloc.h>
#include <unistd.h>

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

void giveBack()
{
    // Unlike the trim at the heap's top, this also releases the free pages inside the heap
    // (freed rows between blocks still in use).
    malloc_trim(0);
}

void giveBackLater()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        giveBack();
        return;
    }
    QMetaObject::invokeMethod(app, &giveBack, Qt::QueuedConnection);
}

std::size_t residentBytes()
{
    std::FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    return read == 2 ? std::size_t(resident) * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace Heap
