// The process's heap: how much freed memory it keeps instead of handing it back at once.
#pragma once

namespace Heap {

// Sets glibc's allocator for a program whose windows and runs take and free megabytes at a time:
// blocks of up to 32 MB come from the heap, freed memory stays in it up to 64 MB, and the heap
// grows and keeps 16 MB of slack. With the allocator's defaults each fill of a long list or grid,
// and each import's row arrays, mapped fresh memory and faulted it in page by page, which made a
// list of twice the rows cost about three times as much. Called once at start, before the first
// window.
void keepSlack();

} // namespace Heap
