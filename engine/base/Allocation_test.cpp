// Hot paths that must not allocate: raising an event, and formatting beyond the result string.
// Counts calls of the global operator new, which this test binary replaces (not under AddressSanitizer,
// which keeps its own).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/base/Format.h"

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_COUNT_ALLOCATIONS 0
#else
#define ENGINE_COUNT_ALLOCATIONS 1
// The replacements pair malloc with free; GCC cannot see that through inlined new-expressions.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> g_Allocations{0};
}
void* operator new(std::size_t n) {
    ++g_Allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

struct Counter {
    long sum = 0;
    void OnValue(int v) { sum += v; }
};

long AllocationsDuring(const auto& work) {
#if ENGINE_COUNT_ALLOCATIONS
    const long before = g_Allocations.load();
    work();
    return g_Allocations.load() - before;
#else
    work();
    return 0;
#endif
}

}  // namespace

TEST(Allocation, RaisingAnEventDoesNotAllocate) {
    if (!ENGINE_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocation counting is off under the sanitizer";
    std::vector<Counter> counters(10);
    Engine::Event<int> e;
    for (Counter& c : counters) e.Add(Engine::MakeDelegate(&c, &Counter::OnValue));
    long total = 0;
    e.Add([&total](int v) { total += v; });
    EXPECT_EQ(AllocationsDuring([&] {
                  for (int i = 0; i < 100; ++i) e.Invoke(i);
              }),
              0);
    EXPECT_EQ(counters[3].sum, 4950);
    EXPECT_EQ(total, 4950);
}

TEST(Allocation, FormattingAllocatesOnlyTheResult) {
    if (!ENGINE_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocation counting is off under the sanitizer";
    const std::string path = "bundles/ui/main_menu.bundle";
    const std::string reason = "connection reset by peer";
    std::string s;
    EXPECT_EQ(AllocationsDuring([&] { s = Engine::Format("Load {0} failed after {1} ms: {2}", path, 1532, reason); }),
              1);
    EXPECT_EQ(s, "Load bundles/ui/main_menu.bundle failed after 1532 ms: connection reset by peer");
    EXPECT_EQ(AllocationsDuring([&] { s = Engine::Format("{0:F2}% of {1:x8} {2,10:N0}", 45.67, 0xBEEFu, 1234567); }),
              1);
    EXPECT_EQ(s, "45.67% of 0000beef  1,234,567");
}
