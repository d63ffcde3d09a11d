/*
 * Checks BaseComponent's start-up, per-frame driving and shutdown against a test player, and then
 * Helper::CreateHelper. Two probe modules write their updates and shutdowns to a shared journal,
 * which the tests compare with the expected order. Tests that need other helper names add the
 * component to an inactive scene object, set the names and then activate it, because the names are
 * read when the component wakes. The framework, the zip helper and the journal outlive a single
 * test, so the fixtures reset what they rely on.
 */
#include "resource/runtime/facade/BaseComponent.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Registration.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/framework/base/UtilityZipUtil.h"
#include "resource/framework/core/Version.h"
#include "resource/runtime/helpers/DefaultLogHelper.h"
#include "resource/runtime/components/Helper.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "testing/TestPlayer.h"

namespace Travok::Managers::ResourceManagerV2::Framework::BaseTest {

// One list for the whole process, created on first use. Both probes append to it, so it shows
// their order relative to each other.
std::vector<std::string>& Journal() {
    static std::vector<std::string> s_Journal;
    return s_Journal;
}

class IFirstProbeManager {
public:
    virtual ~IFirstProbeManager() = default;
    virtual void Touch() = 0;
};
class ISecondProbeManager {
public:
    virtual ~ISecondProbeManager() = default;
    virtual void Touch() = 0;
};

// Has the higher priority of the two probes, 50 against 10, so it is expected to update first and
// shut down last.
class FirstProbeManager final : public ResFrameworkModule, public IFirstProbeManager {
public:
    int32_t Priority() const override { return 50; }
    void Update(float elapse, float real) override {
        // Adding 0.5 before the cast rounds to whole milliseconds, so 0.05 s scaled and 0.1 s real
        // give "update first 50 100" in spite of float error.
        Journal().push_back("update first " + std::to_string(static_cast<int>(elapse * 1000 + 0.5f)) + " " +
                            std::to_string(static_cast<int>(real * 1000 + 0.5f)));
    }
    void Shutdown() override { Journal().push_back("shutdown first"); }
    void Touch() override {}
};
class SecondProbeManager final : public ResFrameworkModule, public ISecondProbeManager {
public:
    int32_t Priority() const override { return 10; }
    void Update(float, float) override { Journal().push_back("update second"); }
    void Shutdown() override { Journal().push_back("shutdown second"); }
    void Touch() override {}
};

// Registers the probes with the framework, so that tests can get them from GetModule by naming
// only the interface.
TRAVOK_RES_FRAMEWORK_MODULE(FirstProbeManager, "Travok.Managers.ResourceManagerV2.Framework.BaseTest.FirstProbeManager");
TRAVOK_RES_FRAMEWORK_MODULE(SecondProbeManager, "Travok.Managers.ResourceManagerV2.Framework.BaseTest.SecondProbeManager");

// Helpers made by name.
class HelperBase : public Engine::Component {};
class GoodHelper final : public HelperBase {
public:
    // Has to be declared, because declaring the copy constructor suppresses the implicit default
    // one. CreateHelper needs both ways of making the object: new from a type name and copied from
    // a template.
    GoodHelper() = default;
    GoodHelper(const GoodHelper&) = default;
};
// A valid component that does not derive from HelperBase and is no framework helper, used where a
// type is found but does not fit.
class Unrelated final : public Engine::Component {};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::BaseTest

using namespace Travok::Managers::ResourceManagerV2;
namespace BaseTest = Framework::BaseTest;

// The Base links are what the assignability checks follow: GoodHelper leads to HelperBase, while
// Unrelated leads straight to Component.
ENGINE_REGISTER_TYPE(BaseTest::HelperBase, "BaseTest.HelperBase", "Travok.Tests").Base<Engine::Component>();
ENGINE_REGISTER_TYPE(BaseTest::GoodHelper, "BaseTest.GoodHelper", "Travok.Tests").Base<BaseTest::HelperBase>();
ENGINE_REGISTER_TYPE(BaseTest::Unrelated, "BaseTest.Unrelated", "Travok.Tests").Base<Engine::Component>();

namespace {

using Runtime::BaseComponent;
using Runtime::Helper;
using Runtime::ResourceComponent;

// Written out here rather than taken from Log::Prefix, so a change to the runtime's prefix makes
// the zip helper test fail.
constexpr const char* kPrefix = "<color=#3ebff4>[Resource]</color> ";

class BaseComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        BaseTest::Journal().clear();
        // The zip helper is process-wide. Without this, one left by an earlier test would defeat
        // the checks that none was installed.
        Framework::Utility::ZipUtil::SetZipHelper(nullptr);
    }
    // Runs while player still exists, since members are destroyed only after TearDown, so modules
    // shut down with the engine still up.
    void TearDown() override { Framework::ResFrameworkEntry::Shutdown(); }
    Testing::TestPlayer player;
};

// The object is active, so adding the component wakes it at once and the results can be checked
// without a step.
TEST_F(BaseComponentTest, InstallsTheDefaultHelpersWhenCreated) {
    Engine::Application::SetVersion("1.2.3");
    Engine::SceneObject::Create("Base")->AddComponent<BaseComponent>();
    EXPECT_EQ(Framework::Version::GameVersion(), "1.2.3");
    EXPECT_EQ(Framework::Version::InternalGameVersion(), 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<Runtime::DefaultLogHelper>(Framework::ResFrameworkLog::LogHelper()));
    EXPECT_TRUE(Framework::Utility::ZipUtil::ZipHelper());
    EXPECT_TRUE(Runtime::ResourceV2Entry::GetComponent<BaseComponent>());
}

TEST_F(BaseComponentTest, LogSwitchFollowsThePreferenceAndIsWrittenBack) {
    Engine::Prefs::SetInt("ResLogEnabled", 0);
    Engine::SceneObject::Create("Base")->AddComponent<BaseComponent>();
    Framework::ResFrameworkLog::Debug("debug line");
    Framework::ResFrameworkLog::Info("info line");
    Framework::ResFrameworkLog::Warning("warning line");
    Framework::ResFrameworkLog::Error("error line");
    EXPECT_FALSE(player.Log().Contains("debug line"));
    EXPECT_FALSE(player.Log().Contains("info line"));
    EXPECT_FALSE(player.Log().Contains("warning line"));
    // Errors get through with the switch off; only the three lower levels are held back.
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "error line"));

    Framework::ResFrameworkLog::SetResLogEnabled(true);
    // The switch is written to the preferences immediately, which is what the component created
    // after the restart reads.
    EXPECT_EQ(Engine::Prefs::GetInt("ResLogEnabled"), 1);
    // Saved before the restart, so that the value has been stored when the new session asks for
    // it.
    Engine::Prefs::Save();
    player.Restart();
    Engine::SceneObject::Create("Base")->AddComponent<BaseComponent>();
    Framework::ResFrameworkLog::Debug("second debug");
    Framework::ResFrameworkLog::Info("second info");
    Framework::ResFrameworkLog::Warning("second warning");
    // Debug lines arrive as ordinary log entries wrapped in a grey colour tag, so the tag is part
    // of the expected text.
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Log, "<color=#888888>second debug</color>"));
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Log, "second info"));
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning, "second warning"));
}

// Calls the helper directly, without a component. The exception must carry the bare text, with no
// prefix, and the log must stay empty.
TEST_F(BaseComponentTest, AFatalLineRaisesInsteadOfLogging) {
    Runtime::DefaultLogHelper helper;
    try {
        helper.Log(Framework::ResFrameworkLogLevel::Fatal, "broken");
        ADD_FAILURE() << "a fatal line must raise";
    } catch (const Framework::ResFrameworkException& e) {
        EXPECT_STREQ(e.Message(), "broken");
    }
    EXPECT_EQ(player.Log().Count(), 0);
}

// One row of the table: which name to replace, the type name to put there, and text that the
// logged exception must contain.
struct BadHelperCase {
    const char* field;
    const char* typeName;
    const char* message;
};

// Found by GoogleTest when it prints a parameter, so a failing case shows its field and type name
// instead of raw bytes.
void PrintTo(const BadHelperCase& c, std::ostream* os) { *os << c.field << " " << c.typeName; }

// Does not derive from BaseComponentTest, so the test body creates its own player, clears the zip
// helper and shuts the framework down itself.
class BadHelperTest : public ::testing::TestWithParam<BadHelperCase> {};

// A version or log helper that cannot be made stops the start-up with the framework's error.
TEST_P(BadHelperTest, StopsTheStartUp) {
    const BadHelperCase c = GetParam();
    Testing::TestPlayer player;
    Framework::Utility::ZipUtil::SetZipHelper(nullptr);
    auto holder = Engine::SceneObject::Create("Base");
    // While the holder is inactive the component does not wake, which leaves time to replace a
    // name before it is read.
    holder->SetActive(false);
    auto base = holder->AddComponent<BaseComponent>();
    if (std::string(c.field) == "version") base->SetVersionHelperTypeName(c.typeName);
    if (std::string(c.field) == "log") base->SetLogHelperTypeName(c.typeName);
    // Start-up happens inside this call. The error does not reach the test as a C++ exception but
    // as an Exception entry in the player's log, which the loop below searches.
    holder->SetActive(true);
    bool found = false;
    for (const Engine::LogEntry& e : player.Log().Entries())
        found |= e.type == Engine::LogType::Exception && e.message.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << c.message;
    // The zip helper comes after both: it was never installed.
    EXPECT_FALSE(Framework::Utility::ZipUtil::ZipHelper());
    Framework::ResFrameworkEntry::Shutdown();
}

// The first two cases fail at the lookup. The third names a type that exists and can be made, so
// it gets as far as the cast check.
INSTANTIATE_TEST_SUITE_P(
    Helpers, BadHelperTest,
    ::testing::Values(BadHelperCase{"version", "No.Such.Version", "Can not find version helper type 'No.Such.Version'."},
                      BadHelperCase{"log", "No.Such.Log", "Can not find log helper type 'No.Such.Log'."},
                      BadHelperCase{"version", "BaseTest.Unrelated", "InvalidCastException"}));

TEST_F(BaseComponentTest, AMissingZipHelperIsLoggedAndStartUpGoesOn) {
    auto holder = Engine::SceneObject::Create("Base");
    holder->SetActive(false);
    auto base = holder->AddComponent<BaseComponent>();
    base->SetZipHelperTypeName("No.Such.Zip");
    holder->SetActive(true);
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error,
                                      std::string(kPrefix) + "Can not find Zip helper type 'No.Such.Zip'."));
    // The missing helper is only reported, so Awake carries on to the subscription and the
    // routine.
    EXPECT_FALSE(Framework::Utility::ZipUtil::ZipHelper());
    // The per-frame routine still runs.
    Framework::ResFrameworkEntry::GetModule<BaseTest::IFirstProbeManager>();
    // One step is enough: the creating frame has passed, so the routine's first Update falls in
    // this one.
    player.Step();
    EXPECT_FALSE(BaseTest::Journal().empty());
}

// An empty name is a choice and not an error, in contrast to the unknown name in the test above.
TEST_F(BaseComponentTest, AnEmptyZipHelperNameInstallsNoneAndLogsNothing) {
    auto holder = Engine::SceneObject::Create("Base");
    holder->SetActive(false);
    holder->AddComponent<BaseComponent>()->SetZipHelperTypeName("");
    holder->SetActive(true);
    EXPECT_FALSE(Framework::Utility::ZipUtil::ZipHelper());
    EXPECT_EQ(player.Log().Count(), 0);
}

TEST_F(BaseComponentTest, DrivesTheFrameworkFromTheFrameAfterItFirstRanAndShutsItDownWhenDestroyed) {
    // Both modules exist before the component does, so an update in the creating frame would show
    // up in the journal.
    Framework::ResFrameworkEntry::GetModule<BaseTest::IFirstProbeManager>();
    Framework::ResFrameworkEntry::GetModule<BaseTest::ISecondProbeManager>();
    auto holder = Engine::SceneObject::Create("Base");
    holder->AddComponent<BaseComponent>();
    EXPECT_TRUE(BaseTest::Journal().empty()) << "no update in the creating frame";
    // Halving the time scale makes the two arguments of Update differ: a step of 0.1 s arrives as
    // 50 ms scaled and 100 ms unscaled.
    Engine::Time::SetTimeScale(0.5f);
    player.Step(0.1);
    player.Step(0.1);
    EXPECT_EQ(BaseTest::Journal(), (std::vector<std::string>{"update first 50 100", "update second",
                                                             "update first 50 100", "update second"}));
    BaseTest::Journal().clear();
    // Destruction takes effect at the end of the frame, so the routine still runs once in the next
    // step before the shutdowns. Rounding comes after scaling: a step of about 16.7 ms is
    // journalled as 17, and its half, about 8.3, as 8.
    Engine::Object::Destroy(holder);
    player.Step();
    // Modules go down in reverse priority order.
    EXPECT_EQ(BaseTest::Journal(), (std::vector<std::string>{"update first 8 17", "update second", "shutdown second",
                                                             "shutdown first"}));
    EXPECT_TRUE(Framework::ResFrameworkEntry::GetAllModules().empty());
    // Shutting the framework down releases the log helper too, so a later start has to install one
    // again.
    EXPECT_FALSE(Framework::ResFrameworkLog::LogHelper());
}

TEST_F(BaseComponentTest, LowMemoryAsksTheResourceComponentToUnloadAtOnce) {
    auto holder = Engine::SceneObject::Create("ResourceManager");
    holder->AddComponent<BaseComponent>();
    auto resource = holder->AddComponent<ResourceComponent>();
    player.Step();
    EXPECT_FALSE(resource->IsUnloadingUnusedAssets());
    Engine::Application::RaiseLowMemory();
    // The request is noted as soon as the notice is raised, before any frame has run.
    EXPECT_TRUE(resource->PerformGCCollect());
    player.Step();
    // The unloading itself begins in the next frame, with the elapsed time set back to zero. Two
    // further steps let it finish, and the collection request is then cleared.
    EXPECT_TRUE(resource->IsUnloadingUnusedAssets());
    EXPECT_FLOAT_EQ(resource->LastUnloadUnusedAssetsOperationElapseSeconds(), 0.0f);
    player.Step();
    player.Step();
    EXPECT_FALSE(resource->IsUnloadingUnusedAssets());
    EXPECT_FALSE(resource->PerformGCCollect());
}

TEST_F(BaseComponentTest, ADestroyedBaseComponentHearsNoLowMemoryNotice) {
    auto holder = Engine::SceneObject::Create("Base");
    holder->AddComponent<BaseComponent>();
    Engine::Object::Destroy(holder);
    player.Step();
    // A count of zero shows that the delegate built for removal matched the one that was added.
    EXPECT_EQ(Engine::Application::LowMemory().Count(), 0);
    EXPECT_NO_THROW(Engine::Application::RaiseLowMemory());
}

// ---- CreateHelper ----

TEST_F(BaseComponentTest, CreateHelperFromATypeName) {
    auto made = Helper::CreateHelper<BaseTest::HelperBase>("BaseTest.GoodHelper", {});
    ASSERT_TRUE(made);
    EXPECT_TRUE(made.Is<BaseTest::GoodHelper>());
    // The helper is a component, so CreateHelper also makes a scene object to carry it, which
    // keeps the default name.
    EXPECT_EQ(made->GetSceneObject()->Name(), Engine::SceneObject::kDefaultName);

    EXPECT_FALSE(Helper::CreateHelper<BaseTest::HelperBase>("No.Such.Helper", {}));
    EXPECT_FALSE(Helper::CreateHelper<BaseTest::HelperBase>("BaseTest.Unrelated", {}));
    // No BaseComponent is created in this test, so a log helper is installed by hand, switched on
    // because warnings are held back otherwise. The failing calls are then repeated to collect
    // their messages.
    Framework::ResFrameworkLog::SetLogHelper(std::make_shared<Runtime::DefaultLogHelper>(), true);
    Helper::CreateHelper<BaseTest::HelperBase>("No.Such.Helper", {});
    Helper::CreateHelper<BaseTest::HelperBase>("BaseTest.Unrelated", {});
    // With neither a type name nor a template there is nothing to build from, which has a warning
    // of its own.
    Helper::CreateHelper<BaseTest::HelperBase>("", {});
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning, "Can not find helper type 'No.Such.Helper'."));
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning,
                                      "Type 'BaseTest.HelperBase' is not assignable from 'BaseTest.Unrelated'."));
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Warning, "You must set custom helper with '"));
}

TEST_F(BaseComponentTest, CreateHelperFromAnInSceneTemplateServesIndexZeroItselfAndClonesTheRest) {
    auto templ = Engine::SceneObject::Create("Template")->AddComponent<BaseTest::GoodHelper>();
    // Held through the base type, so the check on the clone's concrete type below shows that
    // cloning copies the real object and not just its HelperBase part.
    Engine::Ref<BaseTest::HelperBase> custom = templ;
    auto first = Helper::CreateHelper<BaseTest::HelperBase>("", custom, 0);
    auto second = Helper::CreateHelper<BaseTest::HelperBase>("", custom, 1);
    auto third = Helper::CreateHelper<BaseTest::HelperBase>("", custom, 2);
    // Index 0 hands out the template itself and not an equal copy. Later indices must differ from
    // it and from each other.
    EXPECT_TRUE(first == custom);
    ASSERT_TRUE(second);
    ASSERT_TRUE(third);
    EXPECT_FALSE(second == custom);
    EXPECT_FALSE(third == second);
    EXPECT_TRUE(second.Is<BaseTest::GoodHelper>());

    // A template outside every scene is cloned even for index 0.
    auto detached = Engine::SceneObject::CreateDetached("Detached")->AddComponent<BaseTest::GoodHelper>();
    Engine::Ref<BaseTest::HelperBase> detachedBase = detached;
    auto clone = Helper::CreateHelper<BaseTest::HelperBase>("", detachedBase, 0);
    ASSERT_TRUE(clone);
    EXPECT_FALSE(clone == detachedBase);
    EXPECT_TRUE(Runtime::EngineExtension::InScene(clone->GetSceneObject()));
    // Cloning puts only the copy into a scene; the template stays outside.
    EXPECT_FALSE(Runtime::EngineExtension::InScene(detached->GetSceneObject()));
}

}  // namespace
