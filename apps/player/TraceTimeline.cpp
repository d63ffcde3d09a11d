/*
 * Collects the launcher's trace events and error reports in call order and prints them as one
 * table. Install builds the shared timeline, gives it the two callbacks that tell frame and time,
 * and sets it as the launcher's tracing before handing it back. The three reporting calls go
 * through Add, which stamps the entry at that moment. Print and TracedIds only read the list.
 */
#include "apps/player/TraceTimeline.h"

#include "apps/player/TerminalView.h"

namespace Player {

std::shared_ptr<TraceTimeline> TraceTimeline::Install(std::function<int64_t()> frame,
                                                      std::function<int64_t()> milliseconds) {
    auto timeline = std::make_shared<TraceTimeline>();
    timeline->m_Frame = std::move(frame);
    timeline->m_Milliseconds = std::move(milliseconds);
    Travok::Manager::LauncherTracing::Set(timeline);
    return timeline;
}

void TraceTimeline::Add(int32_t id, std::string name, std::string payload) {
    Entry e;
    // Calling an empty std::function throws, so a timeline made without Install stamps 0 here.
    e.frame = m_Frame ? m_Frame() : 0;
    e.milliseconds = m_Milliseconds ? m_Milliseconds() : 0;
    e.id = id;
    e.name = std::move(name);
    e.payload = std::move(payload);
    m_Entries.push_back(std::move(e));
}

void TraceTimeline::Trace(Travok::Manager::E_TRACING_ID id, const std::string& payload) {
    Add(static_cast<int32_t>(id), Travok::Manager::TracingIdName(id), payload);
}

void TraceTimeline::UploadError(const std::string& name, const std::string& args) {
    // The id -1 keeps the report out of TracedIds and makes Print show a dash.
    Add(-1, "UploadError", name + " | " + args);
}

void TraceTimeline::ClientReportDnsError(const std::string& moduleName, const std::string& uri,
                                         const std::string& msg) {
    Add(-1, "DnsError", moduleName + " | " + uri + " | " + msg);
}

std::vector<int32_t> TraceTimeline::TracedIds() const {
    std::vector<int32_t> ids;
    for (const Entry& e : m_Entries)
        if (e.id >= 0) ids.push_back(e.id);
    return ids;
}

void TraceTimeline::Print(std::FILE* out) const {
    std::fprintf(out, "trace timeline (%zu entries)\n%7s %8s %4s  %-38s %s\n", m_Entries.size(), "frame", "ms", "id",
                 "name", "payload");
    for (const Entry& e : m_Entries) {
        const std::string id = e.id >= 0 ? std::to_string(e.id) : std::string("-");
        // Payloads may come from servers.
        std::string payload = TerminalView::Clean(e.payload);
        // A line break would split the entry over two rows of the table.
        for (char& c : payload)
            if (c == '\n') c = ' ';
        std::fprintf(out, "%7lld %8lld %4s  %-38s %s\n", static_cast<long long>(e.frame),
                     static_cast<long long>(e.milliseconds), id.c_str(), e.name.c_str(), payload.c_str());
    }
    std::fflush(out);
}

}  // namespace Player
