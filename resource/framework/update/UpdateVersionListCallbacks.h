#pragma once
// The version-list check's answer and the callbacks of a version-list update.
#include <cstdint>
#include <string>

#include "engine/base/Delegate.h"
#include "engine/base/Format.h"
#include "resource/framework/base/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

enum class CheckVersionListResult : uint8_t { Updated = 0, NeedUpdate = 1 };
ENGINE_ENUM_NAMES(CheckVersionListResult, {CheckVersionListResult::Updated, "Updated"},
                  {CheckVersionListResult::NeedUpdate, "NeedUpdate"})

using UpdateVersionListSuccessCallback = Engine::Delegate<void(const std::string& downloadPath, const std::string& downloadUri)>;
using UpdateVersionListFailureCallback = Engine::Delegate<void(const std::string& downloadUri, const std::string& errorMessage)>;

class UpdateVersionListCallbacks {
public:
    // A none success callback raises "Update version list success callback is invalid."; the failure
    // callback may be none.
    explicit UpdateVersionListCallbacks(UpdateVersionListSuccessCallback success,
                                        UpdateVersionListFailureCallback failure = nullptr)
        : m_UpdateVersionListSuccessCallback(std::move(success)), m_UpdateVersionListFailureCallback(std::move(failure)) {
        if (!m_UpdateVersionListSuccessCallback)
            throw ResFrameworkException("Update version list success callback is invalid.");
    }
    const UpdateVersionListSuccessCallback& UpdateVersionListSuccess() const { return m_UpdateVersionListSuccessCallback; }
    const UpdateVersionListFailureCallback& UpdateVersionListFailure() const { return m_UpdateVersionListFailureCallback; }

private:
    UpdateVersionListSuccessCallback m_UpdateVersionListSuccessCallback;
    UpdateVersionListFailureCallback m_UpdateVersionListFailureCallback;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
