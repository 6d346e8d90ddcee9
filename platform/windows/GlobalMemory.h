// Blocks of the global heap as the add-in code asks for them: allocated, grown, sized, locked
// and freed through their handles. A handle is the block's address; unknown handles are refused.
#pragma once

#include "platform/windows/WinTypes.h"

#include <cstddef>

using HGLOBAL = HANDLE;
using SIZE_T = std::size_t;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

/// A block of bytes; null for a size of 0 or when memory runs out.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
/// The block grown or shrunk, perhaps moved (its old handle is then gone); null, with the old
/// block kept, when it cannot be had.
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
/// The block's size; 0 for an unknown handle.
SIZE_T GlobalSize(HGLOBAL block);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
/// Null when freed; the handle back when it is unknown.
HGLOBAL GlobalFree(HGLOBAL block);

namespace winplatform {
/// Blocks allocated and not yet freed.
int LiveGlobalBlockCount();
} // namespace winplatform
