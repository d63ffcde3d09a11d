#pragma once
// Box: a tagged value that knows its type and checks every unbox.
//
//   kinds      none, bool, int32, int64, float, double, string, Vector2, Vector2Int, Vector3, Vector3Int,
//              Vector4, Color, LayerMask, enum (value with its enum type), object (a shared or borrowed pointer
//              with its run-time type)
//   As<T>()    the value as T, or: NullReferenceException for none as a value type, InvalidCastException for
//              another kind. Strings and objects accept none (as "" / nullopt / null). An int32 unboxes as an
//              enum with int32 underlying and back, as the run time allows for enumerations.
//   objects    Box::Object(p) records the most derived registered type of *p, so the object can later be taken
//              as any of its registered bases or interfaces (As<std::shared_ptr<Base>>(), As<Base*>()).
//              Pointer-like types other than shared_ptr (e.g. engine references) join in by specialising
//              BoxPointerTraits.
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>

#include "engine/base/Exceptions.h"
#include "engine/base/MathTypes.h"
#include "engine/reflect/LayerMask.h"
#include "engine/reflect/TypeInfo.h"

namespace Engine {

class Box;

// Pointer-like holders a Box can carry and give back. Specialise with:
//   using element_type = ...;                          the pointee class
//   static std::shared_ptr<element_type> Share(const P&);   the pointee, shared (may be empty)
//   static P Make(std::shared_ptr<element_type>);           a holder of the pointee
template <class P>
struct BoxPointerTraits;

template <class T>
struct BoxPointerTraits<std::shared_ptr<T>> {
    using element_type = T;
    static std::shared_ptr<T> Share(const std::shared_ptr<T>& p) { return p; }
    static std::shared_ptr<T> Make(std::shared_ptr<T> p) { return p; }
};

template <class P>
concept BoxPointer = requires { typename BoxPointerTraits<P>::element_type; };

namespace BoxDetail {
template <class T>
inline constexpr bool kAlwaysFalse = false;
}  // namespace BoxDetail

class Box {
public:
    enum class Kind : uint8_t {
        None,
        Bool,
        Int32,
        Int64,
        Float,
        Double,
        String,
        Vector2,
        Vector2Int,
        Vector3,
        Vector3Int,
        Vector4,
        Color,
        LayerMask,
        Enum,
        Object,
    };

    Box() noexcept = default;
    Box(std::nullptr_t) noexcept {}
    Box(bool v) : m_Value(v) {}
    Box(int32_t v) : m_Value(v) {}
    Box(int64_t v) : m_Value(v) {}
    Box(float v) : m_Value(v) {}
    Box(double v) : m_Value(v) {}
    Box(std::string v) : m_Value(std::move(v)) {}
    Box(const char* v) : m_Value(std::string(v == nullptr ? "" : v)) {}
    Box(std::string_view v) : m_Value(std::string(v)) {}
    Box(Vector2 v) : m_Value(v) {}
    Box(Vector2Int v) : m_Value(v) {}
    Box(Vector3 v) : m_Value(v) {}
    Box(Vector3Int v) : m_Value(v) {}
    Box(Vector4 v) : m_Value(v) {}
    Box(Color v) : m_Value(v) {}
    Box(LayerMask v) : m_Value(v) {}
    // A registered enumeration value; an unregistered enumeration type raises ArgumentException.
    template <class E>
        requires std::is_enum_v<E>
    Box(E v) : Box(EnumBox(TypeOf<E>(), static_cast<int64_t>(v))) {}
    // Objects: shared or borrowed; a null pointer gives none.
    template <class T>
    Box(const std::shared_ptr<T>& p) : Box(Object(p)) {}
    template <class T>
        requires std::is_class_v<T>
    Box(T* p) : Box(Object(p)) {}
    template <class T>
        requires(!std::is_class_v<T>)
    Box(T* p) = delete;  // would otherwise decay to bool
    template <class P>
        requires BoxPointer<P> && (!std::is_same_v<P, std::shared_ptr<typename BoxPointerTraits<P>::element_type>>)
    Box(const P& p) : Box(Object(BoxPointerTraits<P>::Share(p))) {}

    static Box EnumBox(const TypeInfo* enumType, int64_t value);
    template <class T>
    static Box Object(const std::shared_ptr<T>& p);
    template <class T>
    static Box Object(T* p);  // borrowed: the box does not keep *p alive
    // `object` points at an instance as `type` (may be none for an unregistered class of C++ type `cpp`).
    static Box Object(std::shared_ptr<void> object, const TypeInfo* type, std::type_index cpp);

    Kind GetKind() const noexcept { return static_cast<Kind>(m_Value.index()); }
    bool IsNone() const noexcept { return GetKind() == Kind::None; }
    bool HasValue() const noexcept { return !IsNone(); }
    // The run-time type of the value; none for none and for objects of unregistered classes.
    const TypeInfo* Type() const;

    template <class T>
    T As() const;
    template <class T>
    bool Is() const;

    // Objects: the pointer as Type() and the owner (empty for a borrowed object).
    void* ObjectPointer() const noexcept;
    std::shared_ptr<void> ObjectHandle() const noexcept;
    // The object adjusted to `target`; null for none, another kind, or a type not assignable to target.
    void* ObjectAs(const TypeInfo* target) const;
    int64_t EnumValue() const;  // the enum's value (InvalidCastException for another kind)

    // Same kind and value; objects by identity; floats by value with NaN equal to NaN.
    friend bool operator==(const Box& a, const Box& b);

    // The kind's name as messages show it ("Int32", "String", ...).
    static const char* KindName(Kind k) noexcept;

private:
    struct EnumValueData {
        const TypeInfo* type;
        int64_t value;
    };
    struct ObjectData {
        std::shared_ptr<void> object;
        const TypeInfo* type;
        std::type_index cpp;
    };
    using Storage = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, Vector2, Vector2Int,
                                 Vector3, Vector3Int, Vector4, Color, LayerMask, EnumValueData, ObjectData>;

    template <class T>
    static Box FromObject(std::shared_ptr<void> owner, T* p);
    [[noreturn]] static void ThrowNull();
    [[noreturn]] static void ThrowCast();
    template <class T, Kind K>
    T Value() const;
    void* ObjectAsCpp(std::type_index cpp, const TypeInfo* target) const;

    Storage m_Value;
};

// ---- templates ----

template <class T>
Box Box::FromObject(std::shared_ptr<void> owner, T* p) {
    using U = std::remove_cv_t<T>;
    U* typed = const_cast<U*>(p);
    const TypeInfo* staticType = TypeOf<U>();
    if constexpr (std::is_polymorphic_v<U>) {
        if (const TypeInfo* dynamic = TypeOfIndex(typeid(*typed)); dynamic != nullptr) {
            void* mostDerived = dynamic_cast<void*>(typed);
            return Object(std::shared_ptr<void>(std::move(owner), mostDerived), dynamic, typeid(*typed));
        }
    }
    return Object(std::shared_ptr<void>(std::move(owner), static_cast<void*>(typed)), staticType, typeid(U));
}

template <class T>
Box Box::Object(const std::shared_ptr<T>& p) {
    if (!p) return Box();
    return FromObject(std::shared_ptr<void>(p), p.get());
}

template <class T>
Box Box::Object(T* p) {
    if (p == nullptr) return Box();
    return FromObject(std::shared_ptr<void>(), p);
}

template <class T, Box::Kind K>
T Box::Value() const {
    if (GetKind() == K) return std::get<static_cast<std::size_t>(K)>(m_Value);
    if (IsNone()) ThrowNull();
    ThrowCast();
}

template <class T>
T Box::As() const {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, Box>) {
        return *this;
    } else if constexpr (std::is_same_v<U, bool>) {
        return Value<bool, Kind::Bool>();
    } else if constexpr (std::is_same_v<U, int32_t>) {
        if (GetKind() == Kind::Enum) {
            const auto& e = std::get<EnumValueData>(m_Value);
            if (e.type != nullptr && e.type->EnumUnderlying() == TypeCode::Int32) return static_cast<int32_t>(e.value);
            ThrowCast();
        }
        return Value<int32_t, Kind::Int32>();
    } else if constexpr (std::is_same_v<U, int64_t>) {
        return Value<int64_t, Kind::Int64>();
    } else if constexpr (std::is_same_v<U, float>) {
        return Value<float, Kind::Float>();
    } else if constexpr (std::is_same_v<U, double>) {
        return Value<double, Kind::Double>();
    } else if constexpr (std::is_same_v<U, std::string>) {
        if (IsNone()) return std::string();
        return Value<std::string, Kind::String>();
    } else if constexpr (std::is_same_v<U, std::string_view>) {
        if (IsNone()) return std::string_view();
        if (GetKind() != Kind::String) ThrowCast();
        return std::string_view(std::get<std::string>(m_Value));
    } else if constexpr (std::is_same_v<U, std::optional<std::string>>) {
        if (IsNone()) return std::nullopt;
        return Value<std::string, Kind::String>();
    } else if constexpr (std::is_same_v<U, Vector2>) {
        return Value<Vector2, Kind::Vector2>();
    } else if constexpr (std::is_same_v<U, Vector2Int>) {
        return Value<Vector2Int, Kind::Vector2Int>();
    } else if constexpr (std::is_same_v<U, Vector3>) {
        return Value<Vector3, Kind::Vector3>();
    } else if constexpr (std::is_same_v<U, Vector3Int>) {
        return Value<Vector3Int, Kind::Vector3Int>();
    } else if constexpr (std::is_same_v<U, Vector4>) {
        return Value<Vector4, Kind::Vector4>();
    } else if constexpr (std::is_same_v<U, Color>) {
        return Value<Color, Kind::Color>();
    } else if constexpr (std::is_same_v<U, LayerMask>) {
        return Value<LayerMask, Kind::LayerMask>();
    } else if constexpr (std::is_enum_v<U>) {
        const TypeInfo* wanted = TypeOf<U>();
        if (GetKind() == Kind::Enum) {
            const auto& e = std::get<EnumValueData>(m_Value);
            if (wanted == nullptr || e.type != wanted) ThrowCast();
            return static_cast<U>(e.value);
        }
        if (GetKind() == Kind::Int32 && sizeof(std::underlying_type_t<U>) == 4)
            return static_cast<U>(std::get<int32_t>(m_Value));
        if (IsNone()) ThrowNull();
        ThrowCast();
    } else if constexpr (std::is_pointer_v<U> && std::is_class_v<std::remove_pointer_t<U>>) {
        using E = std::remove_cv_t<std::remove_pointer_t<U>>;
        if (IsNone()) return nullptr;
        void* p = ObjectAsCpp(typeid(E), TypeOf<E>());
        if (p == nullptr) ThrowCast();
        return static_cast<E*>(p);
    } else if constexpr (BoxPointer<U>) {
        using E = std::remove_cv_t<typename BoxPointerTraits<U>::element_type>;
        if (IsNone()) return BoxPointerTraits<U>::Make(nullptr);
        void* p = ObjectAsCpp(typeid(E), TypeOf<E>());
        if (p == nullptr) ThrowCast();
        return BoxPointerTraits<U>::Make(std::shared_ptr<E>(std::get<ObjectData>(m_Value).object, static_cast<E*>(p)));
    } else {
        static_assert(BoxDetail::kAlwaysFalse<T>, "this type cannot be unboxed");
    }
}

template <class T>
bool Box::Is() const {
    try {
        (void)As<T>();
        return true;
    } catch (const Engine::Exception&) {
        return false;
    }
}

}  // namespace Engine
