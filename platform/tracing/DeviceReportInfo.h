#pragma once
// DeviceReportInfo: the SDK's device information as the reports send it; filled by the tracing manager from the
// SDK's device text.
#include <cstdint>
#include <string>

namespace Travok::Modules::Update {

class DeviceReportInfo {
public:
    static inline std::string device_id, device_name, phone_number, factory, model, os, jailbreak, resolution,
        package_name, version, net_operator, net_type, is_vpn, is_notify, language;
    static inline int64_t total_disk_size = 0;

    // Empties every field (a new process).
    static void Reset();
};

}  // namespace Travok::Modules::Update
