#pragma once
// PropertyId: shader property, keyword and texture names interned to stable integers, so that values,
// commands and trace records carry ints instead of strings. Thread-safe; ids are never reused.
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

class PropertyId {
public:
    // The id of the name, made on first use (0 is never handed out; the empty name is 0).
    static int32_t Of(std::string_view name);
    // The name of an id; empty for 0 and for ids never handed out.
    static const std::string& Name(int32_t id);
};

}  // namespace Engine
