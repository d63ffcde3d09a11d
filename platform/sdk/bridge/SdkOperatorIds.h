#pragma once
// SdkOperatorIds: the operator id and operator game id the SDK reported at initialisation, cached for the
// process. The PC adapter fills them from its "init" message; the game-facing SDK platform reads them as its
// cached operator ids. Main thread.
#include <string>

namespace VelkitV4 {

class SdkOperatorIds {
public:
    static void Set(const std::string& opId, const std::string& opGameId);
    static const std::string& OpId() noexcept;
    static const std::string& OpGameId() noexcept;
    static void Reset();
};

}  // namespace VelkitV4
