/*
 * Works out the resource folders from the engine's paths, the project settings and one engine
 * preference, and holds no state, so a changed preference or setting counts at the next call. The
 * read-write folder takes two calls: ResolveReadWritePathType turns Unspecified into a concrete
 * type, then ResolveReadWritePath maps that type to a folder. Both put the user's folder through
 * IsUsableUserReadWritePath. GetFullPath works on the text alone, apart from asking for the
 * working folder when the input is relative.
 */
#include "resource/runtime/settings/ResourcePaths.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/io/SafeJoin.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/prefs/Prefs.h"
#include "resource/runtime/settings/ResourceSettings.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

namespace {

std::string Slashes(std::string s) {
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// Expects `a` to be canonical already; only `b` is resolved here, so links and trailing slashes in
// `b` do not hide a match. An empty or unresolvable `b` counts as a different folder.
bool SameFolder(const std::filesystem::path& a, const std::string& b) {
    if (b.empty()) return false;
    std::error_code ec;
    std::filesystem::path other = std::filesystem::weakly_canonical(b, ec);
    if (ec) return false;
    return a == other;
}

}  // namespace

std::string ResourcePaths::ReadOnlyPath() {
    const std::string streaming = Engine::Application::StreamingAssetsPath();
    const std::string sub = ResourceSettings::StreamingAssetsPath();
    if (sub.empty()) return streaming;
    // Checked before joining so that a bad setting costs an error in the log and not the whole
    // read-only folder. The check runs at each call, so the error is logged each time.
    if (!Engine::IsSafeRelativePath(sub)) {
        Engine::Log::Error("Resource settings: streamingAssetsPath '" + sub +
                           "' must be a relative path inside the streaming-assets folder; it is ignored.");
        return streaming;
    }
    return Engine::SafeJoin(streaming, sub);
}

ReadWritePathType ResourcePaths::ResolveReadWritePathType(ReadWritePathType type) {
    if (type != ReadWritePathType::Unspecified) return type;
    if (Engine::Application::Platform() != Engine::RuntimePlatform::WindowsPlayer) return ReadWritePathType::PersistentData;
    std::error_code ec;
    if (std::filesystem::is_directory(Engine::Application::PersistentDataPath() + "data", ec))
        return ReadWritePathType::PersistentData;
    // No reason is asked for here: an unusable preference is passed over without a log entry, as
    // the user did not choose UserDefine explicitly.
    if (IsUsableUserReadWritePath(Engine::Prefs::GetString(ReadWritePathPreference))) return ReadWritePathType::UserDefine;
    return ReadWritePathType::PersistentDataInGame;
}

std::optional<std::string> ResourcePaths::ResolveReadWritePath(ReadWritePathType& type) {
    switch (type) {
        case ReadWritePathType::TemporaryCache:
            return Engine::Application::TemporaryCachePath();
        case ReadWritePathType::PersistentData:
            return Engine::Application::PersistentDataPath();
        case ReadWritePathType::PersistentDataInGame:
            return PersistentDataPathInGame();
        case ReadWritePathType::UserDefine: {
            const std::string folder = Engine::Prefs::GetString(ReadWritePathPreference);
            std::string reason;
            if (IsUsableUserReadWritePath(folder, &reason)) return folder;
            Engine::Log::Error("ReadWritePath '" + folder + "' from " + ReadWritePathPreference + " is refused (" +
                               reason + "); the persistent-data folder is used.");
            // Written back so that the caller's type matches the folder it receives.
            type = ReadWritePathType::PersistentData;
            return Engine::Application::PersistentDataPath();
        }
        // Unspecified ends here too, so it has to be resolved before this call.
        default:
            return std::nullopt;
    }
}

std::string ResourcePaths::PersistentDataPathInGame() {
    std::string streaming = Engine::Application::StreamingAssetsPath();
    // Without the separator, "StreamingAssets" and "../PersistentData" would fuse into
    // "StreamingAssets../PersistentData", whose first segment is not "..".
    if (!streaming.empty() && streaming.back() != '/' && streaming.back() != '\\') streaming += '/';
    return GetFullPath(streaming + "../PersistentData");
}

bool ResourcePaths::IsUsableUserReadWritePath(const std::string& path, std::string* reason) {
    auto refuse = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (path.empty()) return refuse("not set");
    const std::filesystem::path p(path);
    if (!p.is_absolute()) return refuse("not an absolute path");
    std::error_code ec;
    if (!std::filesystem::is_directory(p, ec)) return refuse("not an existing folder");
    // Links are resolved before the comparisons below, so a link that points to the root or to the
    // home folder is refused like the folder itself.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(p, ec);
    if (ec) return refuse("not an existing folder");
    if (canonical == canonical.root_path() || canonical.relative_path().empty()) return refuse("a file-system root");
    for (const char* variable : {"HOME", "USERPROFILE"}) {
        const char* home = std::getenv(variable);
        if (home != nullptr && SameFolder(canonical, home)) return refuse("the home folder");
    }
    return true;
}

// Splits the path into a root, which ".." cannot remove, and a rest that is normalised segment by
// segment. Links are not resolved and the path need not exist.
std::string ResourcePaths::GetFullPath(const std::string& input) {
    std::string path = Slashes(input);
    std::string root;
    std::string rest;
    const size_t scheme = path.find("://");
    if (scheme != std::string::npos) {
        root = path.substr(0, scheme + 3);
        rest = path.substr(scheme + 3);
        if (!rest.empty() && rest.front() == '/') {
            root += '/';
            rest.erase(0, 1);
        }
    } else if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        root = path.substr(0, 2) + "/";
        // Both "C:/Game" and "C:Game" give the rest "Game", so a drive without a slash is read
        // from the drive's root.
        rest = path.size() > 2 ? path.substr(path[2] == '/' ? 3 : 2) : std::string();
    } else if (!path.empty() && path.front() == '/') {
        root = "/";
        rest = path.substr(1);
    } else {
        std::error_code ec;
        std::string cwd = Slashes(std::filesystem::current_path(ec).string());
        if (ec || cwd.empty()) cwd = "/";
        // The working folder starts with a slash or a drive letter, so the second call takes one
        // of the branches above and the recursion ends there.
        return GetFullPath(cwd + "/" + path);
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string::npos) end = rest.size();
        std::string segment = rest.substr(start, end - start);
        if (segment == "..") {
            // A ".." with nothing left to remove is dropped: "/a/../../b" becomes "/b".
            if (!parts.empty()) parts.pop_back();
        } else if (!segment.empty() && segment != ".") {
            parts.push_back(std::move(segment));
        }
        // When the last segment ends at rest.size(), this puts start one past it and ends the
        // loop.
        start = end + 1;
    }
    std::string out = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        out += parts[i];
    }
    return out;
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
