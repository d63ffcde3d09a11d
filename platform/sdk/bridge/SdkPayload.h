#pragma once
// SdkPayload: reading the JSON payloads of SDK callbacks the way the router and the login handlers need it.
// Every read of a member that is absent, or of the wrong kind, raises; the decoder reports it as -100.
//
//   Parse      text to JSON (FormatException for text that is not JSON)
//   Member     a required member (KeyNotFoundException naming the key)
//   AsInt      a JSON integer as 32 bits (the low 32 bits of a wider one); anything else raises
//   Text       a JSON string's content; other values as their compact JSON text
//   JsonOf     compact JSON text of a value
//   DecodeBase64  strict standard Base64, then the bytes as text in a named encoding
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Travok::Daxel::SDK::Payload {

using Json = nlohmann::ordered_json;

Json Parse(std::string_view text);
bool Has(const Json& p, const char* key) noexcept;
const Json& Member(const Json& p, const char* key);
int32_t AsInt(const Json& value);
std::string Text(const Json& value);
std::string JsonOf(const Json& value);
// Whitespace is skipped; any other byte outside the standard alphabet, or a length (without whitespace) that is
// not a multiple of four, raises FormatException. "utf-8" (any case, with or without the dash) turns bytes that
// do not decode into U+FFFD; an encoding name not known here returns the input unchanged.
std::string DecodeBase64(std::string_view codeType, std::string_view code);

}  // namespace Travok::Daxel::SDK::Payload
