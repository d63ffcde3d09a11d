#pragma once
// ZSceneRenderSettingsComponent: a scene component that registers its settings record while it is enabled.
// ZGenericSceneRenderSettingsComponent<T>: the usual shape, one record `data` of type T.
#include <memory>

#include "engine/base/Delegate.h"
#include "engine/core/Component.h"
#include "render/features/ZRenderSettingsManager.h"

namespace DWEX::Rendering::Zell {

class ZSceneRenderSettingsComponent : public Engine::Component {
public:
    ~ZSceneRenderSettingsComponent() override;

    static Engine::Event<ZSceneRenderSettingsComponent*> onEnableComponent;
    static Engine::Event<ZSceneRenderSettingsComponent*> onDisbaleComponent;

    virtual void AddData() = 0;
    virtual void RemoveData() = 0;

    // Registers now when the manager is inited, else once it is.
    void Init();
    void Clean();
    // Stays subscribed: a Cleanup followed by Init registers the record again.
    void OnRenderSettingsManagerInited();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Delegate<void()> InitedHandler();
};

template <class T>
class ZGenericSceneRenderSettingsComponent : public ZSceneRenderSettingsComponent {
public:
    std::shared_ptr<T> data = std::make_shared<T>();

    void AddData() override { ZRenderSettingsManager::Get().AddData(data); }
    void RemoveData() override { ZRenderSettingsManager::Get().RemoveData(data); }
};

}  // namespace DWEX::Rendering::Zell
