#pragma once
// What crosses the Java bridge: a value of one of the Java kinds the system passes (null, boolean, int,
// long, float, double, String, an object, a String[] or a byte[]), and the bridge's failure kind.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/Exceptions.h"

namespace Engine {

// A failure of a bridge call: the bridge is not available, a class, method or field is missing, a value
// does not convert, or the Java side threw (message "<java class>: <text>").
class JavaException : public Exception {
public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "JavaException"; }
};

class JavaInstance;
using JavaRef = std::shared_ptr<JavaInstance>;

class JavaValue {
public:
    enum class Kind { Null, Boolean, Int, Long, Float, Double, String, Object, StringArray, ByteArray };

    JavaValue() = default;
    JavaValue(std::nullptr_t) {}
    JavaValue(bool v) : m_Value(v) {}
    JavaValue(int32_t v) : m_Value(v) {}
    JavaValue(int64_t v) : m_Value(v) {}
    JavaValue(float v) : m_Value(v) {}
    JavaValue(double v) : m_Value(v) {}
    JavaValue(std::string v) : m_Value(std::move(v)) {}
    JavaValue(const char* v) : m_Value(std::string(v == nullptr ? "" : v)) {}
    // A null object stays null.
    JavaValue(JavaRef v);
    JavaValue(std::vector<std::string> v) : m_Value(std::move(v)) {}
    JavaValue(std::vector<uint8_t> v) : m_Value(std::move(v)) {}

    Kind GetKind() const noexcept { return static_cast<Kind>(m_Value.index()); }
    bool IsNull() const noexcept { return GetKind() == Kind::Null; }
    static const char* KindName(Kind kind) noexcept;

    // Each raises JavaException when the value is of another kind. Widening as Java widens: an int is
    // also a long, a float or a double; a long and a float are also a double.
    bool AsBoolean() const;
    int32_t AsInt() const;
    int64_t AsLong() const;
    float AsFloat() const;
    double AsDouble() const;
    // Null reads as the empty text.
    std::string AsString() const;
    // Null reads as none.
    JavaRef AsObject() const;
    std::vector<std::string> AsStringArray() const;
    std::vector<uint8_t> AsByteArray() const;

    friend bool operator==(const JavaValue& a, const JavaValue& b) { return a.m_Value == b.m_Value; }

private:
    [[noreturn]] void Mismatch(Kind wanted) const;

    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, JavaRef, std::vector<std::string>,
                 std::vector<uint8_t>>
        m_Value;
};

}  // namespace Engine
