/*
 * Reads a bridge value back out as a C++ type, or throws when the kinds do not fit. The kind is
 * the index of the alternative m_Value holds, so each accessor probes for its own type, then for
 * the narrower ones it widens, and ends in Mismatch. The string, object and array accessors turn
 * null into an empty result before probing.
 */
#include "engine/java/JavaValue.h"

namespace Engine {

// Storing an empty pointer would make the kind Object, so IsNull would be false and the value
// would differ from a default JavaValue. Skipping the store leaves it Null.
JavaValue::JavaValue(JavaRef v) {
    if (v) m_Value = std::move(v);
}

const char* JavaValue::KindName(Kind kind) noexcept {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Boolean: return "boolean";
        case Kind::Int: return "int";
        case Kind::Long: return "long";
        case Kind::Float: return "float";
        case Kind::Double: return "double";
        case Kind::String: return "String";
        case Kind::Object: return "Object";
        case Kind::StringArray: return "String[]";
        case Kind::ByteArray: return "byte[]";
    }
    return "?";
}

// Never returns, so the accessors can end with this call and no return statement. AsInt on a long
// throws "java.lang.ClassCastException: long cannot be converted to int".
void JavaValue::Mismatch(Kind wanted) const {
    throw JavaException(std::string("java.lang.ClassCastException: ") + KindName(GetKind()) + " cannot be converted to " +
                        KindName(wanted));
}

bool JavaValue::AsBoolean() const {
    if (auto p = std::get_if<bool>(&m_Value)) return *p;
    Mismatch(Kind::Boolean);
}

int32_t JavaValue::AsInt() const {
    if (auto p = std::get_if<int32_t>(&m_Value)) return *p;
    Mismatch(Kind::Int);
}

int64_t JavaValue::AsLong() const {
    if (auto p = std::get_if<int64_t>(&m_Value)) return *p;
    if (auto p = std::get_if<int32_t>(&m_Value)) return *p;
    Mismatch(Kind::Long);
}

float JavaValue::AsFloat() const {
    if (auto p = std::get_if<float>(&m_Value)) return *p;
    // A float holds whole numbers exactly only up to 2^24, so 16777217 reads as 16777216.
    if (auto p = std::get_if<int32_t>(&m_Value)) return static_cast<float>(*p);
    Mismatch(Kind::Float);
}

double JavaValue::AsDouble() const {
    if (auto p = std::get_if<double>(&m_Value)) return *p;
    if (auto p = std::get_if<float>(&m_Value)) return *p;
    if (auto p = std::get_if<int32_t>(&m_Value)) return *p;
    if (auto p = std::get_if<int64_t>(&m_Value)) return static_cast<double>(*p);
    Mismatch(Kind::Double);
}

std::string JavaValue::AsString() const {
    if (IsNull()) return "";
    if (auto p = std::get_if<std::string>(&m_Value)) return *p;
    Mismatch(Kind::String);
}

JavaRef JavaValue::AsObject() const {
    if (IsNull()) return nullptr;
    if (auto p = std::get_if<JavaRef>(&m_Value)) return *p;
    Mismatch(Kind::Object);
}

std::vector<std::string> JavaValue::AsStringArray() const {
    if (IsNull()) return {};
    if (auto p = std::get_if<std::vector<std::string>>(&m_Value)) return *p;
    Mismatch(Kind::StringArray);
}

std::vector<uint8_t> JavaValue::AsByteArray() const {
    if (IsNull()) return {};
    if (auto p = std::get_if<std::vector<uint8_t>>(&m_Value)) return *p;
    Mismatch(Kind::ByteArray);
}

}  // namespace Engine
