#pragma once
// SingletonComponent<T>: the component counterpart of Singleton<T>, offered to the game code. The first request
// makes a scene object "[Name]" carrying T; nothing is made while the application is quitting, and the object
// does not survive scene changes.
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "launcher/support/Singleton.h"

namespace Travok::Framework::Core {

namespace SingletonDetail {
// The short type name (registered name when T is registered, else the C++ class name without namespaces).
std::string ShortTypeName(const std::type_info& type);
void WarnEmptyName(const std::string& className);
void WarnQuitting();
}  // namespace SingletonDetail

template <class T>
class SingletonComponent : public Engine::Component {
public:
    class Options {};

    static Engine::Ref<T> GetInstance(const std::string& objName = {}) {
        if (p_instance) return p_instance;
        std::string name = objName;
        if (name.empty()) {
            name = SingletonDetail::ShortTypeName(typeid(T));
            SingletonDetail::WarnEmptyName(name);
        }
        if (SingletonSetting::ApplicationQuitting) {
            SingletonDetail::WarnQuitting();
            return {};
        }
        Engine::Ref<Engine::SceneObject> holder = Engine::SceneObject::Create("[" + name + "]");
        p_instance = holder->AddComponent<T>();
        return p_instance;
    }

    bool IsInitialized() const noexcept { return p_IsInitialize; }
    virtual void Initialize(const Options& options) {
        (void)options;
        p_IsInitialize = true;
    }
    virtual void Dispose() {
        if (p_instance) {
            p_instance = {};
            p_IsInitialize = false;
        }
        Engine::Object::Destroy(GetSceneObject());
    }

protected:
    static inline Engine::Ref<T> p_instance;
    static inline bool p_IsInitialize = false;
};

}  // namespace Travok::Framework::Core
