/*
 * Wraps the component's module list in a new settings object and hands it to the linked logger on
 * Awake, or logs an error if none is linked.
 */
#include "demo/DemoLogSettings.h"

#include "engine/log/Log.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "log/Debug.h"

ENGINE_REGISTER_TYPE(Demo::DemoLogSettings, "Demo.DemoLogSettings", "Demo").Base<Engine::Component>();

namespace Demo {

void DemoLogSettings::Awake() {
    if (!m_Logger) {
        Engine::Log::Error("DemoLogSettings: no BrummLogger to give the settings to", this);
        return;
    }
    auto setting = Engine::MakeObject<LogSystem::LogSetting>();
    setting->logModules = logModules;
    m_Logger->logSetting = setting;
    // Not reached without a logger, so the flag then keeps its earlier value.
    Debug::enableFrameCount = m_EnableFrameCount;
}

}  // namespace Demo
