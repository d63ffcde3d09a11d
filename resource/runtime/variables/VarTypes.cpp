/*
 * Turns a held time point into text in the machine's local time zone.
 */
#include "resource/runtime/variables/VarTypes.h"

#include <ctime>

namespace Travok::Managers::ResourceManagerV2::Runtime {

std::string VarDateTime::ToString() const {
    const std::time_t t = std::chrono::system_clock::to_time_t(Value());
    std::tm local{};
    // A time localtime_r cannot break down gives an empty string, not an exception.
    if (localtime_r(&t, &local) == nullptr) return std::string();
    char text[32];
    const size_t n = std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    return std::string(text, n);
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
