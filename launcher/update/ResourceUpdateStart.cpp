/*
 * Brings the launcher from its first frame to a running update chain. Awake sets up culture,
 * orientation and loading screen, starts the SDK where one is used and activates one resource
 * manager; Start then either begins the chain or, with the Windows SDK, waits a bounded time for
 * the SDK's answer. StartAsync initialises the resource system, begins the hot update and reads
 * the local version file, and it runs its body once however many callers ask. FailLaunch records
 * the first failure, which the later stages check, and ends in a tip that quits. Code verification
 * and the crash reporter's settings are kept here too, the settings in process-wide state.
 */
#include "launcher/update/ResourceUpdateStart.h"

#include <cstdlib>
#include <locale>

#include "engine/assets/Resources.h"
#include "engine/base/Format.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/core/Clone.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/player/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Registration.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/CanvasScaler.h"
#include "launcher/entry/ResourceUpdateHelper.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/DebugAgent.h"
#include "launcher/support/GameHelper.h"
#include "launcher/support/LauncherSdk.h"
#include "launcher/support/LauncherTracing.h"
#include "launcher/support/VyrHotUpdateLangConfig.h"
#include "launcher/update/CommonDialogHelper.h"
#include "launcher/update/UpdateComponent.h"
#include "resource/runtime/facade/QELResource.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"

#ifndef TRAVOK_CODE_PUBLIC_KEY
#define TRAVOK_CODE_PUBLIC_KEY ""
#endif
#ifndef TRAVOK_CRASH_REPORT_HOST
#define TRAVOK_CRASH_REPORT_HOST "crash-report.invalid"
#endif
#ifndef TRAVOK_CRASH_REPORT_APP_ID
#define TRAVOK_CRASH_REPORT_APP_ID "0000000000"
#endif

ENGINE_REGISTER_TYPE(Travok::Gameplay::Modules::Update::ResourceUpdateStart,
                     "Travok.Gameplay.Modules.Update.ResourceUpdateStart", "Assembly-CSharp")
    .Base<Engine::Component>();

namespace Travok::Gameplay::Modules::Update {
namespace {

namespace Rt = Travok::Managers::ResourceManagerV2::Runtime;
using Travok::Gameplay::Common::CommonDialogHelper;
using Travok::Gameplay::Managers::LauncherSdk;
using Travok::Launcher::ResourceUpdateHelper;
using Travok::Manager::E_TRACING_ID;
using Travok::Manager::LauncherTracing;
using Travok::Managers::ResourceManagement::AppConfig;

// Serves both as the initial wait and as the replacement for a wait that is not positive.
constexpr double kDefaultSdkWait = 30.0;

// Process-wide settings shared by the static functions below. The reset hook replaces the whole
// object, so a new field needs only a default initialiser to be reset with the others.
struct State {
    std::string codeKey;
    double sdkWait = kDefaultSdkWait;
    CrashReporter::Settings crash;
};
State& S() {
    static State state;
    return state;
}
void Forget() { S() = State{}; }
ENGINE_PROCESS_RESET_HOOK(&Forget);

// Before a resource component exists there is no read-write path to ask for, so the application's
// persistent folder takes its place.
std::string ReadWriteFolder() {
    const Engine::Ref<Rt::ResourceComponent> resource = Rt::QELResource::Resource();
    return resource ? resource->ReadWritePath() : Engine::Application::PersistentDataPath();
}

}  // namespace

// ---- crash reporter ----

const CrashReporter::Settings& CrashReporter::Current() noexcept { return S().crash; }
void CrashReporter::Configure(Settings settings) {
    // Whether the reporter has started is a fact, not a setting: the caller's value is overwritten
    // with the current one. This has to happen before the move, which replaces the stored value.
    settings.started = S().crash.started;
    S().crash = std::move(settings);
}
// The given id replaces one set earlier through Configure.
void CrashReporter::Start(const std::string& appId) {
    S().crash.appId = appId;
    S().crash.started = true;
}
const std::string& CrashReporter::UploadHost() {
    static const std::string host = TRAVOK_CRASH_REPORT_HOST;
    return host;
}
const std::string& CrashReporter::AppId() {
    static const std::string id = TRAVOK_CRASH_REPORT_APP_ID;
    return id;
}
// Unlike Configure, this also clears the started flag.
void CrashReporter::Reset() { S().crash = Settings{}; }

// VerifyCode sets payload only when a single assembly fails its check; other errors give the bare
// error text. The detail field is not part of the result.
std::string CodeCheck::Reason() const {
    std::string reason = Engine::CodeManifestErrorText(error);
    if (!payload.empty()) reason += ": " + payload;
    return reason;
}

// ---- settings ----

const std::string& ResourceUpdateStart::CodePublicKey() {
    static const std::string built = TRAVOK_CODE_PUBLIC_KEY;
    // A key set at run time takes precedence over the built-in one, and setting an empty key goes
    // back to it. The result is a reference, so a caller that needs a stable value across
    // SetCodePublicKey must copy it.
    return S().codeKey.empty() ? built : S().codeKey;
}
void ResourceUpdateStart::SetCodePublicKey(std::string hex) { S().codeKey = std::move(hex); }
double ResourceUpdateStart::SdkInitWaitSeconds() noexcept { return S().sdkWait; }
void ResourceUpdateStart::SetSdkInitWaitSeconds(double seconds) noexcept {
    // Zero, negative values and NaN all fail the comparison and select the default, so the wait
    // cannot be switched off this way.
    S().sdkWait = seconds > 0 ? seconds : kDefaultSdkWait;
}

// Gives an index into ResourceManagers: no update gives 1 whatever the second flag says, an update
// gives 3 for a first package and 2 otherwise. Entry 0 is never selected.
int32_t ResourceUpdateStart::VariantIndex(bool isUpdateResource, bool isFirstPackage) noexcept {
    if (!isUpdateResource) return 1;
    return isFirstPackage ? 3 : 2;
}

// Checks from the outside in and stops at the first error: the manifest must be present, must be
// readable with the given key, must match the package's resource version, and then each held
// assembly must match its entry. Later checks rely on the earlier ones, so the order must stay.
CodeCheck ResourceUpdateStart::VerifyCode(const Launcher::ResourceVersion& version,
                                          const std::optional<std::vector<uint8_t>>& manifestFile,
                                          const std::string& publicKeyHex, const std::string& packageResourceVersion,
                                          Engine::CodeManifest* manifestOut) {
    CodeCheck check;
    if (!manifestFile) {
        check.error = Engine::CodeManifestError::Missing;
        return check;
    }
    Engine::CodeManifest manifest;
    check.error = Engine::CodeManifest::Read(*manifestFile, publicKeyHex, manifest, &check.detail);
    if (!check.Passed()) return check;
    check.error = manifest.CheckVersion(packageResourceVersion);
    if (!check.Passed()) {
        check.detail = "manifest " + manifest.ResourceVersion() + ", resources " + packageResourceVersion;
        return check;
    }
    // The AOT assemblies are checked before the hot update ones, so when several are wrong,
    // payload names the first in that order.
    for (const auto* list : {&version.AotAssemblyNames(), &version.HotUpdateAssemblyNames()}) {
        for (const std::string& name : *list) {
            // A payload that could not be read is skipped by the loaders; only held bytes can run.
            if (!version.HasAsset(name)) continue;
            // The dereference relies on the HasAsset test just before it.
            check.error = manifest.CheckPayload(name, *version.GetAssetData(name));
            if (!check.Passed()) {
                check.payload = name;
                return check;
            }
        }
    }
    // The manifest is handed out only after every check has passed; on an error the caller's
    // object is left untouched.
    if (manifestOut) *manifestOut = std::move(manifest);
    return check;
}

// ---- component ----

ResourceUpdateStart::ResourceUpdateStart() : resourceVersion(std::make_shared<Launcher::ResourceVersion>()) {}

// A copy gets a ResourceVersion of its own, because copying the pointer would let two components
// change the same data. Members not named here start from their defaults, so subscriptions and
// launch flags are not carried over.
ResourceUpdateStart::ResourceUpdateStart(const ResourceUpdateStart& other)
    : Engine::Component(other),
      ResourceManagers(other.ResourceManagers),
      resourceVersion(std::make_shared<Launcher::ResourceVersion>()) {}

// The copied list still names the original's objects until this runs; without it a clone would
// activate the original's managers.
void ResourceUpdateStart::RemapReferences(const Engine::CloneContext& context) {
    Engine::Component::RemapReferences(context);
    for (Engine::Ref<Engine::SceneObject>& o : ResourceManagers) o = context.Remap(o);
}

// The order matters: the loading screen's layout depends on the orientation fetched first, and the
// resource manager is activated last, when everything its components may find on waking is in
// place.
void ResourceUpdateStart::Awake() {
    InitCurrentCulture();
    aot_orientation = ScreenOrientNativeHelper_AOT().SetCurrentScreenOrientationForGame();
    Engine::Log::Info("Screen orientation: " + Engine::ScreenOrientationName(Engine::Screen::Orientation()));
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_ENGINE_INIT_OK);
    Travok::Gameplay::Managers::DebugAgent::GetInstance()->Initialize();
    InitLoadingUIInternal();
    // The component is empty when the template was missing; the launch then goes on without a
    // loading screen.
    if (m_updateComponent) m_updateComponent->Active();
    Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
    Engine::Application::SetRunInBackground(true);
    Travok::Modules::Update::GameHelper::SetResolution();
    if (!Engine::Application::IsEditor() && AppConfig::IsSDK()) StartSdk();
    ActivateResourceManager();
}

void ResourceUpdateStart::InitCurrentCulture() {
    // Number and date texts must not follow the device's settings: files and peers read them back.
    std::locale::global(std::locale::classic());
    // Constructing a named locale throws when the system does not have it. Only the log lines
    // below depend on it, so the error is logged and the start continues.
    try {
        const char* lang = std::getenv("LANG");
        const std::string name = lang && *lang ? lang : "C";
        const std::size_t underscore = name.find('_');
        // Takes the two characters after the underscore: "en_US.UTF-8" gives "US". A name without
        // an underscore gives an empty region.
        const std::string region = underscore == std::string::npos ? "" : name.substr(underscore + 1, 2);
        const std::locale device(name == "C" ? "C" : name.c_str());
        Engine::Log::Info("Region Name: " + region);
        Engine::Log::Info("English Name: " + device.name());
        Engine::Log::Info("Native Name: " + device.name());
        Engine::Log::Info("Currency Symbol: " + std::use_facet<std::moneypunct<char>>(device).curr_symbol());
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("InitCurrentCulture Error: ") + e.what());
    }
    Engine::Log::Info("System Language: " + Engine::SystemLanguageName(Engine::Application::GetSystemLanguage()));
}

void ResourceUpdateStart::InitLoadingUIInternal() {
    const Engine::Ref<Engine::SceneObject> root = GetSceneObject()->FindChild("RootCanvas");
    const UpdateComponent::Layout layout = UpdateComponent::LayoutFor(aot_orientation);
    if (root) {
        if (Engine::Ref<Engine::CanvasScaler> scaler = root->GetComponent<Engine::CanvasScaler>())
            scaler->SetReferenceResolution(layout.referenceResolution);
    }
    const Engine::Ref<Engine::SceneObject> templ = Engine::Resources::Load<Engine::SceneObject>(layout.templatePath);
    if (!templ) {
        Engine::Log::Warning(std::string("No loading screen: the template ") + layout.templatePath + " is missing.");
        return;
    }
    // Without a RootCanvas the screen is still created, only without a parent.
    const Engine::Ref<Engine::SceneObject> screen =
        root ? Engine::Instantiate(templ, root->GetTransform()) : Engine::Instantiate(templ);
    if (screen) m_updateComponent = screen->GetComponentInChildren<UpdateComponent>(true);
}

// Creates the object that the SDK addresses by name, subscribes to both outcomes and only then
// starts the initialisation. With the last two swapped, an answer given during the call would be
// lost.
void ResourceUpdateStart::StartSdk() {
    Engine::Log::Info("Velkit初始化");
    Engine::Ref<Engine::SceneObject> receiver = Engine::SceneObject::Create(kReceiverName);
    // The receiver belongs to the SDK layer; it is found by its registered name so the launcher need not link it.
    if (const Engine::TypeInfo* type =
            Engine::TypeRegistry::Instance().FindByFullName("Travok.Gameplay.VelkitCallbackReceiver")) {
        if (std::shared_ptr<Engine::Component> c = type->CreateShared<Engine::Component>()) receiver->AddComponent(c);
    } else {
        Engine::Log::Warning("No SDK callback receiver type is registered; SDK callbacks are not received.");
    }
    LauncherSdk::InitSuccess().Add(Engine::MakeDelegate(this, &ResourceUpdateStart::VelkitInitSuccessCallBack));
    LauncherSdk::InitUnavailable().Add(
        Engine::MakeDelegate(this, &ResourceUpdateStart::VelkitInitUnavailableCallBack));
    // Tells Unsubscribe that there is something to remove; builds and editor runs that never come
    // here skip it.
    m_SdkSubscribed = true;
    LauncherSdk::Get().OnVelkitInit(kReceiverName);
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_QN_INIT_OK);
}

void ResourceUpdateStart::ActivateResourceManager() {
    const auto index = static_cast<std::size_t>(VariantIndex(AppConfig::IsUpdateResource(), AppConfig::IsFirstPackage()));
    // A list that is too short or an empty entry activates nothing. With three entries, for
    // example, index 3 is out of range and is passed over.
    if (index < ResourceManagers.size() && ResourceManagers[index]) ResourceManagers[index]->SetActive(true);
}

void ResourceUpdateStart::Start() {
    Engine::Log::Info("Screen orientation: " + Engine::ScreenOrientationName(Engine::Screen::Orientation()));
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_START_HOTUPDATE);
    // Only the Windows SDK holds the chain back until it answers. Everywhere else the chain begins
    // at once and login proceeds beside it.
    const bool pcSdk = AppConfig::IsSDK() && !Engine::Application::IsEditor() && LauncherSdk::Get().GetPlatform() == "Windows";
    if (!pcSdk) {
        StartCoroutine([this] { return StartAsync(); });
        return;
    }
    // The PC core may never answer; a bounded wait ends in the quit tip instead of a launcher that hangs.
    StartCoroutine([this] { return WaitForSdkInit(); });
}

void ResourceUpdateStart::OnDestroy() { Unsubscribe(); }

// Can be called repeatedly, since each half clears its own marker once it has run.
void ResourceUpdateStart::Unsubscribe() {
    if (m_SdkSubscribed) {
        LauncherSdk::InitSuccess().Remove(Engine::MakeDelegate(this, &ResourceUpdateStart::VelkitInitSuccessCallBack));
        LauncherSdk::InitUnavailable().Remove(
            Engine::MakeDelegate(this, &ResourceUpdateStart::VelkitInitUnavailableCallBack));
        m_SdkSubscribed = false;
    }
    if (m_RemoveChainListener) {
        m_RemoveChainListener();
        // Emptying the function marks the listener as removed and also releases the chain
        // reference it captured.
        m_RemoveChainListener = {};
    }
}

// Measures real time, so a changed or paused game time does not stretch the limit. An answer of
// either kind, or a chain already under way, makes the timeout meaningless and the routine ends
// quietly.
Engine::Routine ResourceUpdateStart::WaitForSdkInit() {
    co_await Engine::WaitForSecondsRealtime(static_cast<float>(SdkInitWaitSeconds()));
    if (m_SdkInitSeen || m_ChainStarted) co_return;
    Engine::Log::Error(Engine::Format("The SDK reported no initialisation within {0} s.", SdkInitWaitSeconds()));
    FailLaunch("SDK initialisation timed out");
}

void ResourceUpdateStart::VelkitInitSuccessCallBack() {
    m_SdkInitSeen = true;
    Engine::Log::Info("Velkit 开始登录");
    LauncherTracing::Trace(E_TRACING_ID::CS_ON_SDK_INIT_CALLBACK_2);
    const Engine::ScreenOrientation o = Engine::Screen::Orientation();
    // Orientation values 3 and 4 count as landscape and are passed to the SDK as 0; any other
    // value is passed as 1.
    const bool landscape = static_cast<int32_t>(o) == 3 || static_cast<int32_t>(o) == 4;
    LauncherSdk::Get().SetSdkOrientation(landscape ? 0 : 1);
    // Runs as a routine of its own, so waiting for a network does not delay the update chain.
    StartCoroutine([this] { return CheckNetWorkAvaliable(); });
    // Only on Windows does the chain depend on this callback; on other platforms Start begins it.
    if (LauncherSdk::Get().GetPlatform() == "Windows" && !m_ChainStarted)
        StartCoroutine([this] { return StartAsync(); });
}

// Marks the SDK as having answered, which also disarms the timeout. Once the timeout has already
// failed the launch, a late answer must not start the chain behind the quit tip.
void ResourceUpdateStart::VelkitInitUnavailableCallBack() {
    m_SdkInitSeen = true;
    Engine::Log::Warning("The SDK cannot initialise here; the launcher goes on without the login wait.");
    if (m_ChainStarted || !m_LaunchFailure.empty()) return;
    StartCoroutine([this] { return StartAsync(); });
}

// Looks once a second, without a limit, until a network is reachable. IsRequestLogin is asked
// first so that a login already requested is not started again.
Engine::Routine ResourceUpdateStart::CheckNetWorkAvaliable() {
    for (;;) {
        if (Engine::Application::InternetReachability() != Engine::NetworkReachability::NotReachable) {
            if (!LauncherSdk::Get().IsRequestLogin()) LauncherSdk::Get().StartLogin();
            co_return;
        }
        co_await Engine::WaitForSeconds(1.0f);
    }
}

Engine::Routine ResourceUpdateStart::StartAsync() {
    if (m_ChainStarted) co_return;
    // Set before the first suspension, so that a second StartAsync, from Start or an SDK callback,
    // finds it and returns at once.
    m_ChainStarted = true;
    Engine::Routine init = InitResource();
    co_await std::move(init);
    co_await Engine::NextFrame();
    // Initialisation spans several frames in which the launch may have failed; the version file is
    // then not read.
    if (!m_LaunchFailure.empty()) co_return;
    StartCoroutine(ResourceUpdateHelper::ReadFile(
        ReadWriteFolder(), Launcher::ResourceVersion::FileName,
        [this](std::vector<uint8_t>&& bytes) { OnReadVersionSuccess(std::move(bytes)); },
        [this](const std::string& error) { OnReadVersionFailed(error); }));
}

Engine::Routine ResourceUpdateStart::InitResource() {
    // Waiting for the end of the frame lets the other objects finish waking before the resource
    // system is initialised.
    co_await Engine::WaitForEndOfFrame();
    Rt::QELResource::Initialize();
    if (Engine::Ref<Rt::ResourceUpdate::ResourceUpdateComponent> chain = Rt::ResourceV2Entry::ResourceUpdate()) {
        auto handler = Engine::MakeDelegate(this, &ResourceUpdateStart::OnUpdateComplete);
        // The listener must be in place before the chain begins, or an early success would go
        // unheard. The check keeps it from being added twice, and the removal function is stored
        // only when this call added it.
        if (!chain->OnUpdateSuccess.Contains(handler)) {
            chain->OnUpdateSuccess.Add(handler);
            // Captures the chain itself, so removal reaches the component that was subscribed to
            // even if another one is registered later. The inner test covers a chain that has been
            // destroyed by then.
            m_RemoveChainListener = [chain, handler] {
                if (chain) chain->OnUpdateSuccess.Remove(handler);
            };
        }
    }
    // A stored target above 0 means the read-write folder is to be moved, and that move is awaited
    // here. Without one the chain begins directly.
    if (Engine::Prefs::GetInt(kTargetTypeKey, 0) > 0) {
        Engine::Routine move = StartMoveReadWritePath();
        co_await std::move(move);
    } else {
        BeginChain();
    }
}

void ResourceUpdateStart::BeginChain() { Rt::QELResource::HotUpdateStart(); }

void ResourceUpdateStart::OnReadVersionSuccess(std::vector<uint8_t>&& buffer) {
    resourceVersion->Deserialize(buffer);
    resourceVersion->Reset();
    // Set by both outcomes: the flag says that reading has ended, not that a version file was
    // found. Code waiting for it therefore does not hang on a missing file.
    isResourceVersionLoaded = true;
}

void ResourceUpdateStart::OnReadVersionFailed(const std::string& error) {
    Engine::Log::Warning("version.dat could not be read: " + error);
    resourceVersion->Reset();
    isResourceVersionLoaded = true;
}

// Only the first reason is logged, uploaded and shown; later calls return at once. The stored text
// is also the failure marker, so the reason must not be empty, or StartAsync would carry on.
void ResourceUpdateStart::FailLaunch(const std::string& reason) {
    if (!m_LaunchFailure.empty()) return;
    m_LaunchFailure = reason;
    Engine::Log::Error("The launch stops: " + reason);
    LauncherTracing::UploadError("LaunchFailed", reason);
    const std::string title = VyrHotUpdateLangConfig::GetLang("hotupdate_tip");
    const std::string text = VyrHotUpdateLangConfig::GetLang(kLaunchFailedKey, reason);
    if (m_updateComponent) m_updateComponent->ShowTip(text);
    const Engine::Ref<CommonDialogHelper> dialogs = CommonDialogHelper::Instance();
    // Without a dialog there is no button through which the user could leave, so the application
    // quits directly.
    if (!dialogs) {
        Engine::Log::Error("No tip dialog to show; the application quits.");
        Rt::ResourceV2Entry::Shutdown(Rt::ShutdownType::Quit);
        return;
    }
    // If another one-button tip is open, this request is refused and its OK action runs at once,
    // so the application quits without showing the tip.
    dialogs->OpenOneBtnTips(title, text, [] { Rt::ResourceV2Entry::Shutdown(Rt::ShutdownType::Quit); });
}

}  // namespace Travok::Gameplay::Modules::Update
