#pragma once
// PersistentCallGroup2: the stored listener records of one event, in invocation order.
#include <span>
#include <string>
#include <vector>

#include "engine/reflect/Box.h"
#include "engine/reflect/TypeInfo.h"
#include "ui/events/ArgumentTraits.h"
#include "ui/events/PersistentCall2.h"

namespace Travok::UI::KrEvents {

class InvokableCallList2;
class SerialEventBase2;

class PersistentCallGroup2 {
public:
    PersistentCallGroup2() = default;

    int Count() const noexcept { return static_cast<int>(m_Calls.size()); }
    // ArgumentOutOfRangeException for an index outside 0 to Count - 1. The reference lasts until the list changes.
    PersistentCall2& GetListener(int index);
    const PersistentCall2& GetListener(int index) const;
    const std::vector<PersistentCall2>& GetListeners() const noexcept { return m_Calls; }

    void AddListener();
    void AddListener(PersistentCall2 call);
    void RemoveListener(int index);
    void Clear();
    void UnregisterPersistentListener(int index);
    // Removes every record of that target (engine equality: a destroyed object equals none) and method name.
    void RemoveListeners(const EngineObject& target, const std::string& methodName);

    // Record filling for code registration: target, tidied type name, method name; the kind's mode is
    // appended and, for kinds with an argument, one argument record holding it.
    // The event-defined kind names the event's parameter types in argument records, so that it binds.
    void RegisterEventPersistentListener(int index, const EngineObject& targetObj, const Engine::TypeInfo* targetObjType,
                                         const std::string& methodName,
                                         std::span<const Engine::TypeInfo* const> eventParameterTypes = {});
    void RegisterVoidPersistentListener(int index, const EngineObject& targetObj, const Engine::TypeInfo* targetObjType,
                                        const std::string& methodName);
    void RegisterObjectPersistentListener(int index, const EngineObject& targetObj,
                                          const Engine::TypeInfo* targetObjType, const EngineObject& argument,
                                          const std::string& methodName);
    void RegisterIntPersistentListener(int index, const EngineObject& targetObj, const Engine::TypeInfo* targetObjType,
                                       int32_t argument, const std::string& methodName);
    void RegisterFloatPersistentListener(int index, const EngineObject& targetObj, const Engine::TypeInfo* targetObjType,
                                         float argument, const std::string& methodName);
    void RegisterStringPersistentListener(int index, const EngineObject& targetObj,
                                          const Engine::TypeInfo* targetObjType, const std::string& argument,
                                          const std::string& methodName);
    void RegisterBoolPersistentListener(int index, const EngineObject& targetObj, const Engine::TypeInfo* targetObjType,
                                        bool argument, const std::string& methodName);
    // `argument`: an enumeration box. Its integer value also fills the int slot, which binding reads.
    void RegisterEnumPersistentListener(int index, const EngineObject& targetObj, const Engine::TypeInfo* targetObjType,
                                        const Engine::Box& argument, const std::string& methodName);
    void RegisterVector2PersistentListener(int index, const EngineObject& targetObj,
                                           const Engine::TypeInfo* targetObjType, Engine::Vector2 argument,
                                           const std::string& methodName);
    void RegisterVector2IntPersistentListener(int index, const EngineObject& targetObj,
                                              const Engine::TypeInfo* targetObjType, Engine::Vector2Int argument,
                                              const std::string& methodName);
    void RegisterVector3PersistentListener(int index, const EngineObject& targetObj,
                                           const Engine::TypeInfo* targetObjType, Engine::Vector3 argument,
                                           const std::string& methodName);
    void RegisterVector3IntPersistentListener(int index, const EngineObject& targetObj,
                                              const Engine::TypeInfo* targetObjType, Engine::Vector3Int argument,
                                              const std::string& methodName);
    void RegisterVector4PersistentListener(int index, const EngineObject& targetObj,
                                           const Engine::TypeInfo* targetObjType, Engine::Vector4 argument,
                                           const std::string& methodName);
    void RegisterLayerMaskPersistentListener(int index, const EngineObject& targetObj,
                                             const Engine::TypeInfo* targetObjType, Engine::LayerMask argument,
                                             const std::string& methodName);

    // Appends the call of every valid record that can be bound, in record order; the records stay as they are.
    void Initialize(InvokableCallList2& invokableList, const SerialEventBase2& eventBase, ArgumentSpan parameters);

    template <class V>
    void VisitFields(V& v) {
        v.Field("m_Calls", m_Calls, {"m_Listeners"});
    }

private:
    PersistentCall2& Fill(int index, const EngineObject& targetObj, const Engine::TypeInfo* targetObjType,
                          const std::string& methodName, PersistentListenerMode2 mode);

    std::vector<PersistentCall2> m_Calls;
};

}  // namespace Travok::UI::KrEvents
