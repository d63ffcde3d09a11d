#include "platform/sdk/bridge/CallbackMessage.h"

#include <nlohmann/json.hpp>

namespace VelkitV4 {

namespace {

using Json = nlohmann::json;

std::string Quoted(const char* member) { return std::string("\"") + member + "\""; }

// One member of the message as the reader met it: absent, or of a JSON type with the value kept for strings
// and scalars.
struct Member {
    bool present = false;
    const char* type = nullptr;  // "a string", "an object", ...
    std::string value;           // a string's value, a number's or boolean's JSON text
    bool isString = false;
    bool isScalar = false;  // number or boolean
};

// Reads the message without building a document: only the three members at the top level are kept, everything
// below them is checked as JSON and dropped. Stops at the first level deeper than the limit.
class Reader {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Member module, method, result;
    const char* rootType = nullptr;  // set when the top-level value is not an object
    bool tooDeep = false;
    std::size_t errorByte = 0;
    bool syntaxError = false;

    bool null() { return Scalar("null", {}, false); }
    bool boolean(bool v) { return Scalar("a boolean", v ? "true" : "false", true); }
    bool number_integer(number_integer_t v) { return Scalar("a number", std::to_string(v), true); }
    bool number_unsigned(number_unsigned_t v) { return Scalar("a number", std::to_string(v), true); }
    bool number_float(number_float_t v, const string_t&) { return Scalar("a number", Json(v).dump(), true); }
    bool string(string_t& v) {
        if (m_Depth == 0) return Root("a string");
        if (m_Depth == 1 && m_Slot != nullptr) Set("a string", std::move(v), false, true);
        return true;
    }
    bool binary(binary_t&) { return true; }
    bool start_object(std::size_t) { return Open("an object", true); }
    bool start_array(std::size_t) { return Open("an array", false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(string_t& k) {
        if (m_Depth != 1) return true;
        m_Slot = k == "modulename" ? &module : k == "methodname" ? &method : k == "result" ? &result : nullptr;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        syntaxError = true;
        errorByte = position;
        return false;
    }

private:
    bool Root(const char* type) {
        rootType = type;
        return false;
    }
    void Set(const char* type, std::string value, bool scalar, bool isString) {
        // A repeated member counts as its last value, as a document reader would keep it.
        *m_Slot = Member{true, type, std::move(value), isString, scalar};
    }
    bool Scalar(const char* type, std::string text, bool scalar) {
        if (m_Depth == 0) return Root(type);
        if (m_Depth == 1 && m_Slot != nullptr) Set(type, std::move(text), scalar, false);
        return true;
    }
    bool Open(const char* type, bool object) {
        if (m_Depth == 0 && !object) return Root(type);
        if (m_Depth == 1 && m_Slot != nullptr) Set(type, {}, false, false);
        if (++m_Depth > CallbackMessage::kMaxDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    }
    bool Close() {
        --m_Depth;
        return true;
    }

    int m_Depth = 0;
    Member* m_Slot = nullptr;
};

}  // namespace

std::string CallbackMessage::Route() const {
    if (moduleName.empty() && methodName.empty()) return {};
    return (moduleName.empty() ? "?" : moduleName) + "/" + (methodName.empty() ? "?" : methodName);
}

CallbackMessage CallbackMessage::Decode(std::string_view text) {
    CallbackMessage m;
    if (text.empty()) {
        m.fault = "empty message";
        return m;
    }
    if (text.size() > kMaxBytes) {
        m.fault = "longer than " + std::to_string(kMaxBytes) + " bytes";
        return m;
    }
    Reader reader;
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &reader);
    if (reader.syntaxError) {
        // The parser counts bytes read; the offset is that of the byte that failed.
        m.fault = "not JSON at offset " + std::to_string(reader.errorByte > 0 ? reader.errorByte - 1 : 0);
        return m;
    }
    if (reader.tooDeep) {
        m.fault = "nested deeper than " + std::to_string(kMaxDepth);
        return m;
    }
    if (reader.rootType != nullptr || !parsed) {
        m.fault = std::string("not a JSON object but ") + (reader.rootType ? reader.rootType : "nothing");
        return m;
    }
    // Module and method first, so a fault in "result" can still name the route.
    std::string nameFault;
    const std::pair<const char*, Member*> names[] = {{"modulename", &reader.module}, {"methodname", &reader.method}};
    for (const auto& [name, member] : names) {
        if (!member->present) {
            if (nameFault.empty()) nameFault = "missing " + Quoted(name);
        } else if (!member->isString) {
            if (nameFault.empty()) nameFault = Quoted(name) + " is " + member->type;
        }
    }
    if (reader.module.isString) m.moduleName = std::move(reader.module.value);
    if (reader.method.isString) m.methodName = std::move(reader.method.value);
    if (!reader.result.present) {
        m.fault = nameFault.empty() ? "missing \"result\"" : nameFault;
        return m;
    }
    if (!nameFault.empty()) {
        m.fault = nameFault;
        return m;
    }
    if (reader.result.isString || reader.result.isScalar) {
        m.result = std::move(reader.result.value);
    } else {
        m.fault = std::string("\"result\" is ") + reader.result.type;
    }
    return m;
}

}  // namespace VelkitV4
