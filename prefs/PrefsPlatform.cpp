/*
 * Forwards each call straight to the engine's application class and keeps no state of its own.
 * Unsubscribing passes the function pointer again, so a caller must hand over the same function it
 * subscribed.
 */
#include "prefs/PrefsPlatform.h"

#include "engine/player/Application.h"

namespace Halvorn::LocalPreferences::Detail {

std::string PersistentDataPath() { return Engine::Application::PersistentDataPath(); }
bool IsPlaying() { return Engine::Application::IsPlaying(); }
void SubscribeQuitRequest(bool (*fn)()) { Engine::Application::WantsToQuit().Add(fn); }
void UnsubscribeQuitRequest(bool (*fn)()) { Engine::Application::WantsToQuit().Remove(fn); }
void SubscribeHardExit(void (*fn)()) { Engine::Application::HardExiting().Add(fn); }
void UnsubscribeHardExit(void (*fn)()) { Engine::Application::HardExiting().Remove(fn); }

}  // namespace Halvorn::LocalPreferences::Detail
