#include "engine/prefs/Prefs.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/io/File.h"
#include "engine/log/Log.h"

namespace Engine {
namespace {

using Value = std::variant<int32_t, float, std::string>;

struct Store {
    std::mutex lock;
    std::map<std::string, Value> values;
    std::string path;
};

Store& TheStore() {
    static Store store;
    return store;
}

constexpr const char* kFormat = "travok-prefs";
constexpr int kVersion = 1;

nlohmann::json FloatToJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(f);
}

float FloatFromJson(const nlohmann::json& j) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::nanf("");
        if (s == "Infinity") return INFINITY;
        if (s == "-Infinity") return -INFINITY;
        throw std::runtime_error("bad float");
    }
    return static_cast<float>(j.get<double>());
}

std::string Serialise(const std::map<std::string, Value>& values) {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& [key, value] : values) {
        nlohmann::json e;
        e["key"] = key;
        if (auto* i = std::get_if<int32_t>(&value)) {
            e["type"] = "int";
            e["value"] = *i;
        } else if (auto* f = std::get_if<float>(&value)) {
            e["type"] = "float";
            e["value"] = FloatToJson(*f);
        } else {
            e["type"] = "string";
            e["value"] = std::get<std::string>(value);
        }
        entries.push_back(std::move(e));
    }
    nlohmann::json doc;
    doc["format"] = kFormat;
    doc["version"] = kVersion;
    doc["entries"] = std::move(entries);
    return doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::map<std::string, Value> Parse(const std::string& text) {
    nlohmann::json doc = nlohmann::json::parse(text);
    if (!doc.is_object() || doc.value("format", "") != kFormat) throw std::runtime_error("not a preferences file");
    std::map<std::string, Value> values;
    for (const auto& e : doc.at("entries")) {
        const std::string key = e.at("key").get<std::string>();
        const std::string type = e.at("type").get<std::string>();
        const auto& v = e.at("value");
        if (type == "int")
            values[key] = v.get<int32_t>();
        else if (type == "float")
            values[key] = FloatFromJson(v);
        else if (type == "string")
            values[key] = v.get<std::string>();
        // Unknown kinds, from a later version, are skipped rather than failing the whole file.
    }
    return values;
}

template <class T>
T Get(const std::string& key, const T& defaultValue) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

template <class T>
void Set(const std::string& key, T value) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    s.values[key] = std::move(value);
}

}  // namespace

int32_t Prefs::GetInt(const std::string& key, int32_t defaultValue) { return Get<int32_t>(key, defaultValue); }
void Prefs::SetInt(const std::string& key, int32_t value) { Set<int32_t>(key, value); }
float Prefs::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, defaultValue); }
void Prefs::SetFloat(const std::string& key, float value) { Set<float>(key, value); }
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}
void Prefs::SetString(const std::string& key, const std::string& value) { Set<std::string>(key, value); }

bool Prefs::HasKey(const std::string& key) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.values.count(key) != 0;
}

void Prefs::DeleteKey(const std::string& key) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    s.values.erase(key);
}

void Prefs::DeleteAll() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    s.values.clear();
}

void Prefs::Save() {
    Store& s = TheStore();
    std::string path, text;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.path.empty()) return;
        path = s.path;
        text = Serialise(s.values);
    }
    try {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        File::WriteAllTextAtomic(path, text);
    } catch (const std::exception& e) {
        Log::Error("Preferences could not be saved to '" + path + "': " + e.what());
    }
}

void Prefs::SetFilePath(const std::string& path) {
    std::map<std::string, Value> loaded;
    if (!path.empty() && File::Exists(path)) {
        try {
            loaded = Parse(File::ReadAllText(path));
        } catch (const std::exception& e) {
            Log::Warning("Preferences file '" + path + "' is unreadable (" + e.what() + "); starting empty.");
            loaded.clear();
        }
    }
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    s.path = path;
    s.values = std::move(loaded);
}

std::string Prefs::FilePath() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.path;
}

void Prefs::Reset() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    s.values.clear();
    s.path.clear();
}

}  // namespace Engine
