#pragma once
// DemoLauncher: the entry scene's driver. Once the scene runs it loads the game's code modules from the
// content's module folder (each checked against the SHA-256 written beside it at build time) and hands over
// to the game: the resource framework of the scene is initialised and pointed at the run's content server,
// then the main scene loads additively from the scenes bundle and becomes the active scene. The entry
// scene stays loaded, since it holds the log settings.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Demo {

class DemoLauncher : public Engine::Component {
protected:
    void Start() override;

private:
    bool LoadCodeModules();
    // The launcher's first-frame work: the facade's components and pools, and the update address.
    bool InitialiseResources();
};

}  // namespace Demo
