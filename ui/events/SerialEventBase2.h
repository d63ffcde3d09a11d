#pragma once
// SerialEventBase2: the base of every serialisable event. Owns the stored listener records and the run-time
// call list; rebuilds the calls of the records lazily, on the first invoke after they changed; invokes stored
// listeners first, in record order, then runtime listeners, in the order they were added.
//
// Sections: call list and invoke | listener counts and record access | method lookup | code registration.
#include <memory>
#include <span>
#include <string>
#include <type_traits>

#include "engine/log/Log.h"
#include "engine/reflect/Box.h"
#include "engine/reflect/MethodInfo.h"
#include "engine/reflect/TypeInfo.h"
#include "ui/events/BaseInvokableCall2.h"
#include "ui/events/InvokableCallList2.h"
#include "ui/events/PersistentCallGroup2.h"
#include "ui/events/PersistentListenerMode2.h"

namespace Travok::UI::KrEvents {

namespace EventDetail {

// An engine object as the registrations store it, from however a method takes it.
template <class T>
EngineObject ToEngineObject(const T& value) {
    if constexpr (requires { value.Shared(); }) {
        return EngineObject(value);
    } else if constexpr (requires { value.get(); }) {
        return EngineObject(std::shared_ptr<Engine::Object>(value));
    } else if constexpr (std::is_pointer_v<T>) {
        if (value == nullptr) return EngineObject();
        Engine::Object* object = value;
        if (std::shared_ptr<Engine::Object> owner = object->weak_from_this().lock())
            return EngineObject(std::shared_ptr<Engine::Object>(owner, object));
        return EngineObject();
    } else {
        static_assert(std::is_pointer_v<T>, "object listeners take an engine object");
    }
}

}  // namespace EventDetail

class SerialEventBase2 {
public:
    virtual ~SerialEventBase2() = default;
    // A copy has the same stored records and no runtime listeners (as a copied control would).
    SerialEventBase2(const SerialEventBase2& other);
    SerialEventBase2& operator=(const SerialEventBase2& other);

    // The type's full name, a blank, and the full name again.
    virtual std::string ToString() const;
    // The event's type name as messages show it.
    std::string TypeFullName() const;

    void OnBeforeSerialize() {}
    void OnAfterDeserialize() { DirtyPersistentCalls(); }
    // Only the stored records are serialised; the call list exists at run time only.
    template <class V>
    void VisitFields(V& v) {
        v.Field("m_PersistentCalls", m_PersistentCalls, {"m_PersistentListeners"});
    }

    // ---- call list and invoke ----
    void DirtyPersistentCalls();
    void RebuildPersistentCallsIfNeeded(ArgumentSpan parameters);
    // The arguments reach calls built by this rebuild (event-defined positions).
    const InvokableCallList2::Snapshot& PrepareInvoke(ArgumentSpan parameters);
    void Invoke(ArgumentSpan parameters);

    void AddListener(const Engine::Box& targetObj, const Engine::MethodInfo* method);
    void AddCall(std::shared_ptr<BaseInvokableCall2> call);
    void RemoveListener(const Engine::Box& targetObj, const Engine::MethodInfo* method);
    // Every runtime listener goes; the stored records and their calls stay.
    void RemoveAllListeners();

    // ---- listener counts and record access ----
    // Every stored record, whatever its validity and call state.
    int GetPersistentEventCount() const noexcept { return m_PersistentCalls.Count(); }
    int GetListenerCount() const noexcept { return m_Calls.GetRuntimeListenerCount(); }
    EngineObject GetPersistentTarget(int index) const;
    std::string GetPersistentMethodName(int index) const;
    void SetPersistentListenerState(int index, SerialEventCallState state);

    PersistentCallGroup2& PersistentCalls() noexcept { return m_PersistentCalls; }
    const PersistentCallGroup2& PersistentCalls() const noexcept { return m_PersistentCalls; }
    const InvokableCallList2& Calls() const noexcept { return m_Calls; }

    // ---- method lookup ----
    // The event's own lookup by its argument types.
    virtual const Engine::MethodInfo* FindMethod_Impl(const Engine::TypeInfo* targetObjType,
                                                      const std::string& name) const = 0;
    const Engine::MethodInfo* FindMethod_Impl(const Engine::Box& targetObj, const std::string& name) const;
    // The event's typed wrapper of a method bound to a target (event-defined records, AddListener by method).
    virtual std::shared_ptr<BaseInvokableCall2> GetDelegate(const ListenerTarget& target,
                                                            const Engine::MethodInfo* theFunction) const = 0;
    // The event's parameter types, in order.
    virtual std::span<const Engine::TypeInfo* const> ParameterTypes() const = 0;

    // A record's method: by its argument records' types on its target's run-time type.
    const Engine::MethodInfo* FindMethod(const PersistentCall2& call) const;
    const Engine::MethodInfo* FindMethod(const Engine::Box& listener, const std::string& name,
                                         PersistentListenerMode2 mode,
                                         std::span<const Engine::TypeInfo* const> argumentTypes) const;
    // Registration-time lookup by the parameter type a mode implies.
    const Engine::MethodInfo* FindMethod(const Engine::TypeInfo* listenerType, const std::string& name,
                                         PersistentListenerMode2 mode, const Engine::TypeInfo* argumentType) const;
    static const Engine::MethodInfo* GetValidMethodInfo(const Engine::Box& obj, const std::string& functionName,
                                                        std::span<const Engine::TypeInfo* const> argumentTypes);
    // The instance method of that name whose parameters suit the types, on the type or the nearest base.
    static const Engine::MethodInfo* GetValidMethodInfo(const Engine::TypeInfo* objectType,
                                                        const std::string& functionName,
                                                        std::span<const Engine::TypeInfo* const> argumentTypes);

    // ---- code registration ----
    void AddPersistentListener();
    bool RegisterPersistentListener(int index, const Engine::Box& targetObj, const Engine::MethodInfo* method);
    bool RegisterPersistentListener(int index, const Engine::Box& targetObj, const Engine::TypeInfo* targetObjType,
                                    const Engine::MethodInfo* method);
    void RemovePersistentListener(const EngineObject& target, const Engine::MethodInfo* method);
    void RemovePersistentListener(int index);
    void UnregisterPersistentListener(int index);

    // Add<Kind>: a new record at the end, filled by Register<Kind>; a registration that fails takes its record
    // away again. Register<Kind> returns whether the record was filled.
    void AddVoidPersistentListener(const SerialAction<>& call);
    bool RegisterVoidPersistentListener(int index, const SerialAction<>& call);
    void AddIntPersistentListener(const SerialAction<int32_t>& call, int32_t argument);
    bool RegisterIntPersistentListener(int index, const SerialAction<int32_t>& call, int32_t argument);
    void AddFloatPersistentListener(const SerialAction<float>& call, float argument);
    bool RegisterFloatPersistentListener(int index, const SerialAction<float>& call, float argument);
    void AddStringPersistentListener(const SerialAction<std::string>& call, const std::string& argument);
    bool RegisterStringPersistentListener(int index, const SerialAction<std::string>& call, const std::string& argument);
    void AddBoolPersistentListener(const SerialAction<bool>& call, bool argument);
    bool RegisterBoolPersistentListener(int index, const SerialAction<bool>& call, bool argument);
    void AddVector2PersistentListener(const SerialAction<Engine::Vector2>& call, Engine::Vector2 argument);
    bool RegisterVector2PersistentListener(int index, const SerialAction<Engine::Vector2>& call, Engine::Vector2 argument);
    void AddVector2IntPersistentListener(const SerialAction<Engine::Vector2Int>& call, Engine::Vector2Int argument);
    bool RegisterVector2IntPersistentListener(int index, const SerialAction<Engine::Vector2Int>& call,
                                              Engine::Vector2Int argument);
    void AddVector3PersistentListener(const SerialAction<Engine::Vector3>& call, Engine::Vector3 argument);
    bool RegisterVector3PersistentListener(int index, const SerialAction<Engine::Vector3>& call, Engine::Vector3 argument);
    void AddVector3IntPersistentListener(const SerialAction<Engine::Vector3Int>& call, Engine::Vector3Int argument);
    bool RegisterVector3IntPersistentListener(int index, const SerialAction<Engine::Vector3Int>& call,
                                              Engine::Vector3Int argument);
    void AddVector4PersistentListener(const SerialAction<Engine::Vector4>& call, Engine::Vector4 argument);
    bool RegisterVector4PersistentListener(int index, const SerialAction<Engine::Vector4>& call, Engine::Vector4 argument);
    // E: a registered enumeration; the method must take E.
    template <class E>
        requires std::is_enum_v<E>
    void AddEnumPersistentListener(const SerialAction<E>& call, E argument);
    template <class E>
        requires std::is_enum_v<E>
    bool RegisterEnumPersistentListener(int index, const SerialAction<E>& call, E argument);
    // T: how the method takes an engine object (Ref<U>, std::shared_ptr<U> or U*).
    template <class T>
    void AddObjectPersistentListener(const SerialAction<T>& call, const T& argument);
    template <class T>
    bool RegisterObjectPersistentListener(int index, const SerialAction<T>& call, const T& argument);

    bool ValidateRegistration(const Engine::MethodInfo* method, const Engine::Box& targetObj,
                              PersistentListenerMode2 mode) const;
    bool ValidateRegistration(const Engine::MethodInfo* method, const Engine::Box& targetObj,
                              PersistentListenerMode2 mode, const Engine::TypeInfo* argumentType) const;

protected:
    SerialEventBase2() = default;

    InvokableCallList2& CallList() noexcept { return m_Calls; }
    bool CallsDirty() const noexcept { return m_CallsDirty; }

    // What the typed registrations read of an action.
    struct ActionInfo {
        const Engine::MethodInfo* method = nullptr;
        Engine::Box target;
        EngineObject engineTarget;
    };
    template <class Sig>
    static ActionInfo Describe(const Engine::Delegate<Sig>& action);
    static EngineObject EngineTargetOf(const Engine::Box& target);

    // Adds a record, runs `registerAt(index)` and takes the record away again unless it reports success.
    template <class F>
    bool AddAndRegister(F&& registerAt);
    // The typed registration steps shared by every kind: no action, lookup, validation, filling, dirtying.
    template <class Sig, class Fill>
    bool RegisterTyped(int index, const Engine::Delegate<Sig>& call, PersistentListenerMode2 mode,
                       const Engine::TypeInfo* argumentType, bool nullIsError, Fill&& fill);

private:
    bool m_CallsDirty = true;
    InvokableCallList2 m_Calls;
    PersistentCallGroup2 m_PersistentCalls;
};

// ---- templates ----

template <class Sig>
SerialEventBase2::ActionInfo SerialEventBase2::Describe(const Engine::Delegate<Sig>& action) {
    ActionInfo info;
    const ListenerTarget target = ListenerTarget::OfAction(action, &info.method);
    info.target = target.ToBox();
    info.engineTarget = EngineTargetOf(info.target);
    return info;
}

template <class F>
bool SerialEventBase2::AddAndRegister(F&& registerAt) {
    const int index = GetPersistentEventCount();
    AddPersistentListener();
    bool filled = false;
    try {
        filled = registerAt(index);
    } catch (...) {
        m_PersistentCalls.RemoveListener(index);
        throw;
    }
    if (!filled) m_PersistentCalls.RemoveListener(index);
    return filled;
}

template <class Sig, class Fill>
bool SerialEventBase2::RegisterTyped(int index, const Engine::Delegate<Sig>& call, PersistentListenerMode2 mode,
                                     const Engine::TypeInfo* argumentType, bool nullIsError, Fill&& fill) {
    if (call.IsEmpty()) {
        if (nullIsError) throw Engine::ArgumentNullException("call", "Registering a Listener requires a non null call");
        Engine::Log::Warning("Registering a Listener requires an action");
        return false;
    }
    const ActionInfo info = Describe(call);
    if (!ValidateRegistration(info.method, info.target, mode,
                              argumentType != nullptr ? argumentType : EngineObjectType()))
        return false;
    fill(index, info);
    DirtyPersistentCalls();
    return true;
}

template <class E>
    requires std::is_enum_v<E>
bool SerialEventBase2::RegisterEnumPersistentListener(int index, const SerialAction<E>& call, E argument) {
    const Engine::Box boxed(argument);
    return RegisterTyped(index, call, PersistentListenerMode2::Enum, boxed.Type(), false,
                         [&](int i, const ActionInfo& info) {
                             m_PersistentCalls.RegisterEnumPersistentListener(
                                 i, info.engineTarget, info.method->DeclaringType(), boxed, info.method->Name());
                         });
}

template <class E>
    requires std::is_enum_v<E>
void SerialEventBase2::AddEnumPersistentListener(const SerialAction<E>& call, E argument) {
    AddAndRegister([&](int index) { return RegisterEnumPersistentListener(index, call, argument); });
}

template <class T>
bool SerialEventBase2::RegisterObjectPersistentListener(int index, const SerialAction<T>& call, const T& argument) {
    const EngineObject object = EventDetail::ToEngineObject(argument);
    const Engine::TypeInfo* type = object ? ListenerTarget(object).Type() : nullptr;
    return RegisterTyped(index, call, PersistentListenerMode2::Object, type, true,
                         [&](int i, const ActionInfo& info) {
                             m_PersistentCalls.RegisterObjectPersistentListener(
                                 i, info.engineTarget, info.method->DeclaringType(), object, info.method->Name());
                         });
}

template <class T>
void SerialEventBase2::AddObjectPersistentListener(const SerialAction<T>& call, const T& argument) {
    AddAndRegister([&](int index) { return RegisterObjectPersistentListener(index, call, argument); });
}

}  // namespace Travok::UI::KrEvents
