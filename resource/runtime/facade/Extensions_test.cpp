/*
 * Checks which names the lazy filter yields, in what order and when it reads the registry. The
 * registry is a process-wide singleton that the tests add to. Each test therefore uses its own
 * target assembly.
 */
#include "resource/runtime/facade/Extensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reflect/TypeRegistry.h"

namespace {

using Travok::Managers::ResourceManagerV2::Runtime::Extensions;

// Iterators point back into the range; a temporary passed here lives until the calling expression
// ends.
std::vector<std::string> Collect(const auto& range) { return {range.begin(), range.end()}; }

TEST(ExtensionsReferenced, YieldsTheAssemblyAndItsReferrersInListOrder) {
    auto& registry = Engine::TypeRegistry::Instance();
    registry.AddAssemblyReference("Ext.Game", "Ext.Base");
    registry.AddAssemblyReference("Ext.Game", "Ext.Other");
    registry.AddAssemblyReference("Ext.Tools", "Ext.Other");
    registry.AddAssemblyReference("Ext.Editor", "Ext.Base");

    const std::vector<std::string> all{"Ext.Editor", "Ext.Tools", "Ext.Base", "Ext.Game", "Ext.Unknown"};
    EXPECT_EQ(Collect(Extensions::Referenced(all, "Ext.Base")),
              (std::vector<std::string>{"Ext.Editor", "Ext.Base", "Ext.Game"}));
    // "Ext.Other" is missing from the result because the filter never adds names the list lacks.
    EXPECT_EQ(Collect(Extensions::Referenced(all, "Ext.Other")), (std::vector<std::string>{"Ext.Tools", "Ext.Game"}));
    // A name that only starts like a referenced one is another assembly.
    EXPECT_TRUE(Collect(Extensions::Referenced(all, "Ext.Bas")).empty());
    EXPECT_TRUE(Collect(Extensions::Referenced({}, "Ext.Base")).empty());
}

TEST(ExtensionsReferenced, ReadsReferencesOnlyWhenIterationReachesAnAssembly) {
    const auto referrers = Extensions::Referenced({"Ext.Late", "Ext.Target"}, "Ext.Target");
    // The reference is added after Referenced returned but before Collect iterates, so "Ext.Late"
    // must match.
    Engine::TypeRegistry::Instance().AddAssemblyReference("Ext.Late", "Ext.Target");
    EXPECT_EQ(Collect(referrers), (std::vector<std::string>{"Ext.Late", "Ext.Target"}));
}

}  // namespace
