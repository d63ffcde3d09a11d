#pragma once
// FaultKeys: the keys typed at the player's terminal while no dialog is open, each switching one fault live:
//   1 2 3   a version-control address fails (503) or answers again
//   a b c   a content mount fails (404) or answers again
//   n       the network off, or back on (Wi-Fi)
//   w       Wi-Fi or the carrier network
#include <string>

namespace Player {

class DemoServer;

class FaultKeys {
public:
    // False when the line is not one of the keys (or names a server fault without a server); else the switch is
    // made and `said` tells what it is now.
    static bool Apply(const std::string& line, DemoServer* server, std::string& said);
};

}  // namespace Player
