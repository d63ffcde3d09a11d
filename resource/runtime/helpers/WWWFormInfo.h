#pragma once
#include <memory>

#include "engine/net/WebForm.h"
#include "resource/framework/base/IReference.h"
#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/ResFrameworkObject.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

// What the web-request component passes as the module's user data: an optional form to post and the
// caller's own user data.
class WWWFormInfo final : public Framework::IReference {
public:
    const std::shared_ptr<Engine::WebForm>& WWWForm() const { return m_WWWForm; }
    const Framework::ResFrameworkUserData& UserData() const { return m_UserData; }

    static std::shared_ptr<WWWFormInfo> Create(std::shared_ptr<Engine::WebForm> wwwForm,
                                               Framework::ResFrameworkUserData userData) {
        auto info = Framework::ReferencePool::Acquire<WWWFormInfo>();
        info->m_WWWForm = std::move(wwwForm);
        info->m_UserData = std::move(userData);
        return info;
    }
    void Clear() override {
        m_WWWForm.reset();
        m_UserData.reset();
    }

    // The form info carried by a module record's user data, or none.
    static std::shared_ptr<WWWFormInfo> From(const Framework::ResFrameworkUserData& userData) {
        if (auto* info = std::any_cast<std::shared_ptr<WWWFormInfo>>(&userData)) return *info;
        return nullptr;
    }

private:
    std::shared_ptr<Engine::WebForm> m_WWWForm;
    Framework::ResFrameworkUserData m_UserData;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
