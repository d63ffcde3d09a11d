/*
 * Checks the small value types around resource loading: that callback sets refuse an empty success
 * callback, that a load-complete record filters its sub-assets and drops its references when
 * pooled, and that status enums turn into readable names. The tests need no agent or loader; they
 * build the objects directly and compare results or exception texts.
 */
#include "resource/framework/resource/LoadAssetCallbacks.h"

#include <gtest/gtest.h>

#include "resource/framework/resource/ILoadResourceAgentHelper.h"
#include "resource/framework/resource/IResourceGroup.h"
#include "resource/framework/resource/IResourceHelper.h"
#include "resource/framework/resource/LoadResourceAgentHelperEventArgs.h"
#include "testing/ResFrameworkTestSupport.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

namespace {
using TestSupport::MessageOf;
}  // namespace

TEST(LoadAssetCallbacksTest, SuccessCallbackIsMandatory) {
    LoadAssetFailureCallback failure([](const std::string&, LoadResourceStatus, const std::string&,
                                        const ResFrameworkUserData&) {});
    LoadAssetUpdateCallback update([](const std::string&, float, const ResFrameworkUserData&) {});
    // Braces matter here: with parentheses the line would declare a function named cb and
    // construct nothing, so no exception would be raised.
    EXPECT_EQ(MessageOf([&] { LoadAssetCallbacks cb{LoadAssetSuccessCallback()}; }),
              "Load asset success callback is invalid.");
    EXPECT_EQ(MessageOf([&] { LoadAssetCallbacks cb(LoadAssetSuccessCallback(), failure, update); }),
              "Load asset success callback is invalid.")
        << "whatever else is given";
    EXPECT_EQ(MessageOf([&] { LoadSceneCallbacks cb{LoadSceneSuccessCallback()}; }),
              "Load scene success callback is invalid.");
    EXPECT_EQ(MessageOf([&] { LoadBinaryCallbacks cb{LoadBinarySuccessCallback()}; }),
              "Load binary success callback is invalid.");
    EXPECT_EQ(MessageOf([&] { LoadBytesCallbacks cb{LoadBytesSuccessCallback()}; }),
              "Load bytes success callback is invalid.");
    EXPECT_EQ(MessageOf([&] { UnloadSceneCallbacks cb{UnloadSceneSuccessCallback()}; }),
              "Unload scene success callback is invalid.");

    int successes = 0;
    // Goes through the one-argument constructor, which must leave the other three slots empty and
    // testable as false.
    LoadAssetCallbacks only{LoadAssetSuccessCallback(
        [&](const std::string&, const ResFrameworkObject&, float, const ResFrameworkUserData&) { ++successes; })};
    EXPECT_FALSE(only.LoadAssetFailureCallback());
    EXPECT_FALSE(only.LoadAssetUpdateCallback());
    EXPECT_FALSE(only.LoadAssetDependencyAssetCallback());
    only.LoadAssetSuccessCallback()("a", nullptr, 0.5f, ResFrameworkUserData(7));
    EXPECT_EQ(successes, 1);

    // The type of the second argument picks the slot, so update must not land in the failure slot.
    // The success callback is passed on from the first set, which stays usable.
    LoadAssetCallbacks withUpdate(only.LoadAssetSuccessCallback(), update);
    EXPECT_TRUE(withUpdate.LoadAssetUpdateCallback());
    EXPECT_FALSE(withUpdate.LoadAssetFailureCallback());
}

TEST(LoadCompleteRecordTest, RawSubAssetsDropTheMainAsset) {
    const ResFrameworkObject a(std::make_shared<int>(1));
    const ResFrameworkObject b(std::make_shared<int>(2));
    // Both occurrences of a are removed, not just the first, so {a, b, a} becomes {b}.
    auto filtered = LoadResourceAgentHelperLoadCompleteEventArgs::Create(a, {a, b, a}, false, true);
    EXPECT_EQ(filtered->SubAsset(), (std::vector<ResFrameworkObject>{b}));
    // With the flags swapped the list is kept as given, including order and duplicates.
    auto raw = LoadResourceAgentHelperLoadCompleteEventArgs::Create(a, {a, b, a}, true, false);
    EXPECT_EQ(raw->SubAsset(), (std::vector<ResFrameworkObject>{a, b, a}));
    EXPECT_TRUE(raw->LoadResourceAll());
    auto none = LoadResourceAgentHelperLoadCompleteEventArgs::Create(a, {}, false, true);
    EXPECT_TRUE(none->SubAsset().empty());

    // The raw pointer lets the test look at the record after it went back to the pool. It is valid
    // only until ClearAll, so the checks have to come first.
    LoadResourceAgentHelperLoadCompleteEventArgs* record = raw.get();
    ReferencePool::Release(std::move(raw));
    EXPECT_FALSE(record->Asset());
    EXPECT_TRUE(record->SubAsset().empty()) << "a pooled record keeps no loaded asset alive";
    ReferencePool::ClearAll();
}

TEST(LoadResourceStatusTest, NamesForMessages) {
    EXPECT_STREQ(ToString(HasAssetResult::NotReady), "NotReady");
    EXPECT_STREQ(ToString(LoadResourceStatus::DependencyError), "DependencyError");
    EXPECT_STREQ(ToString(ResourceMode::UpdatableWhilePlaying), "UpdatableWhilePlaying");
    // Pins the numeric value, which inserting an enumerator before this one would shift.
    EXPECT_EQ(static_cast<int>(HasAssetResult::BinaryOnFileSystem), 5);
    EXPECT_EQ(Engine::Format("Data asset '{0}' is '{1}'.", "a", HasAssetResult::NotReady),
              "Data asset 'a' is 'NotReady'.");
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
