#pragma once
// PersistentCall2: one stored listener: a target engine object, an instance method of it by name, and for
// each parameter where its argument comes from. Written with the event into scenes and templates; bound to
// a call wrapper lazily, on the first invoke after the records changed.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/MethodInfo.h"
#include "engine/reflect/TypeInfo.h"
#include "ui/events/ArgumentCache2.h"
#include "ui/events/ArgumentTraits.h"
#include "ui/events/PersistentListenerMode2.h"

namespace Travok::UI::KrEvents {

class BaseInvokableCall2;
class SerialEventBase2;

class PersistentCall2 {
public:
    // No target, type or method; no modes or arguments; RuntimeOnly.
    PersistentCall2() = default;

    const EngineObject& target() const noexcept { return m_Target; }
    // Fills an empty stored type name from a live target first.
    const std::string& targetAssemblyTypeName();
    const std::string& methodName() const noexcept { return m_MethodName; }
    std::vector<ArgumentCache2>& arguments() noexcept { return m_Arguments; }
    const std::vector<ArgumentCache2>& arguments() const noexcept { return m_Arguments; }
    SerialEventCallState callState() const noexcept { return m_CallState; }
    void SetCallState(SerialEventCallState state) noexcept { m_CallState = state; }
    std::vector<PersistentListenerMode2>& modes() noexcept { return m_Modes; }
    const std::vector<PersistentListenerMode2>& modes() const noexcept { return m_Modes; }
    void SetModes(std::vector<PersistentListenerMode2> modes) { m_Modes = std::move(modes); }

    // A type name (possibly filled from the target) and a method name: neither the modes nor the target's
    // liveness count, so a record whose target was destroyed stays valid.
    bool IsValid();

    // Target, tidied type name and method name; modes, arguments and call state stay.
    void RegisterPersistentListener(EngineObject ttarget, const Engine::TypeInfo* targetType, std::string mmethodName);
    // Clears target, type name and method name: the record stays, invalid.
    void UnregisterPersistentListener();

    // The record's call, or none when it cannot be bound (never raises).
    std::shared_ptr<BaseInvokableCall2> GetRuntimeCall(const SerialEventBase2* theEvent, ArgumentSpan parameters);

    static std::shared_ptr<BaseInvokableCall2> GetObjectCall(const EngineObject& target, const Engine::MethodInfo* method,
                                                             const ArgumentCache2& arguments);
    // The multi-argument path: 2 to 10 parameters, each from its record or, when event-defined, from the
    // triggering invoke's argument at the same position.
    static std::shared_ptr<BaseInvokableCall2> GetInvokableCall(const EngineObject& target,
                                                                const Engine::MethodInfo* method,
                                                                const std::vector<PersistentListenerMode2>& modes,
                                                                const std::vector<ArgumentCache2>& arguments,
                                                                ArgumentSpan informedParameters);
    // One parameter's fixed value by its exact type (an enumeration takes the int slot).
    static Engine::Box GetValue(const Engine::TypeInfo* type, const ArgumentCache2& argument);

    // The type an argument record names; EngineObject when the name is empty or unknown.
    static const Engine::TypeInfo* ArgumentType(const ArgumentCache2& argument);

    void OnBeforeSerialize();
    void OnAfterDeserialize();

    template <class V>
    void VisitFields(V& v) {
        v.Field("m_TargetAssemblyTypeName", m_TargetAssemblyTypeName);
        v.Field("m_Arguments", m_Arguments, {"arguments"});
        v.Field("m_CallState", m_CallState, {"enabled", "m_Enabled"});
        v.Field("m_Target", m_Target, {"instance"});
        v.Field("m_MethodName", m_MethodName, {"methodName"});
        v.Field("m_Modes", m_Modes, {"modes"});
    }

private:
    std::string m_TargetAssemblyTypeName;
    std::vector<ArgumentCache2> m_Arguments;
    SerialEventCallState m_CallState = SerialEventCallState::RuntimeOnly;
    EngineObject m_Target;
    std::string m_MethodName;
    std::vector<PersistentListenerMode2> m_Modes;
};

}  // namespace Travok::UI::KrEvents
