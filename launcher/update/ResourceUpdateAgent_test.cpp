// The download step base and its agent: the child object, the virtuals a derived step receives, event
// sequences with their warnings, and a completion with errors that no longer leaves the chain waiting.
#include "launcher/update/ResourceUpdateAgent.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "launcher/update/UpdateData.h"
#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/helpers/DefaultLogHelper.h"
#include "testing/TestPlayer.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2::Runtime;
using namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate;

// Logs each virtual call as text, so that one list shows both the events and their order.
// OnUpdateCompleteWithErrors is left to the base, which is why an erroneous completion appears as
// "failure".
class Recording final : public UpdateResourceVersion {
public:
    std::vector<std::string> calls;

protected:
    void OnRetry(int32_t r, int32_t f, int32_t s) override {
        calls.push_back("retry " + std::to_string(r) + " " + std::to_string(f) + " " + std::to_string(s));
    }
    void OnProgressChanged() override { calls.push_back("progress"); }
    void OnFailure() override { calls.push_back("failure"); }
    // The base call is needed: it unhooks and destroys the agent, which the event test checks at
    // its end.
    void OnFinish() override {
        calls.push_back("finish");
        UpdateResourceVersion::OnFinish();
    }
};

// Supplies what OnBegin reads: a registered chain component holding a total of 400 bytes and a
// count of 2. The step is added but not begun, so each test decides when the agent comes into
// being.
class AgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The warnings checked below go through the framework's log, so it needs a helper and has
        // to be enabled before a test looks into player.Log().
        Travok::Managers::ResourceManagerV2::Framework::ResFrameworkLog::SetLogHelper(std::make_shared<DefaultLogHelper>(),
                                                                                      false);
        Travok::Managers::ResourceManagerV2::Framework::ResFrameworkLog::SetResLogEnabled(true);
        holder = Engine::SceneObject::Create("Steps");
        chain = holder->AddComponent<ResourceUpdateComponent>();
        ResourceV2Entry::SetResourceUpdate(chain);
        UpdateData::WriteLong(*chain, UpdateDataKeys::UpdateResourceTotalZipLength, 400);
        UpdateData::WriteInt(*chain, UpdateDataKeys::UpdateResourceCount, 2);
        step = holder->AddComponent<Recording>();
    }
    // The registration is global; clearing it keeps this test's chain from being seen by the next
    // one.
    void TearDown() override { ResourceV2Entry::SetResourceUpdate({}); }

    Testing::TestPlayer player;
    Engine::Ref<Engine::SceneObject> holder;
    Engine::Ref<ResourceUpdateComponent> chain;
    Engine::Ref<Recording> step;
};

TEST_F(AgentTest, NoAgentReadsZero) {
    EXPECT_EQ(step->UpdateResourceTotalZipLength(), 0);
    EXPECT_EQ(step->UpdateResourceCount(), 0);
    EXPECT_EQ(step->ProgressTotal(), 0.0f);
    EXPECT_EQ(step->CurrentSpeed(), 0.0f);
}

// Drives the agent's notification methods by hand, without stepping the player in between, so the
// order of events depends on these calls alone.
TEST_F(AgentTest, TheAgentIsAChildAndItsEventsReachTheDerivedStep) {
    step->OnBegin();
    auto agent = step->Agent();
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->GetSceneObject()->Name(), "ResourceUpdateAgent");
    EXPECT_TRUE(agent->GetSceneObject()->Parent() == holder);
    EXPECT_EQ(step->UpdateResourceTotalZipLength(), 400);
    EXPECT_EQ(step->UpdateResourceCount(), 2);

    agent->OnResourceUpdateStart("a");
    agent->OnResourceUpdateChanged("a", 50);
    agent->OnResourceUpdateSuccess("a", 100);
    // The success length replaces the 50 bytes reported before: 100 of 400 is 0.25, not 150 of
    // 400.
    EXPECT_FLOAT_EQ(step->ProgressTotal(), 0.25f);
    agent->OnResourceUpdateStart("a");
    EXPECT_TRUE(player.Log().Contains("[OnResourceUpdateStart] 'a' already exists."));
    EXPECT_FLOAT_EQ(step->ProgressTotal(), 0.0f) << "a restart drops the progress";
    agent->OnResourceUpdateSuccess("ghost", 10);
    EXPECT_TRUE(player.Log().Contains("[OnResourceUpdateSuccess] 'ghost' not exists."));
    // The count is still 1, from "a"; the unknown "ghost" was not counted.
    EXPECT_EQ(step->UpdateSuccessCount(), 1);
    agent->OnResourceUpdateChanged("ghost", 1);
    EXPECT_TRUE(player.Log().Contains("Update resource 'ghost' is invalid."));

    agent->OnResourceUpdateStart("b");
    agent->OnResourceUpdateFailure("b", 1, 3);  // before the last retry: only leaves the list
    // The failure above removed "b", so this start counts as new and raises neither a warning nor
    // a progress event.
    agent->OnResourceUpdateStart("b");
    agent->OnResourceUpdateFailure("b", 3, 3);  // the last retry: OnFailure first, then removal
    EXPECT_TRUE(player.Log().Contains("[OnResourceUpdateFailure] resource: b retry: 3/3 "));
    agent->OnUpdateResourceWaitingRetry(2, 1, 5000000000LL);
    agent->OnUpdateResourcesComplete(true);
    // The first three progress entries come from a's change, success and restart, the fourth from
    // b's failure at 1/3. The failure at 3/3 adds "failure" and then "progress". First starts and
    // the "ghost" calls add nothing.
    EXPECT_EQ(step->calls, (std::vector<std::string>{"progress", "progress", "progress", "progress", "failure",
                                                     "progress", "retry 2 1 2147483647", "finish"}));
    // Destruction takes effect with the player's step; the local reference reads false afterwards.
    player.Step();
    EXPECT_FALSE(agent) << "the base finish destroys the agent";
}

// A completion with errors used to be only logged, leaving the chain waiting for ever.
TEST_F(AgentTest, ACompletionWithErrorsReachesTheStepAndMayStartAgain) {
    step->OnBegin();
    auto agent = step->Agent();
    agent->OnResourceUpdateStart("a");
    agent->OnResourceUpdateSuccess("a", 100);
    agent->OnUpdateResourcesComplete(false);
    EXPECT_TRUE(player.Log().Contains("Update resources complete with errors."));
    EXPECT_EQ(step->calls.back(), "failure") << "the base treats it as a failure";
    // The flag stays false after errors, so a caller can tell this end from a successful one.
    EXPECT_FALSE(agent->UpdateResourcesComplete());
    // Only the agent's Start clears the book. A direct new request leaves it alone, so "a" keeps
    // its one entry and its 100 bytes.
    agent->StartUpdateResources();
    EXPECT_EQ(agent->Book().Count(), 1u) << "finished files keep their entries";
    EXPECT_EQ(agent->CurrentTotalUpdateLength(), 100);
}

}  // namespace
