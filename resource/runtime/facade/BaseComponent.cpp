/*
 * Starts, drives and stops the resource framework from the engine's component callbacks. Awake
 * installs the version, log and zip helpers in that order, subscribes to the low-memory notice and
 * starts the per-frame routine. The helpers are looked up by type name through the engine's
 * reflection data, so the names must be set before Awake runs. Quitting ends the subscription and
 * the routine, while destruction ends the subscription and shuts the framework down; a flag lets
 * both paths run one after the other.
 */
#include "resource/runtime/facade/BaseComponent.h"

#include "engine/base/Exceptions.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/player/Application.h"
#include "engine/player/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Registration.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/serial/FieldVisitor.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/framework/base/Utility.h"
#include "resource/framework/base/UtilityAssembly.h"
#include "resource/framework/base/UtilityZipUtil.h"
#include "resource/framework/core/Version.h"
#include "resource/runtime/helpers/Log.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/settings/ResourceUserSettings.h"
#include "resource/runtime/components/ComponentRegistry.h"

ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::BaseComponent,
                     "Travok.Managers.ResourceManagerV2.Runtime.BaseComponent", "Assembly-CSharp")
    .Base<Travok::Managers::ResourceManagerV2::Runtime::ResFrameworkComponent>();

namespace Travok::Managers::ResourceManagerV2::Runtime {

namespace {

using Framework::ResFrameworkException;
using Framework::Utility;

// Finds a helper type by name and makes one through its parameterless factory, as the interface I.
template <class I>
std::shared_ptr<I> MakeHelper(const std::string& typeName, const char* notFound, const char* notCreated) {
    const Engine::TypeInfo* type = Utility::Assembly::GetType(typeName);
    if (type == nullptr) throw ResFrameworkException(Utility::Text::Format(notFound, typeName));
    if (!type->HasFactory()) throw ResFrameworkException(Utility::Text::Format(notCreated, typeName));
    const Engine::TypeInfo* target = Engine::TypeOf<I>();
    if (target == nullptr || !target->IsAssignableFrom(type)) throw Engine::InvalidCastException();
    std::shared_ptr<I> helper = type->CreateShared<I>();
    if (!helper) throw ResFrameworkException(Utility::Text::Format(notCreated, typeName));
    return helper;
}

}  // namespace

BaseComponent::BaseComponent()
    : m_VersionHelperTypeName("Travok.Managers.ResourceManagerV2.Runtime.DefaultVersionHelper"),
      m_LogHelperTypeName("Travok.Managers.ResourceManagerV2.Runtime.DefaultLogHelper"),
      m_ZipHelperTypeName("Travok.Managers.ResourceManagerV2.Runtime.DefaultZipHelper") {}

// The copy shares the editor helper with its source but starts with m_LowMemorySubscribed false,
// since the delegate is bound to one instance and the copy has to subscribe for itself.
BaseComponent::BaseComponent(const BaseComponent& other)
    : ResFrameworkComponent(other),
      m_VersionHelperTypeName(other.m_VersionHelperTypeName),
      m_LogHelperTypeName(other.m_LogHelperTypeName),
      m_ZipHelperTypeName(other.m_ZipHelperTypeName),
      m_EditorResourceHelper(other.m_EditorResourceHelper) {}

BaseComponent::~BaseComponent() = default;

bool BaseComponent::EditorResourceMode() {
    // Asked first, so the stored editor setting counts only while the editor is playing.
    if (!Engine::Application::IsPlaying()) return true;
    if (Engine::Application::IsEditor()) return ResourceUserSettings::EditorMode();
    return false;
}

void BaseComponent::Awake() {
    ResFrameworkComponent::Awake();
    // A throw from any of the three installers leaves Awake at once. Nothing is subscribed or
    // started by then, and the flag is still false, so Unsubscribe has nothing to undo.
    InstallVersionHelper();
    InstallLogHelper();
    InstallZipHelper();
    Utility::Converter::SetScreenDpi(Engine::Screen::Dpi());

    Engine::Application::LowMemory().Add(Engine::MakeDelegate(this, &BaseComponent::HandleLowMemory));
    m_LowMemorySubscribed = true;

    // The lambda captures nothing, so the coroutine does not depend on a closure object that is
    // gone after this statement. The loop has no exit of its own; OnApplicationQuit stops it from
    // outside.
    StartCoroutine([]() -> Engine::Routine {
        // Lets the creating frame pass, so the first Update comes one frame later.
        co_await Engine::NextFrame{};
        for (;;) {
            Framework::ResFrameworkEntry::Update(Engine::Time::DeltaTime(), Engine::Time::UnscaledDeltaTime());
            co_await Engine::NextFrame{};
        }
    });
}

void BaseComponent::InstallVersionHelper() {
    // An empty name means that no helper is wanted: the current one stays as it is and no error is
    // raised.
    if (m_VersionHelperTypeName.empty()) return;
    auto helper = MakeHelper<Framework::Version::IVersionHelper>(
        m_VersionHelperTypeName, "Can not find version helper type '{0}'.", "Can not create version helper instance '{0}'.");
    Framework::Version::SetVersionHelper(std::move(helper));
}

void BaseComponent::InstallLogHelper() {
    if (m_LogHelperTypeName.empty()) return;
    auto helper = MakeHelper<Framework::ResFrameworkLog::ILogHelper>(
        m_LogHelperTypeName, "Can not find log helper type '{0}'.", "Can not create log helper instance '{0}'.");
    // Logging is on only when the preference is exactly 1; an unset preference reads as 0 and
    // leaves it off.
    Framework::ResFrameworkLog::SetLogHelper(std::move(helper), Engine::Prefs::GetInt("ResLogEnabled", 0) == 1);
}

void BaseComponent::InstallZipHelper() {
    if (m_ZipHelperTypeName.empty()) return;
    // A missing zip helper is reported and start-up goes on: only updates need one.
    auto report = [](const char* format, const std::string& name) {
        // Relies on InstallLogHelper having run before. With no log helper installed the report is
        // dropped silently.
        if (auto logHelper = Framework::ResFrameworkLog::LogHelper())
            logHelper->Log(Framework::ResFrameworkLogLevel::Error,
                           std::string(Log::Prefix) + Utility::Text::Format(format, name));
    };
    const Engine::TypeInfo* type = Utility::Assembly::GetType(m_ZipHelperTypeName);
    if (type == nullptr) {
        report("Can not find Zip helper type '{0}'.", m_ZipHelperTypeName);
        return;
    }
    const Engine::TypeInfo* target = Engine::TypeOf<Utility::ZipUtil::IZipHelper>();
    // A type that exists but is not a zip helper still throws, unlike a missing one, and so cuts
    // Awake short.
    if (target == nullptr || !target->IsAssignableFrom(type)) throw Engine::InvalidCastException();
    std::shared_ptr<Utility::ZipUtil::IZipHelper> helper = type->CreateShared<Utility::ZipUtil::IZipHelper>();
    if (!helper) {
        report("Can not create Zip helper instance '{0}'.", m_ZipHelperTypeName);
        return;
    }
    Utility::ZipUtil::SetZipHelper(std::move(helper));
}

void BaseComponent::HandleLowMemory() {
    // A scene without a resource component is allowed, and the notice then does nothing.
    if (Engine::Ref<ResourceComponent> resource = ComponentRegistry::GetComponent<ResourceComponent>())
        resource->ForceUnloadUnusedAssets(true);
}

void BaseComponent::Unsubscribe() {
    // Makes a second call harmless, as when OnDestroy follows OnApplicationQuit.
    if (!m_LowMemorySubscribed) return;
    Engine::Application::LowMemory().Remove(Engine::MakeDelegate(this, &BaseComponent::HandleLowMemory));
    m_LowMemorySubscribed = false;
}

void BaseComponent::OnApplicationQuit() {
    Unsubscribe();
    StopAllCoroutines();
}

void BaseComponent::OnDestroy() {
    // The engine's notification must not reach a destroyed component.
    Unsubscribe();
    // Comes after Unsubscribe, so no low-memory notice can reach this component once the modules
    // are going down.
    Framework::ResFrameworkEntry::Shutdown();
}

void BaseComponent::Shutdown() {
    // Only requests the destruction. The framework itself is shut down later, when the engine
    // calls OnDestroy.
    if (Engine::Ref<Engine::SceneObject> owner = GetSceneObject()) Engine::Object::Destroy(owner);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
