#pragma once
// CallbackMessage: one SDK callback text taken apart into module, method and payload, with the fault that
// refused it otherwise. Pure: no logging, no state; the decoder and the fuzz target share it.
//
// A message is a JSON object with the string members "modulename" and "methodname" and a "result" that is a
// string (passed on as it is) or a number or boolean (passed on as its JSON text). Refused: an empty text, more
// than kMaxBytes, nesting deeper than kMaxDepth, text that is not JSON (NUL bytes and invalid UTF-8 included),
// a missing member, a member of another type; a null, object or array "result". The text is read without
// building a document: only the three members are kept.
#include <cstddef>
#include <string>
#include <string_view>

namespace VelkitV4 {

struct CallbackMessage {
    static constexpr std::size_t kMaxBytes = 512 * 1024;
    static constexpr int kMaxDepth = 64;

    std::string moduleName;  // empty unless "modulename" was a string
    std::string methodName;  // empty unless "methodname" was a string
    std::string result;
    // Why the text was refused ("not JSON at offset 12", "missing \"methodname\"", "\"result\" is an object");
    // empty when it was taken.
    std::string fault;

    bool Ok() const noexcept { return fault.empty(); }
    // "<module>/<method>" as far as they are known, for log lines.
    std::string Route() const;

    static CallbackMessage Decode(std::string_view text);
};

}  // namespace VelkitV4
