/*
 * Begin passes control to the first step's OnBegin, and the component keeps no record of how far
 * the chain has come. The run is reported back through one of the two finish methods, each of
 * which raises its event for the listeners. Values in the store stay until replaced, so a second
 * Begin sees what the first run left there.
 */
#include "resource/runtime/facade/ResourceUpdateComponent.h"

#include "engine/core/Clone.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "resource/runtime/helpers/Log.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/components/ComponentRegistry.h"

ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::UpdateStepAgentHelperBase,
                     "Travok.Managers.ResourceManagerV2.Runtime.ResourceUpdate.UpdateStepAgentHelperBase",
                     "Assembly-CSharp")
    .Base<Engine::Component>()
    .Abstract();
ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::ResourceUpdateComponent,
                     "Travok.Managers.ResourceManagerV2.Runtime.ResourceUpdate.ResourceUpdateComponent",
                     "Assembly-CSharp")
    .Base<Travok::Managers::ResourceManagerV2::Runtime::ResFrameworkComponent>();

namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate {

void ResourceUpdateComponent::Begin() {
    // A reference to a destroyed step tests false as well, so that case also ends here with the
    // error.
    if (!firstStep) {
        Log::Error("You must set first step before start it!");
        return;
    }
    firstStep->OnBegin();
}

bool ResourceUpdateComponent::HasData(const std::string& name) const { return datas.find(name) != datas.end(); }

std::shared_ptr<ResourceUpdateComponent::Variable> ResourceUpdateComponent::GetData(const std::string& name) const {
    // A key stored with a null value also gives null here; only HasData tells it from an absent
    // key.
    auto it = datas.find(name);
    return it == datas.end() ? nullptr : it->second;
}

void ResourceUpdateComponent::SetData(const std::string& name, std::shared_ptr<Variable> data) {
    datas[name] = std::move(data);
}

void ResourceUpdateComponent::OnResourceSuccessFinish() {
    Engine::Ref<ResourceComponent> resource = ComponentRegistry::Resource();
    // The flag goes up before the event, so success listeners already find the manager
    // initialised. Without a resource component or manager the event is still raised.
    if (resource && resource->ResourceManager()) {
        resource->ResourceManager()->SetInitializated(true);
        Log::Info("Resource Initalize completed, resource version: " + resource->ResourceManager()->InternalResourceVersion());
    }
    OnUpdateSuccess.Invoke();
}

void ResourceUpdateComponent::OnResourceFailedFinish() { OnUpdateFailed.Invoke(); }

void ResourceUpdateComponent::RemapReferences(const Engine::CloneContext& context) {
    ResFrameworkComponent::RemapReferences(context);
    // The copied field still refers to the original's step; remapping points a clone at its own
    // copy of it.
    firstStep = context.Remap(firstStep);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate
