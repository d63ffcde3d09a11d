#pragma once
// BrummLogger: the scene component that carries the log settings into the running game and counts frames.
// The first one created is accepted; another one created while it lives destroys its own scene object.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/ObjectFields.h"
#include "log/LogModuleInfo.h"

namespace LogSystem {

class BrummModuler;

class BrummLogger : public Engine::Component {
public:
    Engine::Ref<LogSetting> logSetting;  // set in the scene
    // Set when an instance is accepted; not read.
    static inline bool RunTime = false;

    // The accepted logger's settings, or those of a logger in the loaded scenes; none when there is neither.
    static Engine::Ref<LogSetting> FindLogSetting();
    // The accepted instance (none once it has been destroyed).
    static Engine::Ref<BrummLogger> Accepted();
    // Forgets the accepted instance, for tests that restart in-process.
    static void Reset();

    template <class V>
    void VisitFields(V& v) {
        v.Field("logSetting", logSetting);
    }

protected:
    void Awake() override;
    void Update() override;

private:
    BrummModuler* _gameModuler = nullptr;
    static inline Engine::WeakRef<BrummLogger> logger;
};

}  // namespace LogSystem
