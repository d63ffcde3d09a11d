#pragma once
// Run-time type descriptors.
//
//   TypeCode     which built-in kind a type is (Object for classes, records and interfaces)
//   TypeInfo     one registered type: names, base chain, interfaces, flags, factory, pointer casts, methods,
//                enum members and serialisation entry points. Unique per type and never freed, so types
//                compare by pointer.
//   LazyType     a reference to a type by its C++ identity, resolved on first use, so a class may name a base
//                or a parameter type that registers later (registration order across files is unspecified).
//
// Types are made by the registration builder (Registration.h) and found through TypeRegistry.
// Pointers handed to a TypeInfo as "an object of this type" point at the C++ object as this type's class.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Engine {

class FieldVisitor;  // engine/serial: the per-class field visitor
class MethodInfo;
class TypeInfo;
template <class T>
class TypeBuilder;

enum class TypeCode : uint8_t {
    Object,  // any class, record or interface
    Void,
    Boolean,
    Char,
    SByte,
    Byte,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Single,
    Double,
    String,
    Enum,
    Vector2,
    Vector2Int,
    Vector3,
    Vector3Int,
    Vector4,
    Quaternion,
    Color,
    Color32,
    Rect,
    LayerMask,
};

// C++ stand-ins for the roots that have no class of their own.
namespace ReflectRoots {
struct ValueType {};  // base of every value type
struct Enum {};       // base of every enumeration: "the general enumeration type"
}  // namespace ReflectRoots

class LazyType {
public:
    explicit LazyType(std::type_index type) : m_Index(type) {}
    LazyType(const LazyType& other) : m_Index(other.m_Index), m_Resolved(other.m_Resolved.load()) {}
    LazyType& operator=(const LazyType&) = delete;
    const TypeInfo* Get() const;
    std::type_index Index() const noexcept { return m_Index; }

private:
    std::type_index m_Index;
    mutable std::atomic<const TypeInfo*> m_Resolved{nullptr};
};

struct EnumMember {
    std::string name;
    int64_t value;
};

class TypeInfo {
public:
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;
    ~TypeInfo();

    // ---- names ----
    const std::string& Name() const noexcept { return m_Name; }          // "Foo"
    const std::string& FullName() const noexcept { return m_FullName; }  // "Travok.Foo"
    const std::string& Namespace() const noexcept { return m_Namespace; }
    const std::string& Assembly() const noexcept { return m_Assembly; }
    // The untidied form: "Travok.Foo, Asm, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null".
    std::string AssemblyQualifiedName() const;
    const std::string& ToString() const noexcept { return m_FullName; }

    TypeCode Code() const noexcept { return m_Code; }
    std::type_index CppType() const noexcept { return m_Cpp; }

    // ---- hierarchy and flags ----
    const TypeInfo* BaseType() const;  // none for System.Object and interfaces
    // Every interface this type implements, declared or inherited, each once, nearest first.
    std::vector<const TypeInfo*> Interfaces() const;
    bool IsPrimitive() const noexcept { return m_Primitive; }
    bool IsEnum() const noexcept { return m_Code == TypeCode::Enum; }
    bool IsValueType() const noexcept { return m_ValueType; }
    bool IsAbstract() const noexcept { return m_Abstract; }
    bool IsInterface() const noexcept { return m_Interface; }
    bool IsClass() const noexcept { return !m_ValueType && !m_Interface; }
    bool IsEngineObject() const;  // Engine.Object or derived from it
    bool IsSubclassOf(const TypeInfo* other) const;  // strictly below other on the base chain
    // True when a value of `other` may be used as this type: same type, a base, or an implemented interface.
    bool IsAssignableFrom(const TypeInfo* other) const;

    // ---- objects ----
    bool HasFactory() const noexcept { return m_Factory != nullptr; }
    // A new instance by the parameterless factory, pointing at the object as this type; none without one.
    std::shared_ptr<void> CreateInstance() const;
    // A new instance viewed as T (a registered base or interface of this type); none when there is no factory
    // or T is not assignable from this type.
    template <class T>
    std::shared_ptr<T> CreateShared() const;
    template <class T>
    std::shared_ptr<T> CreateAs() const { return CreateShared<T>(); }
    // Adjusts a pointer to an object of this type to `target` (a base or interface); null when not assignable.
    void* CastTo(void* object, const TypeInfo* target) const;
    // The run-time type of an object given as this type (its most derived registered type) and the pointer to it
    // as that type. Non-polymorphic types answer themselves.
    const TypeInfo* DynamicType(const void* object) const;
    void* ToDynamic(void* object) const;

    // ---- methods ----
    std::span<const MethodInfo* const> DeclaredMethods() const noexcept { return m_MethodView; }
    // Declared methods, then the non-private methods of each base in turn.
    std::vector<const MethodInfo*> GetMethods() const;
    std::vector<const MethodInfo*> GetMethods(std::string_view name) const;
    // First method of that name, looking on this type first and then up the base chain (private methods only
    // on this type); none when there is none.
    const MethodInfo* FindMethod(std::string_view name) const;
    // The same, with exactly these parameter types.
    const MethodInfo* FindMethod(std::string_view name, std::span<const TypeInfo* const> parameterTypes) const;

    // ---- enumerations ----
    const std::vector<EnumMember>& EnumMembers() const noexcept { return m_EnumMembers; }
    const EnumMember* FindEnumMember(std::string_view name) const;
    const EnumMember* FindEnumMember(int64_t value) const;
    TypeCode EnumUnderlying() const noexcept { return m_EnumUnderlying; }

    // ---- serialisation (the per-class field visitor, used by engine/serial) ----
    using VisitFieldsFn = void (*)(void* object, FieldVisitor& visitor);
    using HookFn = void (*)(void* object);
    bool IsSerializable() const noexcept { return m_VisitFields != nullptr; }
    VisitFieldsFn FieldVisit() const noexcept { return m_VisitFields; }
    HookFn BeforeWriteHook() const noexcept { return m_BeforeWrite; }
    HookFn AfterReadHook() const noexcept { return m_AfterRead; }

private:
    friend class TypeRegistry;
    template <class>
    friend class TypeBuilder;

    struct Edge {
        LazyType type;
        void* (*cast)(void*);  // null: the target is a root without a C++ relation (no adjustment)
    };

    explicit TypeInfo(std::type_index cpp);
    void SetNames(std::string_view fullName, std::string_view assembly);
    bool ImplementsInterface(const TypeInfo* iface) const;
    bool MethodVisibleFrom(const MethodInfo* m, const TypeInfo* start) const;

    std::string m_Name, m_FullName, m_Namespace, m_Assembly;
    std::type_index m_Cpp;
    TypeCode m_Code = TypeCode::Object;
    bool m_Primitive = false, m_ValueType = false, m_Abstract = false, m_Interface = false;
    std::unique_ptr<Edge> m_Base;
    std::deque<Edge> m_Interfaces;

    std::shared_ptr<void> (*m_Factory)() = nullptr;
    const TypeInfo* (*m_DynamicType)(const void*) = nullptr;
    void* (*m_ToDynamic)(void*) = nullptr;

    std::vector<std::unique_ptr<MethodInfo>> m_Methods;
    std::vector<const MethodInfo*> m_MethodView;

    std::vector<EnumMember> m_EnumMembers;
    TypeCode m_EnumUnderlying = TypeCode::Int32;

    VisitFieldsFn m_VisitFields = nullptr;
    HookFn m_BeforeWrite = nullptr;
    HookFn m_AfterRead = nullptr;
};

// The registered type of a C++ type; none when it is not registered.
template <class T>
const TypeInfo* TypeOf();

const TypeInfo* TypeOfIndex(std::type_index type);

template <class T>
const TypeInfo* TypeOf() {
    return TypeOfIndex(typeid(T));
}

template <class T>
std::shared_ptr<T> TypeInfo::CreateShared() const {
    const TypeInfo* target = TypeOf<std::remove_const_t<T>>();
    if (target == nullptr || !target->IsAssignableFrom(this)) return nullptr;
    std::shared_ptr<void> object = CreateInstance();
    if (!object) return nullptr;
    void* adjusted = CastTo(object.get(), target);
    if (adjusted == nullptr) return nullptr;
    return std::shared_ptr<T>(std::move(object), static_cast<T*>(adjusted));
}

}  // namespace Engine
