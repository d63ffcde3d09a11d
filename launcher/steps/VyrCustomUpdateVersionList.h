#pragma once
// The launcher's resource-list steps and version helper:
//
//   VyrCustomUpdateVersionList     fetches the remote version list; a failure moves to the next content address
//                                  by itself, and after the last one asks the player (retry from the first, or quit)
//   VyrCustomCheckResourceVersion  compares local resources with the lists; hands count and size to the download
//   DownloadWhilePlay              marks that the missing resources are fetched while the game runs, and goes on
//   VyrCustomVersionHelper         the game version is the application's version name; the internal one the
//                                  build's version code (installed by the resource framework by its type name)
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "resource/framework/core/Version.h"
#include "resource/runtime/helpers/UpdateStepAgentHelperBase.h"

namespace Travok::Gameplay::Modules::Update {

using StepBase = ::Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::UpdateStepAgentHelperBase;

class VyrCustomUpdateVersionList : public StepBase {
public:
    void OnBegin() override;
    void OnUpdateVersionListSuccess(const std::string& downloadPath, const std::string& downloadUri);
    void OnUpdateVersionListFailure(const std::string& downloadUri, const std::string& errorMessage);

    Engine::Ref<StepBase> nextStepPass;
    template <class V>
    void VisitFields(V& v) {
        v.Field("nextStepPass", nextStepPass);
    }

protected:
    void RemapReferences(const Engine::CloneContext& context) override;
};

class VyrCustomCheckResourceVersion : public StepBase {
public:
    void OnBegin() override;
    void OnCheckResourcesComplete(int32_t movedCount, int32_t removedCount, int32_t updateCount,
                                  int64_t updateTotalLength, int64_t updateTotalZipLength);

    Engine::Ref<StepBase> nextStepPass;
    Engine::Ref<StepBase> nextStepNotPass;
    template <class V>
    void VisitFields(V& v) {
        v.Field("nextStepPass", nextStepPass);
        v.Field("nextStepNotPass", nextStepNotPass);
    }

protected:
    void RemapReferences(const Engine::CloneContext& context) override;
};

class DownloadWhilePlay : public StepBase {
public:
    void OnBegin() override;

    Engine::Ref<StepBase> successStep;
    template <class V>
    void VisitFields(V& v) {
        v.Field("successStep", successStep);
    }

protected:
    void RemapReferences(const Engine::CloneContext& context) override;
};

class VyrCustomVersionHelper final : public ::Travok::Managers::ResourceManagerV2::Framework::Version::IVersionHelper {
public:
    std::string GameVersion() const override;
    int32_t InternalGameVersion() const override;
};

}  // namespace Travok::Gameplay::Modules::Update
