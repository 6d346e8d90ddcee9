// Global-heap blocks: sizes, growth that keeps the content, and refused handles.
#include "platform/windows/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Follows global-heap blocks from allocation to release and compares the number of live blocks
// before and after. One test takes a block through lock, growth and free; the other passes zero
// sizes and the address of a local variable that no allocation returned. The live count is read
// before allocating and compared relatively, so blocks held elsewhere in the process do not
// disturb it.
TEST(WindowsGlobalMemory, BlocksKeepTheirSizeAndContentWhenTheyGrow) {
    const int live = winplatform::LiveGlobalBlockCount();
    HGLOBAL block = GlobalAlloc(GPTR, 8);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 8u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], 0);
    std::memcpy(bytes, "abcdefgh", 8);
    // Growth may hand back a different handle, so from here on the test uses only the returned one
    // and locks it again to reach the bytes.
    HGLOBAL grown = GlobalReAlloc(block, 4096, GMEM_MOVEABLE);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(GlobalSize(grown), 4096u);
    EXPECT_EQ(std::memcmp(GlobalLock(grown), "abcdefgh", 8), 0);
    EXPECT_EQ(winplatform::LiveGlobalBlockCount(), live + 1);
    EXPECT_EQ(GlobalFree(grown), nullptr);
    EXPECT_EQ(winplatform::LiveGlobalBlockCount(), live);
}

TEST(WindowsGlobalMemory, UnknownHandlesAndEmptySizesAreRefused) {
    int unknown = 0;
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 0), nullptr);
    EXPECT_EQ(GlobalSize(&unknown), 0u);
    EXPECT_EQ(GlobalLock(&unknown), nullptr);
    EXPECT_EQ(GlobalReAlloc(&unknown, 16, GMEM_MOVEABLE), nullptr);
    // GlobalFree signals failure by returning the handle it was given and success by null, the
    // reverse of GlobalAlloc and GlobalLock.
    EXPECT_EQ(GlobalFree(&unknown), static_cast<HGLOBAL>(&unknown));
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 4);
    EXPECT_EQ(GlobalReAlloc(block, 0, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(block), 4u) << "a refused change keeps the block";
    EXPECT_EQ(GlobalFree(block), nullptr);
}

} // namespace
