#include "prefs/PrefsPlatform.h"

#include <cstdlib>

namespace Halvorn::LocalPreferences::Detail {

// Stand-ins until the application layer is in the tree.
std::string PersistentDataPath() {
    const char* root = std::getenv("TRAVOK_PERSISTENT_DATA");
    return root ? root : ".";
}
bool IsPlaying() { return true; }
void SubscribeQuitRequest(bool (*)()) {}
void UnsubscribeQuitRequest(bool (*)()) {}

}  // namespace Halvorn::LocalPreferences::Detail
