#include "platform/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GlobalMemory, BlocksGrowWithZeroedBytesAndKeepTheirContent) {
    HGLOBAL h = GlobalAlloc(GHND, 10);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(GlobalSize(h), 10u);
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    std::memcpy(p, "abcdefghij", 10);
    GlobalUnlock(h);

    ASSERT_EQ(GlobalReAlloc(h, 2048, GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 2048u);
    p = static_cast<uint8_t*>(GlobalLock(h));
    EXPECT_EQ(std::memcmp(p, "abcdefghij", 10), 0);
    for (size_t i = 10; i < 2048; ++i) ASSERT_EQ(p[i], 0) << i;
    GlobalUnlock(h);

    ASSERT_EQ(GlobalReAlloc(h, 4, 0), h);
    EXPECT_EQ(GlobalSize(h), 4u);
    EXPECT_EQ(GlobalFree(h), 0u);
}

TEST(GlobalMemory, InvalidHandlesAreRefusedNotFollowed) {
    EXPECT_EQ(GlobalLock(0), nullptr);
    EXPECT_EQ(GlobalSize(0), 0u);
    HGLOBAL h = GlobalAlloc(GHND, 1);
    GlobalFree(h);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalReAlloc(h, 5, 0), 0u);
    EXPECT_EQ(GlobalAlloc(0, size_t(1) << 33), 0u);  // beyond the 32-bit sizes a block can have
}

TEST(GlobalMemory, LocksNest) {
    HGLOBAL h = GlobalAlloc(GHND, 0);
    EXPECT_NE(GlobalLock(h), nullptr);
    EXPECT_NE(GlobalLock(h), nullptr);
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));
    GlobalFree(h);
}
