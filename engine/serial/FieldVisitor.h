#pragma once
// The field visitor: one per serialisable class, listing its serialised fields in declaration order.
//
//   struct SubState {
//       std::string moduleName;
//       int32_t state = 0;
//       template <class V> void VisitFields(V& v) {       // or: void VisitFields(Engine::FieldVisitor& v);
//           v.Field("moduleName", moduleName);
//           v.Field("state", state, {"m_State", "State"});  // former names, still read
//       }
//       void OnBeforeSerialize();   // optional hooks: before the record is written,
//       void OnAfterDeserialize();  //   after it has been read
//   };
//
// Fields not listed are not serialised (dictionaries, private state). Field types: bool, the integers,
// char16_t, float, double, std::string, std::optional<std::string> (none is written as ""), enumerations (as
// their integer), the engine's vectors, Color, Color32, Quaternion, Rect, LayerMask, std::vector of any field
// type, records (classes with VisitFields, held by value or by std::shared_ptr), and whatever a FieldAdapter
// specialisation adds (engine object references: engine/serial/ObjectFields.h).
//
// Back ends implement the protected hooks: the JSON utility (JsonUtility.h) and documents (Document.h).
// A back end never sees C++ types: scalars come as (kind, pointer), compounds as the access interfaces below.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/reflect/LayerMask.h"
#include "engine/reflect/Registration.h"
#include "engine/reflect/TypeInfo.h"

namespace Engine {

// A field's name and the names it was stored under before; an empty name is an array element.
struct FieldName {
    std::string_view name;
    std::initializer_list<std::string_view> formers;
};

enum class ScalarKind : uint8_t {
    Bool,            // bool
    Char,            // char16_t
    SByte,           // int8_t
    Byte,            // uint8_t
    Int16,           // int16_t
    UInt16,          // uint16_t
    Int32,           // int32_t
    UInt32,          // uint32_t
    Int64,           // int64_t
    UInt64,          // uint64_t
    Float,           // float
    Double,          // double
    String,          // std::string
    OptionalString,  // std::optional<std::string>
};

class FieldVisitor;

// A record: a class with a field visitor (or a built-in value type seen as one).
class RecordAccess {
public:
    virtual ~RecordAccess() = default;
    virtual const TypeInfo* Type() const { return nullptr; }
    virtual void VisitFields(FieldVisitor& v) = 0;  // creates a held record that is missing
    // For checks that must not change anything: the record as it is, or a default one when it is missing.
    virtual void VisitFieldsDry(FieldVisitor& v) { VisitFields(v); }
    virtual void BeforeWrite() {}
    virtual void AfterRead() {}
};

// A list whose contents are replaced whole when read.
class ListAccess {
public:
    virtual ~ListAccess() = default;
    virtual std::size_t Size() const = 0;
    virtual void Resize(std::size_t n) = 0;  // n fresh elements, old contents gone
    virtual void VisitElement(std::size_t index, FieldVisitor& v) = 0;
    virtual void VisitScratch(FieldVisitor& v) = 0;  // a default element, for checks
};

// An enumeration, as its integer value.
class EnumAccess {
public:
    virtual ~EnumAccess() = default;
    virtual const TypeInfo* Type() const = 0;
    virtual int64_t Get() const = 0;
    virtual void Set(int64_t value) = 0;
    virtual int64_t Min() const = 0;
    virtual int64_t Max() const = 0;
};

// A reference to another object (engine objects, see ObjectFields.h).
class ReferenceAccess;

// Custom field kinds: specialise with `static void Visit(FieldVisitor&, const FieldName&, T& value)`.
template <class T>
struct FieldAdapter;

template <class T>
concept HasFieldAdapter = requires(FieldVisitor& v, const FieldName& f, T& t) { FieldAdapter<T>::Visit(v, f, t); };

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    // True for back ends that write into the fields (a reader's checking pass answers false).
    virtual bool IsReading() const = 0;

    template <class T>
    void Field(std::string_view name, T& value, std::initializer_list<std::string_view> formers = {}) {
        Visit(FieldName{name, formers}, value);
    }
    template <class T>
    void Element(T& value) {
        Visit(FieldName{}, value);
    }
    template <class T>
    void Visit(const FieldName& f, T& value);

    // Back-end hooks.
    virtual void Scalar(const FieldName& f, ScalarKind kind, void* value) = 0;
    virtual void Enum(const FieldName& f, EnumAccess& e) = 0;
    virtual void Record(const FieldName& f, RecordAccess& r) = 0;
    virtual void List(const FieldName& f, ListAccess& l) = 0;
    virtual void Reference(const FieldName& f, ReferenceAccess& r);  // default: not supported
};

// ---- records ----

namespace SerialDetail {
template <class T>
concept Visitable = ReflectAccess::kHasVisitFields<T>;

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class T>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class E>
struct IsShared<std::shared_ptr<E>> : std::true_type {};
}  // namespace SerialDetail

// A record held by value.
template <class T>
class RecordAccessFor final : public RecordAccess {
public:
    explicit RecordAccessFor(T& record) : m_Record(record) {}
    const TypeInfo* Type() const override { return TypeOf<T>(); }
    void VisitFields(FieldVisitor& v) override { ReflectAccess::VisitFields(m_Record, v); }
    void BeforeWrite() override { ReflectAccess::BeforeWrite(m_Record); }
    void AfterRead() override { ReflectAccess::AfterRead(m_Record); }

private:
    T& m_Record;
};

// A record held by shared_ptr: made when a read finds it missing; written as a default record when missing.
template <class T>
class SharedRecordAccess final : public RecordAccess {
public:
    explicit SharedRecordAccess(std::shared_ptr<T>& record) : m_Record(record) {}
    const TypeInfo* Type() const override { return TypeOf<T>(); }
    void VisitFields(FieldVisitor& v) override {
        if (!m_Record) {
            if (v.IsReading()) {
                m_Record = std::make_shared<T>();
            } else {
                T scratch{};
                ReflectAccess::VisitFields(scratch, v);
                return;
            }
        }
        ReflectAccess::VisitFields(*m_Record, v);
    }
    void VisitFieldsDry(FieldVisitor& v) override {
        if (m_Record) {
            ReflectAccess::VisitFields(*m_Record, v);
        } else {
            T scratch{};
            ReflectAccess::VisitFields(scratch, v);
        }
    }
    void BeforeWrite() override {
        if (m_Record) ReflectAccess::BeforeWrite(*m_Record);
    }
    void AfterRead() override {
        if (m_Record) ReflectAccess::AfterRead(*m_Record);
    }

private:
    std::shared_ptr<T>& m_Record;
};

// An object of a registered type known only at run time.
class TypedRecordAccess final : public RecordAccess {
public:
    TypedRecordAccess(void* object, const TypeInfo& type) : m_Object(object), m_Type(type) {}
    const TypeInfo* Type() const override { return &m_Type; }
    void VisitFields(FieldVisitor& v) override {
        if (m_Type.FieldVisit() != nullptr) m_Type.FieldVisit()(m_Object, v);
    }
    void BeforeWrite() override {
        if (m_Type.BeforeWriteHook() != nullptr) m_Type.BeforeWriteHook()(m_Object);
    }
    void AfterRead() override {
        if (m_Type.AfterReadHook() != nullptr) m_Type.AfterReadHook()(m_Object);
    }

private:
    void* m_Object;
    const TypeInfo& m_Type;
};

// The engine's value types, seen as records of their components.
template <class T, class Fields>
class ValueRecordAccess final : public RecordAccess {
public:
    ValueRecordAccess(T& value, Fields fields) : m_Value(value), m_Fields(fields) {}
    const TypeInfo* Type() const override { return TypeOf<T>(); }
    void VisitFields(FieldVisitor& v) override { m_Fields(v, m_Value); }

private:
    T& m_Value;
    Fields m_Fields;
};

// ---- lists ----

template <class E>
class VectorAccess final : public ListAccess {
public:
    explicit VectorAccess(std::vector<E>& list) : m_List(list) {}
    std::size_t Size() const override { return m_List.size(); }
    void Resize(std::size_t n) override {
        m_List.clear();
        m_List.resize(n);
    }
    void VisitElement(std::size_t index, FieldVisitor& v) override {
        if constexpr (std::is_same_v<E, bool>) {
            bool b = m_List[index];
            v.Element(b);
            m_List[index] = b;
        } else {
            v.Element(m_List[index]);
        }
    }
    void VisitScratch(FieldVisitor& v) override {
        E scratch{};
        v.Element(scratch);
    }

private:
    std::vector<E>& m_List;
};

template <class E>
class EnumAccessFor final : public EnumAccess {
public:
    explicit EnumAccessFor(E& value) : m_Value(value) {}
    using U = std::underlying_type_t<E>;
    const TypeInfo* Type() const override { return TypeOf<E>(); }
    int64_t Get() const override { return static_cast<int64_t>(static_cast<U>(m_Value)); }
    void Set(int64_t value) override { m_Value = static_cast<E>(static_cast<U>(value)); }
    int64_t Min() const override { return static_cast<int64_t>(std::numeric_limits<U>::min()); }
    int64_t Max() const override {
        // Unsigned 64-bit enumerations are kept within the signed range the back ends carry.
        if constexpr (std::is_same_v<U, uint64_t>)
            return std::numeric_limits<int64_t>::max();
        else
            return static_cast<int64_t>(std::numeric_limits<U>::max());
    }

private:
    E& m_Value;
};

// ---- dispatch ----

template <class T>
void FieldVisitor::Visit(const FieldName& f, T& value) {
    static_assert(!std::is_const_v<T>, "fields are visited for reading and writing");
    auto scalar = [&](ScalarKind kind) { Scalar(f, kind, &value); };
    auto record = [&](auto fields) {
        ValueRecordAccess<T, decltype(fields)> access(value, fields);
        Record(f, access);
    };
    if constexpr (HasFieldAdapter<T>) {
        FieldAdapter<T>::Visit(*this, f, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        scalar(ScalarKind::Bool);
    } else if constexpr (std::is_same_v<T, char16_t>) {
        scalar(ScalarKind::Char);
    } else if constexpr (std::is_same_v<T, int8_t>) {
        scalar(ScalarKind::SByte);
    } else if constexpr (std::is_same_v<T, uint8_t>) {
        scalar(ScalarKind::Byte);
    } else if constexpr (std::is_same_v<T, int16_t>) {
        scalar(ScalarKind::Int16);
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        scalar(ScalarKind::UInt16);
    } else if constexpr (std::is_same_v<T, int32_t>) {
        scalar(ScalarKind::Int32);
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        scalar(ScalarKind::UInt32);
    } else if constexpr (std::is_same_v<T, int64_t>) {
        scalar(ScalarKind::Int64);
    } else if constexpr (std::is_same_v<T, uint64_t>) {
        scalar(ScalarKind::UInt64);
    } else if constexpr (std::is_same_v<T, float>) {
        scalar(ScalarKind::Float);
    } else if constexpr (std::is_same_v<T, double>) {
        scalar(ScalarKind::Double);
    } else if constexpr (std::is_same_v<T, std::string>) {
        scalar(ScalarKind::String);
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        scalar(ScalarKind::OptionalString);
    } else if constexpr (std::is_enum_v<T>) {
        EnumAccessFor<T> access(value);
        Enum(f, access);
    } else if constexpr (std::is_same_v<T, LayerMask>) {
        Visit(f, value.value);
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector2Int>) {
        record([](FieldVisitor& v, T& x) { v.Field("x", x.x), v.Field("y", x.y); });
    } else if constexpr (std::is_same_v<T, Vector3> || std::is_same_v<T, Vector3Int>) {
        record([](FieldVisitor& v, T& x) { v.Field("x", x.x), v.Field("y", x.y), v.Field("z", x.z); });
    } else if constexpr (std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion>) {
        record([](FieldVisitor& v, T& x) { v.Field("x", x.x), v.Field("y", x.y), v.Field("z", x.z), v.Field("w", x.w); });
    } else if constexpr (std::is_same_v<T, Color> || std::is_same_v<T, Color32>) {
        record([](FieldVisitor& v, T& x) { v.Field("r", x.r), v.Field("g", x.g), v.Field("b", x.b), v.Field("a", x.a); });
    } else if constexpr (std::is_same_v<T, Rect>) {
        record([](FieldVisitor& v, T& x) {
            v.Field("x", x.x), v.Field("y", x.y), v.Field("width", x.width), v.Field("height", x.height);
        });
    } else if constexpr (SerialDetail::IsVector<T>::value) {
        VectorAccess<typename T::value_type> access(value);
        List(f, access);
    } else if constexpr (SerialDetail::IsShared<T>::value) {
        static_assert(SerialDetail::Visitable<typename T::element_type>, "a shared field must hold a record");
        SharedRecordAccess<typename T::element_type> access(value);
        Record(f, access);
    } else if constexpr (SerialDetail::Visitable<T>) {
        RecordAccessFor<T> access(value);
        Record(f, access);
    } else {
        static_assert(SerialDetail::kAlwaysFalse<T>, "this field type cannot be serialised");
    }
}

// The registry's entry point for registered serialisable classes.
template <class T>
void VisitFieldsOf(void* object, FieldVisitor& visitor) {
    ReflectAccess::VisitFields(*static_cast<T*>(object), visitor);
}

}  // namespace Engine
