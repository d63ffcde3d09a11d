/*
 * Turns field-visitor callbacks into JSON text, and a parsed JSON tree back into fields. Writing
 * emits a key and then a value; nested records and lists call back into the same writer. Reading
 * looks the field up with Find, tests or converts the node, and stores the result only when
 * m_Apply is set, so the checking pass and the writing pass run the same conversions. While a
 * reader goes down into a record or list, its current object, element and hint are saved and put
 * back, and m_Path grows and shrinks in step so that an error can name the place.
 */
#include "engine/serial/JsonFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/base/Exceptions.h"

namespace Engine {

// ---- writing ----

void JsonFieldWriter::Scalar(const FieldName& f, ScalarKind kind, void* p) {
    // An unnamed field is a list element and gets no key, so arrays hold bare values.
    KeyOf(f);
    switch (kind) {
        case ScalarKind::Bool: m_Out.Bool(*static_cast<bool*>(p)); break;
        case ScalarKind::Char: m_Out.Int(*static_cast<char16_t*>(p)); break;
        case ScalarKind::SByte: m_Out.Int(*static_cast<int8_t*>(p)); break;
        case ScalarKind::Byte: m_Out.Int(*static_cast<uint8_t*>(p)); break;
        case ScalarKind::Int16: m_Out.Int(*static_cast<int16_t*>(p)); break;
        case ScalarKind::UInt16: m_Out.Int(*static_cast<uint16_t*>(p)); break;
        case ScalarKind::Int32: m_Out.Int(*static_cast<int32_t*>(p)); break;
        case ScalarKind::UInt32: m_Out.Int(*static_cast<uint32_t*>(p)); break;
        case ScalarKind::Int64: m_Out.Int(*static_cast<int64_t*>(p)); break;
        // The upper half of uint64_t does not fit a signed 64-bit number, so this kind has its own
        // call.
        case ScalarKind::UInt64: m_Out.UInt(*static_cast<uint64_t*>(p)); break;
        case ScalarKind::Float: m_Out.Float(*static_cast<float*>(p)); break;
        case ScalarKind::Double: m_Out.Double(*static_cast<double*>(p)); break;
        case ScalarKind::String: m_Out.String(*static_cast<std::string*>(p)); break;
        case ScalarKind::OptionalString: {
            const auto& s = *static_cast<std::optional<std::string>*>(p);
            // None becomes an empty view and is written as "", so it reads back as an empty
            // string, not as none.
            m_Out.String(s ? std::string_view(*s) : std::string_view());
            break;
        }
    }
}

void JsonFieldWriter::Enum(const FieldName& f, EnumAccess& e) {
    KeyOf(f);
    m_Out.Int(e.Get());
}

void JsonFieldWriter::Members(RecordAccess& r) {
    // The hook runs first so that fields it updates reach the text. Nested records are met only
    // inside VisitFields, which puts outer hooks before inner ones.
    r.BeforeWrite();
    r.VisitFields(*this);
}

void JsonFieldWriter::Record(const FieldName& f, RecordAccess& r) {
    KeyOf(f);
    m_Out.BeginObject();
    Members(r);
    m_Out.EndObject();
}

void JsonFieldWriter::List(const FieldName& f, ListAccess& l) {
    KeyOf(f);
    m_Out.BeginArray();
    const std::size_t n = l.Size();
    for (std::size_t i = 0; i < n; ++i) l.VisitElement(i, *this);
    m_Out.EndArray();
}

// ---- reading ----

namespace {

// The power of ten of a number's first significant digit ("123.4e5" -> 7, "0.002" -> -3), saturated; it tells
// an overflow from an underflow when a conversion is out of range.
long DecimalMagnitude(std::string_view text) {
    std::size_t i = text[0] == '-' ? 1 : 0;
    long intDigits = 0, leadingFractionZeros = 0;
    bool seenNonZero = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (text[i] != '0') seenNonZero = true;
        if (seenNonZero) ++intDigits;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (!seenNonZero) {
                if (text[i] != '0') seenNonZero = true;
                else ++leadingFractionZeros;
            }
        }
    }
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        // The cap keeps a very long exponent from overflowing; only the sign of the result matters
        // to the callers.
        for (; i < text.size(); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000L);
        if (negative) exponent = -exponent;
    }
    // For "123.4e5" three integer digits give 2 and the exponent adds 5, making 7. For "0.002"
    // there are no counted integer digits and two fraction zeros, which gives -3.
    const long first = intDigits > 0 ? intDigits - 1 : -(leadingFractionZeros + 1);
    return first + exponent;
}

// Integers: false with inRange = false when the value does not fit, false alone when it is not a whole number.
template <class T>
bool ToInteger(const JsonValue& node, T& out, bool& inRange) {
    using L = std::numeric_limits<T>;
    inRange = true;
    if (!node.IsNumber()) return false;
    const std::string_view text = node.Text();
    const char* first = text.data();
    const char* last = first + text.size();
    // Plain digits are parsed as integers to keep every one of them: through a double,
    // 9007199254740993 would become 9007199254740992.
    if (text.find_first_of(".eE") == std::string_view::npos) {
        if (text[0] == '-') {
            int64_t v = 0;
            const auto r = std::from_chars(first, last, v);
            // On overflow from_chars leaves v at 0, which would pass the limit test, so the error
            // code is looked at first. For unsigned types the minimum is 0: "-1" is out of range,
            // "-0" reads as 0.
            if (r.ec == std::errc::result_out_of_range || v < static_cast<int64_t>(L::min())) return inRange = false;
            out = static_cast<T>(v);
        } else {
            uint64_t v = 0;
            const auto r = std::from_chars(first, last, v);
            if (r.ec == std::errc::result_out_of_range || v > static_cast<uint64_t>(L::max())) return inRange = false;
            out = static_cast<T>(v);
        }
        return true;
    }
    // A whole number written with a fraction or an exponent ("5.0", "1e3") is still an integer.
    double d = 0;
    const auto r = std::from_chars(first, last, d);
    if (r.ec == std::errc::result_out_of_range) {
        // The error code is the same for too large and too small: "1e400" is a range error,
        // "1e-400" is merely not whole.
        if (DecimalMagnitude(text) > 0) return inRange = false;
        return false;  // a tiny non-zero fraction
    }
    if (std::trunc(d) != d) return false;
    // The upper bound is 2^digits, exact as a double and itself excluded: for uint8_t 2.55e2
    // passes and 2.56e2 does not. The maximum of int64_t would not serve, because it rounds up to
    // 2^63 as a double.
    if (d < static_cast<double>(L::min()) || d >= std::ldexp(1.0, L::digits)) return inRange = false;
    out = static_cast<T>(d);
    return true;
}

template <class F>
bool ToFloating(const JsonValue& node, F& out, bool& inRange) {
    inRange = true;
    if (node.IsNumber()) {
        const std::string_view text = node.Text();
        F value = 0;
        // Parsing straight into F rounds once, to the field's own width.
        const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
        if (r.ec == std::errc::result_out_of_range) {
            if (DecimalMagnitude(text) > 0) return inRange = false;
            value = text[0] == '-' ? -F(0) : F(0);  // below the smallest subnormal: zero
        }
        out = value;
        return true;
    }
    if (node.IsString()) {
        const std::string_view s = node.Text();
        // The match is exact; any other string falls through and is reported as not a number.
        if (s == "NaN") {
            out = std::numeric_limits<F>::quiet_NaN();
            return true;
        }
        if (s == "Infinity" || s == "-Infinity") {
            out = s[0] == '-' ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
            return true;
        }
    }
    return false;
}

const char* KindName(ScalarKind k) {
    switch (k) {
        case ScalarKind::Bool: return "Boolean";
        case ScalarKind::Char: return "Char";
        case ScalarKind::SByte: return "SByte";
        case ScalarKind::Byte: return "Byte";
        case ScalarKind::Int16: return "Int16";
        case ScalarKind::UInt16: return "UInt16";
        case ScalarKind::Int32: return "Int32";
        case ScalarKind::UInt32: return "UInt32";
        case ScalarKind::Int64: return "Int64";
        case ScalarKind::UInt64: return "UInt64";
        case ScalarKind::Float: return "Single";
        case ScalarKind::Double: return "Double";
        case ScalarKind::String:
        case ScalarKind::OptionalString: return "String";
    }
    return "?";
}

}  // namespace

std::string JsonFieldReader::PathOf(const FieldName& f) const {
    std::string path;
    auto add = [&path](std::string_view name, std::size_t index) {
        if (!name.empty()) {
            if (!path.empty()) path += '.';
            path += name;
        } else {
            path += '[';
            path += std::to_string(index);
            path += ']';
        }
    };
    // Names are joined with dots and indexes go in brackets without one: "grid" followed by two
    // unnamed entries with index 1 gives "grid[1][1]".
    for (const auto& [name, index] : m_Path) add(name, index);
    // A list element has no name here, because List has already put its index last in m_Path.
    if (!f.name.empty()) add(f.name, 0);
    return path;
}

// Throwing skips the restoring steps in Members, Record and List, so a reader that has raised must
// not be used again.
void JsonFieldReader::WrongType(const FieldName& f, const JsonValue& node, const char* expected) const {
    throw ArgumentException("JSON value at '" + PathOf(f) + "' is " + node.KindName() + ", expected " + expected + ".");
}

void JsonFieldReader::OutOfRange(const FieldName& f, const char* kind) const {
    throw ArgumentException("JSON value at '" + PathOf(f) + "' is out of range for " + kind + ".");
}

const JsonValue* JsonFieldReader::Find(const FieldName& f) const {
    if (f.name.empty()) return m_Element;
    if (m_Object == nullptr) return nullptr;
    if (const JsonValue* v = m_Object->Find(f.name, &m_Hint)) return v;
    // The current name has been tried by now; among former names the first one present wins.
    for (std::string_view former : f.formers)
        if (const JsonValue* v = m_Object->Find(former, &m_Hint)) return v;
    return nullptr;
}

void JsonFieldReader::Scalar(const FieldName& f, ScalarKind kind, void* p) {
    const JsonValue* node = Find(f);
    // An absent member is no error: the field keeps its value.
    if (node == nullptr) return;
    bool inRange = true;
    // The argument is a null pointer whose type alone selects T. Conversion goes into a local, so
    // the checking pass never writes through p, and p must point to a T when applying.
    auto integer = [&]<class T>(T*) {
        T value{};
        if (!ToInteger(*node, value, inRange)) {
            if (!inRange) OutOfRange(f, KindName(kind));
            WrongType(f, *node, "an integer");
        }
        if (m_Apply) *static_cast<T*>(p) = value;
    };
    auto floating = [&]<class T>(T*) {
        T value{};
        if (!ToFloating(*node, value, inRange)) {
            if (!inRange) OutOfRange(f, KindName(kind));
            WrongType(f, *node, "a number");
        }
        if (m_Apply) *static_cast<T*>(p) = value;
    };
    switch (kind) {
        case ScalarKind::Bool:
            if (!node->IsBool()) WrongType(f, *node, "a boolean");
            if (m_Apply) *static_cast<bool*>(p) = node->Bool();
            break;
        case ScalarKind::Char: integer(static_cast<char16_t*>(nullptr)); break;
        case ScalarKind::SByte: integer(static_cast<int8_t*>(nullptr)); break;
        case ScalarKind::Byte: integer(static_cast<uint8_t*>(nullptr)); break;
        case ScalarKind::Int16: integer(static_cast<int16_t*>(nullptr)); break;
        case ScalarKind::UInt16: integer(static_cast<uint16_t*>(nullptr)); break;
        case ScalarKind::Int32: integer(static_cast<int32_t*>(nullptr)); break;
        case ScalarKind::UInt32: integer(static_cast<uint32_t*>(nullptr)); break;
        case ScalarKind::Int64: integer(static_cast<int64_t*>(nullptr)); break;
        case ScalarKind::UInt64: integer(static_cast<uint64_t*>(nullptr)); break;
        case ScalarKind::Float: floating(static_cast<float*>(nullptr)); break;
        case ScalarKind::Double: floating(static_cast<double*>(nullptr)); break;
        case ScalarKind::String:
            if (node->IsString()) {
                if (m_Apply) static_cast<std::string*>(p)->assign(node->Text());
            } else if (node->IsNull()) {
                if (m_Apply) static_cast<std::string*>(p)->clear();
            } else {
                WrongType(f, *node, "a string");
            }
            break;
        case ScalarKind::OptionalString:
            if (node->IsString()) {
                if (m_Apply) *static_cast<std::optional<std::string>*>(p) = std::string(node->Text());
            } else if (node->IsNull()) {
                // Null gives none here, while "" gives a present but empty string.
                if (m_Apply) static_cast<std::optional<std::string>*>(p)->reset();
            } else {
                WrongType(f, *node, "a string");
            }
            break;
    }
}

void JsonFieldReader::Enum(const FieldName& f, EnumAccess& e) {
    const JsonValue* node = Find(f);
    if (node == nullptr) return;
    int64_t value = 0;
    bool inRange = true;
    if (!ToInteger(*node, value, inRange)) {
        if (!inRange) OutOfRange(f, "an enumeration");
        WrongType(f, *node, "an integer");
    }
    // The value is read as int64_t first and then held against the enumeration's own limits, so
    // 300 for one stored in uint8_t stops here.
    if (value < e.Min() || value > e.Max()) OutOfRange(f, "an enumeration");
    if (m_Apply) e.Set(value);
}

void JsonFieldReader::Members(const JsonValue& object, RecordAccess& r) {
    const JsonValue* savedObject = m_Object;
    const JsonValue* savedElement = m_Element;
    const JsonValue* savedHint = m_Hint;
    m_Object = &object;
    // Element and hint belong to the enclosing list and object. Left in place, they would let a
    // lookup in this object start from nodes outside it.
    m_Element = nullptr;
    m_Hint = nullptr;
    // The checking pass takes the dry visit and skips AfterRead, so hooks wait until the applying
    // pass.
    if (m_Apply)
        r.VisitFields(*this);
    else
        r.VisitFieldsDry(*this);
    m_Object = savedObject;
    m_Element = savedElement;
    m_Hint = savedHint;
    if (m_Apply) r.AfterRead();
}

void JsonFieldReader::Record(const FieldName& f, RecordAccess& r) {
    const JsonValue* node = Find(f);
    // Null leaves a record as it is and runs no after-read hook, whereas null empties a list.
    if (node == nullptr || node->IsNull()) return;
    if (!node->IsObject()) WrongType(f, *node, "an object");
    // Only a named record adds to the path; for an element, List has already added the index.
    const bool named = !f.name.empty();
    if (named) m_Path.emplace_back(f.name, 0);
    Members(*node, r);
    if (named) m_Path.pop_back();
}

void JsonFieldReader::List(const FieldName& f, ListAccess& l) {
    const JsonValue* node = Find(f);
    if (node == nullptr) return;
    if (node->IsNull()) {
        if (m_Apply) l.Resize(0);
        return;
    }
    if (!node->IsArray()) WrongType(f, *node, "an array");
    const JsonValue* savedElement = m_Element;
    const bool named = !f.name.empty();
    if (named) m_Path.emplace_back(f.name, 0);
    const std::size_t n = node->Size();
    // The list gets its new length before the loop, since VisitElement(i) needs element i to
    // exist.
    if (m_Apply) l.Resize(n);
    std::size_t i = 0;
    for (const JsonValue& element : *node) {
        m_Element = &element;
        m_Path.emplace_back(std::string_view(), i);
        // While checking, the list still has its old length and may have no element i, so the node
        // is tried against a scratch element.
        if (m_Apply)
            l.VisitElement(i, *this);
        else
            l.VisitScratch(*this);
        m_Path.pop_back();
        ++i;
    }
    if (named) m_Path.pop_back();
    m_Element = savedElement;
}

}  // namespace Engine
