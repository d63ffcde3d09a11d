/*
 * Ties a component's enabled state to the registration of its settings record. Enabling raises the
 * static event, then adds the record at once or waits for the manager's onInited; disabling raises
 * the other event, unsubscribes and removes the record.
 */
#include "render/features/ZSceneRenderSettingsComponent.h"

namespace DWEX::Rendering::Zell {

Engine::Event<ZSceneRenderSettingsComponent*> ZSceneRenderSettingsComponent::onEnableComponent;
Engine::Event<ZSceneRenderSettingsComponent*> ZSceneRenderSettingsComponent::onDisbaleComponent;

ZSceneRenderSettingsComponent::~ZSceneRenderSettingsComponent() {
    // A component must never be called back after it is gone.
    if (auto* m = ZRenderSettingsManager::TryGet()) m->onInited.Remove(InitedHandler());
}

// Builds an equal delegate on each call, which is how Contains and Remove find the one that Add
// stored.
Engine::Delegate<void()> ZSceneRenderSettingsComponent::InitedHandler() {
    return Engine::Delegate<void()>::Bind(this, &ZSceneRenderSettingsComponent::OnRenderSettingsManagerInited);
}

void ZSceneRenderSettingsComponent::OnEnable() {
    onEnableComponent.Invoke(this);
    Init();
}

void ZSceneRenderSettingsComponent::OnDisable() {
    onDisbaleComponent.Invoke(this);
    Clean();
}

void ZSceneRenderSettingsComponent::Init() {
    auto& m = ZRenderSettingsManager::Get();
    if (m.isInited()) {
        AddData();
    } else if (!m.onInited.Contains(InitedHandler())) {
        m.onInited.Add(InitedHandler());
    }
}

void ZSceneRenderSettingsComponent::Clean() {
    auto& m = ZRenderSettingsManager::Get();
    // Needed even before the manager is inited: a handler left subscribed would add a disabled
    // component's record at the next init.
    m.onInited.Remove(InitedHandler());
    if (m.isInited()) RemoveData();
}

void ZSceneRenderSettingsComponent::OnRenderSettingsManagerInited() { AddData(); }

}  // namespace DWEX::Rendering::Zell
