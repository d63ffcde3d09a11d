#pragma once
// GameMain: the game code's entry in scene "Main", reached through the launcher. It greets from the code that
// was loaded (the package's or the update's, and the module only the update lists), shows a text the package
// carries and one only the update carries, counts the launch in LocalPrefs and asks to quit; the preferences
// are saved on the way out.
#include <string>

#include "engine/core/Component.h"
#include "engine/serial/ObjectFields.h"

namespace DemoGame {

class GameMain : public Engine::Component {
public:
    std::string m_LaunchCountKey = "demo.launches";
    std::string m_WelcomeAsset;
    std::string m_NewsAsset;  // a text only the content network's resource version carries

    template <class V>
    void VisitFields(V& v) {
        v.Field("m_LaunchCountKey", m_LaunchCountKey);
        v.Field("m_WelcomeAsset", m_WelcomeAsset);
        v.Field("m_NewsAsset", m_NewsAsset);
    }

    // The greeting of this build of the game code.
    static const char* Greeting();

protected:
    void Start() override;

private:
    void ShowGreeting();
    void CountLaunch();
    void AskToQuit();
};

}  // namespace DemoGame
