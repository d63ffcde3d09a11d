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
#include "engine/serial/FieldVisitor.h"

namespace Demo {

class DemoLauncher : public Engine::Component {
public:
    // The resource variant the launcher activates: resources brought up to date from the content server
    // before play, or only what the package carries.
    bool m_UpdateResources = true;

    template <class V>
    void VisitFields(V& v) {
        v.Field("m_UpdateResources", m_UpdateResources);
    }

protected:
    void Awake() override;
    void Start() override;

private:
    // Until the resource component attaches the update side itself when it sets an updatable mode, the
    // launcher does it before the component first runs.
    void PrepareUpdateSide();
    bool LoadCodeModules();
    // The launcher's first-frame work: the facade's components and pools, and the update address.
    bool InitialiseResources();
};

}  // namespace Demo
