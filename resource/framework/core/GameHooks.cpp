#include "resource/framework/core/GameHooks.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

Engine::Delegate<void(const std::string&)> GameHooks::DispatchDownloadStart;
Engine::Delegate<void()> GameHooks::DispatchDownloadFinish;
Engine::Delegate<void(const std::string&, int32_t)> GameHooks::OnAddDownload;
Engine::Delegate<void(const std::string&)> GameHooks::OnDownloadSuccess;
Engine::Delegate<void(const std::string&)> GameHooks::OnDownloadFailed;

}  // namespace Travok::Managers::ResourceManagerV2::Framework
