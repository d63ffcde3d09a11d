/*
 * Keeps two ids in static strings that Set replaces together and a process reset empties.
 */
#include "platform/sdk/bridge/SdkOperatorIds.h"

#include "engine/base/ProcessResetHooks.h"

namespace VelkitV4 {

namespace {
std::string s_OpId;
std::string s_OpGameId;
}  // namespace

ENGINE_PROCESS_RESET_HOOK(&SdkOperatorIds::Reset);

void SdkOperatorIds::Set(const std::string& opId, const std::string& opGameId) {
    s_OpId = opId;
    s_OpGameId = opGameId;
}

// The reference is to the static string itself, so a later Set or Reset changes what the holder
// reads.
const std::string& SdkOperatorIds::OpId() noexcept { return s_OpId; }

const std::string& SdkOperatorIds::OpGameId() noexcept { return s_OpGameId; }

void SdkOperatorIds::Reset() {
    s_OpId.clear();
    s_OpGameId.clear();
}

}  // namespace VelkitV4
