#pragma once
// JsonUtility: fixed records to and from compact JSON text.
//
//   ToJson(record[, prettyPrint])     members in field-visitor order; only visited fields; a none string as "";
//                                     floats in 32-bit shortest form; vectors as {"x":..,"y":..}; colours as
//                                     {"r","g","b","a"}; enumerations as integers; NaN and infinities as the
//                                     strings "NaN", "Infinity", "-Infinity" (read back as numbers).
//                                     Runs each record's OnBeforeSerialize first (outer before inner).
//   FromJson<T>(text)                 a new T read from the text.
//   FromJsonOverwrite(text, record)   members present replace the fields (nested records member by member,
//                                     lists whole); absent members keep their values; unknown members are
//                                     ignored; former field names are read. OnAfterDeserialize runs for each
//                                     record read (inner before outer).
//
// Malformed text, a top level that is not an object, a value of the wrong JSON type or a number out of the
// field's range raise ArgumentException, and the record is left as it was: the whole text is checked
// against the fields before any field is written.
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/serial/FieldVisitor.h"

namespace Engine {

class JsonUtility {
public:
    JsonUtility() = delete;

    template <class T>
    static std::string ToJson(T& record, bool prettyPrint = false) {
        static_assert(!std::is_const_v<T>, "ToJson takes a mutable record: its before-write hook may update it");
        static_assert(SerialDetail::Visitable<T>, "ToJson writes records: classes with a field visitor");
        RecordAccessFor<T> access(record);
        return Write(access, prettyPrint);
    }

    template <class T>
    static T FromJson(std::string_view json) {
        T record{};
        FromJsonOverwrite(json, record);
        return record;
    }

    template <class T>
    static void FromJsonOverwrite(std::string_view json, T& record) {
        static_assert(SerialDetail::Visitable<T>, "FromJsonOverwrite reads records: classes with a field visitor");
        RecordAccessFor<T> access(record);
        Read(json, access);
    }

    // Objects of registered types known only at run time (`object` points at an instance as `type`).
    static std::string ToJson(void* object, const TypeInfo& type, bool prettyPrint = false);
    static void FromJsonOverwrite(std::string_view json, void* object, const TypeInfo& type);

    static std::string Write(RecordAccess& record, bool prettyPrint);
    static void Read(std::string_view json, RecordAccess& record);
};

}  // namespace Engine
