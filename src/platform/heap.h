// The process's heap: how much freed memory it keeps instead of handing it back at once.
#pragma once

namespace Heap {

// Keeps some slack at the top of the heap (16 MB) when freed memory is handed back to the system,
// and grows it by that much at a time. Windows that build lists and grids of tens of thousands of
// rows free and take again megabytes at a time; without the slack each new fill found its pages
// handed back and faulted them in again, which made a list of twice the rows cost about three
// times as much. Called once at start, before the first window.
void keepSlack();

} // namespace Heap
