#pragma once
// The store object's JSON text: compact, members in declaration order, non-serialised fields left out.
#include <string>
#include <string_view>

namespace Halvorn::LocalPreferences {
class LocalPrefs;
}

namespace Halvorn::LocalPreferences::Detail {

// Writes the stored fields (each store first rebuilds its arrays from its map).
std::string ToJson(LocalPrefs& data);
// Overwrites the members present in the text; absent members keep their values; each store read rebuilds its
// map from its arrays. Any failure (syntax, a member of the wrong shape, a broken store) raises an exception.
void FromJsonOverwrite(std::string_view json, LocalPrefs& data);

}  // namespace Halvorn::LocalPreferences::Detail
