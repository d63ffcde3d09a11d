/*
 * Holds the table of named launcher runs, each pairing the conditions of a run, such as faults,
 * network and dialog answers, with its outcome in trace ids, dialog counts and exit code. Make
 * builds the table from shared trace pieces, All keeps the single copy, and Find searches it by
 * name. A field that a block does not set keeps the default from Scenario's declaration, so
 * changing a default changes every scenario that is silent about it.
 */
#include "apps/player/Scenario.h"

namespace Player {
namespace {

// Launch steps every run traces before the version check.
const std::vector<int32_t> kStart = {100, 102};
// The hand-over, from the chain's success to scene "Main".
const std::vector<int32_t> kHandOver = {157, 163, 159, 160, 161, 162};

// The first list is taken by value, so the shared pieces stay unchanged and calls can nest.
// Joining {100, 102} with {117, 131, 132} gives 100, 102, 117, 131, 132.
std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The version list and the resources fetched, from the content address in use.
const std::vector<int32_t> kFetched = {117, 135, 122, 123};

// Each block has its own `s`, so no setting leaks into the next scenario; the order of the blocks
// is the order All returns.
std::vector<Scenario> Make() {
    std::vector<Scenario> all;
    {
        Scenario s;
        s.name = "fresh-install";
        s.summary = "a first start: the content network is one resource version ahead; download, new code";
        // Spelled out: 100, 102, then 117, 135, 122, 123, then 144, 146, 156, then the six
        // hand-over ids from 157 to 162.
        s.traceIds = Join(Join(Join(kStart, kFetched), {144, 146, 156}), kHandOver);
        s.oneButtonDialogs = 0;
        s.twoButtonDialogs = 0;
        s.downloads = true;
        s.mainReached = true;
        all.push_back(s);
    }
    {
        Scenario s;
        s.name = "up-to-date";
        s.summary = "the document names the package's resource version: nothing is downloaded";
        s.documentAtNewVersion = false;
        // kFetched does not fit here, as it contains 135; 156, which the downloading scenarios
        // trace before the hand-over, is absent too.
        s.traceIds = Join(Join(kStart, {117, 122, 123}), kHandOver);
        s.twoButtonDialogs = 0;
        s.oneButtonDialogs = 0;
        s.mainReached = true;
        all.push_back(s);
    }
    {
        Scenario s;
        s.name = "forced-update";
        s.summary = "the document admits only a newer application: the store prompt, then the quit";
        s.forceAppUpdate = true;
        s.answers = {"ok"};
        s.exitCode = 3;
        // The hand-over is left out because the run quits at the store prompt, so mainReached is
        // not set either.
        s.traceIds = Join(kStart, {117, 131, 132});
        s.twoButtonDialogs = 1;
        s.oneButtonDialogs = 0;
        all.push_back(s);
    }
    {
        Scenario s;
        s.name = "vc-failover";
        s.summary = "the first two version-control addresses fail; the third answers";
        // Indices count from 0, so these are the first and second address.
        s.versionControlFaults = {0, 1};
        s.traceIds = Join(Join(Join(kStart, kFetched), {156}), kHandOver);
        // Listed apart from traceIds, where none of these three ids occurs.
        s.alsoTraced = {116, 125, 126};
        s.oneButtonDialogs = 0;
        s.twoButtonDialogs = 0;
        s.downloads = true;
        s.mainReached = true;
        all.push_back(s);
    }
    {
        Scenario s;
        s.name = "cdn-failover";
        s.summary = "the first content mount answers 404; the list and the resources come from the next one";
        s.mountFaults = {0};
        // Written out in full because 136 and 138 fall between 117 and 135, inside the piece
        // kFetched would add.
        s.traceIds = Join(Join(kStart, {117, 136, 138, 135, 122, 123, 156}), kHandOver);
        s.oneButtonDialogs = 0;
        s.twoButtonDialogs = 0;
        s.downloads = true;
        s.mainReached = true;
        all.push_back(s);
    }
    {
        Scenario s;
        s.name = "flaky-network";
        s.summary = "the first mount sends the game code without a body; the network tip moves on to the next mount";
        s.flakyMount = 0;
        // A count this high keeps the mount failing through repeated tries, so the run has to move
        // on to another mount instead of waiting the fault out.
        s.flakyTimes = 1000;
        // Ending at the dot, the path covers the file whatever its extension is.
        s.flakyPath = "hotdll/demogame.";
        s.answers = {"ok", "ok", "ok"};
        s.traceIds = Join(Join(Join(kStart, kFetched), {145, 156}), kHandOver);
        s.downloads = true;
        s.mainReached = true;
        all.push_back(s);
    }
    {
        Scenario s;
        s.name = "carrier-question";
        s.summary = "on a carrier network above the carrier limit the download is confirmed first";
        s.network = Engine::NetworkReachability::ReachableViaCarrierDataNetwork;
        // A limit of 1 puts any larger download above it, which brings up the question answered by
        // the single "ok".
        s.carrierLimit = 1;
        s.askOnCarrier = true;
        s.answers = {"ok"};
        s.traceIds = Join(Join(Join(kStart, kFetched), {141, 142, 156}), kHandOver);
        s.oneButtonDialogs = 1;
        s.twoButtonDialogs = 0;
        s.downloads = true;
        s.mainReached = true;
        all.push_back(s);
    }
    {
        Scenario s;
        s.name = "move-read-write";
        s.summary = "a requested move of the downloaded files to the temporary-cache folder, then the quit tip";
        s.targetReadWriteType = 1;
        s.answers = {"ok"};
        s.exitCode = 3;
        // Only the launch steps are traced: the run ends with the quit tip before any version
        // check.
        s.traceIds = kStart;
        s.oneButtonDialogs = 1;
        s.twoButtonDialogs = 0;
        s.moved = true;
        all.push_back(s);
    }
    {
        Scenario s;
        s.name = "language";
        // The block sets no language itself, nor any dialog counts or answers; the language comes
        // from the command line.
        s.summary = "the launcher texts in the device language (--language)";
        s.traceIds = Join(Join(Join(kStart, kFetched), {156}), kHandOver);
        s.downloads = true;
        s.mainReached = true;
        all.push_back(s);
    }
    return all;
}

}  // namespace

const std::vector<Scenario>& Scenarios::All() {
    // Built on the first call and kept until the program ends, so references into it stay valid.
    // Make reads the namespace-level lists above, so the first call must not come from another
    // file's static initialiser, which could run before those lists are filled.
    static const std::vector<Scenario> all = Make();
    return all;
}

// The name must match exactly, including case. The result points into the table of All, so callers
// do not own it, and they must check for null on an unknown name.
const Scenario* Scenarios::Find(const std::string& name) {
    for (const Scenario& s : All())
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace Player
