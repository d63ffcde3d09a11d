/*
 * Brings a listener's object, whether given as a raw pointer, a box or an engine reference, into
 * one form, and makes the checks behind the untyped call. The constructors settle a registered
 * type, an address that fits it and an identity address for comparing; engine objects also get a
 * weak pointer through which their end can be noticed. The wrapper's constructor records the type
 * and method names that the argument errors later show.
 */
#include "ui/events/BaseInvokableCall2.h"

#include <string>

#include "engine/base/Exceptions.h"
#include "engine/reflect/Registration.h"

// Engine.Object is registered with the engine's core types by the serialisation layer. Naming that
// registration here makes every process that uses events load the layer, so engine objects are recognised.
namespace Engine {
// With no initialiser this declares the specialised member and does not define it. Reading the
// token in EngineObjectType() is what makes the linker need the definition.
template <>
const RegistrationToken TypeRegistration<Object>::token;
}  // namespace Engine

namespace Travok::UI::KrEvents {

// Static data starts out zeroed, so a call during start-up can come before the token is
// initialised and find a null type; the registry is asked then.
const Engine::TypeInfo* EngineObjectType() {
    const Engine::TypeInfo* t = Engine::TypeRegistration<Engine::Object>::token.type;
    return t != nullptr ? t : Engine::TypeRegistry::EngineObjectType();
}

ListenerTarget::ListenerTarget(void* object, const Engine::TypeInfo* type) {
    if (object == nullptr) return;
    // Without a type the address is kept as given: such a target can be compared, but ToBox()
    // gives none for it.
    if (type == nullptr) {
        m_Object = object;
        m_Identity = object;
        return;
    }
    m_Type = type->DynamicType(object);
    // Uses the original pointer and type, as the line above does. m_Object and m_Type have to
    // change together, because the address is read as an instance of m_Type.
    void* mostDerived = type->ToDynamic(object);
    m_Object = mostDerived;
    m_Identity = mostDerived;
    if (m_Type->IsEngineObject()) {
        // The Engine::Object part need not start at the address of the whole object, so the cast
        // goes through the type record; a static_cast from void* is right only for the exact
        // address.
        void* asObject = m_Type->CastTo(mostDerived, EngineObjectType());
        if (asObject != nullptr) SetEngineObject(static_cast<const Engine::Object*>(asObject));
    }
}

ListenerTarget::ListenerTarget(const Engine::Box& object) {
    // A box of any other kind, a boxed value or none, leaves the target empty.
    if (object.GetKind() != Engine::Box::Kind::Object) return;
    *this = ListenerTarget(object.ObjectPointer(), object.Type());
    // Must follow the assignment above, which replaces every member including m_Owner. A handle
    // from ToBox() can carry an address and own nothing; it would still test as true, so the use
    // count decides whether it is kept.
    m_Owner = object.ObjectHandle();
    if (m_Owner.use_count() == 0) m_Owner.reset();  // borrowed: nothing to keep alive
}

ListenerTarget::ListenerTarget(const EngineObject& object) {
    Engine::Object* p = object.Get();
    if (p == nullptr) return;
    m_Type = Engine::TypeOfIndex(typeid(*p));
    if (m_Type != nullptr) {
        // The run-time class is registered, so the address of the complete object goes with it. In
        // the other branch the pointer stays an Engine::Object one, to match the type chosen
        // there.
        m_Object = dynamic_cast<void*>(p);
    } else {
        m_Type = EngineObjectType();
        m_Object = p;
    }
    // Shares the reference's ownership but points at m_Object, so it has to come after m_Object is
    // chosen.
    m_Owner = std::shared_ptr<void>(object.Shared(), m_Object);
    SetEngineObject(p);
}

void ListenerTarget::SetEngineObject(const Engine::Object* object) {
    m_Engine = object;
    // Replaces the identity with the complete object's address, so that an object of an
    // unregistered class, kept as an Engine::Object pointer, also compares by that address.
    m_Identity = dynamic_cast<const void*>(object);
    m_Weak = object->weak_from_this();
    // An object not owned by a shared_ptr gives an expired weak pointer from the start.
    // Remembering this keeps IsDestroyedEngineObject() from taking it for one whose memory is
    // gone.
    m_Tracked = !m_Weak.expired();
}

Engine::Box ListenerTarget::ToBox() const {
    if (m_Object == nullptr || m_Type == nullptr) return Engine::Box();
    // A borrowed object has no owner: the aliasing pointer then only carries the address.
    std::shared_ptr<void> handle = m_Owner ? std::shared_ptr<void>(m_Owner, m_Object) : std::shared_ptr<void>(std::shared_ptr<void>(), m_Object);
    return Engine::Box::Object(std::move(handle), m_Type, m_Type->CppType());
}

// Prefers the object's own shared owner and falls back to the owner that came with the box. A
// borrowed engine object with neither gives an empty reference, although the target still knows
// its address.
EngineObject ListenerTarget::ToEngineObject() const {
    if (m_Engine == nullptr) return EngineObject();
    auto* object = const_cast<Engine::Object*>(m_Engine);
    if (std::shared_ptr<const Engine::Object> owner = m_Weak.lock())
        return EngineObject(std::shared_ptr<Engine::Object>(std::const_pointer_cast<Engine::Object>(owner), object));
    if (m_Owner) return EngineObject(std::shared_ptr<Engine::Object>(m_Owner, object));
    return EngineObject();
}

std::string ListenerTarget::ToString() const {
    if (m_Engine != nullptr) return m_Engine->ToString();
    if (m_Type != nullptr) return m_Type->FullName();
    return std::string();
}

std::string ListenerTarget::QualifiedTypeName() const {
    if (m_Type == nullptr) return std::string();
    return m_Type->FullName() + ", " + m_Type->Assembly();
}

BaseInvokableCall2::BaseInvokableCall2(const ListenerTarget& target, const Engine::MethodInfo* function) {
    // Comes first because the checks below read the method, so a call with both missing reports
    // "function" and not "target".
    if (function == nullptr) throw Engine::ArgumentNullException("function");
    if (function->IsStatic()) {
        if (!target.IsNone()) throw Engine::ArgumentException("target must be null");
    } else if (target.IsNone()) {
        throw Engine::ArgumentNullException("target");
    }
    // A static method has no target to name; its declaring type stands in.
    if (target.IsNone()) {
        const Engine::TypeInfo* declaring = function->DeclaringType();
        if (declaring != nullptr) m_TargetAssembly = declaring->FullName() + ", " + declaring->Assembly();
    } else {
        m_TargetAssembly = target.QualifiedTypeName();
    }
    m_MethodName = function->Name();
}

void BaseInvokableCall2::ThrowOnInvalidArg(const Engine::TypeInfo* type, const Engine::Box& arg,
                                           const std::string& methodName, const std::string& targetAssembly) {
    // None passes for every parameter type, value types included, and an unknown parameter type
    // leaves nothing to compare with.
    if (arg.IsNone() || type == nullptr) return;
    // The root object type is tested first, so it takes any box without asking for the type of the
    // argument.
    if (type == &Engine::TypeRegistry::ObjectType() || type->IsAssignableFrom(arg.Type())) return;
    ThrowWrongType(arg, type->FullName(), methodName, targetAssembly);
}

void BaseInvokableCall2::ThrowInvalidSize(std::size_t expected) {
    throw Engine::ArgumentException("Passed argument 'args' is invalid size. Expected size is " +
                                    std::to_string(expected));
}

void BaseInvokableCall2::ThrowWrongType(const Engine::Box& arg, const std::string& expected,
                                        const std::string& methodName, const std::string& targetAssembly) {
    const Engine::TypeInfo* given = arg.Type();
    // A box without a registered type has no full name to show, so the message gives its kind.
    const std::string givenName = given != nullptr ? given->FullName() : std::string(Engine::Box::KindName(arg.GetKind()));
    throw Engine::ArgumentException("Passed argument 'arg' on method '" + methodName + "' for target '" +
                                    targetAssembly + "' is of the wrong type. Type:" + givenName +
                                    " Expected:" + expected);
}

}  // namespace Travok::UI::KrEvents
