// The launcher driver and the hand-over: variants, SDK paths, the read-write move, the payload reads after the
// chain's success, the code check and the switch to scene "Main".
#include "launcher/update/ResourceUpdateStart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/codeload/CodeModule.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/player/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/scenes/SceneManager.h"
#include "engine/serial/Document.h"
#include "engine/ui/core/CanvasScaler.h"
#include "launcher/entry/ResourceUpdateHelper.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/LauncherSdk.h"
#include "launcher/update/CommonDialogHelper.h"
#include "launcher/update/UpdateComponent.h"
#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/runtime/facade/BaseComponent.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/helpers/DefaultLogHelper.h"
#include "testing/TestPlayer.h"
#include "testing/launcher/RecordingTracer.h"
#include "testing/launcher/ScriptedSdk.h"
#include "testing/launcher/TipTemplate.h"
#include "ui/kr/KrButton.h"
#include "ui/kr/KrSlider.h"
#include "ui/kr/text/KrText.h"

// Built on first use, so the hook below can append whenever a module's initialiser runs. Entries
// stay for the whole process, across tests, until a test clears them.
std::vector<std::string>& LoadedModuleRecord() {
    static std::vector<std::string> record;
    return record;
}
// The hook the test modules call from their initialisers.
extern "C" void CodeloadTestRecord(const char* text) { LoadedModuleRecord().emplace_back(text); }

namespace {

namespace fs = std::filesystem;
namespace Rt = Travok::Managers::ResourceManagerV2::Runtime;
using namespace Travok::Gameplay::Modules::Update;
using Travok::Gameplay::Common::CommonDialogHelper;
using Travok::Launcher::ResourceVersion;
using Travok::Managers::ResourceManagement::AppConfig;
using Bytes = std::vector<uint8_t>;

// A file that can't be opened gives an empty result rather than an exception, so a comparison with
// expected contents simply fails.
Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// Missing parent folders are created and an existing file is replaced. The stream is a temporary,
// so the file is flushed and closed before the function returns and the code under test can read
// it at once.
void WriteAll(const std::string& path, const Bytes& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}
Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// One key pair serves the whole process: SetUp hands its public half to the launcher and Package
// signs with its private half, so the two must come from the same generation.
const Engine::CodeManifest::KeyPair& Keys() {
    static const Engine::CodeManifest::KeyPair keys = Engine::CodeManifest::GenerateKeyPair();
    return keys;
}

// The resource version the resource component reports without a version list.
const std::string kReached = "100000";

// The chain's first step; the test ends the chain when it wants.
class ScriptedStep final : public Rt::ResourceUpdate::UpdateStepAgentHelperBase {
public:
    // Stays 0 until the chain enters its first step. The tests use it both to see that the
    // launcher started the chain and that it did so only once.
    int begins = 0;
    void OnBegin() override { ++begins; }
};

class LauncherTest : public ::testing::Test {
public:
    // The log helper, tracer, SDK, public key and configuration are all set through static calls,
    // so they have to be in place before Build activates the driver. Tests that call
    // player.Restart() repeat the parts they depend on.
    void SetUp() override {
        Travok::Managers::ResourceManagerV2::Framework::ResFrameworkLog::SetLogHelper(
            std::make_shared<Rt::DefaultLogHelper>(), false);
        tracer = Testing::RecordingTracer::Install();
        sdk = Testing::ScriptedSdk::Install();
        ResourceUpdateStart::SetCodePublicKey(Keys().publicKeyHex);
        Configure(false, true, false);
        Engine::SceneManager::RegisterScene("Main", [this](Engine::Scene) { ++mainBuilt; });
    }
    // The tracer and SDK are held outside the fixture; setting empty ones keeps the next test from
    // reaching this test's recorders.
    void TearDown() override {
        Travok::Manager::LauncherTracing::Set({});
        Travok::Gameplay::Managers::LauncherSdk::Set({});
    }

    // Only the three switches the tests vary are parameters. For example (false, true, false)
    // makes the driver choose element 2, the variant with the chain, while (false, true, true)
    // makes it choose element 3.
    static void Configure(bool sdkOn, bool update, bool firstPackage) {
        AppConfig::SetAppConfig("1.0.0", 1, "test", sdkOn, update, false, false, 0, "", "http://vc.invalid/", "", "",
                                firstPackage, "", "", "", "", false);
    }
    // An empty parent leaves the new object at the root of the scene.
    static Engine::Ref<Engine::SceneObject> Node(const Engine::Ref<Engine::SceneObject>& parent, const char* name) {
        auto o = Engine::SceneObject::Create(name);
        if (parent) o->SetParent(parent);
        return o;
    }
    // The holder is inactive while the helper gets its template, so the helper first becomes
    // active with the field already filled. The handler collects the text of each opened tip in
    // `tips`, which belongs to the fixture and is not emptied by a player restart.
    void Dialogs() {
        auto holder = Node({}, "Dialogs");
        holder->SetActive(false);
        auto helper = holder->AddComponent<CommonDialogHelper>();
        helper->OneBtnTipsUI = Testing::TipTemplate(holder, "OneBtnTipsUI", false);
        holder->SetActive(true);
        CommonDialogHelper::OpenedEvent().Add([this](const CommonDialogHelper::Opened& o) { tips.push_back(o.content); });
    }
    // The landscape loading screen as a built-in template.
    static void LoadingTemplate() {
        auto root = Node({}, "LoadingUI");
        auto screen = root->AddComponent<UpdateComponent>();
        screen->m_txtVer = Node(root, "txtVer")->AddComponent<Travok::UI::KrGUI::KrText>();
        screen->m_txtTip = Node(root, "txtTip")->AddComponent<Travok::UI::KrGUI::KrText>();
        screen->m_txtProgress = Node(root, "txtProgress")->AddComponent<Travok::UI::KrGUI::KrText>();
        screen->m_progressBar = Node(root, "progressBar")->AddComponent<Travok::UI::KrGUI::KrSlider>();
        // The tree is written out as a document and placed where the launcher looks for the
        // landscape screen, "UI/LoadingUI". m_txtRes is left unset, so the tests also run the
        // screen with one of its references empty.
        const std::string doc = Engine::DocumentWriter::Write(std::vector<Engine::Ref<Engine::SceneObject>>{root});
        WriteAll(Engine::Application::DataPath() + "/Resources/UI/LoadingUI.template", Text(doc));
        // Only the written template may remain. A source tree left alive would be a second loading
        // screen in the scene beside the one the launcher creates.
        Engine::Object::DestroyImmediate(root);
    }
    // The launcher scene: variants 1 and 3 empty, 2 with the resource components and a one-step chain.
    void Build() {
        // The dialog helper must exist before the launcher becomes active, because a failed launch
        // or a finished move reports through it.
        Dialogs();
        auto v1 = Node({}, "Variant1");
        auto v2 = Node({}, "Variant2");
        auto v3 = Node({}, "Variant3");
        // Switched off before any component is added, so the resource components stay dormant
        // until the driver activates the variant it has chosen.
        for (auto& v : {v1, v2, v3}) v->SetActive(false);
        v2->AddComponent<Rt::BaseComponent>();
        resource = v2->AddComponent<Rt::ResourceComponent>();
        resource->SetReadWritePathType(Rt::ReadWritePathType::PersistentData);
        chain = v2->AddComponent<Rt::ResourceUpdate::ResourceUpdateComponent>();
        step = v2->AddComponent<ScriptedStep>();
        chain->SetFirstStep(step);
        // This list counts from 0 while the driver's counts from 1: variants[1] is the driver's
        // element 2.
        variants = {v1, v2, v3};

        launcher = Node({}, "Launcher");
        launcher->SetActive(false);
        Node(launcher, "RootCanvas")->AddComponent<Engine::CanvasScaler>();
        driver = launcher->AddComponent<ResourceUpdateStart>();
        // Element 0 is a filler, since VariantIndex gives 1 to 3.
        driver->ResourceManagers = {Engine::Ref<Engine::SceneObject>(), v1, v2, v3};
        // Activation comes last because it sets the driver going; the list of variants has to be
        // complete by then.
        launcher->SetActive(true);
    }
    // Keeps the order of tracing, so tests can compare whole sequences and not just the presence
    // of an id.
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (auto id : tracer->TracedIds()) ids.push_back(static_cast<int>(id));
        return ids;
    }
    bool Traced(int id) const {
        for (int i : Ids())
            if (i == id) return true;
        return false;
    }
    std::string Hotdll(const std::string& name) const {
        return Engine::Application::PersistentDataPath() + "/hotdll/" + name;
    }
    // A payload file as the build writes it (scrambled).
    void Payload(const std::string& name, Bytes bytes) const {
        // The bytes are a copy, so scrambling them here leaves the caller's plain. Package depends
        // on that when it adds the same bytes to the manifest right after this call.
        ResourceVersion::Xor(bytes);
        WriteAll(Hotdll(name), bytes);
    }
    // version.dat, the payloads and a manifest over their unscrambled bytes, signed with the test key.
    void Package(const std::vector<std::pair<std::string, Bytes>>& aot,
                 const std::vector<std::pair<std::string, Bytes>>& hot, const std::string& version = kReached) const {
        std::vector<std::string> a, h;
        // The manifest carries the same version the resource component reports unless a test
        // passes another, so by default it does not count as older than the resources.
        Engine::CodeManifest manifest(version);
        for (const auto& [name, bytes] : aot) {
            a.push_back(name);
            Payload(name, bytes);
            manifest.Add(name, bytes);
        }
        for (const auto& [name, bytes] : hot) {
            h.push_back(name);
            Payload(name, bytes);
            manifest.Add(name, bytes);
        }
        // The list goes out exactly as Serialize returns it, without the scrambling the payloads
        // get.
        WriteAll(Hotdll(ResourceVersion::FileName), ResourceVersion::Serialize(a, h));
        WriteAll(Hotdll(Engine::CodeManifest::kFileName), Text(manifest.Write(Keys().privateKeyPem)));
        // "scenes" appears in neither the list nor the manifest, and its content is not a loadable
        // bundle. The hand-over tests still expect to reach "Main" with it.
        Payload("scenes", Text("not a bundle"));
    }
    // Frames with a real pause each: the package copies are read by web requests on worker threads.
    bool Wait(const std::function<bool()>& done, int = 0) {
        // The condition is tested before the pause, so a result that is already there costs no
        // extra frame.
        return player.StepUntil(
            [&] {
                if (done()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return false;
            },
            3000);
    }
    bool MainLoaded() const { return Engine::SceneManager::GetSceneByName("Main").IsValid(); }

    // Declared first, so it is destroyed last: the references below are released while the player
    // still exists.
    Testing::TestPlayer player;
    std::shared_ptr<Testing::RecordingTracer> tracer;
    std::shared_ptr<Testing::ScriptedSdk> sdk;
    Engine::Ref<Rt::ResourceComponent> resource;
    Engine::Ref<Rt::ResourceUpdate::ResourceUpdateComponent> chain;
    Engine::Ref<ScriptedStep> step;
    std::vector<Engine::Ref<Engine::SceneObject>> variants;
    Engine::Ref<Engine::SceneObject> launcher;
    Engine::Ref<ResourceUpdateStart> driver;
    std::vector<std::string> tips;
    int mainBuilt = 0;
};

// ---- driver ----

TEST_F(LauncherTest, VariantFollowsTheConfiguration) {
    // The first argument is the update switch and the second the first-package switch. Without
    // updates the answer is 1 whatever the second says; with updates it is 2, or 3 for a first
    // package.
    EXPECT_EQ(ResourceUpdateStart::VariantIndex(false, true), 1);
    EXPECT_EQ(ResourceUpdateStart::VariantIndex(false, false), 1);
    EXPECT_EQ(ResourceUpdateStart::VariantIndex(true, false), 2);
    EXPECT_EQ(ResourceUpdateStart::VariantIndex(true, true), 3);
    // Update and first package together give element 3, which is variants[2] here.
    Configure(false, true, true);
    Build();
    EXPECT_FALSE(variants[0]->ActiveSelf());
    EXPECT_FALSE(variants[1]->ActiveSelf());
    EXPECT_TRUE(variants[2]->ActiveSelf());
    EXPECT_EQ(driver->AotOrientation(), 3) << "no activity: landscape";
    EXPECT_FALSE(driver->LoadingScreen()) << "no template: no loading screen";

    // A list without the chosen element activates nothing.
    auto holder = Node({}, "Short");
    // The configuration still asks for element 3, but this list ends at element 1. The driver must
    // cope with the index being out of range and must not fall back to another variant.
    holder->SetActive(false);
    auto shortDriver = holder->AddComponent<ResourceUpdateStart>();
    shortDriver->ResourceManagers = {Engine::Ref<Engine::SceneObject>(), variants[0]};
    holder->SetActive(true);
    EXPECT_FALSE(variants[0]->ActiveSelf());
}

TEST_F(LauncherTest, WithoutSdkTheChainStartsAndTheLoadingScreenShows) {
    LoadingTemplate();
    Build();
    ASSERT_TRUE(driver->LoadingScreen());
    EXPECT_TRUE(Wait([&] { return step->begins == 1; }, 10));
    // The whole sequence is compared, so an additional traced step on the way to the chain breaks
    // this test as well.
    EXPECT_EQ(Ids(), (std::vector<int>{100, 102}));
    EXPECT_TRUE(sdk->initNames.empty());
    // No version.dat was written, so the flag means that the read has ended, not that a list was
    // found.
    EXPECT_TRUE(Wait([&] { return driver->IsResourceVersionLoaded(); }, 10));
}

TEST_F(LauncherTest, SdkPaths) {
    struct Case {
        const char* platform;
        Testing::ScriptedSdk::InitAnswer answer;
        bool chainBeforeEvent;
        bool chainAfterEvent;
    };
    using A = Testing::ScriptedSdk::InitAnswer;
    // On Android the chain starts without waiting for the SDK. On Windows it waits for an init
    // event, and the unavailable answer releases it just as success does.
    for (const Case& c : {Case{"Android", A::Success, true, true}, Case{"Windows", A::Success, false, true},
                          Case{"Windows", A::Unavailable, false, true}}) {
        SCOPED_TRACE(std::string(c.platform) + (c.answer == A::Success ? " success" : " unavailable"));
        // Each case needs a fresh launch. The recorders, key and configuration are set again after
        // the restart and before Build, as in SetUp.
        player.Restart();
        tracer = Testing::RecordingTracer::Install();
        sdk = Testing::ScriptedSdk::Install();
        sdk->platform = c.platform;
        ResourceUpdateStart::SetCodePublicKey(Keys().publicKeyHex);
        Configure(true, true, false);
        Build();
        EXPECT_EQ(sdk->initNames, (std::vector<std::string>{"VelkitCallbackReceiver"}));
        player.Steps(5);
        // Taken before any init event is raised; this is where the platforms differ.
        EXPECT_EQ(step->begins, c.chainBeforeEvent ? 1 : 0);
        if (c.answer == A::Success)
            sdk->RaiseInitSuccess();
        else
            sdk->RaiseInitUnavailable();
        player.Steps(5);
        // On Android the event arrives when the chain is already running and must not start it a
        // second time.
        EXPECT_EQ(step->begins, 1) << "started once";
        // Id 105 and the login belong to a successful init alone. After the unavailable answer the
        // chain runs without a login.
        EXPECT_EQ(Traced(105), c.answer == A::Success);
        EXPECT_EQ(sdk->loginStarts, c.answer == A::Success ? 1 : 0);
        EXPECT_TRUE(tips.empty());
    }
}

TEST_F(LauncherTest, PcSdkWithoutAnyInitEventEndsInTheQuitTip) {
    sdk->platform = "Windows";
    Configure(true, true, false);
    // Set before Build so that the driver's wait already uses the short limit.
    ResourceUpdateStart::SetSdkInitWaitSeconds(0.5);
    Build();
    player.Steps(3);
    // Three frames in, the limit has not passed, so a tip here would mean that the driver gave up
    // without waiting.
    EXPECT_TRUE(tips.empty());
    EXPECT_TRUE(Wait([&] { return !tips.empty(); }, 200));
    // The timeout ends the launch: unlike the unavailable answer, it does not let the chain start.
    EXPECT_EQ(step->begins, 0);
    EXPECT_EQ(driver->LaunchFailure(), "SDK initialisation timed out");
    EXPECT_EQ(tracer->LinesOf("UploadError").size(), 1u);
    // The tip alone does not quit; the request comes from its confirm button.
    CommonDialogHelper::Instance()->OneBinding().onOk();
    EXPECT_TRUE(Engine::Application::IsQuitRequested());
}

TEST_F(LauncherTest, TargetTypesWithoutAMoveStartTheChain) {
    // 2 is no move target; 4 without a folder, or with one inside the current folder, is refused.
    struct Case {
        int type;
        std::string userPath;
    };
    // "@inside" and "@around" stand for folders relative to the persistent path, which is looked
    // up after each restart. A target that contains the current folder is refused just like one
    // inside it.
    for (const Case& c : {Case{0, ""}, Case{2, ""}, Case{4, ""}, Case{4, "relative/rw"}, Case{4, "@inside"},
                          Case{4, "@around"}}) {
        SCOPED_TRACE(c.type);
        player.Restart();
        tracer = Testing::RecordingTracer::Install();
        sdk = Testing::ScriptedSdk::Install();
        Configure(false, true, false);
        const std::string source = Engine::Application::PersistentDataPath();
        std::string userPath = c.userPath;
        if (userPath == "@inside") userPath = source + "/sub";
        if (userPath == "@around") userPath = fs::path(source).parent_path().string();
        // Type 0 stands for no request: the preference is not written at all.
        if (c.type) Engine::Prefs::SetInt("TargetReadWriteType", c.type);
        if (!userPath.empty()) Engine::Prefs::SetString("ResourceManager_ReadWritePath", userPath);
        Build();
        EXPECT_TRUE(Wait([&] { return step->begins == 1; }, 10));
        // A refused request is dropped as well, so it is not examined again at the next start.
        EXPECT_FALSE(Engine::Prefs::HasKey("TargetReadWriteType"));
        EXPECT_TRUE(Wait([&] { return driver->IsResourceVersionLoaded(); }, 10));
    }
}

TEST_F(LauncherTest, MoveTargetsByType) {
    const std::string source = Engine::Application::PersistentDataPath();
    // Type 1 is the cache folder and type 3 must give some folder. Type 4 takes the stored path,
    // and a type without a target, such as 5, gives an empty string.
    EXPECT_EQ(ResourceUpdateStart::MoveTarget(1, source), Engine::Application::TemporaryCachePath());
    EXPECT_FALSE(ResourceUpdateStart::MoveTarget(3, source).empty());
    EXPECT_EQ(ResourceUpdateStart::MoveTarget(5, source), "");
    Engine::Prefs::SetString("ResourceManager_ReadWritePath", player.PathIn("elsewhere/"));
    // The trailing slash of the stored path is gone in the result.
    EXPECT_EQ(ResourceUpdateStart::MoveTarget(4, source), player.PathIn("elsewhere"));
    // The path goes up one level and back into the same folder, so it only matches the source
    // after normalising. Comparing the raw strings would let a folder be moved onto itself.
    Engine::Prefs::SetString("ResourceManager_ReadWritePath", source + "/../" + fs::path(source).filename().string());
    EXPECT_EQ(ResourceUpdateStart::MoveTarget(4, source), "") << "the same folder by another spelling";
}

TEST_F(LauncherTest, MoveOf25FilesStepsFramesAndQuitsAfterTheTip) {
    LoadingTemplate();
    const std::string source = Engine::Application::PersistentDataPath();
    for (int i = 0; i < 25; ++i) WriteAll(source + "/data/f" + (i < 10 ? "0" : "") + std::to_string(i), Text("x"));
    // A folder that is not part of the move; it has to be in the source afterwards.
    WriteAll(source + "/other/keep.txt", Text("stays"));
    WriteAll(source + "/ResFrameworkList.dat", Text("list"));
    const std::string target = player.PathIn("newrw");
    // The target already holds one of the files, with old content, so the move must replace it
    // rather than skip it or fail.
    WriteAll(target + "/data/f03", Text("old"));
    Engine::Prefs::SetInt("TargetReadWriteType", 4);
    Engine::Prefs::SetString("ResourceManager_ReadWritePath", target);

    std::vector<std::pair<int, float>> bar;  // frame, progress
    // Progress() is -1 while the bar is hidden and 0 before the first file, so the filter keeps
    // only the notices sent for moved files.
    UpdateComponent::Changed().Add([&](const UpdateComponent& s) {
        if (s.Progress() > 0) bar.emplace_back(Engine::Time::FrameCount(), s.Progress());
    });
    Build();
    ASSERT_TRUE(Wait([&] { return !tips.empty(); }, 20));
    // One notice for each file under data. ResFrameworkList.dat moves too, as checked below, but
    // is not counted in the progress.
    ASSERT_EQ(bar.size(), 25u);
    for (std::size_t i = 0; i < bar.size(); ++i) EXPECT_FLOAT_EQ(bar[i].second, static_cast<float>(i + 1) / 25.0f);
    // The move yields after every tenth file. Files 1 to 10 share a frame, 11 to 20 the next and
    // 21 to 25 the one after, so index 10, with progress 11/25 = 0.44, is the first entry of the
    // second frame.
    EXPECT_EQ(bar[9].first, bar[0].first);
    EXPECT_EQ(bar[10].first, bar[9].first + 1) << "a frame after the 10th file";
    EXPECT_EQ(bar[19].first, bar[10].first);
    EXPECT_EQ(bar[20].first, bar[19].first + 1) << "a frame after the 20th file";
    EXPECT_EQ(bar[24].first, bar[20].first);

    // A run that moves the folder never starts the chain; it ends with the tip, and the update is
    // left to the next start.
    EXPECT_EQ(step->begins, 0);
    EXPECT_FALSE(Engine::Prefs::HasKey("TargetReadWriteType"));
    EXPECT_EQ(ReadAll(target + "/data/f03"), Text("x"));
    EXPECT_TRUE(fs::exists(target + "/ResFrameworkList.dat"));
    EXPECT_FALSE(fs::exists(source + "/data"));
    EXPECT_TRUE(fs::exists(source + "/other/keep.txt"));
    player.Steps(3);
    EXPECT_FALSE(driver->IsResourceVersionLoaded()) << "version.dat is not read in this run";
    CommonDialogHelper::Instance()->OneBinding().onOk();
    EXPECT_TRUE(Engine::Application::IsQuitRequested());

    // Saved before the restart so that the next run sees the preferences as the move left them,
    // without the target type. With that request still present the driver would try to move again
    // instead of starting the chain.
    Engine::Prefs::Save();
    player.Restart();
    tracer = Testing::RecordingTracer::Install();
    sdk = Testing::ScriptedSdk::Install();
    Configure(false, true, false);
    Build();
    EXPECT_TRUE(Wait([&] { return step->begins == 1; }, 10)) << "the next start runs the chain";
}

TEST_F(LauncherTest, MovesToTheCacheAndInGameFolders) {
    for (int type : {1, 3}) {
        SCOPED_TRACE(type);
        player.Restart();
        tracer = Testing::RecordingTracer::Install();
        sdk = Testing::ScriptedSdk::Install();
        Configure(false, true, false);
        // The tips outlive the restart. Without this, the wait below would return at once in the
        // second round, on the tip of the first.
        tips.clear();
        const std::string source = Engine::Application::PersistentDataPath();
        // One file inside a folder and one directly in the root, so both kinds of move are covered
        // for each target.
        WriteAll(source + "/hotdll/version.dat", Text("v"));
        WriteAll(source + "/ct_p_pack.dat", Text("p"));
        Engine::Prefs::SetInt("TargetReadWriteType", type);
        Build();
        ASSERT_TRUE(Wait([&] { return !tips.empty(); }));
        // Asked of MoveTarget with the same source the driver started from, because the folder for
        // type 3 is not fixed by the test.
        const std::string target = ResourceUpdateStart::MoveTarget(type, source);
        ASSERT_FALSE(target.empty());
        EXPECT_EQ(ReadAll(target + "/hotdll/version.dat"), Text("v"));
        EXPECT_EQ(ReadAll(target + "/ct_p_pack.dat"), Text("p"));
        EXPECT_FALSE(fs::exists(source + "/hotdll"));
        EXPECT_EQ(step->begins, 0);
    }
}

TEST_F(LauncherTest, MoveErrorEndsInTheQuitTipAndKeepsEverything) {
    const std::string source = Engine::Application::PersistentDataPath();
    WriteAll(source + "/data/a", Text("a"));
    WriteAll(source + "/hotdll/b", Text("b"));
    const std::string target = player.PathIn("blocked");
    // A plain file occupies the target path, so no folder can be made there and the move fails.
    WriteAll(target, Text("a file where the folder should be"));
    Engine::Prefs::SetInt("TargetReadWriteType", 4);
    Engine::Prefs::SetString("ResourceManager_ReadWritePath", target);
    Build();
    ASSERT_TRUE(Wait([&] { return !tips.empty(); }, 20));
    EXPECT_NE(driver->LaunchFailure().find("moving"), std::string::npos) << driver->LaunchFailure();
    EXPECT_EQ(tracer->LinesOf("UploadError").size(), 1u);
    // A finished or refused move clears the request, but a failed one keeps it. Both source
    // folders must then still be complete, or the repeated attempt would have nothing to move.
    EXPECT_TRUE(Engine::Prefs::HasKey("TargetReadWriteType")) << "the next start tries again";
    EXPECT_TRUE(fs::exists(source + "/data/a"));
    EXPECT_TRUE(fs::exists(source + "/hotdll/b"));
    EXPECT_EQ(step->begins, 0);
}

// ---- hand-over ----

TEST_F(LauncherTest, ChainSuccessBeforeTheListReadWaitsThenLoadsModulesInOrder) {
    // Written before Build because the driver starts reading version.dat as soon as it runs.
    Package({{"meta.bytes", Text("metadata")}}, {{"A.so", ReadAll(LAUNCHER_TEST_MODULE_A)},
                                                  {"B.so", ReadAll(LAUNCHER_TEST_MODULE_B)}});
    LoadedModuleRecord().clear();
    Build();
    ASSERT_TRUE(Wait([&] { return step->begins == 1; }, 10));
    // The success arrives before the driver's version.dat read has ended.
    EXPECT_FALSE(driver->IsResourceVersionLoaded());
    // The hand-over has to remember this success and carry on once the first read has ended;
    // losing it would leave the launch waiting and "Main" would never load.
    chain->OnResourceSuccessFinish();
    EXPECT_TRUE(Wait([&] { return MainLoaded(); }, 30));
    player.Steps(2);
    EXPECT_TRUE(tips.empty()) << (tips.empty() ? "" : tips[0]);
    // Only the hand-over's own ids are kept. 163 marks a loaded metadata image and comes before
    // 159 to 162; 164, the mark of a failed one, must be absent.
    std::vector<int> order;
    for (int id : Ids())
        if (id >= 157 && id <= 164) order.push_back(id);
    EXPECT_EQ(order, (std::vector<int>{157, 163, 159, 160, 161, 162}));
    EXPECT_TRUE(Engine::CodeModules::Find("A.so"));
    EXPECT_TRUE(Engine::CodeModules::Find("B.so"));
    // Every metadata image first, then the modules in list order.
    const std::vector<std::string> log = player.Log().Messages();
    // Gives the position of the first message containing the text, or -1 if there is none.
    auto at = [&](const std::string& text) {
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    };
    // This check has to accompany the next one: a missing message gives -1, which is less than any
    // position, and the comparison would pass for the wrong reason.
    EXPECT_GE(at("LoadMetadataForAOTAssembly:meta.bytes"), 0);
    EXPECT_LT(at("LoadMetadataForAOTAssembly:meta.bytes"), at("LoadHotUpdateAssemblies:A.so."));
    EXPECT_LT(at("LoadHotUpdateAssemblies:A.so."), at("LoadHotUpdateAssemblies:B.so."));
    EXPECT_EQ(driver->Version()->AssetCount(), 0u) << "no payload bytes held afterwards";
    EXPECT_TRUE(CrashReporter::Current().started);
    EXPECT_EQ(CrashReporter::Current().uploadUrl, "https://" + CrashReporter::UploadHost() + "/pb/async");
}

TEST_F(LauncherTest, TheListIsReadAgainAfterTheUpdate) {
    // Before the update the list names one module; the update writes a list with two.
    Package({}, {{"A.so", ReadAll(LAUNCHER_TEST_MODULE_A)}});
    Build();
    // The first read must be over before the files change. Otherwise that read could already pick
    // up the new list, and the test would pass without a second one.
    ASSERT_TRUE(Wait([&] { return driver->IsResourceVersionLoaded(); }, 10));
    EXPECT_EQ(driver->Version()->HotUpdateAssemblyNames().size(), 1u);
    Package({}, {{"A.so", ReadAll(LAUNCHER_TEST_MODULE_A)}, {"B.so", ReadAll(LAUNCHER_TEST_MODULE_B)}});
    chain->OnResourceSuccessFinish();
    EXPECT_TRUE(Wait([&] { return MainLoaded(); }, 30));
    EXPECT_EQ(driver->Version()->HotUpdateAssemblyNames(), (std::vector<std::string>{"A.so", "B.so"}));
    EXPECT_TRUE(player.Log().Contains("LoadHotUpdateAssemblies:B.so."));
}

TEST_F(LauncherTest, MissingMetadataPayloadIsTracedAndTheRestLoads) {
    Package({{"meta1.bytes", Text("m1")}, {"meta2.bytes", Text("m2")}}, {{"A.so", ReadAll(LAUNCHER_TEST_MODULE_A)}});
    // Removed after packaging, so the list and the signed manifest still name the file and only
    // its payload is gone.
    fs::remove(Hotdll("meta1.bytes"));
    Build();
    ASSERT_TRUE(Wait([&] { return step->begins == 1; }, 10));
    chain->OnResourceSuccessFinish();
    EXPECT_TRUE(Wait([&] { return MainLoaded(); }, 30));
    // The ids follow the order of the list: 164 for the missing meta1, then 163 for meta2. A
    // missing metadata image is reported once and does not stop the launch.
    std::vector<int> order;
    for (int id : Ids())
        if (id == 163 || id == 164) order.push_back(id);
    EXPECT_EQ(order, (std::vector<int>{164, 163}));
    EXPECT_EQ(tracer->LinesOf("Trace CS_ON_LOAD_ASSETS_FAILED").size(), 1u) << tracer->Dump();
    EXPECT_TRUE(player.Log().Contains("LoadMetadataForAOTAssembly:meta2.bytes"));
}

TEST_F(LauncherTest, UnreadableListLoadsOnlyScenesAndStillReachesMain) {
    // Neither version.dat nor a manifest is written. With no code named there is nothing to
    // refuse, while the missing-manifest case below has a list naming A.so and is stopped.
    Payload("scenes", Text("not a bundle"));
    Build();
    ASSERT_TRUE(Wait([&] { return step->begins == 1; }, 10));
    chain->OnResourceSuccessFinish();
    EXPECT_TRUE(Wait([&] { return MainLoaded(); }, 30));
    EXPECT_TRUE(driver->Version()->AotAssemblyNames().empty());
    EXPECT_TRUE(tips.empty());
}

TEST_F(LauncherTest, RefusedCodeStopsBeforeMainWithTheQuitTip) {
    struct Case {
        const char* what;
        // Applied to a complete, valid package before the launcher is built, so each case differs
        // from a working launch in one respect.
        std::function<void(LauncherTest&)> spoil;
        std::string reason;
    };
    // The first three cases fail in the code check. The last two are signed properly over the very
    // bytes on disk, so they pass the check and fail only when the module is loaded. In the
    // changed-module case the manifest still has the hash of module A while the file holds module
    // B.
    const Case cases[] = {
        {"missing manifest", [](LauncherTest& t) { fs::remove(t.Hotdll("codemanifest.dat")); },
         "missing code manifest"},
        {"other key", [](LauncherTest&) { ResourceUpdateStart::SetCodePublicKey(Engine::CodeManifest::GenerateKeyPair().publicKeyHex); },
         "bad code manifest signature"},
        {"changed module", [](LauncherTest& t) { t.Payload("A.so", ReadAll(LAUNCHER_TEST_MODULE_B)); },
         "code payload hash mismatch: A.so"},
        {"refused by the loader", [](LauncherTest& t) { t.Package({}, {{"Bad.so", Text("not a shared object")}}); },
         "a code module could not be loaded"},
        {"throwing initialiser", [](LauncherTest& t) {
             // Packaging again replaces the list and the manifest too, so the module is listed and
             // its hash matches; the failure comes from its initialiser.
             t.Package({}, {{"T.so", ReadAll(LAUNCHER_TEST_MODULE_THROWS)}});
         }, "a code module could not be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player.Restart();
        tracer = Testing::RecordingTracer::Install();
        sdk = Testing::ScriptedSdk::Install();
        // The other-key case replaces this key, so it is restored for the cases that follow.
        ResourceUpdateStart::SetCodePublicKey(Keys().publicKeyHex);
        Configure(false, true, false);
        tips.clear();
        Package({}, {{"A.so", ReadAll(LAUNCHER_TEST_MODULE_A)}});
        c.spoil(*this);
        Build();
        ASSERT_TRUE(Wait([&] { return step->begins == 1; }, 10));
        chain->OnResourceSuccessFinish();
        ASSERT_TRUE(Wait([&] { return !tips.empty(); }, 30));
        EXPECT_EQ(driver->LaunchFailure(), c.reason);
        EXPECT_NE(tips.back().find(c.reason), std::string::npos) << tips.back();
        EXPECT_EQ(tracer->LinesOf("UploadError").size(), 1u);
        // A few more frames, so that a switch to "Main" already under way would show up.
        player.Steps(3);
        EXPECT_FALSE(MainLoaded());
        EXPECT_FALSE(Traced(160));
        // The payload bytes are released on the failing path too, not only after a successful
        // load.
        EXPECT_EQ(driver->Version()->AssetCount(), 0u);
        CommonDialogHelper::Instance()->OneBinding().onOk();
        EXPECT_TRUE(Engine::Application::IsQuitRequested());
    }
}

// Calls VerifyCode directly, without a launcher scene, so each outcome can be tied to one change
// in its arguments.
TEST(CodeVerification, Table) {
    Testing::TestPlayer player;
    const Bytes code = Text("module bytes");
    ResourceVersion version;
    ASSERT_TRUE(version.Deserialize(ResourceVersion::Serialize({"meta.bytes"}, {"Game.so"})));
    // Assets are held scrambled, as they are read from disk, while the manifest is made from the
    // plain bytes. A good row therefore also shows that the check unscrambles before hashing.
    Bytes scrambled = code;
    ResourceVersion::Xor(scrambled);
    version.AddAsset("Game.so", std::move(scrambled));
    Bytes meta = Text("meta");
    ResourceVersion::Xor(meta);
    version.AddAsset("meta.bytes", std::move(meta));

    // Each argument spoils one thing: a lower version gives Older, leaving out the metadata gives
    // Unlisted, and other game bytes give Mismatch. The file is signed after that, so its
    // signature stays valid.
    auto manifest = [&](const std::string& v, bool listMeta, const Bytes& gameBytes) {
        Engine::CodeManifest m(v);
        if (listMeta) m.Add("meta.bytes", Text("meta"));
        m.Add("Game.so", gameBytes);
        const std::string file = m.Write(Keys().privateKeyPem);
        return std::optional<Bytes>(Text(file));
    };
    using E = Engine::CodeManifestError;
    struct Row {
        const char* what;
        // An empty optional stands for a manifest that could not be read.
        std::optional<Bytes> file;
        std::string key;
        // The version the resources have reached. Against "5", manifest "4" is refused as older,
        // while "5" and "6" are both accepted.
        std::string reached;
        E expected;
        // Names the payload at fault and is empty when the error concerns the manifest or the key
        // as a whole.
        std::string payload;
    };
    const Row rows[] = {
        {"good", manifest("5", true, code), Keys().publicKeyHex, "5", E::None, ""},
        {"newer manifest", manifest("6", true, code), Keys().publicKeyHex, "5", E::None, ""},
        {"missing manifest", std::nullopt, Keys().publicKeyHex, "5", E::Missing, ""},
        {"bad signature", manifest("5", true, code), Engine::CodeManifest::GenerateKeyPair().publicKeyHex, "5",
         E::BadSignature, ""},
        {"no key built in", manifest("5", true, code), "", "5", E::BadKey, ""},
        {"unlisted", manifest("5", false, code), Keys().publicKeyHex, "5", E::Unlisted, "meta.bytes"},
        {"mismatch", manifest("5", true, Text("other")), Keys().publicKeyHex, "5", E::Mismatch, "Game.so"},
        {"older manifest", manifest("4", true, code), Keys().publicKeyHex, "5", E::Older, ""},
    };
    for (const Row& r : rows) {
        const CodeCheck check = ResourceUpdateStart::VerifyCode(version, r.file, r.key, r.reached);
        EXPECT_EQ(check.error, r.expected) << r.what;
        EXPECT_EQ(check.payload, r.payload) << r.what;
    }
}

}  // namespace
