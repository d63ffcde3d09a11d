#pragma once
// GameTexts: the game's text resources, loaded by their "Assets/..." path through the resource facade, shown and
// given back. The launcher has brought the resources up to date (or found them current) before scene "Main".
#include <string>

#include "engine/core/Routine.h"

namespace DemoGame {

class GameTexts {
public:
    // Runs inside a routine of the caller's component. A text the resources do not hold is shown as absent;
    // `required`: the run ends with an error instead.
    static Engine::Routine Show(std::string assetPath, bool required);
};

}  // namespace DemoGame
