#pragma once
// The process-wide type registry: every registered type by C++ identity, by full name and by
// assembly-qualified name.
//
// Name forms that resolve to the same type:
//   "Travok.Foo"                                    full name
//   "Travok.Foo, Asm"                               tidied assembly-qualified name
//   "Travok.Foo, Asm, Version=..., Culture=..., PublicKeyToken=..."   untidied (extra parts ignored)
//   "Engine.Vector2, Engine"                        an engine module type named by the core assembly
// Unknown names give none. Registration happens while libraries load (static registration objects) and is
// safe against concurrent lookups, so code modules loaded later may register their types too.
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/reflect/MethodInfo.h"
#include "engine/reflect/TypeInfo.h"

namespace Engine {

class TypeRegistry {
public:
    // The engine's core assembly; engine module assemblies are "Engine.<Name>Module".
    static constexpr std::string_view kCoreAssembly = "Engine";
    // The assembly of the language's own types (System.Int32, System.String, System.Object...).
    static constexpr std::string_view kSystemAssembly = "mscorlib";
    // The assembly of engine value types and engine objects.
    static constexpr std::string_view kCoreModule = "Engine.CoreModule";

    static TypeRegistry& Instance();

    const TypeInfo* Find(std::type_index type) const;
    const TypeInfo* FindByFullName(std::string_view fullName) const;
    // Tolerant of version, culture and key parts and of the core-assembly form of engine module types.
    const TypeInfo* FindByAssemblyQualifiedName(std::string_view name) const;
    // Either form: a name with an assembly part is taken as assembly-qualified, else as a full name.
    const TypeInfo* GetType(std::string_view name) const;

    std::vector<const TypeInfo*> Types() const;   // in registration order
    std::vector<std::string> Assemblies() const;  // each once, in order of first registration

    // Assemblies carry no version here, so an assembly's full name is its name. A code module records the
    // assemblies it was built against when it loads; the list keeps each name once, in order.
    void AddAssemblyReference(std::string_view assembly, std::string_view referencedFullName);
    std::vector<std::string> ReferencedAssemblies(std::string_view assembly) const;

    // The method a delegate is bound to; none when it is not a binding of a registered method.
    template <class Sig>
    const MethodInfo* FindMethodOf(const Delegate<Sig>& d) const;

    // The roots.
    static const TypeInfo& ObjectType();          // System.Object
    static const TypeInfo* EngineObjectType();    // Engine.Object, once registered

    // Called by the registration builder; a second registration of the same C++ type is ignored and answered
    // with the first one.
    const TypeInfo* Add(std::unique_ptr<TypeInfo> type);

private:
    TypeRegistry();
    static std::string AqnKey(std::string_view fullName, std::string_view assembly);
    std::vector<const MethodInfo*> MethodsWithSignature(const std::type_info& sig) const;

    mutable std::shared_mutex m_Mutex;
    std::vector<std::unique_ptr<TypeInfo>> m_Types;
    std::unordered_map<std::type_index, const TypeInfo*> m_ByCpp;
    std::unordered_map<std::string, const TypeInfo*> m_ByFullName;
    std::unordered_map<std::string, const TypeInfo*> m_ByAqn;
    std::unordered_multimap<std::type_index, const MethodInfo*> m_BySignature;
    std::vector<std::string> m_Assemblies;
    std::unordered_map<std::string, std::vector<std::string>> m_References;
};

template <class Sig>
const MethodInfo* TypeRegistry::FindMethodOf(const Delegate<Sig>& d) const {
    if (d.IsEmpty()) return nullptr;
    for (const MethodInfo* m : MethodsWithSignature(typeid(Sig)))
        if (m->IsMethodOf(d)) return m;
    return nullptr;
}

// Shorthands.
inline const TypeInfo* TypeOf(std::string_view name) { return TypeRegistry::Instance().GetType(name); }
// The run-time type of an object (its most derived registered type).
template <class T>
const TypeInfo* TypeOfObject(const T& object) {
    if constexpr (std::is_polymorphic_v<T>) {
        if (const TypeInfo* t = TypeOfIndex(typeid(object))) return t;
    }
    return TypeOf<T>();
}

}  // namespace Engine
