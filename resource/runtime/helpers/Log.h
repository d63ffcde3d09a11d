#pragma once
// Log: the engine-facing layer's log front. Every line gets the resource prefix and goes to the framework's
// log, which formats it and hands it to the installed log helper. Debug lines of this layer are dropped.
#include <string>

#include "resource/framework/core/ResFrameworkLog.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class Log {
public:
    static constexpr const char* Prefix = "<color=#3ebff4>[Resource]</color> ";

    template <typename... Args>
    static void Debug(const std::string&, const Args&...) {}

#define TRAVOK_RUNTIME_LOG_LEVEL(Name)                                                               \
    static void Name(const std::string& message) { Framework::ResFrameworkLog::Name(Prefix + message); } \
    template <typename A0, typename... Args>                                                         \
    static void Name(const std::string& format, const A0& arg0, const Args&... args) {               \
        Framework::ResFrameworkLog::Name(Prefix + format, arg0, args...);                           \
    }
    TRAVOK_RUNTIME_LOG_LEVEL(Info)
    TRAVOK_RUNTIME_LOG_LEVEL(Warning)
    TRAVOK_RUNTIME_LOG_LEVEL(Error)
    TRAVOK_RUNTIME_LOG_LEVEL(Fatal)
#undef TRAVOK_RUNTIME_LOG_LEVEL
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
