#pragma once
// The demo's shell side: what the launcher will do once it exists, reduced to the steps the demo shows.
//
//   DemoConfig      the "appConfig" text resource of the demo content (names of the bundle, scenes, modules)
//   DemoEnvironment what the player hands over: the address of the content server for this run
//   DemoShell       boot (appConfig, "scenes" bundle, entry scene), the numbered story lines, quit status
//
// The player calls DemoShell::Boot once its frame loop exists; the entry scene's components (DemoLauncher,
// DemoLogSettings) go on from there and hand over to the game code in scene "Main".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/serial/FieldVisitor.h"

namespace Demo {

struct DemoConfig {
    std::string appName;
    std::string appVersion;
    int32_t resourceVersion = 0;
    std::string scenesBundle = "scenes";        // under StreamingAssets
    std::string entryScene = "Entry";
    std::string mainScene = "Main";
    std::string codeModuleFolder = "hotdll";    // under StreamingAssets
    std::vector<std::string> codeModules;       // "<name>.so" files in that folder, loaded in this order
    bool developmentBuild = false;              // log lines carry their module prefix

    template <class V>
    void VisitFields(V& v) {
        v.Field("appName", appName);
        v.Field("appVersion", appVersion);
        v.Field("resourceVersion", resourceVersion);
        v.Field("scenesBundle", scenesBundle);
        v.Field("entryScene", entryScene);
        v.Field("mainScene", mainScene);
        v.Field("codeModuleFolder", codeModuleFolder);
        v.Field("codeModules", codeModules);
        v.Field("developmentBuild", developmentBuild);
    }
};

struct DemoEnvironment {
    // "http://127.0.0.1:<port>" of the server that plays the content delivery network; empty: none.
    std::string contentServerUrl;
};

class DemoShell {
public:
    // The package's first scene (a scene document of the content folder) and the launcher driver's type: when
    // both are there, Boot starts the launcher's road instead of the entry scene.
    static constexpr const char* kFirstSceneName = "Boot";
    static constexpr const char* kFirstScenePath = "Scenes/Boot.scene";
    static constexpr const char* kLauncherDriverType = "Travok.Gameplay.Modules.Update.ResourceUpdateStart";

    // Reads appConfig, loads the scenes bundle and queues the entry scene. False (with the reason logged as
    // an error) when the content is not a built demo content folder.
    static bool Boot(const DemoEnvironment& environment);

    static const DemoConfig& Config();
    // Boot started the launcher's road.
    static bool OnLauncherRoad();
    static const DemoEnvironment& Environment();

    // A story line: "[frame   3,  0.05 s] text" through the engine log.
    static void Say(const std::string& text);
    // "---- 2. Logging ----"
    static void Step(int number, const std::string& title);
    // Ends the run with an error: logged, then a quit request with exit code 1.
    static void Fail(const std::string& why);

    // The end of a run, while the engine still runs: unloads the scenes bundle (keeping what was made from it).
    static void Shutdown();
    // Forgets the configuration (tests that restart in-process).
    static void Reset();
};

}  // namespace Demo
