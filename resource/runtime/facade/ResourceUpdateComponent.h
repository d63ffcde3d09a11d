#pragma once
// ResourceUpdateComponent: the owner of the launcher's update-step chain and of its string-keyed data store.
// Begin starts the chain at its first step (set in the scene); the steps pass values to each other through
// the store.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/base/Delegate.h"
#include "engine/core/Ref.h"
#include "resource/framework/core/Variable.h"
#include "resource/runtime/components/ResFrameworkComponent.h"
#include "resource/runtime/helpers/UpdateStepAgentHelperBase.h"

namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate {

class ResourceUpdateComponent final : public ResFrameworkComponent {
public:
    using Variable = Framework::Variable<>;

    ResourceUpdateComponent() = default;
    ResourceUpdateComponent(const ResourceUpdateComponent&) = default;

    // Starts the chain at the first step, with the store as it is; an error when no first step is set.
    void Begin();

    bool HasData(const std::string& name) const;
    // The value under the name; none when absent.
    std::shared_ptr<Variable> GetData(const std::string& name) const;
    // The value when present and a T (or derived from it); none otherwise.
    template <class T>
    std::shared_ptr<T> GetData(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(GetData(name));
    }
    // Adds the key or replaces its value.
    void SetData(const std::string& name, std::shared_ptr<Variable> data);
    template <class T>
    void SetData(const std::string& name, std::shared_ptr<T> data) {
        SetData(name, std::static_pointer_cast<Variable>(std::move(data)));
    }

    // The chain's end: marks the resource manager initialised, logs its resource version and raises
    // OnUpdateSuccess; or raises OnUpdateFailed.
    void OnResourceSuccessFinish();
    void OnResourceFailedFinish();

    const Engine::Ref<UpdateStepAgentHelperBase>& FirstStep() const { return firstStep; }
    void SetFirstStep(const Engine::Ref<UpdateStepAgentHelperBase>& step) { firstStep = step; }

    Engine::Event<> OnUpdateSuccess;
    Engine::Event<> OnUpdateFailed;

    template <class V>
    void VisitFields(V& v) {
        v.Field("firstStep", firstStep);
    }

protected:
    void RemapReferences(const Engine::CloneContext& context) override;

private:
    Engine::Ref<UpdateStepAgentHelperBase> firstStep;
    std::unordered_map<std::string, std::shared_ptr<Variable>> datas;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate
