/*
 * Keeps typed preferences in a map in memory and moves them to and from a JSON file. SetFilePath
 * loads the file and replaces the whole store, the getters and setters touch memory only, and Save
 * writes a snapshot back. One lock guards the store and is not held during file work. A file that
 * could be read only in part, or not at all, is marked so that Save copies it aside before writing
 * over it.
 */
#include "engine/prefs/Prefs.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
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
    // Empty means that no file is attached, and Save then does nothing.
    std::string path;
    // The file at `path` could not be read whole: it is copied aside before the next save replaces it.
    bool keepOriginal = false;
};

Store& TheStore() {
    static Store store;
    return store;
}

constexpr const char* kFormat = "travok-prefs";
constexpr int kVersion = 1;

nlohmann::json FloatToJson(float f) {
    // JSON has no numbers for NaN and the infinities, so they are written as strings that
    // FloatFromJson turns back.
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
    const double d = j.get<double>();
    // Checked before the narrowing, because converting a double such as 1e39 that no float can
    // hold is undefined.
    if (std::fabs(d) > static_cast<double>(FLT_MAX)) throw std::runtime_error("outside the float range");
    return static_cast<float>(d);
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
    // With the replace handler, bytes that are not valid UTF-8 become replacement characters; the
    // default handler would throw and the whole save would fail.
    return doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// What a file held: the entries that could be read, and whether anything could not.
struct Parsed {
    std::map<std::string, Value> values;
    bool damaged = false;
};

// One entry's value, or the reason it cannot be read.
std::variant<Value, std::string> ReadValue(const std::string& type, const nlohmann::json& v) {
    if (type == "int") {
        if (!v.is_number_integer()) return std::string("its value is not an integer");
        // Unsigned numbers are compared as unsigned first, since one above INT64_MAX could turn
        // negative as int64_t and pass for small. For example, 3000000000 is refused and -5 takes
        // the signed branch.
        const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                                                 : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
        if (!fits) return std::string("its value " + v.dump() + " is outside the 32-bit range");
        return Value(static_cast<int32_t>(v.get<int64_t>()));
    }
    if (type == "float") {
        if (!v.is_number() && !v.is_string()) return std::string("its value is not a number");
        try {
            return Value(FloatFromJson(v));
        } catch (const std::exception& e) {
            return std::string("its value " + v.dump() + " is not a float: ") + e.what();
        }
    }
    if (!v.is_string()) return std::string("its value is not a string");
    return Value(v.get<std::string>());
}

// Entry by entry: an entry that cannot be read is logged with its key and left out, the others are kept.
Parsed Parse(const std::string& text, const std::string& path) {
    // Malformed text throws here, as a wrong format mark or a missing list does below; SetFilePath
    // catches it and starts empty.
    nlohmann::json doc = nlohmann::json::parse(text);
    if (!doc.is_object() || !doc.contains("format") || doc.at("format") != kFormat)
        throw std::runtime_error("not a preferences file");
    const auto entries = doc.find("entries");
    if (entries == doc.end() || !entries->is_array()) throw std::runtime_error("no list of entries");
    Parsed parsed;
    std::size_t index = 0;
    for (const auto& e : *entries) {
        ++index;
        // Only an object can be searched by key, so other elements get the end iterator and are
        // reported by their position, counted from 1.
        const auto key = e.is_object() ? e.find("key") : e.end();
        if (!e.is_object() || key == e.end() || !key->is_string()) {
            Log::Warning("Preferences file '" + path + "': entry " + std::to_string(index) +
                         " has no key and is left out.");
            parsed.damaged = true;
            continue;
        }
        const std::string& name = key->get_ref<const std::string&>();
        const auto type = e.find("type");
        const auto value = e.find("value");
        std::string problem;
        if (type == e.end() || !type->is_string()) {
            problem = "it has no kind";
        } else if (value == e.end()) {
            problem = "it has no value";
        } else {
            const std::string& kind = type->get_ref<const std::string&>();
            // Unknown kinds, from a later version, are skipped rather than failing the whole file.
            if (kind != "int" && kind != "float" && kind != "string") continue;
            auto read = ReadValue(kind, *value);
            if (auto* v = std::get_if<Value>(&read)) {
                // If a key occurs twice, the last readable entry wins.
                parsed.values[name] = std::move(*v);
                continue;
            }
            problem = std::get<std::string>(read);
        }
        Log::Warning("Preferences file '" + path + "': the entry '" + name + "' is unreadable (" + problem +
                     ") and is left out.");
        parsed.damaged = true;
    }
    return parsed;
}

// Keeps a file that could not be read whole under a name of its own before a save replaces it.
void SetAside(const std::string& path) {
    std::string target = path + ".corrupt";
    // Looks for the first free name: ".corrupt", then ".corrupt2", ".corrupt3" and so on, so an
    // earlier copy is never overwritten.
    for (int n = 2; File::Exists(target); ++n) target = path + ".corrupt" + std::to_string(n);
    // A copy and not a move, so the file stays at its path until the new one replaces it.
    File::Copy(path, target);
    Log::Warning("Preferences file '" + path + "' could not be read whole; the original is kept as '" + target +
                 "'.");
}

// Returns the default both for a missing key and for a value of another type: an int 4 read
// through GetFloat is not converted. The result is a copy made under the lock, so later writes
// cannot affect it.
template <class T>
T Get(const std::string& key, const T& defaultValue) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

// Replaces whatever the key held, even a value of another type; the file does not change before
// Save.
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

// The path stays attached, so the next Save writes an empty list of entries.
void Prefs::DeleteAll() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    s.values.clear();
}

void Prefs::Save() {
    Store& s = TheStore();
    // One save at a time, so that the original is set aside once and before any replacement.
    static std::mutex saving;
    // Taken before the store's lock and held to the end. The store's lock is held only briefly, so
    // getters and setters do not wait for the disk.
    std::lock_guard<std::mutex> one(saving);
    std::string path, text;
    bool keepOriginal;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.path.empty()) return;
        path = s.path;
        // Text, path and flag are taken under one lock and so belong together; changes made after
        // this go into the next save.
        text = Serialise(s.values);
        keepOriginal = s.keepOriginal;
    }
    try {
        std::error_code ec;
        // An error is ignored here because a folder that is really missing makes the write below
        // fail, and that is logged.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        File::RemoveStaleTemporaries(path);
        // If the copy throws, the write is skipped and the flag stays set, so the unreadable
        // original survives and the next save tries again.
        if (keepOriginal && File::Exists(path)) SetAside(path);
        {
            std::lock_guard<std::mutex> guard(s.lock);
            // SetFilePath may have switched files in the meantime, and the flag then describes the
            // new file, so it must not be cleared.
            if (s.path == path) s.keepOriginal = false;
        }
        File::WriteAllTextAtomic(path, text);
    } catch (const std::exception& e) {
        Log::Error("Preferences could not be saved to '" + path + "': " + e.what());
    }
}

void Prefs::SetFilePath(const std::string& path) {
    Parsed loaded;
    if (!path.empty()) File::RemoveStaleTemporaries(path);
    if (!path.empty() && File::Exists(path)) {
        try {
            // Reading and parsing happen before the lock is taken; other threads see the old
            // contents until everything is swapped in at once below.
            loaded = Parse(File::ReadAllText(path), path);
        } catch (const std::exception& e) {
            Log::Warning("Preferences file '" + path + "' is unreadable (" + e.what() + "); starting empty.");
            // Nothing could be read, so the whole file counts as damaged and the first save keeps
            // a copy of it.
            loaded = Parsed{{}, true};
        }
    }
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    s.path = path;
    s.values = std::move(loaded.values);
    s.keepOriginal = loaded.damaged;
}

std::string Prefs::FilePath() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.path;
}

// Only memory is cleared, and the file stays as it is. With the path gone, Save does nothing until
// SetFilePath is called again.
void Prefs::Reset() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    s.values.clear();
    s.path.clear();
    s.keepOriginal = false;
}

}  // namespace Engine
