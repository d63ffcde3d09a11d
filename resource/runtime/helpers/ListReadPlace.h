#pragma once
// ListReadPlace: where a list reader is, for the message of a failure. The built-in list readers keep one per
// thread; `at("name")` marks the field and gives the reader, so marking costs a store on the hot path. Read only
// after a failure, so a tool can name the record ("asset 17's name").
#include <cstddef>

#include "engine/io/BinaryReader.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

struct ListReadPlace {
    Engine::BinaryReader* reader = nullptr;
    const char* table = nullptr;  // none: the list's own fields
    size_t index = 0;
    const char* field = "";
    Engine::BinaryReader& operator()(const char* name) {
        field = name;
        return *reader;
    }
    void Record(const char* name, size_t i) {
        table = name;
        index = i;
    }
    // A field of the list itself, such as a table's count.
    Engine::BinaryReader& Top(const char* name) {
        table = nullptr;
        return (*this)(name);
    }
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
