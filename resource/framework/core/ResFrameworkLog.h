/*
 * Turns calls such as Warning(format, args...) into one string and hands it, with its level, to a
 * replaceable ILogHelper. The class has no instances' state, so all callers share the helper
 * installed through SetLogHelper. Write does not look at the enabled switch; acting on it is left
 * to the helper.
 */
#pragma once
// The resource framework's log front. Lines go to the installed helper; without one they are dropped
// and their formats are never evaluated.
#include <cstdint>
#include <memory>
#include <string>

#include "resource/framework/base/Utility.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

// The numbers matter to TaskPool's tests, which expect captured lines to begin with 2 for Warning
// and 3 for Error.
enum class ResFrameworkLogLevel : uint8_t { Debug = 0, Info = 1, Warning = 2, Error = 3, Fatal = 4 };

class ResFrameworkLog {
public:
    class ILogHelper {
    public:
        virtual ~ILogHelper() = default;
        virtual void Log(ResFrameworkLogLevel level, const std::string& message) = 0;
        virtual void SetResLogEnabled(bool enabled) = 0;
    };

    static std::shared_ptr<ILogHelper> LogHelper();
    static void SetLogHelper(std::shared_ptr<ILogHelper> logHelper, bool resLogEnabled);
    static void SetResLogEnabled(bool resLogEnabled);

// A call with a single argument is passed on unformatted, so braces in it stay as they are; the
// templates demand at least one value after the format for that reason. Checking HasHelper first
// saves building the string, though the caller's arguments are still evaluated. A null message
// becomes an empty line.
#define TRAVOK_RESLOG_LEVEL(Name)                                                                   \
    static void Name(const std::string& message) { Write(ResFrameworkLogLevel::Name, message); }     \
    static void Name(const char* message) {                                                         \
        if (HasHelper()) Write(ResFrameworkLogLevel::Name, message == nullptr ? "" : message);      \
    }                                                                                               \
    template <typename A0, typename... Args>                                                        \
    static void Name(const char* format, const A0& arg0, const Args&... args) {                     \
        if (HasHelper()) Write(ResFrameworkLogLevel::Name, Utility::Text::Format(format, arg0, args...)); \
    }                                                                                               \
    template <typename A0, typename... Args>                                                        \
    static void Name(const std::string& format, const A0& arg0, const Args&... args) {              \
        if (HasHelper()) Write(ResFrameworkLogLevel::Name, Utility::Text::Format(format, arg0, args...)); \
    }
    // The name given serves both as method name and as enumerator, so it has to exist in
    // ResFrameworkLogLevel.
    TRAVOK_RESLOG_LEVEL(Debug)
    TRAVOK_RESLOG_LEVEL(Info)
    TRAVOK_RESLOG_LEVEL(Warning)
    TRAVOK_RESLOG_LEVEL(Error)
    TRAVOK_RESLOG_LEVEL(Fatal)
#undef TRAVOK_RESLOG_LEVEL

private:
    static bool HasHelper();
    static void Write(ResFrameworkLogLevel level, const std::string& message);
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
