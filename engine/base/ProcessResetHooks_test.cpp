// Process-wide resets registered by libraries and run by the test fixture.
#include "engine/base/ProcessResetHooks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"

namespace {

std::vector<std::string> g_Ran;

void ResetCache() { g_Ran.push_back("cache"); }
void ResetCounters() { g_Ran.push_back("counters"); }

// As a library does it: registered while the test binary loads, before main.
ENGINE_PROCESS_RESET_HOOK(&ResetCache);
ENGINE_PROCESS_RESET_HOOK(&ResetCounters);
ENGINE_PROCESS_RESET_HOOK(&ResetCache);  // a second registration of the same function is ignored

using Engine::ProcessResetHooks;

}  // namespace

TEST(ProcessResetHooks, StaticRegistrationsRunOnceEachInOrder) {
    g_Ran.clear();
    EXPECT_EQ(ProcessResetHooks::Count(), 2);
    ProcessResetHooks::RunAll();
    EXPECT_EQ(g_Ran, (std::vector<std::string>{"cache", "counters"}));
}

TEST(ProcessResetHooks, AFailingHookDoesNotStopTheOthersAndIsRaisedAfterwards) {
    g_Ran.clear();
    ProcessResetHooks::Hook failing([] { throw Engine::InvalidOperationException("reset failed"); });
    ProcessResetHooks::Hook late([] { g_Ran.push_back("late"); });
    ProcessResetHooks::Register(failing);
    ProcessResetHooks::Register(late);
    EXPECT_THROW(ProcessResetHooks::RunAll(), Engine::InvalidOperationException);
    EXPECT_EQ(g_Ran, (std::vector<std::string>{"cache", "counters", "late"})) << "every hook still ran";
    EXPECT_TRUE(ProcessResetHooks::Unregister(failing));
    EXPECT_FALSE(ProcessResetHooks::Unregister(failing));
    g_Ran.clear();
    ProcessResetHooks::RunAll();
    EXPECT_EQ(g_Ran, (std::vector<std::string>{"cache", "counters", "late"}));
    ProcessResetHooks::Unregister(late);
}

TEST(ProcessResetHooks, AHookRegisteringAnotherDuringRunAllTakesEffectNextTime) {
    g_Ran.clear();
    ProcessResetHooks::Hook added([] { g_Ran.push_back("added"); });
    ProcessResetHooks::Hook adder([added] { ProcessResetHooks::Register(added); });
    ProcessResetHooks::Register(adder);
    ProcessResetHooks::RunAll();
    EXPECT_EQ(g_Ran, (std::vector<std::string>{"cache", "counters"}));
    g_Ran.clear();
    ProcessResetHooks::RunAll();
    EXPECT_EQ(g_Ran, (std::vector<std::string>{"cache", "counters", "added"}));
    ProcessResetHooks::Unregister(adder);
    ProcessResetHooks::Unregister(added);
}
