#pragma once
// The tracing table: for each traced step its event code, key-step flag and description. Keyed by the launcher's
// one step list (launcher/support/TracingId.h); a member without a row fails the build, except the steps that
// send nothing (166, 216, 217).
#include <span>

#include "launcher/support/TracingId.h"

namespace Travok::Manager {

struct TracingRow {
    E_TRACING_ID id;
    const char* eventCode;    // sent as "event_id"
    const char* keyStep;      // "1" or "0", sent as "is_key_loading_step"
    const char* description;  // sent as "extra_9"
};

// In member order.
std::span<const TracingRow> TracingRows() noexcept;
// None for the steps that send nothing.
const TracingRow* FindTracingRow(E_TRACING_ID id) noexcept;

}  // namespace Travok::Manager
