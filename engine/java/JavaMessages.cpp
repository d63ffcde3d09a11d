#include "engine/java/JavaBridge.h"

#include <exception>
#include <typeinfo>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/reflect/MethodInfo.h"
#include "engine/reflect/TypeInfo.h"

namespace Engine::JavaDetail {

namespace {

// The receiving method of a component's registered type: one String parameter, or none.
const MethodInfo* Receiver(const TypeInfo* type, const std::string& methodName) {
    if (type == nullptr) return nullptr;
    const MethodInfo* noArgs = nullptr;
    for (const MethodInfo* m : type->GetMethods(methodName)) {
        if (m->IsStatic() || !m->CanInvoke()) continue;
        if (m->ParameterCount() == 1 && m->ParameterType(0) != nullptr &&
            m->ParameterType(0)->Code() == TypeCode::String)
            return m;
        if (m->ParameterCount() == 0 && noArgs == nullptr) noArgs = m;
    }
    return noArgs;
}
}  // namespace

bool PlatformIsAndroid() { return Application::Platform() == RuntimePlatform::Android; }

void DeliverMessage(const std::string& objectName, const std::string& methodName, const std::string& message) {
    Ref<SceneObject> target = SceneObject::Find(objectName);
    if (!target) {
        Log::Warning("SendMessage: no active object '" + objectName + "' to receive '" + methodName +
                     "'; the message is dropped.");
        return;
    }
    // A receiver may add or remove components; the ones present when the message arrived get it.
    std::vector<std::shared_ptr<Component>> components = target->Components();
    bool received = false;
    for (const auto& c : components) {
        if (!c || c->IsDestroyed()) continue;
        const Component& component = *c;
        const TypeInfo* type = TypeOfIndex(typeid(component));
        const MethodInfo* method = Receiver(type, methodName);
        if (method == nullptr) continue;
        received = true;
        Box args[] = {Box(message)};
        try {
            // The most derived object is the object as its registered (most derived) type.
            method->Invoke(dynamic_cast<void*>(c.get()), type,
                           std::span<const Box>(args, method->ParameterCount()));
        } catch (const std::exception& e) {
            Log::Exception(e, c.get());
        } catch (...) {
            // Not a std::exception: logged as the frame loop logs it; the other receivers still get the message.
            Log::Exception(std::current_exception(), c.get());
        }
    }
    if (!received)
        Log::Warning("SendMessage: '" + objectName + "' has no method '" + methodName +
                     "' to receive the message; it is dropped.");
}

}  // namespace Engine::JavaDetail
