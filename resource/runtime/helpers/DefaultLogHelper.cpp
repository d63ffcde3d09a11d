/*
 * Routes framework log lines to the engine's log by level and registers the helper and its
 * interface under the names used to create them. Debug, info and warning lines depend on a switch
 * held in memory, which is also written to the preferences when it changes.
 */
#include "resource/runtime/helpers/DefaultLogHelper.h"

#include "engine/base/Format.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Registration.h"
#include "resource/framework/base/ResFrameworkException.h"

// The framework's helper interfaces are registered here, with the helpers that the base component makes
// by name.
ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Framework::ResFrameworkLog::ILogHelper,
                     "Travok.Managers.ResourceManagerV2.Framework.ResFrameworkLog+ILogHelper", "Assembly-CSharp")
    .AsInterface();
ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::DefaultLogHelper,
                     "Travok.Managers.ResourceManagerV2.Runtime.DefaultLogHelper", "Assembly-CSharp")
    .Interface<Travok::Managers::ResourceManagerV2::Framework::ResFrameworkLog::ILogHelper>();

namespace Travok::Managers::ResourceManagerV2::Runtime {

void DefaultLogHelper::Log(Framework::ResFrameworkLogLevel level, const std::string& message) {
    switch (level) {
        case Framework::ResFrameworkLogLevel::Debug:
            // Debug lines share the engine's info level and are told apart by the grey tag: "x" is
            // written as <color=#888888>x</color>.
            if (resLogEnabled) Engine::Log::Info(Engine::Format("<color=#888888>{0}</color>", message));
            break;
        case Framework::ResFrameworkLogLevel::Info:
            if (resLogEnabled) Engine::Log::Info(message);
            break;
        case Framework::ResFrameworkLogLevel::Warning:
            if (resLogEnabled) Engine::Log::Warning(message);
            break;
        case Framework::ResFrameworkLogLevel::Error:
            Engine::Log::Error(message);
            break;
        // Every level not listed above ends here, so the call does not return to the code that
        // logged.
        default:
            throw Framework::ResFrameworkException(message);
    }
}

// Nothing in this class reads the preference back. A new helper starts with the switch off until
// this method is called.
void DefaultLogHelper::SetResLogEnabled(bool enabled) {
    resLogEnabled = enabled;
    Engine::Prefs::SetInt("ResLogEnabled", enabled ? 1 : 0);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
