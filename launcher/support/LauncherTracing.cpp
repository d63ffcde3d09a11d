#include "launcher/support/LauncherTracing.h"

#include "engine/base/ProcessResetHooks.h"

namespace Travok::Manager {
namespace {

class NoTracing final : public IEventTracing {
public:
    void Trace(E_TRACING_ID, const std::string&) override {}
    void UploadError(const std::string&, const std::string&) override {}
    void ClientReportDnsError(const std::string&, const std::string&, const std::string&) override {}
};

std::shared_ptr<IEventTracing>& Installed() {
    static std::shared_ptr<IEventTracing> installed;
    return installed;
}

void ForgetTracing() { Installed().reset(); }
ENGINE_PROCESS_RESET_HOOK(&ForgetTracing);

}  // namespace

IEventTracing& LauncherTracing::Get() {
    static NoTracing none;
    const std::shared_ptr<IEventTracing>& installed = Installed();
    return installed ? *installed : static_cast<IEventTracing&>(none);
}

void LauncherTracing::Set(std::shared_ptr<IEventTracing> tracing) { Installed() = std::move(tracing); }

}  // namespace Travok::Manager
