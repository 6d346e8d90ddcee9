// The global-heap blocks: a table of live blocks and their sizes.
#include "platform/windows/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Serves global-heap calls from the C heap, while a mutex-guarded map records the byte size of
// each live block by its address. Allocating adds an entry, resizing replaces it and freeing
// removes it, so the map settles whether a handle is known before an existing block is touched.
// Locking hands back the address itself and keeps no count.
struct BlockTable {
    std::mutex lock;
    std::map<void*, std::size_t> sizes;
};

// Never freed: blocks may be freed by objects that outlive every static.
BlockTable& Blocks() {
    static auto* table = new BlockTable;
    return *table;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    if (bytes == 0) return nullptr;
    void* block = (flags & GMEM_ZEROINIT) != 0 ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (block == nullptr) return nullptr;
    BlockTable& table = Blocks();
    std::lock_guard<std::mutex> guard(table.lock);
    table.sizes[block] = bytes;
    return block;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags) {
    BlockTable& table = Blocks();
    // Held across both the reallocation and the table update: another thread may be given the old
    // address at once, and must not record it before the old entry is erased.
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.sizes.find(block);
    if (found == table.sizes.end() || bytes == 0) return nullptr;
    const std::size_t old = found->second;
    void* moved = std::realloc(block, bytes);
    if (moved == nullptr) return nullptr;
    // Clears just the added tail: growing 16 bytes to 24 zeroes bytes 16 to 23.
    if ((flags & GMEM_ZEROINIT) != 0 && bytes > old) std::memset(static_cast<char*>(moved) + old, 0, bytes - old);
    table.sizes.erase(found);
    table.sizes[moved] = bytes;
    return moved;
}

SIZE_T GlobalSize(HGLOBAL block) {
    BlockTable& table = Blocks();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.sizes.find(block);
    return found != table.sizes.end() ? found->second : 0;
}

// Size 0 can stand for "unknown" because no empty block is ever recorded.
LPVOID GlobalLock(HGLOBAL block) { return GlobalSize(block) != 0 ? block : nullptr; }

BOOL GlobalUnlock(HGLOBAL block) {
    (void)block;
    return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    BlockTable& table = Blocks();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.sizes.find(block);
    if (found == table.sizes.end()) return block;
    table.sizes.erase(found);
    std::free(block);
    return nullptr;
}

namespace winplatform {

int LiveGlobalBlockCount() {
    BlockTable& table = Blocks();
    std::lock_guard<std::mutex> guard(table.lock);
    return static_cast<int>(table.sizes.size());
}

} // namespace winplatform
