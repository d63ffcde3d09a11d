#pragma once
// SystemReportInfo: the game connection's counters that the reports send; the game code fills them.
#include <cstdint>

namespace Travok::Modules::Update {

class SystemReportInfo {
public:
    static inline int32_t disconnect_cnt = 0, connected_cnt = 0, reconnect_cnt = 0;

    // Zeroes every counter (a new process).
    static void Reset();
};

}  // namespace Travok::Modules::Update
