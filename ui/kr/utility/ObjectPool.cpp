/*
 * Logs the errors for two kinds of faulty pool release: an object already released, and a null
 * one.
 */
#include "ui/kr/utility/ObjectPool.h"

#include "engine/log/Log.h"

namespace Travok::UI::KrGUI::Utility::PoolDetail {

void LogAlreadyReleased() {
    Engine::Log::Error("Internal error. Trying to destroy object that is already released to pool.");
}

void LogReleaseNone() { Engine::Log::Error("Internal error. Trying to release a null object to pool."); }

}  // namespace Travok::UI::KrGUI::Utility::PoolDetail
