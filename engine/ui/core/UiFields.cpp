/*
 * Logs the error for a value that Checked turned down; it changes nothing itself, since the caller
 * simply skips the assignment.
 */
#include "engine/ui/core/UiFields.h"

namespace Engine::UiFields {

void Refuse(const Object& owner, std::string_view field, std::string_view why) {
    Log::Error("Field '" + std::string(field) + "' of " + owner.TypeName() + " on scene object '" + owner.Name() + "' " +
               std::string(why) + "; it keeps its default.");
}

}  // namespace Engine::UiFields
