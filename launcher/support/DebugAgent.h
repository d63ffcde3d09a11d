#pragma once
// DebugAgent: the developer override file fAgent.dat in the persistent-data folder, read once at launcher
// start. Testers point the launcher at another version-control address, server or operator ids with it and turn
// on debug features of the game code.
//
// The file is honoured only where the build allows developer overrides (on in development builds, off in
// release builds; SetOverridesAllowed switches it). When they are off, Load logs one line and every getter
// answers as without the file. A malformed file, a value of another kind or an over-long value is logged and
// makes the file invalid; nothing is thrown.
#include <cstddef>
#include <string>

#include "launcher/support/Singleton.h"

namespace Travok::Gameplay::Managers {

class DebugAgent : public Travok::Framework::Core::Singleton<DebugAgent> {
public:
    static inline const std::string defaultFileName = "fAgent";
    static inline const std::string filesExtension = ".dat";
    // Longest value text taken from the file; longer ones make it invalid.
    static constexpr std::size_t kMaxValueLength = 4096;
    // Largest file read.
    static constexpr std::size_t kMaxFileLength = 1 << 20;

    static bool OverridesAllowed() noexcept;
    static void SetOverridesAllowed(bool allowed) noexcept;

    using Singleton<DebugAgent>::Initialize;
    void Initialize() { Load(); }
    std::string FilesPath() const;
    void Load();

    std::string GetVersionControlUrl() const { return Valid(_versionControlUrl); }
    std::string GetServerIp() const { return Valid(_serverIp); }
    std::string GetOpId() const { return Valid(_opId); }
    std::string GetOpGameId() const { return Valid(_opGameId); }
    std::string GetRoleType() const { return Valid(_roleType); }
    std::string GetCampaign() const { return Valid(_campaign); }
    std::string GetAbType() const { return Valid(_abType); }
    bool IsEnableDebug() const { return _isDebugMode; }
    bool IsDebugUser() const { return _isDebugUser; }
    bool IsOpenGm() const { return _isOpenGm; }
    bool IsUnlockAll() const { return _isUnlockAll; }
    bool IsSkipGuide() const { return _isSkipGuide; }
    bool isInAgentMode() const { return _isValid; }

    // The file's text as it is (it is not enciphered); empty when it cannot be read.
    std::string Decrypt(const std::string& filePath) const;
    // Replaces the file at the path with the text.
    void SaveFile(const std::string& json, const std::string& filePath) const;

private:
    std::string Valid(const std::string& value) const { return _isValid ? value : std::string(); }

    std::string _versionControlUrl;
    std::string _serverIp;
    std::string _opId;
    std::string _opGameId;
    std::string _roleType;
    std::string _campaign;
    std::string _abType;
    bool _isValid = false;
    bool _isDebugMode = false;
    bool _isDebugUser = false;
    bool _isOpenGm = false;
    bool _isUnlockAll = false;
    bool _isSkipGuide = false;
};

}  // namespace Travok::Gameplay::Managers
