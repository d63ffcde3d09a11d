/*
 * Keeps one log helper for the whole process and forwards messages and the enabled switch to it.
 */
#include "resource/framework/core/ResFrameworkLog.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

namespace {
// The function-local static is created on first use, so code that logs during static
// initialization still finds a valid, empty pointer.
std::shared_ptr<ResFrameworkLog::ILogHelper>& Helper() {
    static std::shared_ptr<ResFrameworkLog::ILogHelper> s_LogHelper;
    return s_LogHelper;
}
}  // namespace

std::shared_ptr<ResFrameworkLog::ILogHelper> ResFrameworkLog::LogHelper() { return Helper(); }

void ResFrameworkLog::SetLogHelper(std::shared_ptr<ILogHelper> logHelper, bool resLogEnabled) {
    Helper() = std::move(logHelper);
    if (Helper()) Helper()->SetResLogEnabled(resLogEnabled);
}

// The flag is not stored here: without a helper it is lost, and SetLogHelper brings its own value.
void ResFrameworkLog::SetResLogEnabled(bool resLogEnabled) {
    if (Helper()) Helper()->SetResLogEnabled(resLogEnabled);
}

bool ResFrameworkLog::HasHelper() { return Helper() != nullptr; }

void ResFrameworkLog::Write(ResFrameworkLogLevel level, const std::string& message) {
    // A local copy keeps the helper alive should it replace itself while writing.
    const std::shared_ptr<ILogHelper> helper = Helper();
    if (helper) helper->Log(level, message);
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework
