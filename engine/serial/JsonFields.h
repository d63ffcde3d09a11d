#pragma once
// The JSON back end of the field visitor, shared by the JSON utility and by documents.
//
//   JsonFieldWriter   writes visited fields into a JsonWriter (a record becomes an object, a list an array).
//   JsonFieldReader   reads visited fields from a parsed JSON object. Run it twice over the same record:
//                     first with apply = false, which only checks every present member against its field (and
//                     raises on the first mismatch), then with apply = true, which writes. So a failed read
//                     changes nothing.
// Subclasses add object references (documents resolve them by local id).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/serial/FieldVisitor.h"
#include "engine/serial/JsonValue.h"
#include "engine/serial/JsonWriter.h"

namespace Engine {

class JsonFieldWriter : public FieldVisitor {
public:
    explicit JsonFieldWriter(JsonWriter& out) : m_Out(out) {}
    bool IsReading() const override { return false; }

    void Scalar(const FieldName& f, ScalarKind kind, void* value) override;
    void Enum(const FieldName& f, EnumAccess& e) override;
    void Record(const FieldName& f, RecordAccess& r) override;
    void List(const FieldName& f, ListAccess& l) override;

    // Writes a record's members (without the braces): its before-write hook, then its fields.
    void Members(RecordAccess& r);

protected:
    void KeyOf(const FieldName& f) {
        if (!f.name.empty()) m_Out.Key(f.name);
    }
    JsonWriter& m_Out;
};

class JsonFieldReader : public FieldVisitor {
public:
    explicit JsonFieldReader(bool apply) : m_Apply(apply) {}
    bool IsReading() const override { return m_Apply; }
    bool Applying() const noexcept { return m_Apply; }

    void Scalar(const FieldName& f, ScalarKind kind, void* value) override;
    void Enum(const FieldName& f, EnumAccess& e) override;
    void Record(const FieldName& f, RecordAccess& r) override;
    void List(const FieldName& f, ListAccess& l) override;

    // Reads a record's members from `object` (a JSON object): its fields, then (when applying) its
    // after-read hook.
    void Members(const JsonValue& object, RecordAccess& r);

    // Raises the ArgumentException for a member of the wrong kind or range.
    [[noreturn]] void WrongType(const FieldName& f, const JsonValue& node, const char* expected) const;
    [[noreturn]] void OutOfRange(const FieldName& f, const char* kind) const;

protected:
    // The node of a field: the member of the current object (by name, then by former names), or the
    // current element for an array element; null when absent.
    const JsonValue* Find(const FieldName& f) const;
    std::string PathOf(const FieldName& f) const;

    bool m_Apply;

private:
    const JsonValue* m_Object = nullptr;
    const JsonValue* m_Element = nullptr;
    mutable const JsonValue* m_Hint = nullptr;  // where the next member of m_Object is looked for first
    // For messages: the names and element indexes leading to the current object.
    std::vector<std::pair<std::string_view, std::size_t>> m_Path;
};

}  // namespace Engine
