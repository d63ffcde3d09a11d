/*
 * Turns the text of a callback into module name, method name and result, or into a fault text
 * saying what stopped it. Decode checks size and nesting before it parses, then looks at the
 * members, and returns at the first check that fails. A message whose fault lies only in its
 * result still carries both names, so Route can tell where it came from.
 */
#include "platform/sdk/CallbackMessage.h"

#include <nlohmann/json.hpp>

namespace VelkitV4 {

namespace {

// Offset of the first bracket that opens a level deeper than the limit, or npos. Strings are skipped, so
// brackets inside them do not count; the parser judges everything else.
std::size_t TooDeepAt(std::string_view text) {
    // Counts both bracket kinds together without matching them; a stray closer may take the count
    // below zero, and the text is then left for the parser to reject.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Steps over the escaped character, so the quote in \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > CallbackMessage::kMaxDepth) return i;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return std::string_view::npos;
}

std::string Quoted(const char* member) { return std::string("\"") + member + "\""; }

const char* TypeText(const nlohmann::json& j) {
    if (j.is_object()) return "an object";
    if (j.is_array()) return "an array";
    if (j.is_string()) return "a string";
    if (j.is_boolean()) return "a boolean";
    if (j.is_number()) return "a number";
    return "null";
}

}  // namespace

std::string CallbackMessage::Route() const {
    // A single absent name shows as "?", so a message with only the method "pay" gives "?/pay";
    // with both absent the route is empty.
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
    if (std::size_t at = TooDeepAt(text); at != std::string_view::npos) {
        m.fault = "nested deeper than " + std::to_string(kMaxDepth) + " at offset " + std::to_string(at);
        return m;
    }
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser counts bytes read; the offset is that of the byte that failed.
        m.fault = "not JSON at offset " + std::to_string(e.byte > 0 ? e.byte - 1 : 0);
        return m;
    }
    if (!root.is_object()) {
        m.fault = std::string("not a JSON object but ") + TypeText(root);
        return m;
    }
    // Module and method first, so a fault in "result" can still name the route.
    struct Member {
        const char* name;
        std::string* out;
    };
    const Member names[] = {{"modulename", &m.moduleName}, {"methodname", &m.methodName}};
    std::string nameFault;
    // The loop goes on after a fault, so a valid method name is stored even when the module name
    // is missing; only the first fault is kept.
    for (const Member& member : names) {
        auto it = root.find(member.name);
        if (it == root.end()) {
            if (nameFault.empty()) nameFault = "missing " + Quoted(member.name);
        } else if (!it->is_string()) {
            if (nameFault.empty()) nameFault = Quoted(member.name) + " is " + TypeText(*it);
        } else {
            *member.out = it->get<std::string>();
        }
    }
    auto result = root.find("result");
    if (result == root.end()) {
        m.fault = nameFault.empty() ? "missing \"result\"" : nameFault;
        return m;
    }
    if (!nameFault.empty()) {
        m.fault = nameFault;
        return m;
    }
    if (result->is_string()) {
        m.result = result->get<std::string>();
    } else if (result->is_number() || result->is_boolean()) {
        // Scalars become their JSON text, so 12 gives "12" and true gives "true"; null, arrays and
        // objects are faults.
        m.result = result->dump();
    } else {
        m.fault = std::string("\"result\" is ") + TypeText(*result);
    }
    return m;
}

}  // namespace VelkitV4
