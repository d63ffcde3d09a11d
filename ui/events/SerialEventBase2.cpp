/*
 * Implements the part of an event that does not depend on its argument types: the stored records,
 * the call list built from them, method lookup and registration. An invoke first rebuilds the
 * stored calls if they are marked dirty, then runs a snapshot of the call list. Changes to
 * existing records therefore end in DirtyPersistentCalls, or the old calls would stay in use.
 * Registration validates first and writes the record afterwards. Records keep a method's name
 * rather than its descriptor, so the method must be findable again by name and argument types,
 * starting at the listener's type and going up its base types.
 */
#include "ui/events/SerialEventBase2.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/log/Log.h"
#include "engine/reflect/TypeRegistry.h"

namespace Travok::UI::KrEvents {

namespace {

// A class without a registered type is named by its C++ name, with dots for the scope operators.
std::string CppTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates the result with malloc, so it must be released with free. On failure
    // it returns null, which free accepts, and the mangled name is used instead.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    // Each search resumes just behind the dot that was put in: "A::B::C" becomes "A.B::C" and then
    // "A.B.C".
    for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) name.replace(at, 2, ".");
    return name;
}

std::string EngineObjectFullName() {
    const Engine::TypeInfo* t = EngineObjectType();
    // Used in error texts, so it has to give a name even when the type lookup returns null.
    return t != nullptr ? t->FullName() : std::string("Engine.Object");
}

const Engine::TypeInfo* RuntimeTypeOf(const EngineObject& object) {
    // A record without a target gives a null type, and GetValidMethodInfo then finds nothing
    // instead of failing.
    if (object.IsEmpty()) return nullptr;
    return ListenerTarget(object).Type();
}

// The candidate the platform's method selection picks on one type: an exact match first, else the most
// specific method whose parameters accept the given types.
const Engine::MethodInfo* SelectMethod(const Engine::TypeInfo* type, const std::string& name,
                                       std::span<const Engine::TypeInfo* const> types) {
    // An argument whose type is unknown cannot be matched, so the whole selection fails rather
    // than guessing an overload.
    for (const Engine::TypeInfo* t : types)
        if (t == nullptr) return nullptr;
    const Engine::MethodInfo* best = nullptr;
    for (const Engine::MethodInfo* m : type->GetMethods(name)) {
        if (m->IsStatic() || m->ParameterCount() != types.size()) continue;
        // Both flags start true, so with no argument types a method without parameters is at once
        // an exact match.
        bool exact = true, accepts = true;
        for (std::size_t i = 0; i < types.size(); ++i) {
            const Engine::TypeInfo* p = m->ParameterType(i);
            exact = exact && p == types[i];
            accepts = accepts && p != nullptr && p->IsAssignableFrom(types[i]);
        }
        // An exact match ends the search at once, whatever was found before it.
        if (exact) return m;
        if (!accepts) continue;
        if (best == nullptr) {
            best = m;
            continue;
        }
        // The candidate replaces the best one only if each parameter of the best accepts the
        // candidate's. For an argument derived from D, itself derived from B, f(D) replaces f(B).
        // Where neither is more specific, as with f(B, D) and f(D, B), the one found first stays.
        bool moreSpecific = true;
        for (std::size_t i = 0; i < types.size() && moreSpecific; ++i)
            moreSpecific = best->ParameterType(i)->IsAssignableFrom(m->ParameterType(i));
        if (moreSpecific) best = m;
    }
    return best;
}

}  // namespace

// Only the records are copied. Runtime listeners belong to the event they were added to, and the
// copy builds its own calls from the records.
SerialEventBase2::SerialEventBase2(const SerialEventBase2& other) : m_PersistentCalls(other.m_PersistentCalls) {}

SerialEventBase2& SerialEventBase2::operator=(const SerialEventBase2& other) {
    // Without this check, assigning an event to itself would throw away its runtime listeners.
    if (this != &other) {
        m_PersistentCalls = other.m_PersistentCalls;
        m_Calls.Clear();
        // The calls built so far belong to the replaced records and must not run again.
        DirtyPersistentCalls();
    }
    return *this;
}

std::string SerialEventBase2::TypeFullName() const {
    // typeid on the object gives the most derived class, so a derived event is named by its own
    // class and not by this base. A registered type name takes precedence over the C++ name.
    if (const Engine::TypeInfo* t = Engine::TypeOfIndex(typeid(*this))) return t->FullName();
    return CppTypeName(typeid(*this));
}

std::string SerialEventBase2::ToString() const {
    const std::string name = TypeFullName();
    return name + " " + name;
}

// ---- call list and invoke ----

void SerialEventBase2::DirtyPersistentCalls() {
    // The built calls are dropped now, but new ones are made only at the next invoke, so several
    // changes in a row cost one rebuild. Runtime listeners stay in the list.
    m_Calls.ClearPersistent();
    m_CallsDirty = true;
}

void SerialEventBase2::RebuildPersistentCallsIfNeeded(ArgumentSpan parameters) {
    if (!m_CallsDirty) return;
    m_PersistentCalls.Initialize(m_Calls, *this, parameters);
    // Cleared only after Initialize has returned: if it throws, the event stays dirty and the next
    // invoke builds again.
    m_CallsDirty = false;
}

const InvokableCallList2::Snapshot& SerialEventBase2::PrepareInvoke(ArgumentSpan parameters) {
    // The rebuild must come before the snapshot, or newly stored records would be missing from
    // this invoke.
    RebuildPersistentCallsIfNeeded(parameters);
    return m_Calls.PrepareInvoke();
}

void SerialEventBase2::Invoke(ArgumentSpan parameters) {
    // The scope spans the preparation and the whole loop, and its destructor also ends it when a
    // listener throws.
    InvokableCallList2::InvokeScope scope(m_Calls);
    const InvokableCallList2::Snapshot& calls = PrepareInvoke(parameters);
    // The size is read again at each step and elements are reached by index. If a listener causes
    // the snapshot to shrink, the loop ends instead of reading past it. An exception from a call
    // leaves the loop, so later listeners do not run.
    for (std::size_t i = 0; i < calls.size(); ++i) calls[i]->Invoke(parameters);
}

void SerialEventBase2::AddListener(const Engine::Box& targetObj, const Engine::MethodInfo* method) {
    m_Calls.AddListener(GetDelegate(ListenerTarget(targetObj), method));
}

void SerialEventBase2::AddCall(std::shared_ptr<BaseInvokableCall2> call) {
    // Rejected here because the invoke loop calls through each pointer without testing it.
    if (!call) throw Engine::ArgumentNullException("call");
    m_Calls.AddListener(std::move(call));
}

void SerialEventBase2::RemoveListener(const Engine::Box& targetObj, const Engine::MethodInfo* method) {
    m_Calls.RemoveListener(targetObj, method);
}

// Empties the call list but touches no record. Nothing is marked dirty, as the stored calls remain
// valid.
void SerialEventBase2::RemoveAllListeners() { m_Calls.Clear(); }

// ---- listener counts and record access ----

EngineObject SerialEventBase2::GetPersistentTarget(int index) const { return m_PersistentCalls.GetListener(index).target(); }

// A record that has no method yet gives an empty string, while an index outside the records
// throws.
std::string SerialEventBase2::GetPersistentMethodName(int index) const {
    return m_PersistentCalls.GetListener(index).methodName();
}

void SerialEventBase2::SetPersistentListenerState(int index, SerialEventCallState state) {
    m_PersistentCalls.GetListener(index).SetCallState(state);
    // The state is changed on the record, so calls that were already built have to be made again
    // for it to count.
    DirtyPersistentCalls();
}

// ---- method lookup ----

const Engine::MethodInfo* SerialEventBase2::FindMethod_Impl(const Engine::Box& targetObj, const std::string& name) const {
    return FindMethod_Impl(ListenerTarget(targetObj).Type(), name);
}

// Finds the method for a stored record by the types of the record's own arguments, not by the
// event's parameters. A record with an int, an int and a string looks for a method with those
// three parameters. A null result means that no method fits.
const Engine::MethodInfo* SerialEventBase2::FindMethod(const PersistentCall2& call) const {
    std::vector<const Engine::TypeInfo*> types;
    types.reserve(call.arguments().size());
    for (const ArgumentCache2& a : call.arguments()) types.push_back(PersistentCall2::ArgumentType(a));
    return GetValidMethodInfo(RuntimeTypeOf(call.target()), call.methodName(), types);
}

const Engine::MethodInfo* SerialEventBase2::FindMethod(const Engine::Box& listener, const std::string& name,
                                                       PersistentListenerMode2 mode,
                                                       std::span<const Engine::TypeInfo* const> argumentTypes) const {
    // In this mode the event itself decides the parameter types, so argumentTypes is ignored. The
    // other modes look for exactly the types given.
    if (mode == PersistentListenerMode2::EventDefined) return FindMethod_Impl(listener, name);
    return GetValidMethodInfo(listener, name, argumentTypes);
}

const Engine::MethodInfo* SerialEventBase2::FindMethod(const Engine::TypeInfo* listenerType, const std::string& name,
                                                       PersistentListenerMode2 mode,
                                                       const Engine::TypeInfo* argumentType) const {
    using Mode = PersistentListenerMode2;
    using Engine::TypeOf;
    // The remaining modes each stand for one parameter type, which is searched for after the
    // switch. Event-defined and void have no such single type and return from within it.
    const Engine::TypeInfo* type = nullptr;
    switch (mode) {
        case Mode::EventDefined: return FindMethod_Impl(listenerType, name);
        case Mode::Void: return GetValidMethodInfo(listenerType, name, {});
        // Without a given type the search falls back to the general engine object type.
        case Mode::Object: type = argumentType != nullptr ? argumentType : EngineObjectType(); break;
        case Mode::Int: type = TypeOf<int32_t>(); break;
        case Mode::Float: type = TypeOf<float>(); break;
        case Mode::String: type = TypeOf<std::string>(); break;
        case Mode::Bool: type = TypeOf<bool>(); break;
        // A C++ method cannot take "any enumeration": the registered value's own enumeration stands in.
        case Mode::Enum:
            type = argumentType != nullptr && argumentType->IsEnum() ? argumentType
                                                                     : TypeOf<Engine::ReflectRoots::Enum>();
            break;
        case Mode::Vector2: type = TypeOf<Engine::Vector2>(); break;
        case Mode::Vector2Int: type = TypeOf<Engine::Vector2Int>(); break;
        case Mode::Vector3: type = TypeOf<Engine::Vector3>(); break;
        case Mode::Vector3Int: type = TypeOf<Engine::Vector3Int>(); break;
        case Mode::Vector4: type = TypeOf<Engine::Vector4>(); break;
        case Mode::LayerMask: type = TypeOf<Engine::LayerMask>(); break;
        case Mode::Color: type = TypeOf<Engine::Color>(); break;
        // A mode without a case counts as "method not found", so ValidateRegistration refuses it
        // with a warning.
        default: return nullptr;
    }
    const Engine::TypeInfo* const types[] = {type};
    return GetValidMethodInfo(listenerType, name, types);
}

const Engine::MethodInfo* SerialEventBase2::GetValidMethodInfo(const Engine::Box& obj, const std::string& functionName,
                                                               std::span<const Engine::TypeInfo* const> argumentTypes) {
    if (obj.IsNone()) throw Engine::ArgumentNullException("obj");
    return GetValidMethodInfo(ListenerTarget(obj).Type(), functionName, argumentTypes);
}

const Engine::MethodInfo* SerialEventBase2::GetValidMethodInfo(const Engine::TypeInfo* objectType,
                                                               const std::string& functionName,
                                                               std::span<const Engine::TypeInfo* const> argumentTypes) {
    const Engine::TypeInfo* root = &Engine::TypeRegistry::ObjectType();
    // The nearest type with a fitting method wins, even if a base type has a closer match. The
    // walk stops before the root object type, so methods declared there are not found. A null
    // objectType skips the loop and gives null.
    for (const Engine::TypeInfo* t = objectType; t != nullptr && t != root; t = t->BaseType()) {
        const Engine::MethodInfo* m = SelectMethod(t, functionName, argumentTypes);
        if (m == nullptr || m->ParameterCount() != argumentTypes.size()) continue;
        // The selection accepts any argument for a parameter of the root object type; a primitive must meet a
        // primitive parameter, else the search goes on up the chain.
        bool primitivesAgree = true;
        // For an int argument, f(Object) passes the selection but fails here, since int is
        // primitive and Object is not. The search then continues with the base type.
        for (std::size_t i = 0; i < argumentTypes.size() && primitivesAgree; ++i)
            primitivesAgree = argumentTypes[i]->IsPrimitive() == m->ParameterType(i)->IsPrimitive();
        if (primitivesAgree) return m;
    }
    return nullptr;
}

// ---- code registration ----

EngineObject SerialEventBase2::EngineTargetOf(const Engine::Box& target) { return ListenerTarget(target).ToEngineObject(); }

// Adds a blank record, which is counted but calls nothing until a method is registered for it.
void SerialEventBase2::AddPersistentListener() { m_PersistentCalls.AddListener(); }

bool SerialEventBase2::RegisterPersistentListener(int index, const Engine::Box& targetObj,
                                                  const Engine::MethodInfo* method) {
    // The target type is taken from the target, so a listener without one (a static method) cannot be
    // registered this way.
    if (targetObj.IsNone() && method != nullptr)
        throw Engine::ArgumentNullException("targetObj", "Registering a Listener requires a target object");
    return RegisterPersistentListener(index, targetObj, ListenerTarget(targetObj).Type(), method);
}

bool SerialEventBase2::RegisterPersistentListener(int index, const Engine::Box& targetObj,
                                                  const Engine::TypeInfo* targetObjType,
                                                  const Engine::MethodInfo* method) {
    // Validation comes before any write, so a refused method leaves the record as it was. It
    // either throws or returns false, depending on the problem.
    if (!ValidateRegistration(method, targetObj, PersistentListenerMode2::EventDefined)) return false;
    // The event's own parameter types go into the record, because in this mode the arguments are
    // supplied by the invoke.
    m_PersistentCalls.RegisterEventPersistentListener(index, EngineTargetOf(targetObj), targetObjType, method->Name(),
                                                      ParameterTypes());
    DirtyPersistentCalls();
    return true;
}

void SerialEventBase2::RemovePersistentListener(const EngineObject& target, const Engine::MethodInfo* method) {
    // Unlike registration, removal ignores unusable input without an error: no method, a static
    // one, a missing or destroyed target, or one without an instance ID.
    if (method == nullptr || method->IsStatic() || !target || target->GetInstanceID() == 0) return;
    // Records are matched by target and method name only, so those for different overloads of the
    // same name are removed together.
    m_PersistentCalls.RemoveListeners(target, method->Name());
    DirtyPersistentCalls();
}

void SerialEventBase2::RemovePersistentListener(int index) {
    m_PersistentCalls.RemoveListener(index);
    DirtyPersistentCalls();
}

void SerialEventBase2::UnregisterPersistentListener(int index) {
    m_PersistentCalls.UnregisterPersistentListener(index);
    // The call built from the record's former contents has to go as well.
    DirtyPersistentCalls();
}

bool SerialEventBase2::RegisterVoidPersistentListener(int index, const SerialAction<>& call) {
    return RegisterTyped(index, call, PersistentListenerMode2::Void, nullptr, false, [&](int i, const ActionInfo& info) {
        // The record gets the type that declares the method, while the event-defined registration
        // stores the target type passed in by its caller.
        m_PersistentCalls.RegisterVoidPersistentListener(i, info.engineTarget, info.method->DeclaringType(),
                                                         info.method->Name());
    });
}

void SerialEventBase2::AddVoidPersistentListener(const SerialAction<>& call) {
    // The record's index is known only once the record has been added, so the registration is
    // passed on as a function of it.
    AddAndRegister([&](int index) { return RegisterVoidPersistentListener(index, call); });
}

// Writes the Register and Add pair for one kind of fixed argument. Kind goes into the method names
// and selects the mode of the same name, Arg is the type the listener takes, and ArgParam is how
// the fixed value is passed in. Int, for example, gives RegisterIntPersistentListener and
// AddIntPersistentListener, both taking an int32_t that is stored in the record and not supplied
// by the invoke.
#define TRAVOK_TYPED_REGISTRATION(Kind, Arg, ArgParam)                                                              \
    bool SerialEventBase2::Register##Kind##PersistentListener(int index, const SerialAction<Arg>& call,             \
                                                              ArgParam argument) {                                 \
        return RegisterTyped(index, call, PersistentListenerMode2::Kind, nullptr, false,                           \
                             [&](int i, const ActionInfo& info) {                                                   \
                                 m_PersistentCalls.Register##Kind##PersistentListener(                              \
                                     i, info.engineTarget, info.method->DeclaringType(), argument,                  \
                                     info.method->Name());                                                          \
                             });                                                                                    \
    }                                                                                                               \
    void SerialEventBase2::Add##Kind##PersistentListener(const SerialAction<Arg>& call, ArgParam argument) {        \
        AddAndRegister([&](int index) { return Register##Kind##PersistentListener(index, call, argument); });       \
    }

// A new kind needs a mode of the same name and a matching Register method on the record list,
// besides a line here. Strings alone use a different ArgParam, a const reference, to avoid one
// more copy.
TRAVOK_TYPED_REGISTRATION(Int, int32_t, int32_t)
TRAVOK_TYPED_REGISTRATION(Float, float, float)
TRAVOK_TYPED_REGISTRATION(String, std::string, const std::string&)
TRAVOK_TYPED_REGISTRATION(Bool, bool, bool)
TRAVOK_TYPED_REGISTRATION(Vector2, Engine::Vector2, Engine::Vector2)
TRAVOK_TYPED_REGISTRATION(Vector2Int, Engine::Vector2Int, Engine::Vector2Int)
TRAVOK_TYPED_REGISTRATION(Vector3, Engine::Vector3, Engine::Vector3)
TRAVOK_TYPED_REGISTRATION(Vector3Int, Engine::Vector3Int, Engine::Vector3Int)
TRAVOK_TYPED_REGISTRATION(Vector4, Engine::Vector4, Engine::Vector4)
#undef TRAVOK_TYPED_REGISTRATION

bool SerialEventBase2::ValidateRegistration(const Engine::MethodInfo* method, const Engine::Box& targetObj,
                                            PersistentListenerMode2 mode) const {
    return ValidateRegistration(method, targetObj, mode, EngineObjectType());
}

bool SerialEventBase2::ValidateRegistration(const Engine::MethodInfo* method, const Engine::Box& targetObj,
                                            PersistentListenerMode2 mode, const Engine::TypeInfo* argumentType) const {
    const ListenerTarget target(targetObj);
    // Tested first because the later messages read the method's name. Misuse by the caller throws,
    // while a method that merely cannot be found gives a warning and false.
    if (method == nullptr)
        throw Engine::ArgumentNullException("method", "Can not register null method on " + target.ToString() +
                                                          " for callback!");
    if (method->DeclaringType() == nullptr)
        throw Engine::NullReferenceException("Method '" + method->Name() +
                                             "' declaring type is null, global methods are not supported");
    const Engine::TypeInfo* searchType = method->DeclaringType();
    if (!method->IsStatic()) {
        // An instance method needs a live engine object with a non-zero instance ID. Null, other
        // kinds of object and destroyed ones all end in the same exception.
        const Engine::Object* engine = target.EngineObjectPointer();
        if (engine == nullptr || target.IsDestroyedEngineObject() || engine->GetInstanceID() == 0)
            throw Engine::ArgumentException("Could not register callback " + method->Name() + " on " +
                                            target.ToString() + ". The class " +
                                            (target.Type() != nullptr ? target.Type()->FullName() : std::string("null")) +
                                            " does not derive from " + EngineObjectFullName());
        // A method declared on a base class is accepted for a derived target, but one from a
        // sibling class is not.
        if (!method->DeclaringType()->IsAssignableFrom(target.Type()))
            throw Engine::ArgumentException("Method '" + method->Name() + "' declaring type '" +
                                            method->DeclaringType()->FullName() + "' is not assignable from object type '" +
                                            target.Type()->FullName() + "'");
        // The search starts at the target's actual type, so a fitting method on a more derived
        // class is found before the one that was passed in.
        searchType = target.Type();
    }
    // Having the descriptor is not enough. The record keeps only the name, so the method must also
    // be found by name, mode and argument type.
    if (FindMethod(searchType, method->Name(), mode, argumentType) == nullptr) {
        Engine::Log::Warning("Could not register listener " + target.ToString() + "." + method->ToString() + " on " +
                             TypeFullName() + " the method could not be found.");
        return false;
    }
    return true;
}

}  // namespace Travok::UI::KrEvents
