#include "platform/sdk/bridge/SdkSettings.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/ProcessResetHooks.h"
#include "platform/sdk/bridge/SdkLog.h"

namespace VelkitV4 {

namespace {

std::mutex s_Lock;
std::shared_ptr<const SdkSettingsValues> s_Values;

const char* JsonTypeName(const nlohmann::json& j) { return j.type_name(); }

void ReadText(const nlohmann::json& root, const char* key, std::string& out) {
    auto it = root.find(key);
    if (it == root.end()) return;
    if (!it->is_string()) {
        SdkLog::Error(std::string("sdkConfig: \"") + key + "\" must be a string, not " + JsonTypeName(*it) +
                      "; the default is kept.");
        return;
    }
    out = it->get<std::string>();
}

void ReadChannels(const nlohmann::json& root, SdkSettingsValues& values) {
    auto it = root.find("channelOpIds");
    if (it == root.end()) return;
    if (!it->is_object()) {
        SdkLog::Error(std::string("sdkConfig: \"channelOpIds\" must be an object, not ") + JsonTypeName(*it) +
                      "; the default is kept.");
        return;
    }
    for (const auto& [channel, ids] : it->items()) {
        bool ok = ids.is_array();
        for (const auto& id : ids)
            if (!id.is_string()) ok = false;
        if (!ok) {
            SdkLog::Error("sdkConfig: \"channelOpIds\".\"" + channel +
                          "\" must be an array of strings; the default is kept.");
            continue;
        }
        std::vector<std::string>& list = values.channelOpIds[channel];
        for (const auto& id : ids)
            list.push_back(id.get<std::string>());
    }
}

std::shared_ptr<const SdkSettingsValues> Load() {
    auto text = Engine::Resources::Load<Engine::TextAsset>(SdkSettings::kResourcePath);
    if (!text) return std::make_shared<const SdkSettingsValues>();
    return std::make_shared<const SdkSettingsValues>(SdkSettings::Parse(text->Text()));
}

}  // namespace

ENGINE_PROCESS_RESET_HOOK(&SdkSettings::Reset);

const std::vector<std::string>& SdkSettingsValues::ChannelOpIds(const std::string& channel) const {
    static const std::vector<std::string> kNone;
    auto it = channelOpIds.find(channel);
    return it == channelOpIds.end() ? kNone : it->second;
}

std::shared_ptr<const SdkSettingsValues> SdkSettings::Current() {
    std::lock_guard<std::mutex> l(s_Lock);
    if (!s_Values) s_Values = Load();
    return s_Values;
}

void SdkSettings::Set(SdkSettingsValues values) {
    std::lock_guard<std::mutex> l(s_Lock);
    s_Values = std::make_shared<const SdkSettingsValues>(std::move(values));
}

SdkSettingsValues SdkSettings::Parse(std::string_view json) {
    SdkSettingsValues values;
    nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        SdkLog::Error("sdkConfig is not a JSON object; every SDK setting is empty.");
        return values;
    }
    ReadText(root, "appId", values.appId);
    ReadText(root, "appKey", values.appKey);
    ReadText(root, "reportHost", values.reportHost);
    ReadText(root, "loginHost", values.loginHost);
    ReadText(root, "gameId", values.gameId);
    ReadText(root, "opGameIdWithoutSdk", values.opGameIdWithoutSdk);
    ReadText(root, "opIdWithoutSdk", values.opIdWithoutSdk);
    ReadText(root, "eventLogHost", values.eventLogHost);
    ReadText(root, "messageTemplateId", values.messageTemplateId);
    ReadChannels(root, values);
    return values;
}

void SdkSettings::Reset() {
    std::lock_guard<std::mutex> l(s_Lock);
    s_Values.reset();
}

}  // namespace VelkitV4
