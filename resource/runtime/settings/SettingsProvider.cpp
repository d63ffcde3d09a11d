/*
 * Turns a settings file or text resource into one cached record and writes it back as JSON.
 * Settings() loads when no record is held, and Load falls from the stored text to the first-create
 * callback and then to the type's factory. Save serialises the cached record, so an edit has to be
 * made in that same object to reach the file. The last write time and the watching flag are static
 * and shared by all providers.
 */
#include "resource/runtime/settings/SettingsProvider.h"

#include <exception>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/Format.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/log/Log.h"
#include "engine/serial/JsonUtility.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

namespace {

std::optional<std::filesystem::file_time_type>& LastWrite() {
    static std::optional<std::filesystem::file_time_type> s_LastWriteTime;
    return s_LastWriteTime;
}

bool& Watching() {
    static bool s_Watching = false;
    return s_Watching;
}

// Adds a slash only when the left part lacks a separator, and an empty side adds none: "a" and "b"
// give "a/b", "a/" and "b" also give "a/b".
std::string Join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    if (a.back() == '/' || a.back() == '\\') return a + b;
    return a + "/" + b;
}

std::string StripByteOrderMark(std::string text) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
        text.erase(0, 3);
    return text;
}

// The error code overload keeps a missing or unreadable file from throwing; it gives nullopt
// instead.
std::optional<std::filesystem::file_time_type> WriteTimeOf(const std::string& path) {
    std::error_code ec;
    auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return time;
}

}  // namespace

SettingsProvider::SettingsProvider(const Engine::TypeInfo* type_, std::string packageName_, bool isRuntime_,
                                   bool isProject_, std::string baseDir_)
    : isRuntime(isRuntime_),
      isProject(isProject_),
      packageName(std::move(packageName_)),
      baseDir(std::move(baseDir_)),
      type(type_),
      m_FileName(type_ != nullptr ? type_->Name() + ".json" : std::string()) {}

std::shared_ptr<void> SettingsProvider::Settings() {
    if (!settings) Load();
    return settings;
}

// An explicit file path wins over everything, then the base directory, then the runtime roots. For
// package "P", file "S.json" and persistent folder "/data", a runtime user provider gets
// "/data/UserSettings/Packages/P/S.json". A provider that is not runtime and has no base directory
// gets a relative path.
std::string SettingsProvider::GetFilePath() const {
    if (!m_FilePath.empty()) return m_FilePath;
    std::string base;
    if (!baseDir.empty())
        base = baseDir;
    else if (isRuntime)
        base = isProject ? std::string("Assets/Resources") : Engine::Application::PersistentDataPath();
    std::string path = Join(base, isProject ? "ProjectSettings" : "UserSettings");
    path = Join(path, "Packages");
    path = Join(path, packageName);
    return Join(path, m_FileName.empty() ? std::string("Settings.json") : m_FileName);
}

std::string SettingsProvider::GetResourcesPath() const {
    std::string path = Join(baseDir, isProject ? "ProjectSettings" : "UserSettings");
    path = Join(path, "Packages");
    path = Join(path, packageName);
    std::string name = m_FileName;
    // Only the last extension goes: "a.b.json" becomes "a.b".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return Join(path, name);
}

std::shared_ptr<void> SettingsProvider::Parse(const std::string& text) const {
    // The text is read over a fresh default record, so a failure while parsing never touches the
    // cached one.
    std::shared_ptr<void> record = CreateDefault();
    if (record && type != nullptr) Engine::JsonUtility::FromJsonOverwrite(text, record.get(), *type);
    return record;
}

std::shared_ptr<void> SettingsProvider::CreateDefault() const {
    return type != nullptr ? type->CreateInstance() : nullptr;
}

// Replaces the cached record even when one exists; holders of the earlier pointer keep the old
// object, which Save no longer writes.
void SettingsProvider::Load() {
    std::shared_ptr<void> record;
    try {
        if (!(isRuntime && isProject)) {
            const std::string path = GetFilePath();
            try {
                if (Engine::File::Exists(path)) {
                    std::string text = StripByteOrderMark(Engine::File::ReadAllText(path));
                    LastWrite() = WriteTimeOf(path);
                    EnableFileSystemWatcher();
                    // An empty file leaves the record null, so it takes the same default route as
                    // a missing file, without an error in the log.
                    if (!text.empty()) record = Parse(text);
                }
            } catch (...) {
                // Adds the path to the report and keeps the original exception nested inside.
                std::throw_with_nested(Engine::Exception("load file <" + path + ">"));
            }
        } else {
            Engine::Ref<Engine::TextAsset> asset = Engine::Resources::Load<Engine::TextAsset>(GetResourcesPath());
            if (asset) {
                std::string text = StripByteOrderMark(asset->Text());
                if (!text.empty()) record = Parse(text);
            }
        }
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
        record.reset();
    }

    if (!record) {
        // The callback also runs after a failed read, not just when no file exists. If it throws
        // or returns null, the factory below still supplies the record.
        if (OnFirstCreateInstance) {
            try {
                record = OnFirstCreateInstance();
                if (!record) Engine::Log::Error("OnFirstCreateInstance return null");
            } catch (const std::exception& e) {
                Engine::Log::Exception(e);
            }
        }
        if (!record) record = CreateDefault();
    }
    // Stored before the callback, so a handler that calls Settings() gets this record instead of
    // starting another load. The callback runs outside the try blocks, and what it throws reaches
    // the caller.
    settings = record;
    if (OnLoadAfter) OnLoadAfter(settings);
}

void SettingsProvider::Save() {
    // During play, edits stay in memory and the file is left alone.
    if (Engine::Application::IsPlaying()) {
        Engine::Log::Warning("is playing, runtime settings can't save [" + (type ? type->FullName() : std::string()) + "]");
        return;
    }
    if (!settings) Load();
    if (!settings || type == nullptr) return;
    const std::string text = Engine::JsonUtility::ToJson(settings.get(), *type, true);
    const std::string path = GetFilePath();
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // The folder has to exist before the write, and the watcher check after it looks for the same
    // folder.
    if (!folder.empty() && !Engine::Directory::Exists(folder)) Engine::Directory::CreateDirectories(folder);
    Engine::File::WriteAllTextAtomic(path, text);
    LastWrite() = WriteTimeOf(path);
    EnableFileSystemWatcher();
}

void SettingsProvider::EnableFileSystemWatcher() {
    // The editor watches the settings folder with handlers that do nothing; outside it there is no watcher.
    if (!Engine::Application::IsEditor() || Watching()) return;
    const std::string folder = std::filesystem::path(GetFilePath()).parent_path().string();
    // The flag stays false while the folder is missing, so a later load or save tries again.
    if (!folder.empty() && Engine::Directory::Exists(folder)) Watching() = true;
}

std::string SettingsProvider::ToString() const {
    return Engine::Format("package: {0}, runtime: {1}, project: {2}", packageName, isRuntime, isProject);
}

std::optional<std::filesystem::file_time_type> SettingsProvider::LastWriteTime() { return LastWrite(); }

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
