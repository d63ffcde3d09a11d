/*
 * Wraps one record, given directly or as a pointer with its type, and runs the field visitor over
 * it: Write puts the outer braces around its members, and Read parses the whole text before making
 * two passes over the same tree.
 */
#include "engine/serial/JsonUtility.h"

#include "engine/base/Exceptions.h"
#include "engine/serial/JsonFields.h"

namespace Engine {

std::string JsonUtility::Write(RecordAccess& record, bool prettyPrint) {
    JsonWriter out(prettyPrint);
    JsonFieldWriter writer(out);
    out.BeginObject();
    writer.Members(record);
    out.EndObject();
    return out.Take();
}

void JsonUtility::Read(std::string_view json, RecordAccess& record) {
    const JsonDocument document = JsonDocument::ParseView(json);
    const JsonValue& root = document.Root();
    if (!root.IsObject()) throw ArgumentException("JSON must represent an object type.");
    // The checking reader throws on the first mismatch, so the applying one starts only when every
    // present member fits.
    JsonFieldReader check(false);
    check.Members(root, record);
    JsonFieldReader apply(true);
    apply.Members(root, record);
}

std::string JsonUtility::ToJson(void* object, const TypeInfo& type, bool prettyPrint) {
    if (object == nullptr) throw ArgumentNullException("object");
    TypedRecordAccess access(object, type);
    return Write(access, prettyPrint);
}

void JsonUtility::FromJsonOverwrite(std::string_view json, void* object, const TypeInfo& type) {
    if (object == nullptr) throw ArgumentNullException("object");
    TypedRecordAccess access(object, type);
    Read(json, access);
}

}  // namespace Engine
