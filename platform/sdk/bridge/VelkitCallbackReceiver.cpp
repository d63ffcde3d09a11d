#include "platform/sdk/bridge/VelkitCallbackReceiver.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "platform/sdk/bridge/AndroidCallVelkit.h"

ENGINE_REGISTER_TYPE(Travok::Gameplay::VelkitCallbackReceiver, "Travok.Gameplay.VelkitCallbackReceiver",
                     "Assembly-CSharp")
    .Base<Engine::Component>()
    .Method("CallBack", &Travok::Gameplay::VelkitCallbackReceiver::CallBack);

namespace Travok::Gameplay {

void VelkitCallbackReceiver::CallBack(std::string msg) {
    VelkitV4::Classes::AndroidCallVelkit::GetInstance().CallBack(msg);
}

void VelkitCallbackReceiver::Start() { Engine::Object::DontDestroyOnLoad(GetSceneObject()); }

}  // namespace Travok::Gameplay
