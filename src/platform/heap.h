// The process's heap: how much freed memory it keeps instead of handing it back at once.
#pragma once

#include <cstddef>

namespace Heap {

// Sets glibc's allocator for a program whose windows and runs take and free megabytes at a time:
// blocks of up to 32 MB come from the heap, freed memory stays in it up to 64 MB, and the heap
// grows and keeps 16 MB of slack. With the allocator's defaults each fill of a long list or grid,
// and each import's row arrays, mapped fresh memory and faulted it in page by page, which made a
// list of twice the rows cost about three times as much. Called once at start, before the first
// window.
void keepSlack();

// Hands the heap's freed memory back to the system (all of it, beyond what is in use), as a
// window that held a large report or graph does once its data is freed: the slack kept above
// stays only for the work in progress, not for good after the window is gone.
void giveBack();

// giveBack() once the events being handled now are done (queued on the application object): a
// window calls it from its destructor, and the memory goes back after the window's children and
// members are freed as well. At once when there is no application object.
void giveBackLater();

// The process's resident size in bytes (0 when it cannot be read).
std::size_t residentBytes();

} // namespace Heap
