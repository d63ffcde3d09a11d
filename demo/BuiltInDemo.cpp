/*
 * Builds a two-scene demo that plays itself from start to quit. RegisterBuiltInDemo gives the
 * scene manager one builder per scene. The entry scene's routine loads the main scene beside its
 * own, makes it active and then unloads its own scene. In the main scene two components work frame
 * by frame while a third asks to quit twice and turns the first request down through its own
 * handler.
 */
#include "demo/BuiltInDemo.h"

#include <cstdio>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/scenes/SceneManager.h"

namespace Demo {
namespace {

using namespace Engine;

// Frame 7 at 0.12 s gives the prefix "[frame   7,  0.12 s] ". snprintf cuts a longer one to fit
// the buffer.
void Say(const std::string& text) {
    char frame[48];
    std::snprintf(frame, sizeof frame, "[frame %3d, %5.2f s] ", Time::FrameCount(), Time::ScaledTimeAsDouble());
    Log::Info(frame + text);
}

class Boot : public Component {
protected:
    void Awake() override {
        // A first run finds no stored count, reads 0 and stores 1; the next one stores 2.
        const int runs = Prefs::GetInt("DemoRuns") + 1;
        Prefs::SetInt("DemoRuns", runs);
        Say("Boot: awake in scene '" + GetSceneObject()->GetScene().Name() + "', run " + std::to_string(runs) +
            " on this data root");
    }
    void Start() override {
        Say("Boot: start (runs before the first update)");
        StartCoroutine([this]() -> Routine {
            Say("Boot: routine waits 0.5 s");
            co_await WaitForSeconds(0.5f);
            Say("Boot: loading 'DemoMain' additively");
            // Copied before the load, while the entry scene is still the one at index 0; the name
            // is needed again after the wait.
            const std::string first = SceneManager::GetSceneAt(0).Name();
            auto load = SceneManager::LoadSceneAsync("DemoMain", LoadSceneMode::Additive);
            co_await load;
            SceneManager::SetActiveScene(SceneManager::GetSceneByName("DemoMain"));
            Say("Boot: 'DemoMain' is active; unloading '" + first + "'");
            // Has to come last: the unload destroys this component, so nothing that uses `this`
            // may follow.
            SceneManager::UnloadSceneAsync(first);
        });
    }
    void OnDestroy() override { Say("Boot: destroyed with its scene"); }
};

class Ticker : public Component {
protected:
    void Start() override { Say("Ticker: start"); }
    void Update() override {
        // Counts before testing, so the first report comes at frame 30 and not at 0.
        if (++m_Frames % 30 == 0) Say("Ticker: " + std::to_string(m_Frames) + " frames in 'DemoMain'");
    }

private:
    int m_Frames = 0;
};

class Spinner : public Component {
protected:
    void Update() override {
        auto t = GetTransform();
        // 90 degrees per second whatever the frame rate: a frame of 1/60 s adds 1.5 degrees.
        t->SetLocalEulerAngles({0, t->LocalEulerAngles().y + 90.0f * Time::DeltaTime(), 0});
    }
    void OnApplicationQuit() override {
        // Adding 0.5 before the cast rounds to the nearest degree, so 89.6 prints as 90.
        Say("Spinner: quitting at " + std::to_string(static_cast<int>(GetTransform()->LocalEulerAngles().y + 0.5f)) +
            " degrees");
    }
};

class Finale : public Component {
protected:
    void Awake() override {
        // Kept in a member because OnDestroy has to remove this same delegate; otherwise the
        // application would go on calling a destroyed component.
        m_AskToQuit = MakeDelegate(this, &Finale::AskToQuit);
        Application::WantsToQuit().Add(m_AskToQuit);
        Application::Quitting().Add([] { Say("Application: quitting"); });
    }
    void Start() override {
        StartCoroutine([this]() -> Routine {
            co_await WaitForSeconds(1.0f);
            Say("Finale: asking to quit");
            Application::Quit(0);
            co_await WaitForSeconds(0.25f);
            Say("Finale: asking again");
            Application::Quit(0);
        });
    }
    void OnDestroy() override { Application::WantsToQuit().Remove(m_AskToQuit); }

private:
    // Returning false cancels the quit. The request at 1 s finds m_Refused unset, sets it and is
    // refused; the one about 0.25 s later finds it set and goes through.
    bool AskToQuit() {
        if (m_Refused) {
            Say("Finale: quit accepted");
            return true;
        }
        m_Refused = true;
        Prefs::Save();
        Say("Finale: quit refused once (preferences saved first)");
        return false;
    }
    Delegate<bool()> m_AskToQuit;
    bool m_Refused = false;
};

}  // namespace

void RegisterBuiltInDemo() {
    SceneManager::SetBuildList({"DemoEntry", "DemoMain"});
    SceneManager::RegisterScene("DemoEntry", [](Scene scene) {
        SceneObject::Create("Boot", scene)->AddComponent<Boot>();
    });
    SceneManager::RegisterScene("DemoMain", [](Scene scene) {
        auto root = SceneObject::Create("World", scene);
        root->AddComponent<Ticker>();
        auto spinner = SceneObject::Create("Spinner", scene);
        spinner->SetParent(root);
        spinner->AddComponent<Spinner>();
        SceneObject::Create("Finale", scene)->AddComponent<Finale>();
    });
}

}  // namespace Demo
