#pragma once
// ResourceUpdateStart: the component that runs the launcher scene "ResourceUpdate" and hands the process over to
// the game code in scene "Main".
//
// Sections: build settings (code key, crash reporter, SDK wait) · the driver (creation, start, SDK events, the
// read-write folder move) · the hand-over (payload reads, code verification, code load, scene switch).
//
// Scene data it relies on: a child "RootCanvas" with a canvas scaler (loading screen parent), `ResourceManagers`
// (index 1 resource update off, 2 on, 3 on for a first package; each holds the resource components and the
// update-step chain), the built-in templates "UI/LoadingUI" and "UI/LoadingUI_Portrait", the one-button tip
// (CommonDialogHelper). The driver subscribes OnUpdateComplete to the chain's OnUpdateSuccess itself once
// resource management is initialised, so the scene needs no listener for it. The registered type name is
// "Travok.Gameplay.Modules.Update.ResourceUpdateStart".
//
// Downloaded code runs only verified: hotdll/codemanifest.dat (engine/codeload/CodeManifest.h) must carry a
// valid Ed25519 signature under CodePublicKey(), be built for the resource version reached (or later), and list
// every metadata image and code module of version.dat with the SHA-256 of its unscrambled bytes. Otherwise, and
// when a module is refused or its initialiser raises, nothing more is loaded, the reason is logged and reported
// (UploadError "LaunchFailed"), and a one-button tip ("hotupdate_launch_failed" with the reason) quits on OK.
//
// The public key is the CMake cache value TRAVOK_CODE_PUBLIC_KEY (64 hex digits, compiled into launcher_update);
// empty refuses all downloaded code. Tests and tools may set another with SetCodePublicKey.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/codeload/CodeManifest.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/java/JavaObject.h"
#include "launcher/entry/ResourceVersion.h"

namespace Engine {
class SceneObject;
}

namespace Travok::Gameplay::Modules::Update {

class UpdateComponent;

// The crash-reporting service as the hand-over configures it: a recording stand-in (the service's SDK is not
// part of this system). Host and application id are build settings.
class CrashReporter {
public:
    struct Settings {
        bool collectPackageInfo = true;
        bool debugMode = true;
        std::string appVersion;
        std::string uploadUrl;
        std::string appId;
        bool started = false;
    };
    static const Settings& Current() noexcept;
    static void Configure(Settings settings);
    static void Start(const std::string& appId);
    static const std::string& UploadHost();  // TRAVOK_CRASH_REPORT_HOST
    static const std::string& AppId();       // TRAVOK_CRASH_REPORT_APP_ID (ten hex digits)
    static void Reset();
};

// Why the code hand-over refused to go on; empty reason when it passed.
struct CodeCheck {
    Engine::CodeManifestError error = Engine::CodeManifestError::None;
    std::string payload;  // the payload concerned, when one is
    std::string detail;
    bool Passed() const noexcept { return error == Engine::CodeManifestError::None; }
    // "bad code manifest signature", "code payload hash mismatch: Game.dll", ...
    std::string Reason() const;
};

class ResourceUpdateStart : public Engine::Component {
public:
    static constexpr const char* SceneAssetBundleName = "scenes";
    static constexpr const char* kMainScene = "Main";
    static constexpr const char* kEntryScene = "Entry";
    static constexpr const char* kTargetTypeKey = "TargetReadWriteType";
    static constexpr const char* kUserPathKey = "ResourceManager_ReadWritePath";
    static constexpr const char* kLaunchFailedKey = "hotupdate_launch_failed";
    static constexpr const char* kReceiverName = "VelkitCallbackReceiver";

    // ---- build settings ----
    static const std::string& CodePublicKey();
    static void SetCodePublicKey(std::string hex);  // empty: back to the build's key
    // How long the SDK path waits for either init event before it gives up (seconds of real time).
    static double SdkInitWaitSeconds() noexcept;
    static void SetSdkInitWaitSeconds(double seconds) noexcept;  // <= 0: back to 30

    // Checks the signed manifest against the payloads held by `version` (unscrambled), for every name of its
    // two lists; `packageResourceVersion` is the resource version reached. Pure: used by the hand-over and by
    // the benchmark. No manifest bytes (nullopt) is Missing.
    static CodeCheck VerifyCode(const Launcher::ResourceVersion& version,
                                const std::optional<std::vector<uint8_t>>& manifestFile,
                                const std::string& publicKeyHex, const std::string& packageResourceVersion,
                                Engine::CodeManifest* manifest = nullptr);

    // The resource-manager variant for the configuration: 1 update off, 3 first package, else 2.
    static int32_t VariantIndex(bool isUpdateResource, bool isFirstPackage) noexcept;
    // The move target for "TargetReadWriteType", or empty when there is none or it is unsafe (not absolute;
    // equal to, inside or around the source). `source` is the persistent-data folder.
    static std::string MoveTarget(int32_t targetType, const std::string& source);

    ResourceUpdateStart();
    ResourceUpdateStart(const ResourceUpdateStart& other);

    // ---- SDK events ----
    void VelkitInitSuccessCallBack();
    void VelkitInitUnavailableCallBack();

    // ---- routines ----
    Engine::Routine StartAsync();
    Engine::Routine InitResource();
    Engine::Routine CheckNetWorkAvaliable();
    Engine::Routine StartMoveReadWritePath();

    void OnReadVersionSuccess(std::vector<uint8_t>&& buffer);
    void OnReadVersionFailed(const std::string& error);

    // ---- hand-over ----
    void OnUpdateComplete();
    Engine::Routine DownLoadAssets(std::function<void()> onDownloadComplete);
    void StartGame();
    void InitializeCrashReporter();

    // ---- state, for the player and tests ----
    const std::shared_ptr<Launcher::ResourceVersion>& Version() const noexcept { return resourceVersion; }
    bool IsResourceVersionLoaded() const noexcept { return isResourceVersionLoaded; }
    int32_t AotOrientation() const noexcept { return aot_orientation; }
    const Engine::Ref<UpdateComponent>& LoadingScreen() const noexcept { return m_updateComponent; }
    bool ChainStarted() const noexcept { return m_ChainStarted; }
    // The reason the launch was stopped with the quit tip; empty while it was not.
    const std::string& LaunchFailure() const noexcept { return m_LaunchFailure; }

    std::vector<Engine::Ref<Engine::SceneObject>> ResourceManagers;

    template <class V>
    void VisitFields(V& v) {
        v.Field("ResourceManagers", ResourceManagers);
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const Engine::CloneContext& context) override;

private:
    void InitCurrentCulture();
    void InitLoadingUIInternal();
    void StartSdk();
    void ActivateResourceManager();
    void BeginChain();
    Engine::Routine WaitForSdkInit();
    void FailLaunch(const std::string& reason);
    void Unsubscribe();

    Engine::Ref<UpdateComponent> m_updateComponent;
    Engine::JavaObject activityObject;
    std::shared_ptr<Launcher::ResourceVersion> resourceVersion;
    bool isResourceVersionLoaded = false;
    int32_t aot_orientation = 3;

    std::optional<std::vector<uint8_t>> m_Manifest;
    bool m_ChainStarted = false;
    bool m_SdkInitSeen = false;
    bool m_HandOverStarted = false;
    std::string m_LaunchFailure;
    bool m_SdkSubscribed = false;
    std::function<void()> m_RemoveChainListener;
};

}  // namespace Travok::Gameplay::Modules::Update
