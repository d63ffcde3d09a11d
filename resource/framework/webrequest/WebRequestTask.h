#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resource/framework/base/ResFrameworkObject.h"
#include "resource/framework/core/TaskPool.h"

namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest {

enum class WebRequestTaskStatus : uint8_t { Todo = 0, Doing = 1, Done = 2, Error = 3 };

// One request: a GET, or a POST when it carries post data (an empty array counts).
class WebRequestTask final : public TaskBase {
public:
    WebRequestTaskStatus Status() const { return m_Status; }
    void SetStatus(WebRequestTaskStatus status) { m_Status = status; }
    const std::string& WebRequestUri() const { return m_WebRequestUri; }
    const std::optional<std::vector<uint8_t>>& GetPostData() const { return m_PostData; }
    float Timeout() const { return m_Timeout; }
    const ResFrameworkUserData& UserData() const { return m_UserData; }
    std::string Description() const override { return m_WebRequestUri; }

    // Serial ids count up from 1 for every web request of the process.
    static std::shared_ptr<WebRequestTask> Create(std::string webRequestUri, std::optional<std::vector<uint8_t>> postData,
                                                  int32_t priority, float timeout, ResFrameworkUserData userData);
    void Clear() override;

private:
    WebRequestTaskStatus m_Status = WebRequestTaskStatus::Todo;
    std::string m_WebRequestUri;
    std::optional<std::vector<uint8_t>> m_PostData;
    float m_Timeout = 0;
    ResFrameworkUserData m_UserData;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::WebRequest
