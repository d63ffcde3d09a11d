#pragma once
// The demo's shell side: what the player starts before the launcher takes over.
//
//   DemoConfig      the demo's values of the "appConfig" text resource (name, versions, log prefixes)
//   DemoEnvironment what the player hands over: the address of the run's content network, for the story lines
//   DemoShell       boot (appConfig, the package's first scene), the numbered story lines, quit status
//
// The player calls DemoShell::Boot once its frame loop exists; the first scene's boot loader goes on from there
// to the launcher scene "ResourceUpdate", whose driver hands over to the game code in scene "Main".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/serial/FieldVisitor.h"

namespace Demo {

struct DemoConfig {
    std::string appName;
    std::string appVersion;
    int32_t resourceVersion = 0;
    bool developmentBuild = false;  // log lines carry their module prefix

    template <class V>
    void VisitFields(V& v) {
        v.Field("appName", appName);
        v.Field("appVersion", appVersion);
        v.Field("resourceVersion", resourceVersion);
        v.Field("developmentBuild", developmentBuild);
    }
};

struct DemoEnvironment {
    // "http://127.0.0.1:<port>" of the run's content network; empty: none.
    std::string contentServerUrl;
};

class DemoShell {
public:
    // The package's first scene: a scene document of the content folder, registered at build index 0.
    static constexpr const char* kFirstSceneName = "Boot";
    static constexpr const char* kFirstScenePath = "Scenes/Boot.scene";

    // Reads appConfig and loads the first scene. False (with the reason logged as an error) when the content is
    // not a built demo content folder.
    static bool Boot(const DemoEnvironment& environment);

    static const DemoConfig& Config();
    static const DemoEnvironment& Environment();

    // A story line: "[frame   3,  0.05 s] text" through the engine log.
    static void Say(const std::string& text);
    // "---- 2. Logging ----"
    static void Step(int number, const std::string& title);
    // Ends the run with an error: logged, then a quit request with exit code 1.
    static void Fail(const std::string& why);

    // The end of a run, while the engine still runs.
    static void Shutdown();
    // Forgets the configuration (tests that restart in-process).
    static void Reset();
};

}  // namespace Demo
