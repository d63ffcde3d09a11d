#pragma once
// Helpers shared by the framework's tests.
#include <string>

#include "resource/framework/base/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework::TestSupport {

// The message of the ResFrameworkException that f raises; a marker text when it raises none.
template <typename F>
std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const ResFrameworkException& e) {
        return e.Message();
    }
    return "(no ResFrameworkException)";
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::TestSupport
