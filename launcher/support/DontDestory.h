#pragma once
// DontDestory: keeps its scene object across scene loads and unloads (the name is the system's own).
#include "engine/core/Component.h"

class DontDestory : public Engine::Component {
protected:
    void Awake() override;
};
