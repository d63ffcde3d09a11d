#pragma once
// ResourceTour: the game's resource step. Against the content server of the run it reads the version
// document, checks and (when stale) fetches the resource version list, checks the resources and downloads
// what is missing, all through the resource component; then it loads one asset by its "Assets/..." path
// through the resource facade, shows its text and gives it back.
#include <string>

#include "engine/core/Routine.h"

namespace DemoGame {

class ResourceTour {
public:
    // Runs inside a routine of `owner`'s component; ends the run with an error when a step fails.
    static Engine::Routine Run(std::string assetPath);
    // Loads one text asset by its "Assets/..." path through the resource facade, shows it and gives it back.
    // A text the resources do not hold is shown as absent (`required`: the run ends with an error).
    static Engine::Routine ShowText(std::string assetPath, bool required);
};

}  // namespace DemoGame
