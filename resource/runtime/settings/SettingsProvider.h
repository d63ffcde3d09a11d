#pragma once
// SettingsProvider: loads one settings record (a registered type with a field visitor) from a JSON file or,
// for the runtime project settings, from a built-in text resource; writes it back outside play mode only;
// announces changed properties. Unreadable settings are logged and a default record is used.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/player/Application.h"
#include "engine/reflect/TypeInfo.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class SettingsProvider {
public:
    using PropertyChangedDelegate = Engine::Delegate<void(const std::string& propertyName)>;

    // type: the record's registered type (parameterless factory, field visitor).
    SettingsProvider(const Engine::TypeInfo* type, std::string packageName, bool isRuntime, bool isProject,
                     std::string baseDir);

    // The record, loaded on first use (never none after that).
    std::shared_ptr<void> Settings();
    template <class T>
    std::shared_ptr<T> SettingsAs() {
        return std::static_pointer_cast<T>(Settings());
    }

    const std::string& PackageName() const { return packageName; }
    bool IsRuntime() const { return isRuntime; }
    bool IsProject() const { return isProject; }
    // None means UTF-8 without a byte-order mark, the only encoding written; a mark is skipped when read.
    const std::optional<std::string>& Encoding() const { return encoding; }
    void SetEncoding(std::optional<std::string> value) { encoding = std::move(value); }
    const std::string& FileName() const { return m_FileName; }
    void SetFileName(std::string value) { m_FileName = std::move(value); }
    const std::string& FilePath() const { return m_FilePath; }
    void SetFilePath(std::string value) { m_FilePath = std::move(value); }

    void Load();
    void Save();
    std::string GetFilePath() const;
    // The built-in text resource's name: the settings file's path without its extension.
    std::string GetResourcesPath() const;

    // Stores newValue into value when it differs (lists element by element), saves outside play mode and
    // raises PropertyChanged; false when nothing changed.
    template <class T>
    bool SetProperty(const std::string& propertyName, T& value, T newValue) {
        if (Same(value, newValue)) return false;
        value = std::move(newValue);
        if (!Engine::Application::IsPlaying()) Save();
        if (PropertyChanged.Count() > 0) PropertyChanged.Invoke(propertyName);
        return true;
    }
    template <class T>
    bool Set(const std::string& propertyName, T& value, T newValue) {
        return SetProperty(propertyName, value, std::move(newValue));
    }

    // Same object, or equal element by element.
    template <class T>
    static bool EqualElements(const std::vector<T>* a, const std::vector<T>* b) {
        if (a == b) return true;
        if (a == nullptr || b == nullptr) return false;
        if (a->size() != b->size()) return false;
        for (size_t i = 0; i < a->size(); ++i)
            if (!((*a)[i] == (*b)[i])) return false;
        return true;
    }

    std::string ToString() const;

    Engine::Event<const std::string&> PropertyChanged;
    // Made when nothing could be loaded; none falls back to the type's factory.
    std::function<std::shared_ptr<void>()> OnFirstCreateInstance;
    // Called with the record after every load.
    std::function<void(const std::shared_ptr<void>&)> OnLoadAfter;

    // Last write time of the file last read or written.
    static std::optional<std::filesystem::file_time_type> LastWriteTime();

private:
    template <class T>
    static bool Same(const T& a, const T& b) {
        if constexpr (requires { typename T::value_type; typename T::allocator_type; } &&
                      !std::is_same_v<T, std::string>)
            return EqualElements(&a, &b);
        else
            return a == b;
    }
    std::shared_ptr<void> Parse(const std::string& text) const;
    std::shared_ptr<void> CreateDefault() const;
    void EnableFileSystemWatcher();

    bool isRuntime;
    bool isProject;
    std::string packageName;
    std::shared_ptr<void> settings;
    std::optional<std::string> encoding;
    std::string baseDir;
    const Engine::TypeInfo* type;
    std::string m_FileName;
    std::string m_FilePath;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
