#pragma once
// ListReadPlace: where a list reader is, for the message of a failure. A reader keeps one on its stack;
// `at("name")` marks the field and gives the reader, so marking costs a store on the hot path. Only when the
// reader leaves by an exception is the place kept for the thread, so a tool can name the record ("asset 17's
// name").
#include <cstddef>
#include <exception>
#include <string>

#include "engine/io/BinaryReader.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class ListReadPlace {
public:
    explicit ListReadPlace(Engine::BinaryReader& reader) : m_Reader(reader), m_Unwinding(std::uncaught_exceptions()) {
        Forget();
    }
    ~ListReadPlace() {
        if (std::uncaught_exceptions() > m_Unwinding) Remember(m_Table, m_Index, m_Field);
    }
    ListReadPlace(const ListReadPlace&) = delete;
    ListReadPlace& operator=(const ListReadPlace&) = delete;

    Engine::BinaryReader& operator()(const char* field) {
        m_Field = field;
        return m_Reader;
    }
    void Record(const char* table, size_t index) {
        m_Table = table;
        m_Index = index;
    }
    // A field of the list itself, such as a table's count.
    Engine::BinaryReader& Top(const char* field) {
        m_Table = nullptr;
        return (*this)(field);
    }

    // Where the last read of this thread that failed stopped: "asset 17's name", "the list's key"; empty when
    // the last list read did not fail in a field.
    static std::string LastFailure();

private:
    static void Forget() noexcept;
    static void Remember(const char* table, size_t index, const char* field) noexcept;

    Engine::BinaryReader& m_Reader;
    const int m_Unwinding;
    const char* m_Table = nullptr;  // none: the list's own fields
    size_t m_Index = 0;
    const char* m_Field = "";
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
