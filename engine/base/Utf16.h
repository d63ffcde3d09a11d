#pragma once
// UTF-8 text seen as UTF-16 code units, for the places that count, index or order text the way 16-bit strings
// do (name length limits, substrings at unit indexes, ordinal order of stored names).
//
// Ill-formed input never fails: each maximal ill-formed subsequence of UTF-8 and each lone surrogate of UTF-16
// becomes one U+FFFD, and counts and indexes are those of the repaired text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

namespace Utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at pos and advances pos past it (by at least one byte). pos must be < text.size().
char32_t Decode(std::string_view text, std::size_t& pos) noexcept;
// Length of the well-formed sequence that starts at pos (1 to 4), or 0 when the bytes there are not one
// (or pos is past the end). No overlong forms, surrogates or values past U+10FFFF.
std::size_t SequenceLength(std::string_view text, std::size_t pos) noexcept;
// Appends the UTF-8 form of a code point; surrogates and values past U+10FFFF append U+FFFD.
void Append(std::string& out, char32_t codePoint);
// The text with every ill-formed sequence replaced by U+FFFD (a copy when it is already well formed).
std::string Sanitize(std::string_view text);
bool IsValid(std::string_view text) noexcept;

}  // namespace Utf8

namespace Utf16 {

std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

// Number of UTF-16 code units of the text.
int32_t Length(std::string_view utf8) noexcept;
// The code unit at a UTF-16 index; IndexOutOfRangeException outside [0, Length).
char16_t At(std::string_view utf8, int32_t index);
// The units [start, start + length) as UTF-8, with the argument checks and messages of a 16-bit string's
// substring (ArgumentOutOfRangeException). Half of a surrogate pair at either end becomes U+FFFD.
std::string Substring(std::string_view utf8, int32_t start, int32_t length);
std::string Substring(std::string_view utf8, int32_t start);
// UTF-16 index of the first ordinal occurrence of needle at or after start, or -1; an empty needle is found at
// start. ArgumentOutOfRangeException for a start outside [0, Length].
int32_t IndexOf(std::string_view utf8, std::string_view needle, int32_t start = 0);
// Ordinal comparison by UTF-16 code units (negative, zero or positive). Differs from byte order only where a
// character past U+FFFF meets one in U+E000..U+FFFF.
int CompareOrdinal(std::string_view a, std::string_view b) noexcept;

}  // namespace Utf16

}  // namespace Engine
