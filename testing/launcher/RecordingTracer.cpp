#include "testing/launcher/RecordingTracer.h"

namespace Testing {

std::shared_ptr<RecordingTracer> RecordingTracer::Install() {
    auto tracer = std::make_shared<RecordingTracer>();
    Travok::Manager::LauncherTracing::Set(tracer);
    return tracer;
}

void RecordingTracer::Trace(Travok::Manager::E_TRACING_ID id, const std::string& payload) {
    std::string line = "Trace " + Travok::Manager::TracingIdName(id) + "(" + std::to_string(static_cast<int>(id)) + ")";
    if (!payload.empty()) line += " " + payload;
    m_Lines.push_back(std::move(line));
    m_Ids.push_back(id);
}

void RecordingTracer::UploadError(const std::string& name, const std::string& args) {
    m_Lines.push_back("UploadError " + name + " | " + args);
}

void RecordingTracer::ClientReportDnsError(const std::string& moduleName, const std::string& uri,
                                           const std::string& msg) {
    m_Lines.push_back("DnsError " + moduleName + " | " + uri + " | " + msg);
}

std::vector<std::string> RecordingTracer::LinesOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : m_Lines)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

std::string RecordingTracer::Dump() const {
    std::string out;
    for (std::size_t i = 0; i < m_Lines.size(); ++i) out += std::to_string(i + 1) + ". " + m_Lines[i] + "\n";
    return out.empty() ? std::string("(nothing traced)\n") : out;
}

void RecordingTracer::Clear() {
    m_Lines.clear();
    m_Ids.clear();
}

}  // namespace Testing
