#pragma once
// FakeGameActivity: the application's Android activity class com.travok.vantr.CustomGameActivity on the Java
// side of the bridge: a static GetCurrentActivity() (none when the test says there is no activity) and
// getCurrentScreenOrientationForGame() answering the code the test sets. Only reachable with the platform
// set to Android, as on a device.
#include <cstdint>

namespace Testing {

class FakeGameActivity {
public:
    static constexpr const char* kClassName = "com.travok.vantr.CustomGameActivity";

    // Defines (or redefines) the class.
    static void Define(int32_t orientationCode = 3, bool activityPresent = true);
    static void SetOrientationCode(int32_t code);
    static void SetActivityPresent(bool present);
    // How often the orientation was asked.
    static int OrientationQueries();
};

}  // namespace Testing
