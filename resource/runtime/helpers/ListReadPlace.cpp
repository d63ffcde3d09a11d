/*
 * Keeps the place of the last failed list read, one per thread, and turns it into text for
 * messages.
 */
#include "resource/runtime/helpers/ListReadPlace.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

namespace {

struct Failure {
    // Only the pointers are kept, and they are read after the reader has gone, so the names must
    // be string literals or live as long.
    const char* table = nullptr;
    size_t index = 0;
    const char* field = nullptr;  // none: no failure kept
};
thread_local Failure t_Failure;

}  // namespace

void ListReadPlace::Forget() noexcept { t_Failure = Failure{}; }

void ListReadPlace::Remember(const char* table, size_t index, const char* field) noexcept {
    t_Failure = Failure{table, index, field};
}

std::string ListReadPlace::LastFailure() {
    const Failure& failure = t_Failure;
    if (failure.field == nullptr) return {};
    if (failure.table == nullptr) return std::string("the list's ") + failure.field;
    return std::string(failure.table) + " " + std::to_string(failure.index) + "'s " + failure.field;
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
