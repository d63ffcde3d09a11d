/*
 * Puts the static report values back to their starting state when the engine's process-reset hook
 * runs. They are static, so without this one run's player, device and connection values would
 * carry over into the next.
 */
#include "platform/tracing/DeviceReportInfo.h"

#include "engine/base/ProcessResetHooks.h"
#include "platform/tracing/PlayerReportInfo.h"
#include "platform/tracing/SystemReportInfo.h"

namespace Travok::Modules::Update {

void DeviceReportInfo::Reset() {
    for (std::string* field : {&device_id, &device_name, &phone_number, &factory, &model, &os, &jailbreak,
                               &resolution, &package_name, &version, &net_operator, &net_type, &is_vpn, &is_notify,
                               &language})
        field->clear();
    total_disk_size = 0;
}

void SystemReportInfo::Reset() { disconnect_cnt = connected_cnt = reconnect_cnt = 0; }

namespace {
void ForgetReportInfo() {
    PlayerReportInfo::Reset();
    DeviceReportInfo::Reset();
    SystemReportInfo::Reset();
}
// Registered by address, so no other code here calls ForgetReportInfo.
ENGINE_PROCESS_RESET_HOOK(&ForgetReportInfo);
}  // namespace

}  // namespace Travok::Modules::Update
