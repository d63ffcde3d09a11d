#pragma once
// DemoLogSettings: carries the log settings of the entry scene to its BrummLogger.
//
// Our documents reference assets by path, and the settings asset kind has no stored form of its own, so the
// entry scene keeps the module list here, in the same shape the settings asset stores it, and this component
// makes the settings object when it wakes. It sits before the logger in the document, so the logger has its
// settings by the time it wakes and the registry reads them.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/serial/ObjectFields.h"
#include "log/BrummLogger.h"
#include "log/LogModuleInfo.h"

namespace Demo {

class DemoLogSettings : public Engine::Component {
public:
    Engine::Ref<LogSystem::BrummLogger> m_Logger;
    std::vector<std::shared_ptr<LogSystem::LogModuleInfo>> logModules;
    bool m_EnableFrameCount = false;

    template <class V>
    void VisitFields(V& v) {
        v.Field("m_Logger", m_Logger);
        v.Field("logModules", logModules);
        v.Field("m_EnableFrameCount", m_EnableFrameCount);
    }

protected:
    void Awake() override;
};

}  // namespace Demo
