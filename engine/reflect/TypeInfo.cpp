/*
 * Answers run-time questions about registered types: names, ancestry, pointer conversion,
 * instances, methods and enum values. Relations are edges holding a LazyType, so walks up the base
 * chain or through interfaces resolve each neighbour through TypeRegistry and end where an edge
 * gives null. IsAssignableFrom decides whether a conversion exists, and CastTo uses it both as a
 * gate and to pick the edge to follow. Queries compare TypeInfo pointers, which relies on there
 * being one descriptor per type.
 */
#include "engine/reflect/TypeInfo.h"

#include <algorithm>

#include "engine/reflect/MethodInfo.h"
#include "engine/reflect/TypeRegistry.h"

namespace Engine {

const TypeInfo* LazyType::Get() const {
    const TypeInfo* t = m_Resolved.load(std::memory_order_acquire);
    if (t == nullptr) {
        t = TypeRegistry::Instance().Find(m_Index);
        // Only a hit is cached. A miss stays null, so a lookup made before the type registers is
        // tried again next time. Threads racing here store the same pointer.
        if (t != nullptr) m_Resolved.store(t, std::memory_order_release);
    }
    return t;
}

const TypeInfo* TypeOfIndex(std::type_index type) { return TypeRegistry::Instance().Find(type); }

TypeInfo::TypeInfo(std::type_index cpp) : m_Cpp(cpp) {}
// Defined here because destroying m_Methods needs the complete MethodInfo, which the header only
// forward-declares.
TypeInfo::~TypeInfo() = default;

void TypeInfo::SetNames(std::string_view fullName, std::string_view assembly) {
    m_FullName = std::string(fullName);
    m_Assembly = std::string(assembly);
    // Nested types are written "Outer+Inner"; their namespace is the outer type's.
    const std::size_t plus = m_FullName.find('+');
    // Without a '+', plus is npos and substr takes the whole name. For "Travok.Foo+Bar" outer is
    // "Travok.Foo", so the namespace becomes "Travok" and the name, cut after the last '.' or '+',
    // "Bar".
    const std::string_view outer = std::string_view(m_FullName).substr(0, plus);
    const std::size_t dot = outer.rfind('.');
    m_Namespace = dot == std::string_view::npos ? std::string() : std::string(outer.substr(0, dot));
    const std::size_t last = m_FullName.find_last_of(".+");
    m_Name = last == std::string::npos ? m_FullName : m_FullName.substr(last + 1);
}

std::string TypeInfo::AssemblyQualifiedName() const {
    return m_FullName + ", " + m_Assembly + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

const TypeInfo* TypeInfo::BaseType() const { return m_Base ? m_Base->type.Get() : nullptr; }

std::vector<const TypeInfo*> TypeInfo::Interfaces() const {
    std::vector<const TypeInfo*> out;
    // The lambda receives itself as an argument in order to recurse. The duplicate check also ends
    // the recursion, so an interface reached by two paths is expanded once.
    auto add = [&out](const TypeInfo* t, auto& self) -> void {
        if (t == nullptr || std::find(out.begin(), out.end(), t) != out.end()) return;
        out.push_back(t);
        for (const Edge& e : t->m_Interfaces) self(e.type.Get(), self);
    };
    for (const TypeInfo* t = this; t != nullptr; t = t->BaseType())
        for (const Edge& e : t->m_Interfaces) add(e.type.Get(), add);
    return out;
}

bool TypeInfo::IsEngineObject() const {
    const TypeInfo* root = TypeRegistry::EngineObjectType();
    if (root == nullptr) return false;
    for (const TypeInfo* t = this; t != nullptr; t = t->BaseType())
        if (t == root) return true;
    return false;
}

bool TypeInfo::IsSubclassOf(const TypeInfo* other) const {
    if (other == nullptr) return false;
    for (const TypeInfo* t = BaseType(); t != nullptr; t = t->BaseType())
        if (t == other) return true;
    return false;
}

bool TypeInfo::ImplementsInterface(const TypeInfo* iface) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->BaseType()) {
        for (const Edge& e : t->m_Interfaces) {
            const TypeInfo* i = e.type.Get();
            if (i == iface || (i != nullptr && i->ImplementsInterface(iface))) return true;
        }
    }
    return false;
}

bool TypeInfo::IsAssignableFrom(const TypeInfo* other) const {
    if (other == nullptr) return false;
    if (other == this) return true;
    // Must precede the base walk: interfaces get no base edge from the builder, so IsSubclassOf
    // would deny that they are objects.
    if (this == &TypeRegistry::ObjectType()) return true;
    if (m_Interface) return other->ImplementsInterface(this);
    return other->IsSubclassOf(this);
}

std::shared_ptr<void> TypeInfo::CreateInstance() const {
    if (m_Factory == nullptr) return nullptr;
    return m_Factory();
}

void* TypeInfo::CastTo(void* object, const TypeInfo* target) const {
    if (object == nullptr || target == nullptr) return nullptr;
    if (target == this) return object;
    // Without this gate, an unrelated target would run through the edges for nothing.
    if (!target->IsAssignableFrom(this)) return nullptr;
    // Walk the edge that leads to the target; roots without a C++ relation keep the pointer as it is.
    auto follow = [&](const Edge& e) -> void* {
        const TypeInfo* next = e.type.Get();
        if (next == nullptr || !target->IsAssignableFrom(next)) return nullptr;
        if (e.cast == nullptr) return object;
        // The pointer is adjusted one edge at a time, since a base or interface subobject may lie
        // at a different address from the whole object.
        return next->CastTo(e.cast(object), target);
    };
    if (m_Base)
        if (void* p = follow(*m_Base)) return p;
    for (const Edge& e : m_Interfaces)
        if (void* p = follow(e)) return p;
    // System.Object is assignable from everything, also where no edge leads to it (interfaces).
    if (target == &TypeRegistry::ObjectType()) return object;
    return nullptr;
}

const TypeInfo* TypeInfo::DynamicType(const void* object) const {
    if (object == nullptr || m_DynamicType == nullptr) return this;
    const TypeInfo* t = m_DynamicType(object);
    // An object whose run-time class is unregistered is reported as this type; ToDynamic then
    // leaves the pointer alone, so type and pointer stay a matching pair.
    return t != nullptr ? t : this;
}

void* TypeInfo::ToDynamic(void* object) const {
    if (object == nullptr || m_DynamicType == nullptr) return object;
    if (m_DynamicType(object) == nullptr) return object;  // unregistered run-time class: stay as this type
    return m_ToDynamic(object);
}

// Called on the declaring type, with start being the type the search began at.
bool TypeInfo::MethodVisibleFrom(const MethodInfo* m, const TypeInfo* start) const {
    return this == start || !m->IsPrivate();
}

std::vector<const MethodInfo*> TypeInfo::GetMethods() const {
    std::vector<const MethodInfo*> out;
    // Nothing is merged by name or signature: a method registered on both a class and its base is
    // listed twice, the derived one first.
    for (const TypeInfo* t = this; t != nullptr; t = t->BaseType())
        for (const MethodInfo* m : t->m_MethodView)
            if (t->MethodVisibleFrom(m, this)) out.push_back(m);
    return out;
}

std::vector<const MethodInfo*> TypeInfo::GetMethods(std::string_view name) const {
    std::vector<const MethodInfo*> out;
    for (const MethodInfo* m : GetMethods())
        if (m->Name() == name) out.push_back(m);
    return out;
}

// Among overloads on one type, the first registered wins.
const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->BaseType())
        for (const MethodInfo* m : t->m_MethodView)
            if (m->Name() == name && t->MethodVisibleFrom(m, this)) return m;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name, std::span<const TypeInfo* const> parameterTypes) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->BaseType()) {
        for (const MethodInfo* m : t->m_MethodView) {
            if (m->Name() != name || !t->MethodVisibleFrom(m, this) || m->ParameterCount() != parameterTypes.size())
                continue;
            // An unresolved parameter type is null and never matches, even against a null in the
            // request. The result type plays no part.
            bool same = true;
            for (std::size_t i = 0; i < parameterTypes.size() && same; ++i)
                same = m->ParameterType(i) == parameterTypes[i] && parameterTypes[i] != nullptr;
            if (same) return m;
        }
    }
    return nullptr;
}

const EnumMember* TypeInfo::FindEnumMember(std::string_view name) const {
    for (const EnumMember& m : m_EnumMembers)
        if (m.name == name) return &m;
    return nullptr;
}

// Members sharing a value yield the first registered. Values are compared as int64_t, so a
// uint64_t member holding its maximum is found as -1.
const EnumMember* TypeInfo::FindEnumMember(int64_t value) const {
    for (const EnumMember& m : m_EnumMembers)
        if (m.value == value) return &m;
    return nullptr;
}

}  // namespace Engine
