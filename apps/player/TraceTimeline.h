#pragma once
// TraceTimeline: the player's event tracing. Every traced step and error report of the run is kept with the
// frame and the milliseconds since the first frame, and printed as one table at the end:
//
//   frame      ms   id  name                                payload
//       1       0  100  CS_ON_ENGINE_INIT_OK
//      43     702    -  UploadError                         name | args
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/support/LauncherTracing.h"

namespace Player {

class TraceTimeline final : public Travok::Manager::IEventTracing {
public:
    struct Entry {
        int64_t frame = 0;
        int64_t milliseconds = 0;
        int32_t id = -1;  // -1 for an error report
        std::string name;
        std::string payload;
    };

    // Installed as the launcher's tracing; `frame` and `milliseconds` tell where the run stands.
    static std::shared_ptr<TraceTimeline> Install(std::function<int64_t()> frame,
                                                  std::function<int64_t()> milliseconds);

    void Trace(Travok::Manager::E_TRACING_ID id, const std::string& payload) override;
    void UploadError(const std::string& name, const std::string& args) override;
    void ClientReportDnsError(const std::string& moduleName, const std::string& uri, const std::string& msg) override;

    const std::vector<Entry>& Entries() const noexcept { return m_Entries; }
    std::vector<int32_t> TracedIds() const;
    void Print(std::FILE* out) const;

private:
    void Add(int32_t id, std::string name, std::string payload);

    std::function<int64_t()> m_Frame, m_Milliseconds;
    std::vector<Entry> m_Entries;
};

}  // namespace Player
