#pragma once
// RecordingTracer: an event-tracing implementation that keeps every call in order as one readable line, so a
// test compares the whole sequence and a mismatch prints both lists.
//
//   auto tracer = Testing::RecordingTracer::Install();
//   ... EXPECT_EQ(tracer->Lines(), (std::vector<std::string>{"Trace CS_ON_START_HOTUPDATE(102)"}));
#include <memory>
#include <string>
#include <vector>

#include "launcher/support/LauncherTracing.h"

namespace Testing {

class RecordingTracer final : public Travok::Manager::IEventTracing {
public:
    // A new tracer installed as the launcher's (the previous one is replaced).
    static std::shared_ptr<RecordingTracer> Install();

    // "Trace NAME(value)" or "Trace NAME(value) payload"; "UploadError name | args";
    // "DnsError module | uri | message".
    void Trace(Travok::Manager::E_TRACING_ID id, const std::string& payload) override;
    void UploadError(const std::string& name, const std::string& args) override;
    void ClientReportDnsError(const std::string& moduleName, const std::string& uri, const std::string& msg) override;

    const std::vector<std::string>& Lines() const noexcept { return m_Lines; }
    // Only the lines that begin with the prefix ("Trace", "UploadError", "DnsError").
    std::vector<std::string> LinesOf(const std::string& prefix) const;
    std::vector<Travok::Manager::E_TRACING_ID> TracedIds() const noexcept { return m_Ids; }
    // Every line, one per row, numbered: for failure messages.
    std::string Dump() const;
    void Clear();

private:
    std::vector<std::string> m_Lines;
    std::vector<Travok::Manager::E_TRACING_ID> m_Ids;
};

}  // namespace Testing
