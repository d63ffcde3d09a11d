#pragma once
// GameMain: the game code's entry in scene "Main". It drives the shell through its public facades, one
// numbered step after the other: logging through Debug under module handles, the launch count in LocalPrefs,
// a UI template whose stored listener is bound by name, an asset by path through the resource facade, and
// the quit request at the end.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/serial/ObjectFields.h"

namespace DemoGame {

class GameMain : public Engine::Component {
public:
    std::string m_LaunchCountKey = "demo.launches";
    Engine::Ref<Engine::SceneObject> m_PanelTemplate;
    std::string m_WelcomeAsset;
    std::string m_NewsAsset;  // a text only the content network's resource version carries

    template <class V>
    void VisitFields(V& v) {
        v.Field("m_LaunchCountKey", m_LaunchCountKey);
        v.Field("m_PanelTemplate", m_PanelTemplate);
        v.Field("m_WelcomeAsset", m_WelcomeAsset);
        v.Field("m_NewsAsset", m_NewsAsset);
    }

protected:
    void Start() override;

private:
    void ShowLogging();
    void ShowPreferences();
    void ShowUiEvents();
    void OnPanelClick();
    void ShowGreeting();
    void CountLaunch();
    static const char* Greeting();
    void AskToQuit();

    int m_RuntimeClicks = 0;
};

}  // namespace DemoGame
