/*
 * The tests drive the update component through a scene object, as a launcher would, and read the
 * results from the captured log and a shared journal of step calls. They cover starting with and
 * without a first step, the route through the facade, and lookups in the data store by key and
 * type. A last table checks how scene names are cut out of asset paths.
 */
#include "resource/runtime/facade/ResourceUpdateComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/reflect/Registration.h"
#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/runtime/variables/VarTypes.h"
#include "resource/runtime/helpers/DefaultLogHelper.h"
#include "resource/runtime/facade/QELResource.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/helpers/SceneUtility.h"
#include "testing/TestPlayer.h"

namespace UpdateTest {

// The list is static and outlives a single test, so a test that counts entries has to clear it
// first.
std::vector<std::string>& Journal() {
    static std::vector<std::string> s_Journal;
    return s_Journal;
}

// Stands in for a real step: it only records that it was started and hands on to no other step, so
// one journal entry equals one Begin that got through.
class FirstStep final : public Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::UpdateStepAgentHelperBase {
public:
    void OnBegin() override { Journal().push_back("first step began"); }
};

}  // namespace UpdateTest

ENGINE_REGISTER_TYPE(UpdateTest::FirstStep, "UpdateTest.FirstStep", "Travok.Tests")
    .Base<Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::UpdateStepAgentHelperBase>();

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using Runtime::QELResource;
using Runtime::ResourceV2Entry;
using Runtime::ResourceUpdate::ResourceUpdateComponent;

// Covers the refusal without a step, repeated starts, and the facade's route to the same
// component.
TEST(ResourceUpdateComponent, BeginStartsTheChainAtItsFirstStepEveryTime) {
    Testing::TestPlayer player;
    // The expected error carries the coloured prefix, so the framework's log has to be routed
    // through this helper before Begin is called.
    Framework::ResFrameworkLog::SetLogHelper(std::make_shared<Runtime::DefaultLogHelper>(), false);
    UpdateTest::Journal().clear();
    auto holder = Engine::SceneObject::Create("Launcher");
    auto update = holder->AddComponent<ResourceUpdateComponent>();
    // No frame is stepped in between: adding the component is enough to register it.
    EXPECT_TRUE(ResourceV2Entry::GetComponent<ResourceUpdateComponent>() == update) << "registered when created";

    update->Begin();
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error,
                                      "<color=#3ebff4>[Resource]</color> You must set first step before start it!"));
    // The refusal comes before any step is called, so the journal stays empty.
    EXPECT_TRUE(UpdateTest::Journal().empty());

    update->SetFirstStep(holder->AddComponent<UpdateTest::FirstStep>());
    // Two calls give two entries: Begin does not remember that it has already run.
    update->Begin();
    update->Begin();
    EXPECT_EQ(UpdateTest::Journal(), (std::vector<std::string>{"first step began", "first step began"}));

    // The facade reaches it once the built-in components are cached; without one it is a null reference.
    ResourceV2Entry::SetResourceUpdate(update);
    // The journal held two entries, so a third shows that the facade call ended in Begin on this
    // component.
    QELResource::HotUpdateStart();
    EXPECT_EQ(UpdateTest::Journal().size(), 3u);
    // An empty reference takes the component away from the facade, though the component itself is
    // still alive.
    ResourceV2Entry::SetResourceUpdate({});
    EXPECT_THROW(QELResource::HotUpdateStart(), Engine::NullReferenceException);
}

TEST(ResourceUpdateComponent, TheDataStoreAnswersByKeyAndType) {
    Testing::TestPlayer player;
    auto update = Engine::SceneObject::Create("Launcher")->AddComponent<ResourceUpdateComponent>();
    EXPECT_FALSE(update->HasData("CdnAddressIndex"));
    // An absent key gives a null pointer through the typed overload too, since casting null yields
    // null.
    EXPECT_FALSE(update->GetData<Runtime::VarInt>("CdnAddressIndex"));

    update->SetData("CdnAddressIndex", Runtime::VarInt::From(2));
    update->SetData("CdnAddress0", Runtime::VarString::From("https://cdn0.example/"));
    EXPECT_TRUE(update->HasData("CdnAddressIndex"));
    ASSERT_TRUE(update->GetData<Runtime::VarInt>("CdnAddressIndex"));
    EXPECT_EQ(Runtime::VarInt::To(update->GetData<Runtime::VarInt>("CdnAddressIndex")), 2);
    // The key exists, but the dynamic cast from the stored VarInt to VarString fails and gives
    // null.
    EXPECT_FALSE(update->GetData<Runtime::VarString>("CdnAddressIndex")) << "another type answers none";
    EXPECT_TRUE(update->GetData<Framework::Variable<>>("CdnAddress0")) << "a base type matches";

    // Zero is a stored value like any other: the pointer is still set, and the number read through
    // it is 0.
    update->SetData("CdnAddressIndex", Runtime::VarInt::From(0));
    EXPECT_EQ(Runtime::VarInt::To(update->GetData<Runtime::VarInt>("CdnAddressIndex")), 0) << "replaced";
}

TEST(SceneUtility, SceneNamesFromAssetPaths) {
    Testing::TestPlayer player;
    Framework::ResFrameworkLog::SetLogHelper(std::make_shared<Runtime::DefaultLogHelper>(), false);
    struct Case {
        const char* path;
        std::optional<std::string> name;
    } cases[] = {
        {"Assets/Scenes/Main.scene", std::string("Main")},
        {"Main.scene", std::string("Main")},
        {"Assets/Scenes/Main", std::string("Main")},
        {"Assets/Scenes/.scene", std::string(".scene")},  // the extension at position 0 stays
        {"Assets/Scenes/a.scene.scene", std::string("a.scene")},
        {"Assets/Scenes/", std::nullopt},
        {"", std::nullopt},
    };
    // For "Assets/Scenes/a.scene.scene" the part after the last slash is "a.scene.scene", and
    // dropping only the final ".scene" leaves "a.scene". A path that ends in a slash has nothing
    // after it, so no name comes back.
    for (const Case& c : cases) EXPECT_EQ(Runtime::SceneUtility::GetSceneName(c.path), c.name) << c.path;
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "Scene asset name 'Assets/Scenes/' is invalid."));
    // The empty path has its own message, without a quoted path in it.
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "Scene asset name is invalid."));
}

}  // namespace
