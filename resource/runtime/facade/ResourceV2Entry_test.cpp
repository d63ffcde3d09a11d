/*
 * These tests run the registry, the facade and the shutdown paths against a test player, which
 * supplies frames, a captured log and a simulated quit. The registry tests add components to scene
 * objects and look them up again; the module tests build a base and a resource component,
 * initialise through the facade and then shut down. Destruction and scene loading take effect only
 * as frames are stepped, so the checks before and after a step differ on purpose. The quit tests
 * make their own player, because the platform changes from case to case.
 */
#include "resource/runtime/facade/ResourceV2Entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "engine/base/Exceptions.h"
#include "engine/core/SceneObject.h"
#include "engine/io/File.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/player/SystemInfo.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Registration.h"
#include "engine/scenes/SceneManager.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/runtime/facade/BaseComponent.h"
#include "resource/runtime/helpers/DefaultLogHelper.h"
#include "resource/runtime/facade/QELResource.h"
#include "resource/runtime/facade/ResLoaderPool.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "testing/TestPlayer.h"

namespace RegistryTest {

// Probe and DerivedProbe add nothing to their bases; they exist to give the registry two related
// but distinct types.
class Probe : public Travok::Managers::ResourceManagerV2::Runtime::ResFrameworkComponent {};
class DerivedProbe : public Probe {};

}  // namespace RegistryTest

ENGINE_REGISTER_TYPE(RegistryTest::Probe, "RegistryTest.Probe", "Travok.Tests")
    .Base<Travok::Managers::ResourceManagerV2::Runtime::ResFrameworkComponent>();
ENGINE_REGISTER_TYPE(RegistryTest::DerivedProbe, "RegistryTest.DerivedProbe", "Travok.Tests").Base<RegistryTest::Probe>();

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using Runtime::BaseComponent;
using Runtime::QELResource;
using Runtime::ResourceComponent;
using Runtime::ResourceV2Entry;
using Runtime::ShutdownType;
using Runtime::ResourceUpdate::ResourceUpdateComponent;

constexpr const char* kPrefix = "<color=#3ebff4>[Resource]</color> ";

// Counts messages, not occurrences: a message that holds the text twice still adds one. An exact
// count lets a test show that an error was logged once and not repeated.
int CountContaining(Engine::LogCapture& log, Engine::LogType type, const std::string& text) {
    int n = 0;
    for (const std::string& m : log.Messages(type)) n += m.find(text) != std::string::npos ? 1 : 0;
    return n;
}

class RegistryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Framework::ResFrameworkLog::SetLogHelper(std::make_shared<Runtime::DefaultLogHelper>(), false);
    }
    // GoogleTest calls this before it destroys the fixture's members, so the framework shuts down
    // while the player still exists.
    void TearDown() override { Framework::ResFrameworkEntry::Shutdown(); }
    Testing::TestPlayer player;
};

// The two components sit on different objects, which shows that the limit of one per type holds
// for the whole registry and not per object.
TEST_F(RegistryFixture, ASecondComponentOfTheSameTypeIsRefusedOnceAndTheFirstStays) {
    auto first = Engine::SceneObject::Create("A")->AddComponent<ResourceUpdateComponent>();
    auto second = Engine::SceneObject::Create("B")->AddComponent<ResourceUpdateComponent>();
    const std::string message = std::string(kPrefix) +
                                "Resource Framework component type "
                                "'Travok.Managers.ResourceManagerV2.Runtime.ResourceUpdate.ResourceUpdateComponent' "
                                "is already exist.";
    EXPECT_EQ(CountContaining(player.Log(), Engine::LogType::Error, message), 1);
    // Adding the second component still goes through as far as the scene is concerned; the
    // registry just leaves it out, so the list holds the first alone.
    ASSERT_EQ(ResourceV2Entry::GetComponents().size(), 1u);
    EXPECT_TRUE(ResourceV2Entry::GetComponents()[0] == first);
    EXPECT_TRUE(ResourceV2Entry::GetComponent<ResourceUpdateComponent>() == first);
}

// The registry compares exact types. If it accepted derived types, the second component here would
// be refused as a duplicate, or a lookup of Probe could return the derived one.
TEST_F(RegistryFixture, ADerivedTypeDoesNotClashWithItsBaseAndLookupIsByExactType) {
    auto base = Engine::SceneObject::Create("A")->AddComponent<RegistryTest::Probe>();
    auto derived = Engine::SceneObject::Create("B")->AddComponent<RegistryTest::DerivedProbe>();
    EXPECT_EQ(ResourceV2Entry::GetComponents().size(), 2u);
    EXPECT_TRUE(ResourceV2Entry::GetComponent<RegistryTest::Probe>() == base);
    EXPECT_TRUE(ResourceV2Entry::GetComponent<RegistryTest::DerivedProbe>() == derived);
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 0);

    ResourceV2Entry::UnRegisterComponent(base);
    // DerivedProbe is still registered at this point, so an empty answer also shows that a lookup
    // does not fall back to a derived type.
    EXPECT_FALSE(ResourceV2Entry::GetComponent<RegistryTest::Probe>());
    // An empty reference is reported as an error and does not throw. The log is not cleared
    // between the two calls, so the count goes from 1 to 2.
    ResourceV2Entry::UnRegisterComponent({});
    EXPECT_EQ(CountContaining(player.Log(), Engine::LogType::Error, "Resource Framework component is invalid."), 1);
    ResourceV2Entry::RegisterComponent({});
    EXPECT_EQ(CountContaining(player.Log(), Engine::LogType::Error, "Resource Framework component is invalid."), 2);
}

TEST_F(RegistryFixture, LookupByShortAndFullTypeName) {
    auto holder = Engine::SceneObject::Create("Resource");
    auto resource = holder->AddComponent<ResourceComponent>();
    auto update = holder->AddComponent<ResourceUpdateComponent>();
    // A name matches either as the bare class name or as the full registered name. Part of a path,
    // such as "Runtime.ResourceComponent", matches neither, and an empty name finds nothing.
    struct Case {
        const char* name;
        Engine::Ref<Runtime::ResFrameworkComponent> expected;
    } cases[] = {
        {"ResourceComponent", resource},
        {"Travok.Managers.ResourceManagerV2.Runtime.ResourceComponent", resource},
        {"ResourceUpdateComponent", update},
        {"Travok.Managers.ResourceManagerV2.Runtime.ResourceUpdate.ResourceUpdateComponent", update},
        {"resourcecomponent", {}},  // ordinal
        {"Runtime.ResourceComponent", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_TRUE(ResourceV2Entry::GetComponent(std::string(c.name)) == c.expected) << c.name;
}

// A base and a resource component on one object, as the launcher scene has them.
Engine::Ref<ResourceComponent> MakeModule(Testing::TestPlayer& player) {
    auto holder = Engine::SceneObject::Create("ResourceManager");
    holder->AddComponent<BaseComponent>();
    auto resource = holder->AddComponent<ResourceComponent>();
    // Callers use the component's resource manager straight after this, so the component has to
    // have had its first frame by then.
    player.Step();  // the resource component's first run
    return resource;
}

// Calls the facade's Initialize and then reads the entry's cached references, which shows that the
// one fills the other.
TEST_F(RegistryFixture, InitBuiltinComponentsCachesTheComponentsAndMakesTheLoaderPool) {
    auto resource = MakeModule(player);
    ASSERT_TRUE(resource->ResourceManager());
    auto update = resource->GetSceneObject()->AddComponent<ResourceUpdateComponent>();
    // Raised by hand, so that the later check for false proves that initialisation lowered it and
    // not that it was never set.
    resource->ResourceManager()->SetInitializated(true);

    QELResource::Initialize();
    EXPECT_TRUE(ResourceV2Entry::Base() == resource->GetComponent<BaseComponent>());
    EXPECT_TRUE(ResourceV2Entry::Resource() == resource);
    EXPECT_TRUE(ResourceV2Entry::ResourceUpdate() == update);
    // No download component was added, so its slot is an empty reference; initialisation goes
    // through without it.
    EXPECT_FALSE(ResourceV2Entry::Download<Runtime::ResFrameworkComponent>());
    ASSERT_TRUE(ResourceV2Entry::ResLoaderPool());
    EXPECT_EQ(ResourceV2Entry::ResLoaderPool()->PooledCount(), 0);
    EXPECT_FALSE(resource->ResourceManager()->Initializated());
    EXPECT_FALSE(QELResource::currentVariant().has_value());
}

// With None there is no scene load or quit to hide behind, so what remains is the teardown that
// all shutdown types share.
TEST_F(RegistryFixture, ShutdownNoneEmptiesEverythingAndNeitherRestartsNorQuits) {
    auto resource = MakeModule(player);
    QELResource::Initialize();
    // Set to true so that the check after the shutdown sees a real change.
    resource->ResourceManager()->SetInitializated(true);
    // Taken before the shutdown: this reference lets the test watch the object itself after the
    // registry has forgotten it.
    auto base = ResourceV2Entry::Base();

    QELResource::Shutdown(ShutdownType::None);
    EXPECT_TRUE(ResourceV2Entry::GetComponents().empty());
    EXPECT_FALSE(ResourceV2Entry::ResLoaderPool());
    EXPECT_FALSE(resource->ResourceManager()->Initializated());
    EXPECT_FALSE(Engine::Application::IsQuitRequested());
    // A restart would have queued a scene load, so a count of zero shows that none was asked for.
    EXPECT_EQ(Engine::SceneManager::PendingOperationCount(), 0);

    // The base component's object goes at the end of the frame, and the framework with it.
    EXPECT_TRUE(base);
    player.Step();
    // The reference turns false by itself once its object is destroyed; nobody assigned to it.
    EXPECT_FALSE(base);
    EXPECT_TRUE(Framework::ResFrameworkEntry::GetAllModules().empty());
    EXPECT_FALSE(Engine::Application::HasQuit());
}

// Goes through three states: no component yet, shut down with the component still alive, and shut
// down with the component destroyed. The error type is the same in all of them, so callers can
// handle one case.
TEST_F(RegistryFixture, TheFacadeRefusesWithADefinedErrorBeforeInitializeAndAfterShutdown) {
    auto success = [](const std::string&, const QELResource::Object&, float, const QELResource::UserData&) {};
    // Written as try and catch because the message is checked too: it has to name Initialize, the
    // call that the user left out.
    try {
        QELResource::LoadAsset("Assets/a.png", success);
        ADD_FAILURE() << "no component yet";
    } catch (const Engine::NullReferenceException& e) {
        EXPECT_NE(std::string(e.Message()).find("Initialize"), std::string::npos);
    }
    // The query answers false where the other calls throw, so it can be asked at any of these
    // moments.
    EXPECT_FALSE(QELResource::Initializated());

    MakeModule(player);
    QELResource::Initialize();
    QELResource::Shutdown(ShutdownType::None);
    // The component still lives until the end of the frame, but it belongs to a module that is shut down.
    EXPECT_THROW(QELResource::LoadAsset("Assets/a.png", success), Engine::NullReferenceException);
    EXPECT_THROW(QELResource::UnloadAsset("Assets/a.png"), Engine::NullReferenceException);
    EXPECT_THROW(QELResource::HasAsset("Assets/a.png"), Engine::NullReferenceException);
    EXPECT_THROW(QELResource::HotUpdateStart(), Engine::NullReferenceException);
    EXPECT_FALSE(QELResource::Initializated());
    player.Step();
    // The frame has now destroyed the component, and the refusal stays the same as while it was
    // alive.
    EXPECT_THROW(QELResource::LoadAsset("Assets/a.png", success), Engine::NullReferenceException);
}

// Follows a full cycle: load the launcher scene, initialise, shut down with a restart, and wait
// for the scene to build a new module.
TEST_F(RegistryFixture, ShutdownRestartReloadsSceneZeroWhoseComponentsRegisterAgain) {
    // The builder runs at each load of the scene, so the restart makes new components and does not
    // find the old ones again.
    Engine::SceneManager::RegisterScene("Launcher", [](Engine::Scene scene) {
        auto holder = Engine::SceneObject::Create("ResourceManager", scene);
        holder->AddComponent<BaseComponent>();
        holder->AddComponent<ResourceComponent>();
    });
    // The only entry gets build index 0, which is the index that a restart loads.
    Engine::SceneManager::SetBuildList({"Launcher"});
    Engine::SceneManager::LoadScene(0);
    // A load finishes in a later frame, so the test steps until the base component has registered,
    // and initialises only then.
    ASSERT_TRUE(player.StepUntil([] { return static_cast<bool>(ResourceV2Entry::GetComponent<BaseComponent>()); }));
    QELResource::Initialize();
    auto oldBase = ResourceV2Entry::Base();

    QELResource::Shutdown(ShutdownType::Restart);
    EXPECT_TRUE(ResourceV2Entry::GetComponents().empty());
    // The registry was just seen to be empty, so a base component found here must come from the
    // reloaded scene.
    ASSERT_TRUE(player.StepUntil([] { return static_cast<bool>(ResourceV2Entry::GetComponent<BaseComponent>()); }));
    EXPECT_FALSE(oldBase);
    EXPECT_FALSE(ResourceV2Entry::GetComponent<BaseComponent>() == oldBase);
    EXPECT_TRUE(ResourceV2Entry::GetComponent<ResourceComponent>());
    // The launcher initialises again; the facade works again from then on.
    QELResource::Initialize();
    // The asset does not exist; what counts is that the facade answers the question and no longer
    // refuses, since Initialize lowered the shut-down flag.
    EXPECT_NO_THROW(QELResource::HasAsset("Assets/none.png"));
}

// One device and the way it is expected to quit; hardExit means that the Java process is ended and
// the engine's quit is not used.
struct QuitCase {
    Engine::RuntimePlatform platform;
    const char* model;
    bool hardExit;
};

// GoogleTest finds this function through the argument's type and uses it to describe the case in
// its output, for example by platform and quoted model, in place of raw bytes.
void PrintTo(const QuitCase& c, std::ostream* os) {
    *os << Engine::RuntimePlatformName(c.platform) << " '" << c.model << "'";
}

class QuitTest : public ::testing::TestWithParam<QuitCase> {};

// Only an Android device of the listed makers ends its Java process; every other device, an unnamed one
// included, takes the engine's quit.
TEST_P(QuitTest, QuitFollowsTheDeviceRule) {
    const QuitCase c = GetParam();
    Testing::TestPlayerOptions options;
    options.platform = c.platform;
    // The platform is an option of the player's construction, so the player is made here and not
    // as a fixture member.
    Testing::TestPlayer player(options);
    Engine::SystemInfo::SetDeviceModel(c.model);
    // Set but not saved, so finding the text in the file later shows that the quit path wrote it.
    Engine::Prefs::SetString("unsaved", "kept");

    // No component has been registered in this test, so this also runs Shutdown with an empty
    // registry and still has to reach the quit.
    ResourceV2Entry::Shutdown(ShutdownType::Quit);
    player.Step();
    if (c.hardExit) {
        EXPECT_TRUE(player.HardExited()) << c.model;
        EXPECT_EQ(player.HardExitCode(), 0);
        // The preferences were saved before the process ended.
        EXPECT_NE(Engine::File::ReadAllText(Engine::Prefs::FilePath()).find("kept"), std::string::npos);
    } else {
        EXPECT_FALSE(player.HardExited()) << c.model;
        EXPECT_TRUE(Engine::Application::HasQuit()) << c.model;
    }
    // QuitApplication catches and logs exceptions, so a failure inside it would show up only as
    // this message.
    EXPECT_FALSE(player.Log().Contains("GameClientServices :: Quit has exception"));
}

// The Motorola and Lenovo cases need the lowering of the model name to match, and "taimen" is a
// whole model name. "moto" on Linux has a listed word on the wrong platform, so it must take the
// engine's quit, as must the Android devices with an unlisted or empty model.
INSTANTIATE_TEST_SUITE_P(
    Devices, QuitTest,
    ::testing::Values(QuitCase{Engine::RuntimePlatform::Android, "MOTOROLA moto g(7)", true},
                      QuitCase{Engine::RuntimePlatform::Android, "Lenovo TB-X505F", true},
                      QuitCase{Engine::RuntimePlatform::Android, "Infinix X657", true},
                      QuitCase{Engine::RuntimePlatform::Android, "taimen", true},
                      QuitCase{Engine::RuntimePlatform::Android, "Pixel 4", false},
                      QuitCase{Engine::RuntimePlatform::Android, "Redmi Note 8", false},
                      QuitCase{Engine::RuntimePlatform::Android, "", false},
                      QuitCase{Engine::RuntimePlatform::LinuxPlayer, "moto", false},
                      QuitCase{Engine::RuntimePlatform::WindowsPlayer, "Headless PC", false}));

}  // namespace
