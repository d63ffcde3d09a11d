/*
 * Turns a one-character line into one toggle: it reads the current state, sets the opposite and
 * words the result in `said`. The network keys act on the engine's reachability and work without a
 * server, while digits and letters go to the DemoServer. No state is kept here, so a key follows
 * changes made elsewhere too.
 */
#include "apps/player/FaultKeys.h"

#include "apps/player/DemoServer.h"
#include "engine/player/Application.h"

namespace Player {

bool FaultKeys::Apply(const std::string& line, DemoServer* server, std::string& said) {
    using Engine::Application;
    using Engine::NetworkReachability;
    // Even a trailing space makes the line longer than one character and so refused; `said` is
    // left untouched whenever the result is false.
    if (line.size() != 1) return false;
    const char k = line[0];
    if (k == 'n') {
        // Carrier counts as on as well, but switching back on gives Wi-Fi: from carrier, "n" twice
        // ends on Wi-Fi.
        const bool off = Application::InternetReachability() != NetworkReachability::NotReachable;
        Application::SetInternetReachability(off ? NetworkReachability::NotReachable
                                                 : NetworkReachability::ReachableViaLocalAreaNetwork);
        said = off ? "network off" : "network on (Wi-Fi)";
        return true;
    }
    if (k == 'w') {
        // With the network off, "w" brings it up on Wi-Fi.
        const bool carrier = Application::InternetReachability() == NetworkReachability::ReachableViaLocalAreaNetwork;
        Application::SetInternetReachability(carrier ? NetworkReachability::ReachableViaCarrierDataNetwork
                                                     : NetworkReachability::ReachableViaLocalAreaNetwork);
        said = carrier ? "network carrier" : "network Wi-Fi";
        return true;
    }
    // Without a server the digit falls through to the final false.
    if (server && k >= '1' && k <= '3') {
        const int i = k - '1';
        server->SetVersionControlFault(i, !server->VersionControlFault(i));
        // The server is asked again after the switch, so the text reports the state it holds: '2'
        // is index 1, spoken of as address 2.
        said = "version-control address " + std::to_string(i + 1) +
               (server->VersionControlFault(i) ? " fails" : " answers");
        return true;
    }
    if (server && k >= 'a' && k <= 'c') {
        const int i = k - 'a';
        server->SetMountFault(i, !server->MountFault(i));
        said = std::string("content mount ") + DemoServer::kMounts[i] + (server->MountFault(i) ? " fails" : " answers");
        return true;
    }
    return false;
}

}  // namespace Player
