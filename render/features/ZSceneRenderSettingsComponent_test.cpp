/*
 * Puts components on scene objects under a TestPlayer and checks when their records can be read
 * back through the manager's GetData. The first test follows one sequence through early and late
 * enabling, Cleanup and a new Init, replacement by a second component, and destruction. The second
 * covers the helper that finds or makes a host object. CountingRecord tallies its Sync calls by
 * argument, so the tests can also see deactivations.
 */
#include "render/features/ZSceneRenderSettingsComponent.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "render/features/ZRenderSettingsUtils.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

class CountingRecord : public ZBaseRenderSettingsData {
public:
    bool Sync(bool active) override {
        (active ? on : off)++;
        return true;
    }
    int on = 0, off = 0;
};
// A distinct type, because GetData looks records up by type; this lets two components be
// registered side by side.
class OtherRecord : public CountingRecord {};

class CountingComponent : public ZGenericSceneRenderSettingsComponent<CountingRecord> {};
class OtherComponent : public ZGenericSceneRenderSettingsComponent<OtherRecord> {};

class ComponentTest : public ::testing::Test {
protected:
    // The events are static and outlive the test, while the lambdas added below capture locals by
    // reference; a handler left in place would write to dead variables when a later test enables a
    // component.
    void TearDown() override {
        ZSceneRenderSettingsComponent::onEnableComponent.Clear();
        ZSceneRenderSettingsComponent::onDisbaleComponent.Clear();
    }
    ZRenderSettingsManager& M() { return ZRenderSettingsManager::Get(); }
    Testing::TestPlayer player;
    Engine::Ref<ZGlobalRenderSettingsData> asset = Engine::MakeObject<ZGlobalRenderSettingsData>();
};

TEST_F(ComponentTest, RegistersWhileEnabledBeforeAndAfterInit) {
    int enabled = 0, disabled = 0;
    ZSceneRenderSettingsComponent::onEnableComponent.Add(
        Engine::Delegate<void(ZSceneRenderSettingsComponent*)>([&](ZSceneRenderSettingsComponent*) { ++enabled; }));
    ZSceneRenderSettingsComponent::onDisbaleComponent.Add(
        Engine::Delegate<void(ZSceneRenderSettingsComponent*)>([&](ZSceneRenderSettingsComponent*) { ++disabled; }));

    // Enabled before the manager is inited: the enable event fires at once, but the record can be
    // read only after Init.
    auto early = Engine::SceneObject::Create("early")->AddComponent<CountingComponent>();
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(M().GetData<CountingRecord>(), nullptr);
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 0);  // waits quietly for Init
    M().Init(asset);
    EXPECT_EQ(M().GetData<CountingRecord>(), early->data);

    auto late = Engine::SceneObject::Create("late")->AddComponent<OtherComponent>();
    EXPECT_EQ(M().GetData<OtherRecord>(), late->data);

    late->SetEnabled(false);
    EXPECT_EQ(disabled, 1);
    EXPECT_EQ(M().GetData<OtherRecord>(), nullptr);
    EXPECT_EQ(late->data->off, 1);

    // Registered again after Cleanup and Init: the handler stays subscribed.
    M().Cleanup();
    EXPECT_EQ(M().GetData<CountingRecord>(), nullptr);
    M().Init(asset);
    EXPECT_EQ(M().GetData<CountingRecord>(), early->data);
    EXPECT_EQ(M().GetData<OtherRecord>(), nullptr);  // disabled: unsubscribed

    // Two of one type: the last enabled wins; disabling the earlier one leaves the later registered.
    auto second = Engine::SceneObject::Create("second")->AddComponent<CountingComponent>();
    EXPECT_EQ(M().GetData<CountingRecord>(), second->data);
    // Read after second has replaced early, so a deactivation caused by the replacement is already
    // counted and the check below sees only the effect of disabling.
    const int offBefore = early->data->off;
    early->SetEnabled(false);
    EXPECT_EQ(M().GetData<CountingRecord>(), second->data);
    EXPECT_EQ(early->data->off, offBefore);  // a replaced record does not overwrite its successor

    // Destroyed components are never called back.
    Engine::Object::DestroyImmediate(second->GetSceneObject());
    // Early is disabled and second is destroyed, so no component of this type is left to supply a
    // record.
    EXPECT_EQ(M().GetData<CountingRecord>(), nullptr);
    M().Cleanup();
    M().Init(asset);
    EXPECT_EQ(M().GetData<CountingRecord>(), nullptr);
}

TEST_F(ComponentTest, CreateSceneRenderSettingsComponentFindsOrMakesAHost) {
    M().Init(asset);
    auto made = ZRenderSettingsUtils::CreateSceneRenderSettingsComponent<CountingComponent>();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetSceneObject()->Name(), "RenderSettings");
    EXPECT_EQ(M().GetData<CountingRecord>(), made->data);

    // A root holding a settings component below it becomes the host.
    auto other = Engine::SceneObject::Create("plain");
    (void)other;
    // The new component joins the object made by the first call, not "plain", which carries no
    // settings component.
    auto again = ZRenderSettingsUtils::CreateSceneRenderSettingsComponent<OtherComponent>();
    EXPECT_EQ(again->GetSceneObject(), made->GetSceneObject());
    auto same = ZRenderSettingsUtils::CreateSceneRenderSettingsComponent<CountingComponent>();
    EXPECT_EQ(same, made);
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Log, "[INFO] CountingComponent is already exist !!!"));
    // The two roots are the "RenderSettings" host and "plain"; the second and third calls created
    // no further root.
    EXPECT_EQ(Engine::SceneRegistry::Active().GetRootSceneObjects().size(), 2u);
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
