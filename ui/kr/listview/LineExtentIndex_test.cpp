/*
 * Compares the index with plain sequential sums and walks on random lists, changing a line between
 * rounds, then checks bad extents and out-of-range arguments. Extents are whole numbers in the
 * random test, so its sums can be compared exactly.
 */
#include "ui/kr/listview/LineExtentIndex.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "engine/base/Exceptions.h"

namespace {

using Travok::UI::KrGUI::LineExtentIndex;

// A sequential walk over the lines, as a pass would do it without the index.
int32_t WalkLineAt(const std::vector<double>& v, double pos) {
    if (v.empty()) return -1;
    double sum = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // The strict comparison gives a position on a boundary to the next line, and passes over
        // lines of size 0.
        if (pos < sum + v[i]) return static_cast<int32_t>(i);
        sum += v[i];
    }
    return static_cast<int32_t>(v.size()) - 1;
}

TEST(LineExtentIndexTest, AnswersEqualTheSequentialSumsAfterChanges) {
    // A fixed seed keeps the lists the same from run to run.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> size(0, 120);
    // Covers powers of two, sizes just below one, and a size well between two of them, as the
    // tree's shape depends on this.
    for (int n : {1, 2, 3, 7, 64, 1000}) {
        std::vector<double> v(static_cast<std::size_t>(n));
        for (double& x : v) x = size(rng);
        LineExtentIndex index;
        index.Assign(v);
        for (int round = 0; round < 3; ++round) {
            for (int k = 0; k <= n; ++k)
                ASSERT_EQ(index.PrefixSum(k), std::accumulate(v.begin(), v.begin() + k, 0.0)) << n << " " << k;
            const double total = index.Total();
            for (double pos : {-5.0, 0.0, 1.0, total / 3, total / 2, total - 1, total, total + 50})
                ASSERT_EQ(index.LineAt(pos), WalkLineAt(v, pos)) << n << " at " << pos;
            const int line = n / 2;
            v[static_cast<std::size_t>(line)] = size(rng);
            // The vector and the index take the same new extent, so they stay comparable.
            index.Set(line, v[static_cast<std::size_t>(line)]);
        }
    }
}

TEST(LineExtentIndexTest, BadExtentsAndIndices) {
    LineExtentIndex index;
    // An index that was never assigned has no lines, hence -1 and a total of 0.
    EXPECT_EQ(index.LineAt(10), -1);
    EXPECT_EQ(index.Total(), 0.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> v{50, -20, nan, std::numeric_limits<double>::infinity(), 50};
    index.Assign(v);
    EXPECT_EQ(index.Total(), 100.0);  // negative and non-finite extents count as 0
    EXPECT_EQ(index.LineAt(50), 4);   // zero-size lines hold no position
    EXPECT_EQ(index.LineAt(nan), 0);
    // Five lines are stored, so 5 is the first index out of range.
    EXPECT_THROW(index.Set(5, 1), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(index.PrefixSum(-1), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(index.Extent(-1), Engine::ArgumentOutOfRangeException);
}

}  // namespace
