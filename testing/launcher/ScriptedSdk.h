#pragma once
// ScriptedSdk: a platform SDK whose answers a test sets, which records every request and raises either
// initialisation event when asked (at once, or as a real SDK does, from the main-thread queue of the next frame).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "launcher/support/LauncherSdk.h"

namespace Testing {

class ScriptedSdk final : public Travok::Gameplay::Managers::ILauncherSdk,
                          public std::enable_shared_from_this<ScriptedSdk> {
public:
    enum class InitAnswer { None, Success, Unavailable };

    // A new fake installed as the launcher's SDK.
    static std::shared_ptr<ScriptedSdk> Install();

    // ---- the script ----
    std::string opId, opGameId, platform = "Android";
    // The language reported once initialised (empty before, as the real SDK).
    std::string languageAfterInit = "en";
    bool requestLogin = false;
    // What OnVelkitInit leads to, delivered in the next frame.
    InitAnswer answerOnInit = InitAnswer::None;

    // ---- the record ----
    struct Request {
        std::string module, method, json;
    };
    std::vector<Request> requests;
    std::vector<std::string> initNames;
    std::vector<int32_t> orientations;
    int loginStarts = 0;
    bool initialised = false;

    void RaiseInitSuccess();
    void RaiseInitUnavailable();

    std::string GetOpId() override { return opId; }
    std::string GetOpGameId() override { return opGameId; }
    std::string GetLanguage() override { return initialised ? languageAfterInit : std::string(); }
    std::string GetPlatform() override { return platform; }
    void Invoke(const std::string& module, const std::string& method, const std::string& json) override;
    void OnVelkitInit(const std::string& callbackSceneObjectName) override;
    void SetSdkOrientation(int32_t orientation) override { orientations.push_back(orientation); }
    void StartLogin() override;
    bool IsRequestLogin() override { return requestLogin; }
};

}  // namespace Testing
