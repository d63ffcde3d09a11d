/*
 * Holds the registered types and answers lookups by C++ type, full name or assembly-qualified
 * name. Each type enters through Add, which takes ownership and fills the lookup maps under one
 * exclusive lock, while lookups take a shared lock. GetType picks the name form and hands on to
 * the matching lookup, which locks for itself. The constructor registers the built-in kinds first,
 * so they are present by the time Instance returns.
 */
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>
#include <mutex>

#include "engine/reflect/Box.h"
#include "engine/reflect/LayerMask.h"
#include "engine/reflect/Registration.h"

namespace Engine {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// "Engine.CoreModule", "Engine.UIModule": an engine module assembly, named after the core assembly.
bool IsEngineModule(std::string_view assembly) {
    // The length test demands at least one character between the dot and "Module":
    // "Engine.UIModule" passes, "Engine.Module" has exactly 13 characters and fails. It runs
    // first, so the index and the suffix substr below stay in range.
    const std::string_view core = TypeRegistry::kCoreAssembly;
    constexpr std::string_view kModule = "Module";
    return assembly.size() > core.size() + 1 + kModule.size() && assembly.substr(0, core.size()) == core &&
           assembly[core.size()] == '.' && assembly.substr(assembly.size() - kModule.size()) == kModule;
}

}  // namespace

TypeRegistry& TypeRegistry::Instance() {
    // Built on first use, and C++ makes that initialisation thread-safe. Registration objects in
    // other translation units can therefore call this during static initialisation, whatever order
    // they run in.
    static TypeRegistry registry;
    return registry;
}

// The built-in kinds exist as soon as the registry does, so every other registration can rely on them.
TypeRegistry::TypeRegistry() {
    const std::string_view sys = kSystemAssembly, core = kCoreModule;
    // The three roots come first, each before the type that names it as its base. Everything here
    // finishes into *this and not through Instance(), whose static is still being initialised
    // while this constructor runs.
    TypeBuilder<Box>("System.Object", sys).NoBase().NoFactory().Finish(*this);
    TypeBuilder<ReflectRoots::ValueType>("System.ValueType", sys).RootBase<Box>().Abstract().Finish(*this);
    TypeBuilder<ReflectRoots::Enum>("System.Enum", sys).RootBase<ReflectRoots::ValueType>().Abstract().Finish(*this);
    TypeBuilder<void>("System.Void", sys).Code(TypeCode::Void, false).Finish(*this);
    TypeBuilder<bool>("System.Boolean", sys).Code(TypeCode::Boolean, true).Finish(*this);
    TypeBuilder<char16_t>("System.Char", sys).Code(TypeCode::Char, true).Finish(*this);
    TypeBuilder<int8_t>("System.SByte", sys).Code(TypeCode::SByte, true).Finish(*this);
    TypeBuilder<uint8_t>("System.Byte", sys).Code(TypeCode::Byte, true).Finish(*this);
    TypeBuilder<int16_t>("System.Int16", sys).Code(TypeCode::Int16, true).Finish(*this);
    TypeBuilder<uint16_t>("System.UInt16", sys).Code(TypeCode::UInt16, true).Finish(*this);
    TypeBuilder<int32_t>("System.Int32", sys).Code(TypeCode::Int32, true).Finish(*this);
    TypeBuilder<uint32_t>("System.UInt32", sys).Code(TypeCode::UInt32, true).Finish(*this);
    TypeBuilder<int64_t>("System.Int64", sys).Code(TypeCode::Int64, true).Finish(*this);
    TypeBuilder<uint64_t>("System.UInt64", sys).Code(TypeCode::UInt64, true).Finish(*this);
    TypeBuilder<float>("System.Single", sys).Code(TypeCode::Single, true).Finish(*this);
    TypeBuilder<double>("System.Double", sys).Code(TypeCode::Double, true).Finish(*this);
    TypeBuilder<std::string>("System.String", sys).Code(TypeCode::String, false).NoFactory().Finish(*this);
    TypeBuilder<Vector2>("Engine.Vector2", core).Code(TypeCode::Vector2, false).Finish(*this);
    TypeBuilder<Vector2Int>("Engine.Vector2Int", core).Code(TypeCode::Vector2Int, false).Finish(*this);
    TypeBuilder<Vector3>("Engine.Vector3", core).Code(TypeCode::Vector3, false).Finish(*this);
    TypeBuilder<Vector3Int>("Engine.Vector3Int", core).Code(TypeCode::Vector3Int, false).Finish(*this);
    TypeBuilder<Vector4>("Engine.Vector4", core).Code(TypeCode::Vector4, false).Finish(*this);
    TypeBuilder<Quaternion>("Engine.Quaternion", core).Code(TypeCode::Quaternion, false).Finish(*this);
    TypeBuilder<Color>("Engine.Color", core).Code(TypeCode::Color, false).Finish(*this);
    TypeBuilder<Color32>("Engine.Color32", core).Code(TypeCode::Color32, false).Finish(*this);
    TypeBuilder<Rect>("Engine.Rect", core).Code(TypeCode::Rect, false).Finish(*this);
    TypeBuilder<LayerMask>("Engine.LayerMask", core).Code(TypeCode::LayerMask, false).Finish(*this);
}

// Builds the tidied form that keys m_ByAqn, such as "Engine.Vector2, Engine.CoreModule". Add and
// the lookup both use it, so their spacing cannot drift apart.
std::string TypeRegistry::AqnKey(std::string_view fullName, std::string_view assembly) {
    std::string key(fullName);
    key += ", ";
    key += assembly;
    return key;
}

const TypeInfo* TypeRegistry::Add(std::unique_ptr<TypeInfo> type) {
    std::unique_lock lock(m_Mutex);
    // A C++ type registered before gets the earlier TypeInfo back. The new one is dropped before
    // any map has seen it, so callers must go on with the returned pointer and not the one they
    // passed in.
    if (auto it = m_ByCpp.find(type->CppType()); it != m_ByCpp.end()) return it->second;
    // The raw pointer is taken before the move at the end. The maps hold such pointers, and they
    // stay valid when m_Types grows, because only the unique_ptrs move and not the objects they
    // own.
    const TypeInfo* t = type.get();
    m_ByCpp.emplace(t->CppType(), t);
    // emplace keeps an existing entry, so when two C++ types share a full name, the one registered
    // first answers for the bare name. The other is still found with its own assembly, as m_ByAqn
    // includes that in the key.
    m_ByFullName.emplace(t->FullName(), t);
    m_ByAqn.emplace(AqnKey(t->FullName(), t->Assembly()), t);
    if (std::find(m_Assemblies.begin(), m_Assemblies.end(), t->Assembly()) == m_Assemblies.end())
        m_Assemblies.push_back(t->Assembly());
    // A multimap, since many methods can share one signature. FindMethodOf narrows the candidates
    // with it before comparing each against the delegate.
    for (const MethodInfo* m : t->DeclaredMethods()) m_BySignature.emplace(std::type_index(m->Signature()), m);
    m_Types.push_back(std::move(type));
    return t;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    std::shared_lock lock(m_Mutex);
    auto it = m_ByCpp.find(type);
    return it == m_ByCpp.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindByFullName(std::string_view fullName) const {
    std::shared_lock lock(m_Mutex);
    auto it = m_ByFullName.find(std::string(fullName));
    return it == m_ByFullName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindByAssemblyQualifiedName(std::string_view name) const {
    const std::size_t comma = name.find(',');
    if (comma == std::string_view::npos) return nullptr;
    // For "A.B, Asm, Version=1" this gives "A.B", and the next two lines give "Asm". With no
    // second comma, find returns npos and substr takes the whole rest.
    const std::string_view fullName = Trim(name.substr(0, comma));
    std::string_view rest = name.substr(comma + 1);
    const std::string_view assembly = Trim(rest.substr(0, rest.find(',')));
    if (fullName.empty() || assembly.empty()) return nullptr;

    // Parsing needs no shared state, so the lock is taken after it and covers both map lookups.
    std::shared_lock lock(m_Mutex);
    if (auto it = m_ByAqn.find(AqnKey(fullName, assembly)); it != m_ByAqn.end()) return it->second;
    // Engine module types are also named by the core assembly, and an engine type may have moved between
    // modules: both resolve to the type of that full name in any engine module.
    if (assembly == kCoreAssembly || IsEngineModule(assembly)) {
        // Reached when the exact key missed. "Engine.Vector2, Engine" misses because the type sits
        // in Engine.CoreModule, then matches here by full name. The check on the found type's own
        // assembly keeps a type from outside the engine from answering to an engine name.
        auto it = m_ByFullName.find(std::string(fullName));
        if (it != m_ByFullName.end() &&
            (it->second->Assembly() == kCoreAssembly || IsEngineModule(it->second->Assembly())))
            return it->second;
    }
    return nullptr;
}

const TypeInfo* TypeRegistry::GetType(std::string_view name) const {
    // No lock is held here: both lookups lock for themselves, and a shared_mutex must not be
    // locked again by a thread that already holds it.
    if (name.find(',') != std::string_view::npos) return FindByAssemblyQualifiedName(name);
    return FindByFullName(Trim(name));
}

std::vector<const TypeInfo*> TypeRegistry::Types() const {
    std::shared_lock lock(m_Mutex);
    std::vector<const TypeInfo*> out;
    out.reserve(m_Types.size());
    for (const auto& t : m_Types) out.push_back(t.get());
    return out;
}

std::vector<std::string> TypeRegistry::Assemblies() const {
    std::shared_lock lock(m_Mutex);
    return m_Assemblies;
}

void TypeRegistry::AddAssemblyReference(std::string_view assembly, std::string_view referencedFullName) {
    std::unique_lock lock(m_Mutex);
    // operator[] creates an empty list on the first reference from an assembly. The reading side
    // uses find instead, as it holds a shared lock and must not insert.
    auto& refs = m_References[std::string(assembly)];
    if (std::find(refs.begin(), refs.end(), referencedFullName) == refs.end()) refs.emplace_back(referencedFullName);
}

std::vector<std::string> TypeRegistry::ReferencedAssemblies(std::string_view assembly) const {
    std::shared_lock lock(m_Mutex);
    auto it = m_References.find(std::string(assembly));
    return it == m_References.end() ? std::vector<std::string>{} : it->second;
}

std::vector<const MethodInfo*> TypeRegistry::MethodsWithSignature(const std::type_info& sig) const {
    std::shared_lock lock(m_Mutex);
    std::vector<const MethodInfo*> out;
    // The matches are copied out so the lock is released before the caller examines them.
    auto [first, last] = m_BySignature.equal_range(std::type_index(sig));
    for (auto it = first; it != last; ++it) out.push_back(it->second);
    return out;
}

const TypeInfo& TypeRegistry::ObjectType() {
    // Looked up once and then kept. The constructor registers Box, so the result can be
    // dereferenced without a null test.
    static const TypeInfo* const object = Instance().Find(typeid(Box));
    return *object;
}

const TypeInfo* TypeRegistry::EngineObjectType() {
    // A miss is not cached, because the type may be registered later, and the next call then
    // searches again. Threads that race on the first hit store the same pointer, so no lock is
    // needed around the check and the store.
    static std::atomic<const TypeInfo*> root{nullptr};
    const TypeInfo* t = root.load(std::memory_order_acquire);
    if (t == nullptr) {
        t = Instance().FindByAssemblyQualifiedName("Engine.Object, Engine");
        if (t != nullptr) root.store(t, std::memory_order_release);
    }
    return t;
}

}  // namespace Engine
