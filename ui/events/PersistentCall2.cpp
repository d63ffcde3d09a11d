#include "ui/events/PersistentCall2.h"

#include <typeinfo>
#include <utility>

#include "engine/base/Exceptions.h"
#include "engine/player/Application.h"
#include "engine/reflect/TypeRegistry.h"
#include "ui/events/InvokableCall2.h"
#include "ui/events/SerialEventBase2.h"
#include "ui/events/SerialEventTools.h"
#include "ui/events/UpdatableInvokableCall.h"

namespace Travok::UI::KrEvents {

namespace {

const Engine::TypeInfo* RuntimeTypeOf(const EngineObject& object) {
    const Engine::Object* p = object.Get();
    if (p == nullptr) return nullptr;
    const Engine::TypeInfo* t = Engine::TypeOfIndex(typeid(*p));
    return t != nullptr ? t : EngineObjectType();
}

Engine::Box BoxOf(const EngineObject& object) {
    if (object.IsEmpty()) return Engine::Box();
    return ListenerTarget(object).ToBox();
}

// A value fits a parameter type: none for a reference type, else a value of that type or a derived one.
bool Fits(const Engine::TypeInfo* type, const Engine::Box& value) {
    if (value.IsNone()) return !type->IsValueType();
    return type == &Engine::TypeRegistry::ObjectType() || type->IsAssignableFrom(value.Type());
}

template <class T>
std::shared_ptr<BaseInvokableCall2> Cached(const EngineObject& target, const Engine::MethodInfo* method, const T& value) {
    return std::make_shared<CachedInvokableCall2<T>>(target, method, value);
}

// The single fixed argument of an enumeration record: the int slot as the method's enumeration (or as an int).
std::shared_ptr<BaseInvokableCall2> EnumCall(const EngineObject& target, const Engine::MethodInfo* method,
                                             int32_t value) {
    if (method->ParameterCount() != 1) return nullptr;
    const Engine::TypeInfo* parameter = method->ParameterType(0);
    if (parameter == nullptr) return nullptr;
    if (parameter == Engine::TypeOf<int32_t>()) return Cached<int32_t>(target, method, value);
    if (!parameter->IsEnum()) return nullptr;
    return std::make_shared<UpdatableInvokableCall>(target, method, std::vector<const Engine::TypeInfo*>{parameter},
                                                    ObjectArray{Engine::Box::EnumBox(parameter, value)});
}

}  // namespace

const std::string& PersistentCall2::targetAssemblyTypeName() {
    if (m_TargetAssemblyTypeName.empty() && m_Target) {
        if (const Engine::TypeInfo* t = RuntimeTypeOf(m_Target))
            m_TargetAssemblyTypeName = SerialEventTools::TidyAssemblyTypeName(t->AssemblyQualifiedName());
    }
    return m_TargetAssemblyTypeName;
}

bool PersistentCall2::IsValid() { return !targetAssemblyTypeName().empty() && !m_MethodName.empty(); }

void PersistentCall2::RegisterPersistentListener(EngineObject ttarget, const Engine::TypeInfo* targetType,
                                                 std::string mmethodName) {
    if (targetType == nullptr) throw Engine::ArgumentNullException("targetType");
    m_Target = std::move(ttarget);
    m_TargetAssemblyTypeName = SerialEventTools::TidyAssemblyTypeName(targetType->AssemblyQualifiedName());
    m_MethodName = std::move(mmethodName);
}

void PersistentCall2::UnregisterPersistentListener() {
    m_MethodName.clear();
    m_Target.Reset();
    m_TargetAssemblyTypeName.clear();
}

const Engine::TypeInfo* PersistentCall2::ArgumentType(const ArgumentCache2& argument) {
    const std::string& name = argument.engineObjectArgumentAssemblyTypeName();
    const Engine::TypeInfo* t = name.empty() ? nullptr : Engine::TypeRegistry::Instance().FindByAssemblyQualifiedName(name);
    return t != nullptr ? t : EngineObjectType();
}

std::shared_ptr<BaseInvokableCall2> PersistentCall2::GetRuntimeCall(const SerialEventBase2* theEvent,
                                                                    ArgumentSpan parameters) {
    if (m_CallState == SerialEventCallState::RuntimeOnly && !Engine::Application::IsPlaying()) return nullptr;
    if (m_CallState == SerialEventCallState::Off) return nullptr;
    if (theEvent == nullptr || m_Modes.empty()) return nullptr;
    // Binding runs over data that may come from a downloaded bundle: whatever does not fit yields no call.
    try {
        const Engine::MethodInfo* method = theEvent->FindMethod(*this);
        if (method == nullptr) return nullptr;
        if (m_Modes.size() > 1)
            return GetInvokableCall(m_Target, method, m_Modes, m_Arguments, parameters);

        const EngineObject target = method->IsStatic() ? EngineObject() : m_Target;
        const PersistentListenerMode2 mode = m_Modes[0];
        if (mode == PersistentListenerMode2::EventDefined) return theEvent->GetDelegate(ListenerTarget(target), method);
        if (mode == PersistentListenerMode2::Void) return std::make_shared<InvokableCall2<>>(target, method);
        if (m_Arguments.empty()) return nullptr;
        const ArgumentCache2& a = m_Arguments[0];
        switch (mode) {
            case PersistentListenerMode2::Object: return GetObjectCall(target, method, a);
            case PersistentListenerMode2::Int: return Cached<int32_t>(target, method, a.intArgument());
            case PersistentListenerMode2::Float: return Cached<float>(target, method, a.floatArgument());
            case PersistentListenerMode2::String: return Cached<std::string>(target, method, a.stringArgument());
            case PersistentListenerMode2::Bool: return Cached<bool>(target, method, a.boolArgument());
            case PersistentListenerMode2::Enum: return EnumCall(target, method, a.intArgument());
            case PersistentListenerMode2::Vector2: return Cached<Engine::Vector2>(target, method, a.vector2Argument());
            case PersistentListenerMode2::Vector2Int:
                return Cached<Engine::Vector2Int>(target, method, a.vector2IntArgument());
            case PersistentListenerMode2::Vector3: return Cached<Engine::Vector3>(target, method, a.vector3Argument());
            case PersistentListenerMode2::Vector3Int:
                return Cached<Engine::Vector3Int>(target, method, a.vector3IntArgument());
            case PersistentListenerMode2::Vector4: return Cached<Engine::Vector4>(target, method, a.vector4Argument());
            case PersistentListenerMode2::LayerMask:
                return Cached<Engine::LayerMask>(target, method, a.layerMaskArgument());
            case PersistentListenerMode2::Color: return Cached<Engine::Color>(target, method, a.colorArgument());
            default: return nullptr;
        }
    } catch (const Engine::Exception&) {
        return nullptr;
    }
}

std::shared_ptr<BaseInvokableCall2> PersistentCall2::GetObjectCall(const EngineObject& target,
                                                                   const Engine::MethodInfo* method,
                                                                   const ArgumentCache2& arguments) {
    const Engine::TypeInfo* type = ArgumentType(arguments);
    if (type == nullptr) return nullptr;
    Engine::Box value;
    const EngineObject& object = arguments.engineObjectArgument();
    if (object) {
        const Engine::TypeInfo* actual = RuntimeTypeOf(object);
        if (actual != nullptr && type->IsAssignableFrom(actual)) value = BoxOf(object);
    }
    return std::make_shared<UpdatableInvokableCall>(target, method, std::vector<const Engine::TypeInfo*>{type},
                                                    ObjectArray{std::move(value)});
}

std::shared_ptr<BaseInvokableCall2> PersistentCall2::GetInvokableCall(const EngineObject& target,
                                                                      const Engine::MethodInfo* method,
                                                                      const std::vector<PersistentListenerMode2>& modes,
                                                                      const std::vector<ArgumentCache2>& arguments,
                                                                      ArgumentSpan informedParameters) {
    const std::size_t n = arguments.size();
    if (n < 2 || n > UpdatableInvokableCall::kMaxArguments || modes.size() < n) return nullptr;
    std::vector<const Engine::TypeInfo*> types;
    ObjectArray values;
    bool isEventDefined = false;
    types.reserve(n);
    values.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Engine::TypeInfo* type = ArgumentType(arguments[i]);
        if (type == nullptr) return nullptr;
        Engine::Box value;
        if (modes[i] == PersistentListenerMode2::EventDefined) {
            if (i >= informedParameters.size()) return nullptr;
            value = informedParameters[i];
            isEventDefined = true;
        } else {
            value = GetValue(type, arguments[i]);
        }
        if (!Fits(type, value)) return nullptr;
        types.push_back(type);
        values.push_back(std::move(value));
    }
    return std::make_shared<UpdatableInvokableCall>(target, method, std::move(types), std::move(values), isEventDefined);
}

Engine::Box PersistentCall2::GetValue(const Engine::TypeInfo* type, const ArgumentCache2& argument) {
    using Engine::TypeOf;
    if (type == TypeOf<int32_t>()) return Engine::Box(argument.intArgument());
    if (type->IsEnum()) return Engine::Box::EnumBox(type, argument.intArgument());
    if (type == TypeOf<float>()) return Engine::Box(argument.floatArgument());
    if (type == TypeOf<std::string>()) return Engine::Box(argument.stringArgument());
    if (type == TypeOf<bool>()) return Engine::Box(argument.boolArgument());
    if (type == TypeOf<Engine::Vector2>()) return Engine::Box(argument.vector2Argument());
    if (type == TypeOf<Engine::Vector2Int>()) return Engine::Box(argument.vector2IntArgument());
    if (type == TypeOf<Engine::Vector3>()) return Engine::Box(argument.vector3Argument());
    if (type == TypeOf<Engine::Vector3Int>()) return Engine::Box(argument.vector3IntArgument());
    if (type == TypeOf<Engine::Vector4>()) return Engine::Box(argument.vector4Argument());
    if (type == TypeOf<Engine::LayerMask>()) return Engine::Box(argument.layerMaskArgument());
    if (type == TypeOf<Engine::Color>()) return Engine::Box(argument.colorArgument());
    return BoxOf(argument.engineObjectArgument());
}

void PersistentCall2::OnBeforeSerialize() {
    m_TargetAssemblyTypeName = SerialEventTools::TidyAssemblyTypeName(m_TargetAssemblyTypeName);
}

void PersistentCall2::OnAfterDeserialize() {
    m_TargetAssemblyTypeName = SerialEventTools::TidyAssemblyTypeName(m_TargetAssemblyTypeName);
}

}  // namespace Travok::UI::KrEvents
