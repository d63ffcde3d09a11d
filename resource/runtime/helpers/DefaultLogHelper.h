#pragma once
// DefaultLogHelper: the framework's log helper that writes to the engine's log. Debug, info and warning lines
// pass only while the switch is on (kept in the engine preference "ResLogEnabled"); errors always pass; a
// fatal line raises ResFrameworkException instead.
#include <string>

#include "resource/framework/core/ResFrameworkLog.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class DefaultLogHelper final : public Framework::ResFrameworkLog::ILogHelper {
public:
    void Log(Framework::ResFrameworkLogLevel level, const std::string& message) override;
    // Stores the switch and writes it to the preference (1 or 0).
    void SetResLogEnabled(bool enabled) override;
    bool ResLogEnabled() const { return resLogEnabled; }

private:
    bool resLogEnabled = false;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
