/*
 * Exercises ByteCursor on small fixed arrays, covering successful reads as well as refusals.
 * Failures show up as a false return, so the tests also look at what is left unread.
 */
#include "engine/io/ByteCursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace Engine {
namespace {

TEST(ByteCursor, ReadsLittleEndianAndStopsAtTheEnd) {
    const std::vector<uint8_t> b = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    ByteCursor c(b);
    uint16_t a;
    uint32_t d;
    ASSERT_TRUE(c.U16(a));
    // The first byte is the lowest: 0x01 + (0x02 << 8) = 0x0201.
    EXPECT_EQ(a, 0x0201);
    ASSERT_TRUE(c.U32(d));
    EXPECT_EQ(d, 0x06050403u);
    uint32_t cut = 7;
    EXPECT_FALSE(c.U32(cut));  // one byte left: nothing consumed
    EXPECT_EQ(c.Left(), 1u);
    uint8_t last;
    ASSERT_TRUE(c.Byte(last));
    EXPECT_EQ(last, 0x07);
    EXPECT_FALSE(c.Byte(last));
    EXPECT_FALSE(c.Skip(1));
}

TEST(ByteCursor, VarAndStrCases) {
    struct Case {
        std::vector<uint8_t> bytes;
        int maxBytes;
        bool ok;
        uint64_t value;
    };
    const Case cases[] = {
        {{0x00}, 10, true, 0},
        {{0xAC, 0x02}, 10, true, 300},
        {{0x80}, 10, false, 0},                                // cut off
        {{0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 5, false, 0},  // longer than allowed
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 5, true, 0xFFFFFFFFu},
    };
    for (const Case& k : cases) {
        ByteCursor c(k.bytes);
        uint64_t v;
        ASSERT_EQ(c.Var(v, k.maxBytes), k.ok);
        // After a failure v may hold a partial value, so it is compared only on success.
        if (k.ok) {
            EXPECT_EQ(v, k.value);
        }
    }
    std::string s;
    // The second array claims four bytes but has three. The third has a fitting length, yet its
    // text contains a NUL, which Str refuses.
    const std::vector<uint8_t> good = {3, 'a', 'b', 'c'}, longer = {4, 'a', 'b', 'c'}, nul = {2, 'a', 0};
    EXPECT_TRUE(ByteCursor(good).Str(s));
    EXPECT_EQ(s, "abc");
    EXPECT_FALSE(ByteCursor(longer).Str(s));
    EXPECT_FALSE(ByteCursor(nul).Str(s));
}

}  // namespace
}  // namespace Engine
