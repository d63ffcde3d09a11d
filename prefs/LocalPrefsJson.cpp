#include "prefs/LocalPrefsJson.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/base/Exceptions.h"
#include "prefs/LocalPrefs.h"

namespace Halvorn::LocalPreferences::Detail {
namespace {

using Json = nlohmann::json;

void WriteString(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    static const char* hex = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void WriteFloat(std::string& out, float v) {
    if (std::isnan(v)) { out += "\"NaN\""; return; }
    if (std::isinf(v)) { out += v > 0 ? "\"Infinity\"" : "\"-Infinity\""; return; }
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    out += text;
    // Keeps the number a float on the way back, so that -0 keeps its sign.
    if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

void WriteValue(std::string& out, bool v) { out += v ? "true" : "false"; }
void WriteValue(std::string& out, std::int32_t v) { out += std::to_string(v); }
void WriteValue(std::string& out, float v) { WriteFloat(out, v); }
void WriteValue(std::string& out, const std::string& v) { WriteString(out, v); }
void WriteValue(std::string& out, const Engine::Vector2& v) {
    out += "{\"x\":"; WriteFloat(out, v.x); out += ",\"y\":"; WriteFloat(out, v.y); out += '}';
}
void WriteValue(std::string& out, const Engine::Vector3& v) {
    out += "{\"x\":"; WriteFloat(out, v.x); out += ",\"y\":"; WriteFloat(out, v.y);
    out += ",\"z\":"; WriteFloat(out, v.z); out += '}';
}
void WriteValue(std::string& out, const Engine::Vector4& v) {
    out += "{\"x\":"; WriteFloat(out, v.x); out += ",\"y\":"; WriteFloat(out, v.y);
    out += ",\"z\":"; WriteFloat(out, v.z); out += ",\"w\":"; WriteFloat(out, v.w); out += '}';
}

template <class S>
void WriteStore(std::string& out, const char* name, S& store) {
    store.OnBeforeSerialize();
    out += ",\"";
    out += name;
    out += "\":{\"keys\":[";
    for (std::size_t i = 0; i < store.keys.size(); ++i) {
        if (i) out += ',';
        WriteString(out, store.keys[i]);
    }
    out += "],\"values\":[";
    for (std::size_t i = 0; i < store.values.size(); ++i) {
        if (i) out += ',';
        WriteValue(out, store.values[i]);
    }
    out += "]}";
}

float ReadFloat(const Json& j) {
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    }
    throw Engine::FormatException("not a float");
}
void ReadValue(const Json& j, bool& v) { v = j.get<bool>(); }
void ReadValue(const Json& j, std::int32_t& v) { v = j.get<std::int32_t>(); }
void ReadValue(const Json& j, float& v) { v = ReadFloat(j); }
void ReadValue(const Json& j, std::string& v) { v = j.is_null() ? std::string() : j.get<std::string>(); }
template <class V>
void ReadVector(const Json& j, V& v, std::initializer_list<std::pair<const char*, float V::*>> members) {
    if (!j.is_object()) throw Engine::FormatException("not an object");
    for (auto [name, member] : members)
        if (auto it = j.find(name); it != j.end()) v.*member = ReadFloat(*it);
}
void ReadValue(const Json& j, Engine::Vector2& v) { ReadVector(j, v, {{"x", &Engine::Vector2::x}, {"y", &Engine::Vector2::y}}); }
void ReadValue(const Json& j, Engine::Vector3& v) {
    ReadVector(j, v, {{"x", &Engine::Vector3::x}, {"y", &Engine::Vector3::y}, {"z", &Engine::Vector3::z}});
}
void ReadValue(const Json& j, Engine::Vector4& v) {
    ReadVector(j, v, {{"x", &Engine::Vector4::x}, {"y", &Engine::Vector4::y}, {"z", &Engine::Vector4::z},
                      {"w", &Engine::Vector4::w}});
}

template <class S>
void ReadStore(const Json& root, const char* name, S& store) {
    auto it = root.find(name);
    if (it == root.end()) return;
    if (!it->is_object()) throw Engine::FormatException("store is not an object");
    if (auto k = it->find("keys"); k != it->end()) {
        std::vector<std::string> keys;
        for (const Json& e : k->get_ref<const Json::array_t&>()) keys.push_back(e.get<std::string>());
        store.keys = std::move(keys);
    }
    if (auto v = it->find("values"); v != it->end()) {
        std::vector<typename S::Serial> values;
        for (const Json& e : v->get_ref<const Json::array_t&>()) {
            typename S::Serial value{};
            ReadValue(e, value);
            values.push_back(std::move(value));
        }
        store.values = std::move(values);
    }
    store.OnAfterDeserialize();
}

}  // namespace

std::string ToJson(LocalPrefs& d) {
    std::string out = "{\"enableEncryption\":";
    WriteValue(out, d.enableEncryption);
    out += ",\"autoSaveOnQuit\":";
    WriteValue(out, d.autoSaveOnQuit);
    WriteStore(out, "bools", d.bools);
    WriteStore(out, "ints", d.ints);
    WriteStore(out, "floats", d.floats);
    WriteStore(out, "vector2", d.vector2);
    WriteStore(out, "vector3", d.vector3);
    WriteStore(out, "vector4", d.vector4);
    WriteStore(out, "strings", d.strings);
    out += '}';
    return out;
}

void FromJsonOverwrite(std::string_view json, LocalPrefs& d) {
    Json root;
    try {
        root = Json::parse(json.begin(), json.end());
    } catch (const std::exception& e) {
        throw Engine::ArgumentException(std::string("JSON parse error: ") + e.what());
    }
    if (!root.is_object()) throw Engine::ArgumentException("JSON parse error: not an object");
    try {
        if (auto it = root.find("enableEncryption"); it != root.end()) d.enableEncryption = it->get<bool>();
        if (auto it = root.find("autoSaveOnQuit"); it != root.end()) d.autoSaveOnQuit = it->get<bool>();
        ReadStore(root, "bools", d.bools);
        ReadStore(root, "ints", d.ints);
        ReadStore(root, "floats", d.floats);
        ReadStore(root, "vector2", d.vector2);
        ReadStore(root, "vector3", d.vector3);
        ReadStore(root, "vector4", d.vector4);
        ReadStore(root, "strings", d.strings);
    } catch (const nlohmann::json::exception& e) {
        throw Engine::ArgumentException(std::string("JSON value error: ") + e.what());
    }
}

}  // namespace Halvorn::LocalPreferences::Detail
