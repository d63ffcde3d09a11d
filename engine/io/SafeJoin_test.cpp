/*
 * Runs SafeJoin over a table of accepted paths and a list of refused ones, and asks
 * IsSafeRelativePath about each refused string too, so that the two entry points stay in step.
 */
#include "engine/io/SafeJoin.h"

#include "engine/base/Exceptions.h"

#include <gtest/gtest.h>

using Engine::SafeJoin;

TEST(SafeJoin, JoinsCleanRelativePathsUnderTheBase) {
    struct Case {
        const char* base;
        const char* relative;
        const char* expected;
    } cases[] = {
        {"/data", "a.dat", "/data/a.dat"},
        {"/data/", "a/b/c.dat", "/data/a/b/c.dat"},
        {"/data", "a\\b.dat", "/data/a/b.dat"},  // Windows-made names keep working
        {"", "a", "a"},
        {"/data", "..a/b..", "/data/..a/b.."},   // dots inside a name are fine
        {"/data", "Assets/UI/x y.png", "/data/Assets/UI/x y.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeJoin(c.base, c.relative), c.expected) << c.relative;
}

TEST(SafeJoin, RefusesEverythingThatCouldLeaveTheBase) {
    const char* refused[] = {
        "", "/etc/passwd", "\\etc", "..", "../x", "a/../../x", "a/..", "a\\..\\..\\x", ".", "./a",
        "a/./b", "a//b", "a/", "a\\", "C:x", "C:\\x", "c:/x", "a/b:c", "//server/share",
    };
    for (const char* r : refused) {
        EXPECT_THROW(SafeJoin("/data", r), Engine::ArgumentException) << r;
        EXPECT_FALSE(Engine::IsSafeRelativePath(r)) << r;
    }
    // The explicit length of 3 keeps the NUL inside the view. As a plain C string in the list
    // above, the path would end at "a" and be accepted.
    EXPECT_THROW(SafeJoin("/data", std::string_view("a\0b", 3)), Engine::ArgumentException);
}
