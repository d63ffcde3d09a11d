#include "launcher/support/TracingId.h"

#include <iterator>

namespace Travok::Manager {
namespace {

constexpr E_TRACING_ID kAll[] = {
#define TRAVOK_TRACING_ID_ENTRY(name, value) E_TRACING_ID::name,
    TRAVOK_TRACING_IDS(TRAVOK_TRACING_ID_ENTRY)
#undef TRAVOK_TRACING_ID_ENTRY
};

}  // namespace

std::string TracingIdName(E_TRACING_ID id) {
    switch (id) {
#define TRAVOK_TRACING_ID_NAME(name, value) \
    case E_TRACING_ID::name: return #name;
        TRAVOK_TRACING_IDS(TRAVOK_TRACING_ID_NAME)
#undef TRAVOK_TRACING_ID_NAME
    }
    return std::to_string(static_cast<int32_t>(id));
}

const E_TRACING_ID* TracingIdsBegin() noexcept { return std::begin(kAll); }
const E_TRACING_ID* TracingIdsEnd() noexcept { return std::end(kAll); }

}  // namespace Travok::Manager
