#pragma once
// ClientReportConfig: the table of client loading-step reports, read once from a content resource. Each row
// serves one report: it leaves the table when it is taken.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Travok::Modules::Update {

struct ReportConfig {
    int32_t event_id = 0;
    std::string loading_type;
    std::string loading_step;
    std::string extra_1;
    int32_t is_key_loading_step = 0;
    template <class V>
    void VisitFields(V& v) {
        v.Field("event_id", event_id);
        v.Field("loading_type", loading_type);
        v.Field("loading_step", loading_step);
        v.Field("extra_1", extra_1);
        v.Field("is_key_loading_step", is_key_loading_step);
    }
};

struct ReportConfigCollection {
    std::vector<Travok::Modules::Update::ReportConfig> ReportConfig;
    template <class V>
    void VisitFields(V& v) {
        v.Field("ReportConfig", ReportConfig);
    }
};

class ClientReportConfig {
public:
    static constexpr const char* ClientReportJsonPath = "Assets/ResourcesAssets/Config/EventTrace/client_report.json";

    // Starts the load through the resource facade; a later load replaces the whole table.
    static void Init();
    // Takes the row of the event (it is removed); none before the table is loaded or for an unknown id.
    static std::optional<ReportConfig> GetReportConfig(int32_t eventId);
    // Fills the table from the resource's text; a text that does not parse is logged and leaves no rows.
    static void OnLoaded(const std::string& text);
    static bool IsLoaded();
    static void Reset();
};

}  // namespace Travok::Modules::Update
