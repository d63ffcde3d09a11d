/*
 * Loads a table of report rows through the resource facade and hands out each row at most once.
 * Init's success callback passes the asset's text to OnLoaded, which swaps a new table into one
 * process-wide optional, and GetReportConfig removes rows from it. No value means not loaded yet;
 * an empty map means loaded with no rows left.
 */
#include "launcher/support/ClientReportConfig.h"

#include <exception>

#include "engine/assets/TextAsset.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/log/Log.h"
#include "engine/serial/JsonUtility.h"
#include "resource/runtime/facade/QELResource.h"
#include "resource/runtime/helpers/EngineObjects.h"

namespace Travok::Modules::Update {
namespace {

namespace Runtime = Travok::Managers::ResourceManagerV2::Runtime;

std::optional<std::map<int32_t, ReportConfig>>& Map() {
    static std::optional<std::map<int32_t, ReportConfig>> map;
    return map;
}
void ForgetReports() { Map().reset(); }
ENGINE_PROCESS_RESET_HOOK(&ForgetReports);

}  // namespace

void ClientReportConfig::Init() {
    Runtime::QELResource::LoadAssetRapid(
        ClientReportJsonPath,
        Runtime::QELResource::SuccessCallback([](const std::string& assetName, const Runtime::QELResource::Object& asset,
                                                 float, const Runtime::QELResource::UserData&) {
            Engine::Ref<Engine::TextAsset> text = Runtime::EngineObjects::ToEngineObject(asset).As<Engine::TextAsset>();
            // The text is handed over before the asset is unloaded. An asset that is not a
            // TextAsset goes on as an empty text.
            OnLoaded(text ? text->Text() : std::string());
            Runtime::QELResource::UnloadAsset(assetName);
        }));
}

void ClientReportConfig::OnLoaded(const std::string& text) {
    std::map<int32_t, ReportConfig> rows;
    try {
        const ReportConfigCollection collection = Engine::JsonUtility::FromJson<ReportConfigCollection>(text);
        for (const ReportConfig& row : collection.ReportConfig) rows[row.event_id] = row;  // a later row wins
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("The client report table cannot be read: ") + e.what());
        rows.clear();
    }
    // Assigned after a failed parse as well, so IsLoaded turns true and the previous load's rows
    // are gone.
    Map() = std::move(rows);
}

std::optional<ReportConfig> ClientReportConfig::GetReportConfig(int32_t eventId) {
    auto& map = Map();
    if (!map) return std::nullopt;
    auto it = map->find(eventId);
    if (it == map->end()) return std::nullopt;
    // Moved out first, because erase destroys the element the iterator points to.
    ReportConfig row = std::move(it->second);
    map->erase(it);
    return row;
}

bool ClientReportConfig::IsLoaded() { return Map().has_value(); }
void ClientReportConfig::Reset() { Map().reset(); }

}  // namespace Travok::Modules::Update
