#pragma once
// Movable memory blocks: what the outside libraries hand over as global memory handles (a bitmap, a
// capability container). A block knows its size, so that whoever reads it can bound what it reads.
// The functions are inline, so that a plug-in and the program share the one allocator of the process.

#include "platform/wintypes.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace platform {

struct GlobalBlock {
    size_t size;
    LONG locks;
    // The contents follow, aligned as malloc aligns.
    alignas(std::max_align_t) unsigned char data[1];
};

} // namespace platform

using HGLOBAL = platform::GlobalBlock*;

constexpr UINT GMEM_FIXED = 0x0;
constexpr UINT GMEM_MOVEABLE = 0x2;
constexpr UINT GMEM_ZEROINIT = 0x40;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Null when the memory is not there.
inline HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    void* memory = std::malloc(sizeof(platform::GlobalBlock) + bytes);
    if (!memory)
        return nullptr;
    auto* block = new (memory) platform::GlobalBlock{bytes, 0, {}};
    if (flags & GMEM_ZEROINIT)
        std::memset(block->data, 0, bytes);
    return block;
}

inline void* GlobalLock(HGLOBAL block) {
    if (!block)
        return nullptr;
    ++block->locks;
    return block->data;
}

// True while locks remain.
inline BOOL GlobalUnlock(HGLOBAL block) {
    if (!block || block->locks == 0)
        return FALSE;
    return --block->locks > 0;
}

// The bytes the block holds; 0 for null.
inline size_t GlobalSize(HGLOBAL block) {
    return block ? block->size : 0;
}

// Null once freed.
inline HGLOBAL GlobalFree(HGLOBAL block) {
    std::free(block);
    return nullptr;
}
