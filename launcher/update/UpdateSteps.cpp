/*
 * Runs the framework's resource update as a chain of steps, in which a step does its job in
 * OnBegin and then begins the next step directly or reports the end through the registered
 * ResourceUpdateComponent. That component is also the data store between steps: the version check
 * writes the version-list values there and the version-list update reads them back, so the check
 * has to come first. Web, resource and version-list work finishes through callbacks, so a step may
 * still be waiting after its OnBegin has returned. Success and failure reach the outside only
 * through the component's two finish calls.
 */
#include "launcher/update/UpdateSteps.h"

#include "engine/base/Exceptions.h"
#include "engine/base/Format.h"
#include "engine/core/Clone.h"
#include "engine/player/Application.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "launcher/update/UpdateData.h"
#include "resource/framework/base/Utility.h"
#include "resource/runtime/components/WebRequestComponent.h"
#include "resource/runtime/components/WebRequestEventArgs.h"
#include "resource/runtime/facade/BaseComponent.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/helpers/Log.h"
#include "resource/runtime/settings/ResourceSettings.h"

// The type name is also turned into text, so CheckAppVersion is registered as
// "ResourceManagerV2.Runtime.ResourceUpdate.CheckAppVersion". Renaming a class therefore changes
// its registered name too. The macro ends in its own semicolon, which is why the uses carry none.
#define TRAVOK_UPDATE_STEP(Type)                                                                          \
    ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::Type,              \
                         "ResourceManagerV2.Runtime.ResourceUpdate." #Type, "Assembly-CSharp")            \
        .Base<Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::UpdateStepAgentHelperBase>();
TRAVOK_UPDATE_STEP(CheckResourceMode)
TRAVOK_UPDATE_STEP(NotificationSuccess)
TRAVOK_UPDATE_STEP(NotificationFailed)
TRAVOK_UPDATE_STEP(CheckAppVersion)
TRAVOK_UPDATE_STEP(CheckResourceVersion)
TRAVOK_UPDATE_STEP(UpdateAppVersion)
#undef TRAVOK_UPDATE_STEP

namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate {
namespace {

using Framework::Resource::ResourceMode;

// Looked up on each call, so a component that was replaced or removed is noticed at the next use.
// The reference returned does not keep the component alive: use it at once and do not store it.
ResourceUpdateComponent& Chain() {
    Engine::Ref<ResourceUpdateComponent> chain = ResourceV2Entry::ResourceUpdate();
    if (!chain) throw Engine::InvalidOperationException("No update-step component is registered.");
    return *chain;
}

ResourceComponent& Resources() {
    Engine::Ref<ResourceComponent> resource = ResourceV2Entry::Resource();
    if (!resource) throw Engine::InvalidOperationException("No resource component is registered.");
    return *resource;
}

// The next step runs inside the caller's own call and may already have ended the chain when this
// returns, so callers do nothing after it.
void BeginIfSet(const Engine::Ref<UpdateStepAgentHelperBase>& step) {
    if (step) step->OnBegin();
}

}  // namespace

// ---- CheckResourceMode ----

void CheckResourceMode::OnBegin() {
    // Tested before Resources() is called, so an editor run needs no resource component at all.
    if (BaseComponent::EditorResourceMode()) {
        Chain().OnResourceSuccessFinish();
        return;
    }
    ResourceComponent& resource = Resources();
    if (resource.GetResourceMode() == ResourceMode::Package) {
        // The completion captures nothing and looks the chain up when it fires, so it does not
        // depend on this step still existing.
        resource.InitResources(Framework::Resource::InitResourcesCompleteCallback([] { Chain().OnResourceSuccessFinish(); }));
        return;
    }
    BeginIfSet(hotUpdateModeNextStep);
}

// The base remaps its own references first, then the next step goes through the clone context. A
// new step reference in any of these classes needs the same treatment, or a clone keeps the
// reference it was copied with.
void CheckResourceMode::RemapReferences(const Engine::CloneContext& context) {
    UpdateStepAgentHelperBase::RemapReferences(context);
    hotUpdateModeNextStep = context.Remap(hotUpdateModeNextStep);
}

void NotificationSuccess::OnBegin() { Chain().OnResourceSuccessFinish(); }
void NotificationFailed::OnBegin() { Chain().OnResourceFailedFinish(); }

// ---- CheckAppVersion ----

CheckAppVersion::CheckAppVersion() : CheckVersionUrl("https://version.example.invalid/{0}/version.json") {}

// m_Subscribed is left out on purpose and starts false: the handlers on the web component are
// bound to the original, so a copy made while the original waits has nothing to remove.
CheckAppVersion::CheckAppVersion(const CheckAppVersion& other)
    : UpdateStepAgentHelperBase(other),
      CheckVersionUrl(other.CheckVersionUrl),
      nextStepPass(other.nextStepPass),
      nextStepNotPass(other.nextStepNotPass) {}

// A step destroyed while its answer is outstanding must not leave handlers bound to it on the
// shared events.
CheckAppVersion::~CheckAppVersion() { Unsubscribe(); }

std::string CheckAppVersion::GetPlatformPath() {
    using Engine::RuntimePlatform;
    const RuntimePlatform platform = Engine::Application::Platform();
    switch (platform) {
        case RuntimePlatform::OSXEditor:
        case RuntimePlatform::OSXPlayer:
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor:
        case RuntimePlatform::IPhonePlayer:
        case RuntimePlatform::Android: return ResourceSettings::GetPlatformName(platform);
        default: break;
    }
    throw Engine::NotSupportedException(
        Engine::Format("Platform '{0}' is not supported.", Engine::RuntimePlatformName(platform)));
}

// The component lookup and the URL, which throws on an unsupported platform, come before any
// handler is added, so a failure there leaves no new subscription behind.
void CheckAppVersion::OnBegin() {
    Engine::Ref<WebRequestComponent> web = ResourceV2Entry::WebRequest<WebRequestComponent>();
    if (!web) throw Engine::InvalidOperationException("No web-request component is registered.");
    const std::string url = Framework::Utility::Text::Format(CheckVersionUrl, GetPlatformPath());
    // Beginning the step again replaces its handlers; without this each answer would be handled
    // twice.
    Unsubscribe();
    // Both handlers are in place before the request is added, so even an immediate answer is
    // heard.
    web->WebRequestSuccess.Add(Engine::MakeDelegate(this, &CheckAppVersion::OnCheckVersionWebRequestSuccess));
    web->WebRequestFailure.Add(Engine::MakeDelegate(this, &CheckAppVersion::OnCheckVersionWebRequestFailure));
    m_Subscribed = true;
    // The cast fixes the stored type as const CheckAppVersion*. IsMine asks for exactly that type,
    // and a plain "this" would be stored as a non-const pointer and never match.
    web->AddWebRequest(url, Framework::ResFrameworkUserData(static_cast<const CheckAppVersion*>(this)));
}

// The web component's events are shared by all its requests, so the user data tells whose answer
// this is. Data of another type gives null and counts as foreign; the pointer is only compared,
// never followed.
bool CheckAppVersion::IsMine(const Framework::ResFrameworkUserData& userData) const {
    const auto* who = std::any_cast<const CheckAppVersion*>(&userData);
    return who && *who == this;
}

void CheckAppVersion::Unsubscribe() {
    if (!m_Subscribed) return;
    // The flag is cleared even when the web component is already gone, because then there is
    // nothing left to remove from.
    m_Subscribed = false;
    if (Engine::Ref<WebRequestComponent> web = ResourceV2Entry::WebRequest<WebRequestComponent>()) {
        web->WebRequestSuccess.Remove(Engine::MakeDelegate(this, &CheckAppVersion::OnCheckVersionWebRequestSuccess));
        web->WebRequestFailure.Remove(Engine::MakeDelegate(this, &CheckAppVersion::OnCheckVersionWebRequestFailure));
    }
}

void CheckAppVersion::OnCheckVersionWebRequestSuccess(const Framework::ResFrameworkObject&,
                                                      const WebRequestSuccessEventArgs& e) {
    if (!IsMine(e.UserData())) return;
    // Done before the answer is handled, since handling it can run later steps. If one of them
    // began this step again, a later Unsubscribe would drop the new subscription.
    Unsubscribe();
    CheckByResponseInfo(Framework::Utility::Converter::GetString(e.GetWebResponseBytes()));
}

void CheckAppVersion::OnCheckVersionWebRequestFailure(const Framework::ResFrameworkObject& sender,
                                                      const WebRequestFailureEventArgs& e) {
    if (!IsMine(e.UserData())) return;
    Unsubscribe();
    // The ownership test and the unsubscribing are already done here, so an override of
    // OnWebRequestFailure only decides how to react. It must end or continue the chain itself.
    OnWebRequestFailure(sender, e);
}

void CheckAppVersion::OnWebRequestFailure(const Framework::ResFrameworkObject&, const WebRequestFailureEventArgs& e) {
    Log::Warning("Check version failure, error message is '{0}'.", e.ErrorMessage());
    Chain().OnResourceFailedFinish();
}

std::shared_ptr<VersionInfo> CheckAppVersion::ParseAppVersionInfo(const std::string& text) {
    (void)text;
    return std::make_shared<VersionInfo>();
}

// Decides in a fixed order: no info fails the chain, a forced update fails it and quits, and
// otherwise the version list decides between the two next steps.
void CheckAppVersion::CheckByResponseInfo(const std::string& text) {
    std::shared_ptr<VersionInfo> info = ParseAppVersionInfo(text);
    if (!info) {
        Log::Error("Parse VersionInfo failure.");
        Chain().OnResourceFailedFinish();
        return;
    }
    if (info->ForceUpdateGame) {
        // Failure is reported before the shutdown, so listeners hear of it while the framework is
        // still up.
        Chain().OnResourceFailedFinish();
        ResourceV2Entry::Shutdown(ShutdownType::Quit);
        return;
    }
    ResourceComponent& resource = Resources();
    // Set before the version check and on both outcomes, so either next step finds the prefix in
    // place.
    resource.SetUpdatePrefixUri(Framework::Utility::Path::GetRegularPath(info->UpdatePrefixUri));
    // Only NeedUpdate leads to the update branch; any other result counts as passed and writes
    // nothing to the store.
    if (resource.CheckVersionList(info->InternalResourceVersion, info->LatestGameVersion) !=
        Framework::Resource::CheckVersionListResult::NeedUpdate) {
        BeginIfSet(nextStepPass);
        return;
    }
    ResourceUpdateComponent& chain = Chain();
    // All values are written before the next step begins, because UpdateAppVersion reads four of
    // them at once in its OnBegin and a missing number throws there.
    UpdateData::WriteString(chain, UpdateDataKeys::RemoteResourceVersion, info->InternalResourceVersion);
    UpdateData::WriteInt(chain, UpdateDataKeys::VersionListLength, info->VersionListLength);
    UpdateData::WriteInt(chain, UpdateDataKeys::VersionListHashCode, info->VersionListHashCode);
    UpdateData::WriteInt(chain, UpdateDataKeys::VersionListZipLength, info->VersionListZipLength);
    UpdateData::WriteInt(chain, UpdateDataKeys::VersionListZipHashCode, info->VersionListZipHashCode);
    BeginIfSet(nextStepNotPass);
}

void CheckAppVersion::RemapReferences(const Engine::CloneContext& context) {
    UpdateStepAgentHelperBase::RemapReferences(context);
    nextStepPass = context.Remap(nextStepPass);
    nextStepNotPass = context.Remap(nextStepNotPass);
}

// ---- CheckResourceVersion ----

void CheckResourceVersion::OnBegin() {
    Resources().CheckResources(Engine::MakeDelegate(this, &CheckResourceVersion::OnCheckResourcesComplete));
}

void CheckResourceVersion::OnCheckResourcesComplete(int32_t, int32_t, int32_t updateCount, int64_t,
                                                    int64_t updateTotalZipLength) {
    // With nothing to fetch the count and size are not written, so steps on the pass branch must
    // not rely on them. With an updateCount of 3, both are stored first and nextStepNotPass begins
    // afterwards.
    if (updateCount <= 0) {
        BeginIfSet(nextStepPass);
        return;
    }
    ResourceUpdateComponent& chain = Chain();
    // The size is 64-bit and goes in as a long, so it is read back with ReadLong; the count is an
    // int.
    UpdateData::WriteLong(chain, UpdateDataKeys::UpdateResourceTotalZipLength, updateTotalZipLength);
    UpdateData::WriteInt(chain, UpdateDataKeys::UpdateResourceCount, updateCount);
    BeginIfSet(nextStepNotPass);
}

void CheckResourceVersion::RemapReferences(const Engine::CloneContext& context) {
    UpdateStepAgentHelperBase::RemapReferences(context);
    nextStepPass = context.Remap(nextStepPass);
    nextStepNotPass = context.Remap(nextStepNotPass);
}

// ---- UpdateAppVersion ----

void UpdateAppVersion::OnBegin() {
    const ResourceUpdateComponent& chain = Chain();
    // The four reads come before the update is started, so a value that was never written throws
    // with no download under way.
    const int32_t length = UpdateData::ReadInt(chain, UpdateDataKeys::VersionListLength);
    const int32_t hash = UpdateData::ReadInt(chain, UpdateDataKeys::VersionListHashCode);
    const int32_t zipLength = UpdateData::ReadInt(chain, UpdateDataKeys::VersionListZipLength);
    const int32_t zipHash = UpdateData::ReadInt(chain, UpdateDataKeys::VersionListZipHashCode);
    // The success callback holds the step weakly: it does not prolong the step's life, and if the
    // step is gone when the list arrives, no next step begins.
    Engine::WeakRef<UpdateAppVersion> self(GetComponent<UpdateAppVersion>());
    auto callbacks = std::make_shared<Framework::Resource::UpdateVersionListCallbacks>(
        Framework::Resource::UpdateVersionListSuccessCallback([self](const std::string&, const std::string&) {
            if (auto step = self.Lock()) BeginIfSet(step->nextStepPass);
        }),
        Framework::Resource::UpdateVersionListFailureCallback([](const std::string& uri, const std::string& error) {
            // Needs nothing from the step, so a failure is logged and reported even if the step
            // has been destroyed meanwhile.
            Log::Warning("Update version list from '{0}' failure, error message is '{1}'.", uri, error);
            Chain().OnResourceFailedFinish();
        }));
    Resources().UpdateVersionList(length, hash, zipLength, zipHash, callbacks);
}

void UpdateAppVersion::RemapReferences(const Engine::CloneContext& context) {
    UpdateStepAgentHelperBase::RemapReferences(context);
    nextStepPass = context.Remap(nextStepPass);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate
