/*
 * Both functions forward straight to the engine's JSON utility, so an exception raised there
 * reaches the caller unchanged.
 */
#include "prefs/LocalPrefsJson.h"

#include "engine/serial/JsonUtility.h"
#include "prefs/LocalPrefs.h"

namespace Halvorn::LocalPreferences::Detail {

std::string ToJson(LocalPrefs& data) { return Engine::JsonUtility::ToJson(data); }

void FromJsonOverwrite(std::string_view json, LocalPrefs& data) { Engine::JsonUtility::FromJsonOverwrite(json, data); }

}  // namespace Halvorn::LocalPreferences::Detail
