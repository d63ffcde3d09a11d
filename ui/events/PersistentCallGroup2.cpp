/*
 * Edits the ordered list of stored listener records of an event and turns those records into
 * runtime calls. Registration works on a record that already exists, so AddListener has to come
 * first; Fill then looks the record up by index, writes its target, type name and method name, and
 * appends one mode. The register methods append whatever argument records that mode needs.
 * Initialize later walks the same list in order and passes the calls it could build to the
 * invokable list.
 */
#include "ui/events/PersistentCallGroup2.h"

#include <utility>

#include "engine/base/Exceptions.h"
#include "ui/events/InvokableCallList2.h"
#include "ui/events/SerialEventBase2.h"

namespace Travok::UI::KrEvents {

PersistentCall2& PersistentCallGroup2::GetListener(int index) {
    // The check is made on the signed index, before the cast: -1 cast to std::size_t would become
    // a huge position. On an empty list Count() is 0, so even index 0 throws.
    if (index < 0 || index >= Count()) throw Engine::ArgumentOutOfRangeException("index");
    return m_Calls[static_cast<std::size_t>(index)];
}

const PersistentCall2& PersistentCallGroup2::GetListener(int index) const {
    if (index < 0 || index >= Count()) throw Engine::ArgumentOutOfRangeException("index");
    return m_Calls[static_cast<std::size_t>(index)];
}

void PersistentCallGroup2::AddListener() { m_Calls.emplace_back(); }

void PersistentCallGroup2::AddListener(PersistentCall2 call) { m_Calls.push_back(std::move(call)); }

void PersistentCallGroup2::RemoveListener(int index) {
    // Called only for its range check. With two records, index 2 would otherwise give end(), which
    // erase must not receive.
    GetListener(index);
    m_Calls.erase(m_Calls.begin() + index);
}

void PersistentCallGroup2::Clear() { m_Calls.clear(); }

void PersistentCallGroup2::UnregisterPersistentListener(int index) { GetListener(index).UnregisterPersistentListener(); }

void PersistentCallGroup2::RemoveListeners(const EngineObject& target, const std::string& methodName) {
    // Both target and name have to match. The records that remain keep their relative order, and
    // so their invocation order.
    std::erase_if(m_Calls, [&](const PersistentCall2& call) {
        return call.target() == target && call.methodName() == methodName;
    });
}

PersistentCall2& PersistentCallGroup2::Fill(int index, const EngineObject& targetObj,
                                            const Engine::TypeInfo* targetObjType, const std::string& methodName,
                                            PersistentListenerMode2 mode) {
    // Throws on a bad index before anything is written, so a failed call changes no record. The
    // reference points into m_Calls, so callers finish with it before the list changes.
    PersistentCall2& record = GetListener(index);
    record.RegisterPersistentListener(targetObj, targetObjType, methodName);
    // Appended, not replaced: filling the same record twice as Int leaves the modes {Int, Int},
    // and the callers' arguments add up in the same way.
    record.modes().push_back(mode);
    return record;
}

void PersistentCallGroup2::RegisterEventPersistentListener(int index, const EngineObject& targetObj,
                                                           const Engine::TypeInfo* targetObjType,
                                                           const std::string& methodName,
                                                           std::span<const Engine::TypeInfo* const> eventParameterTypes) {
    PersistentCall2& record = Fill(index, targetObj, targetObjType, methodName, PersistentListenerMode2::EventDefined);
    // These argument records carry a parameter type and no value, since the value comes from the
    // invoke. An event with one int32_t gets one record; an event without parameters gets none.
    for (const Engine::TypeInfo* type : eventParameterTypes) {
        ArgumentCache2 argument;
        argument.SetParameterType(type);
        record.arguments().push_back(std::move(argument));
    }
}

void PersistentCallGroup2::RegisterVoidPersistentListener(int index, const EngineObject& targetObj,
                                                          const Engine::TypeInfo* targetObjType,
                                                          const std::string& methodName) {
    Fill(index, targetObj, targetObjType, methodName, PersistentListenerMode2::Void);
}

// Kind is both pasted into the method name and used as the enumerator, so it must be spelled as in
// PersistentListenerMode2. For example, (Int, int32_t, SetIntArgument) defines
// RegisterIntPersistentListener, which appends mode Int and one argument record holding the value.
#define TRAVOK_REGISTER_KIND(Kind, ArgType, Setter)                                                                \
    void PersistentCallGroup2::Register##Kind##PersistentListener(int index, const EngineObject& targetObj,        \
                                                                  const Engine::TypeInfo* targetObjType,           \
                                                                  ArgType argument, const std::string& methodName) { \
        PersistentCall2& record = Fill(index, targetObj, targetObjType, methodName, PersistentListenerMode2::Kind); \
        ArgumentCache2 cache;                                                                                      \
        cache.Setter(argument);                                                                                    \
        record.arguments().push_back(std::move(cache));                                                           \
    }

TRAVOK_REGISTER_KIND(Object, const EngineObject&, SetEngineObjectArgument)
TRAVOK_REGISTER_KIND(Int, int32_t, SetIntArgument)
TRAVOK_REGISTER_KIND(Float, float, SetFloatArgument)
TRAVOK_REGISTER_KIND(String, const std::string&, SetStringArgument)
TRAVOK_REGISTER_KIND(Bool, bool, SetBoolArgument)
TRAVOK_REGISTER_KIND(Vector2, Engine::Vector2, SetVector2Argument)
TRAVOK_REGISTER_KIND(Vector2Int, Engine::Vector2Int, SetVector2IntArgument)
TRAVOK_REGISTER_KIND(Vector3, Engine::Vector3, SetVector3Argument)
TRAVOK_REGISTER_KIND(Vector3Int, Engine::Vector3Int, SetVector3IntArgument)
TRAVOK_REGISTER_KIND(Vector4, Engine::Vector4, SetVector4Argument)
TRAVOK_REGISTER_KIND(LayerMask, Engine::LayerMask, SetLayerMaskArgument)
#undef TRAVOK_REGISTER_KIND

void PersistentCallGroup2::RegisterEnumPersistentListener(int index, const EngineObject& targetObj,
                                                          const Engine::TypeInfo* targetObjType,
                                                          const Engine::Box& argument, const std::string& methodName) {
    // Written out by hand because this kind fills two slots of its argument record, which the
    // macro's single setter call cannot do.
    PersistentCall2& record = Fill(index, targetObj, targetObjType, methodName, PersistentListenerMode2::Enum);
    ArgumentCache2 cache;
    // Binding reads enumerations from the int slot; the enumeration slot keeps the value with its type.
    if (argument.GetKind() == Engine::Box::Kind::Enum) cache.SetIntArgument(static_cast<int32_t>(argument.EnumValue()));
    cache.SetEnumArgument(argument);
    record.arguments().push_back(std::move(cache));
}

void PersistentCallGroup2::Initialize(InvokableCallList2& invokableList, const SerialEventBase2& eventBase,
                                      ArgumentSpan parameters) {
    for (PersistentCall2& record : m_Calls) {
        if (!record.IsValid()) continue;
        // A record that yields no call is passed over just like an invalid one, so the invokable
        // list can be shorter than Count() and its positions need not match record indexes.
        if (auto call = record.GetRuntimeCall(&eventBase, parameters)) invokableList.AddPersistentInvokableCall(std::move(call));
    }
}

}  // namespace Travok::UI::KrEvents
