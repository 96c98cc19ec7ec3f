#pragma once
// How the process's heap hands memory back to the system.

namespace platform {

// Writing a page allocates and frees buffers of some hundred kilobytes (the page's
// stream and its compressor's state). With the allocator's defaults each of them is
// mapped and unmapped, or shrinks the heap, once a page, which costs more than drawing
// the page. After this call blocks below 32 MB come from the heap, and freed memory is
// kept for reuse until 64 MB of it lie unused at the heap's top.
void KeepFreedMemoryForReuse();

}  // namespace platform
