#pragma once
// The launcher's door to event tracing and error reports. The report layer installs its implementation with
// LauncherTracing::Set; until then (and in builds without it) every call does nothing.
#include <memory>
#include <string>

#include "launcher/support/TracingId.h"

namespace Travok::Manager {

// What the launcher asks of event tracing.
class IEventTracing {
public:
    virtual ~IEventTracing() = default;
    // One traced step with an optional payload text.
    virtual void Trace(E_TRACING_ID id, const std::string& payload) = 0;
    // An error record (and the crash-report hand-over) with a name and its argument text.
    virtual void UploadError(const std::string& name, const std::string& args) = 0;
    // A host resolution that failed: who asked, for which address, and why.
    virtual void ClientReportDnsError(const std::string& moduleName, const std::string& uri, const std::string& msg) = 0;
};

class LauncherTracing {
public:
    // The installed implementation, or the do-nothing one.
    static IEventTracing& Get();
    // None puts the do-nothing one back.
    static void Set(std::shared_ptr<IEventTracing> tracing);

    // Shorthands.
    static void Trace(E_TRACING_ID id, const std::string& payload = {}) { Get().Trace(id, payload); }
    static void UploadError(const std::string& name, const std::string& args) { Get().UploadError(name, args); }
    static void ClientReportDnsError(const std::string& moduleName, const std::string& uri, const std::string& msg) {
        Get().ClientReportDnsError(moduleName, uri, msg);
    }
};

}  // namespace Travok::Manager
