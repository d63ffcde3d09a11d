#pragma once
// VelkitCallbackReceiver: the component the SDK's Java side calls ("CallBack", one text) on the receiver object
// whose name the facade registered. It hands each message to the decoder, and keeps its object across scene
// loads from the moment it first runs.
#include <string>

#include "engine/core/Component.h"

namespace Travok::Gameplay {

class VelkitCallbackReceiver : public Engine::Component {
public:
    // The name the launcher gives the receiver object.
    static constexpr const char* kObjectName = "VelkitCallbackReceiver";

    void CallBack(std::string msg);

protected:
    void Start() override;
};

}  // namespace Travok::Gameplay
