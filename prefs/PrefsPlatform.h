#pragma once
// What the preferences store needs of the running application, in one place.
#include <string>

namespace Halvorn::LocalPreferences::Detail {

std::string PersistentDataPath();
// Whether the application is playing (always on a device); only then does the store save on quit.
bool IsPlaying();
// Subscribes / unsubscribes fn to the engine's quit request; fn answers whether the quit may go on.
void SubscribeQuitRequest(bool (*fn)());
void UnsubscribeQuitRequest(bool (*fn)());
// The same for a hard exit, which ends the process without asking.
void SubscribeHardExit(void (*fn)());
void UnsubscribeHardExit(void (*fn)());

}  // namespace Halvorn::LocalPreferences::Detail
