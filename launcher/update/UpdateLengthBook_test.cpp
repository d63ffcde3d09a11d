// The download bookkeeping's event sequences and the size texts.
#include "launcher/update/UpdateLengthBook.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate;

// Follows two files through start, progress, success, restart and failure, checking both sums
// after the steps that move them.
TEST(UpdateLengthBook, EventSequences) {
    UpdateLengthBook book;
    EXPECT_FALSE(book.Started("a"));
    EXPECT_FALSE(book.Started("b"));
    EXPECT_TRUE(book.Changed("a", 40));
    EXPECT_TRUE(book.Succeeded("a", 100));
    EXPECT_TRUE(book.Changed("b", 30));
    EXPECT_EQ(book.CurrentTotalUpdateLength(), 100);
    // The 100 finished bytes of a replace its earlier 40, and b adds 30 in flight.
    EXPECT_EQ(book.CurrentDownloadLength(), 130) << "bytes in flight count in the download sum only";
    EXPECT_FLOAT_EQ(book.ProgressTotal(400), 0.25f);

    EXPECT_TRUE(book.Started("a")) << "a second start of a known file resets it";
    EXPECT_EQ(book.CurrentTotalUpdateLength(), 0);
    EXPECT_FLOAT_EQ(book.ProgressTotal(400), 0.0f) << "the progress drops";

    EXPECT_FALSE(book.Succeeded("never", 5)) << "a success without a start changes nothing";
    EXPECT_FALSE(book.Changed("never", 5));
    // Only b's 30 bytes remain, since restarting a removed its 100 and the unknown name added
    // nothing.
    EXPECT_EQ(book.CurrentDownloadLength(), 30);

    EXPECT_TRUE(book.Failed("b"));
    EXPECT_FALSE(book.Failed("b"));
    EXPECT_EQ(book.CurrentDownloadLength(), 0) << "a failed file's bytes leave the sums";
    ASSERT_EQ(book.Entries().size(), 1u);
    EXPECT_EQ(book.Entries()[0].Name, "a");
    EXPECT_FLOAT_EQ(book.ProgressTotal(0), 0.0f) << "no NaN for a total of 0";
}

// Removing five of ten files leaves exactly half the slots dead, which does not trigger
// compaction, so Entries must skip the holes itself.
TEST(UpdateLengthBook, StartOrderSurvivesRemovalsAndSumsAre64Bit) {
    UpdateLengthBook book;
    for (int i = 0; i < 10; ++i) book.Started("f" + std::to_string(i));
    for (int i = 0; i < 10; i += 2) book.Failed("f" + std::to_string(i));
    for (int i = 1; i < 10; i += 2) book.Succeeded("f" + std::to_string(i), std::numeric_limits<int32_t>::max());
    std::vector<std::string> names;
    for (const auto& e : book.Entries()) names.push_back(e.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"f1", "f3", "f5", "f7", "f9"}));
    // Five times 2147483647 is 10737418235, which a 32-bit sum could not hold.
    EXPECT_EQ(book.CurrentTotalUpdateLength(), 5LL * std::numeric_limits<int32_t>::max());
    EXPECT_FALSE(book.Started("f0")) << "a removed file starts as new";
    // Its old slot is not reused: the restarted file goes behind f9.
    EXPECT_EQ(book.Entries().back().Name, "f0");
}

// The rows sit on both sides of the unit boundaries. The largest 64-bit value becomes 2^63 when
// converted to float, hence exactly 8.00 EB, and a negative count stays in bytes.
TEST(GetByteLengthString, Table) {
    const struct {
        int64_t n;
        const char* text;
    } rows[] = {
        {0, "0 Bytes"},
        {1023, "1023 Bytes"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048575, "1024.00 KB"},
        {1048576, "1.00 MB"},
        {1610612736, "1.50 GB"},
        {1152921504606846976LL, "1.00 EB"},
        {std::numeric_limits<int64_t>::max(), "8.00 EB"},
        {-5, "-5 Bytes"},
    };
    for (const auto& row : rows) EXPECT_EQ(GetByteLengthString(row.n), row.text) << row.n;
}

}  // namespace
