/*
 * Walks through a resource update in story lines: fetch the server's version document, bring the
 * version list up to date, check and download resources, then load, show and unload one text. Run
 * does this as one routine, and each step relies on the one before it, so a failure reports
 * through DemoShell::Fail and leaves the routine. Calls into the resource code go through Guarded,
 * their callbacks write into a shared Outcome, and Within waits on that record with a time limit.
 * ShowText does only the last part, for resources that are already usable.
 */
#include "demo/game/ResourceTour.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "demo/DemoShell.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/Format.h"
#include "engine/io/File.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/serial/JsonUtility.h"
#include "resource/framework/resource/ResourceManager.h"
#include "resource/framework/update/UpdatableResources.h"
#include "resource/runtime/facade/QELResource.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/helpers/ResourceEngineHelper.h"
#include "resource/runtime/facade/UpdatableResourcesRuntime.h"

namespace DemoGame {
namespace {

using Demo::DemoShell;
namespace Framework = Travok::Managers::ResourceManagerV2::Framework;
namespace Runtime = Travok::Managers::ResourceManagerV2::Runtime;
using Framework::Resource::CheckVersionListResult;
using Framework::Resource::UpdatableResources;

// What the content server says about the version list it serves (its "version.json").
struct VersionDocument {
    // The plain and packed lengths and hash codes of the list are handed on to UpdateVersionList;
    // the file name and the resource count serve the story line.
    int32_t ResourceCount = 0;
    int64_t TotalZipLength = 0;
    std::string VersionListFileName;
    int32_t VersionListHashCode = 0;
    int32_t VersionListLength = 0;
    int32_t VersionListZipHashCode = 0;
    int32_t VersionListZipLength = 0;

    template <class V>
    void VisitFields(V& v) {
        // These strings are the keys looked up in the server's JSON, so they have to change
        // together with the document and not with the members.
        v.Field("ResourceCount", ResourceCount);
        v.Field("TotalZipLength", TotalZipLength);
        v.Field("VersionListFileName", VersionListFileName);
        v.Field("VersionListHashCode", VersionListHashCode);
        v.Field("VersionListLength", VersionListLength);
        v.Field("VersionListZipHashCode", VersionListZipHashCode);
        v.Field("VersionListZipLength", VersionListZipLength);
    }
};

// The update side of the component's manager (attached when the component has not done so itself).
std::shared_ptr<UpdatableResources> UpdateSide(Runtime::ResourceComponent& resource) {
    // The manager is dereferenced without a check, so the component must already have one. Run
    // calls this inside Guarded, which turns an exception from attaching into a reported failure.
    Framework::Resource::IResourceManager& manager = *resource.ResourceManager();
    if (auto side = UpdatableResources::Of(manager)) return side;
    return Runtime::UpdatableResourcesRuntime::Attach(manager);
}

// Runs one call of the tour; an exception ends the run with the reason instead of stopping the routine
// silently.
template <class F>
bool Guarded(const char* what, F&& call) {
    // Covers only what is thrown during the call itself; a callback that runs later is outside
    // this try. After false the failure has already been reported and the quit requested, so
    // callers just leave.
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        DemoShell::Fail(std::string(what) + " failed: " + Engine::Log::DescribeException(e));
        return false;
    }
}

// What a callback reports back to the waiting routine. Shared with the callback, so a late answer after the
// routine gave up writes into a live record.
struct Outcome {
    // The record starts as a failure with its message in place. If no callback answers, the wait
    // ends with done still false, Ok() is false and the caller prints "no answer in time" without
    // a special case.
    bool done = false;
    std::string note;
    std::string failure = "no answer in time";
    // Filled by the resource check alone; zero means that there is nothing to download.
    int32_t count = 0;
    Framework::ResFrameworkObject asset;

    void Succeed(std::string text) {
        // Clearing the failure matters as much as setting done: Ok() needs both, and the initial
        // "no answer in time" would otherwise turn a success into a failure.
        done = true;
        note = std::move(text);
        failure.clear();
    }
    void Fail(std::string text) {
        done = true;
        // Ok() recognises success by an empty failure, so the reason given here must not be empty.
        failure = std::move(text);
    }
    bool Ok() const { return done && failure.empty(); }
};

// A wait that gives up after a while (real time), so the demo always ends by itself. Routines keep it in a
// named local: a temporary awaiter holding captures is not safe in a co_await expression with this compiler.
constexpr double kPatienceSeconds = 20.0;
// How often a failed resource download is tried again before the tour gives up.
constexpr int32_t kDownloadRetries = 2;
// The optional condition ends the wait early without an answer, as the retry loop and the wait for
// the list file need. The wait does not say which of its three reasons ended it, so callers look
// at the outcome or test the condition again.
auto Within(const std::shared_ptr<Outcome>& outcome, std::function<bool()> condition = {}) {
    // The time limit counts from this call, not from the co_await, so the wait is made right
    // before it is used. The steady clock keeps changes of the system time out of it.
    const auto started = std::chrono::steady_clock::now();
    return Engine::WaitUntil([outcome, condition = std::move(condition), started] {
        return outcome->done || (condition && condition()) ||
               std::chrono::steady_clock::now() - started > std::chrono::duration<double>(kPatienceSeconds);
    });
}

}  // namespace

// The path is taken by value because the routine outlives the call that starts it; a reference
// could dangle after the first co_await.
Engine::Routine ResourceTour::Run(std::string assetPath) {
    DemoShell::Step(5, "Resources");
    const std::string server = DemoShell::Environment().contentServerUrl;
    // A missing component or server is a way to run the demo, not an error: both cases use Say and
    // return, so the exit code is left alone.
    Engine::Ref<Runtime::ResourceComponent> resource = Runtime::ResourceV2Entry::Resource();
    if (!resource) {
        DemoShell::Say("Resources: skipped: scene 'Entry' carries no resource component");
        co_return;
    }
    if (server.empty()) {
        DemoShell::Say("Resources: skipped: no content server for this run (player --cdn <folder>)");
        co_return;
    }

    // 1. The version document.
    auto request = Engine::WebRequest::Get(server + "/version.json");
    request->SetTimeout(10);
    // Kept in a named local for the same reason as the waits from Within.
    auto sent = request->SendWebRequest();
    co_await sent;
    // Tested before the body is parsed, so an error page from the server is reported as a failed
    // fetch and not as a malformed document.
    if (request->IsNetworkError() || request->IsHttpError()) {
        DemoShell::Fail("the version document " + server + "/version.json cannot be fetched: " + request->Error());
        co_return;
    }
    VersionDocument version;
    if (!Guarded("reading the version document", [&] {
            version = Engine::JsonUtility::FromJson<VersionDocument>(request->GetDownloadHandler()->Text());
        }))
        co_return;
    const Demo::DemoConfig& config = DemoShell::Config();
    DemoShell::Say("Resources: version document from " + server + ": resource version " +
                   std::to_string(config.resourceVersion) + ", list '" + version.VersionListFileName + "' (" +
                   std::to_string(version.VersionListZipLength) + " bytes packed), " +
                   std::to_string(version.ResourceCount) + " resource(s)");

    std::shared_ptr<UpdatableResources> update;
    if (!Guarded("finding the update side", [&] { update = UpdateSide(*resource); })) co_return;

    // 2. The version list: current in the read-write folder, or fetched.
    CheckVersionListResult check = CheckVersionListResult::NeedUpdate;
    // The lambda captures locals by reference, which is fine here because Guarded runs it at once,
    // before the routine can suspend. Callbacks that answer later capture their shared record by
    // value instead.
    if (!Guarded("the version list check", [&] {
            check = update->CheckVersionList(std::to_string(config.resourceVersion), config.appVersion);
        }))
        co_return;
    DemoShell::Say("Resources: version list check: " + Engine::ToText(check));
    // With another result the list at hand is kept and the routine goes straight to the resource
    // check.
    if (check == CheckVersionListResult::NeedUpdate) {
        auto outcome = std::make_shared<Outcome>();
        if (!Guarded("the version list update", [&] {
                // The order is plain length, plain hash, packed length, packed hash. All four have
                // the same integer type, so swapped arguments would still compile.
                update->UpdateVersionList(
                    version.VersionListLength, version.VersionListHashCode, version.VersionListZipLength,
                    version.VersionListZipHashCode,
                    std::make_shared<Framework::Resource::UpdateVersionListCallbacks>(
                        [outcome](const std::string&, const std::string& uri) {
                            outcome->Succeed("fetched from " + uri);
                        },
                        [outcome](const std::string& uri, const std::string& message) {
                            outcome->Fail(uri + ": " + message);
                        }));
            }))
            co_return;
        // An answer that came during the call above has already set done, so the wait then ends at
        // its first test.
        auto wait1 = Within(outcome);
        co_await wait1;
        // Covers both a reported failure and a wait that ran out of time.
        if (!outcome->Ok()) {
            DemoShell::Fail("the version list update failed: " + outcome->failure);
            co_return;
        }
        DemoShell::Say("Resources: version list " + outcome->note);
    }

    // 3. The resource check and the update of what is missing.
    auto checked = std::make_shared<Outcome>();
    if (!Guarded("the resource check", [&] {
            update->CheckResources(
                false,
                [checked](int32_t moved, int32_t removed, int32_t count, int64_t length, int64_t zipLength) {
                    // The callback's argument order differs from the order in the text: moved 1,
                    // removed 0, count 3, length 900, packed 400 reads "3 to update (900 bytes,
                    // 400 packed), 1 moved, 0 removed".
                    checked->count = count;
                    checked->Succeed(Engine::Format("{0} to update ({1} bytes, {2} packed), {3} moved, {4} removed",
                                                    count, length, zipLength, moved, removed));
                },
                [checked](const std::string& message) { checked->Fail(message); });
        }))
        co_return;
    auto wait2 = Within(checked);
    co_await wait2;
    if (!checked->Ok()) {
        DemoShell::Fail("the resource check failed: " + checked->failure);
        co_return;
    }
    DemoShell::Say("Resources: check: " + checked->note);
    // With a count of zero the update is skipped and the routine continues at SetInitializated.
    if (checked->count > 0) {
        auto updated = std::make_shared<Outcome>();
        // The updater waits for an answer after a failed download: the tour retries a few times, then gives up
        // so the run ends with the failure instead of waiting for an answer that cannot come.
        auto retryWanted = std::make_shared<bool>(false);
        if (!Guarded("the resource update", [&] {
                update->UpdateResources(
                    std::string(),
                    [updated](const std::shared_ptr<Framework::Resource::IResourceGroup>&, bool result) {
                        if (result)
                            updated->Succeed("done");
                        else
                            updated->Fail("a resource could not be downloaded");
                    },
                    [updated, retryWanted](const std::shared_ptr<Framework::Resource::IResourceGroup>&, int32_t retryCount,
                                           int32_t fileCount, int64_t) {
                        // With kDownloadRetries at 2, a reported retry count of 0 or 1 asks for
                        // another try, and 2 ends the update as failed. The callback only raises
                        // the flag; the retry itself is started by the routine, outside the
                        // callback.
                        if (retryCount < kDownloadRetries) {
                            *retryWanted = true;
                            return;
                        }
                        updated->Fail(Engine::Format("{0} file(s) could not be downloaded after {1} retries", fileCount,
                                                     retryCount));
                    });
            }))
            co_return;
        // Each pass waits for the final answer, a wish to retry or the time limit. Within is
        // called anew each time, so every try gets the full 20 seconds.
        while (true) {
            std::function<bool()> retryAsked = [retryWanted] { return *retryWanted; };
            auto wait3 = Within(updated, std::move(retryAsked));
            co_await wait3;
            // A final answer wins over a retry wish. If neither is set, time ran out, and the
            // check after the loop reports the initial "no answer in time".
            if (updated->done || !*retryWanted) break;
            *retryWanted = false;
            DemoShell::Say("Resources: a download failed; retrying");
            // The flag is lowered before this call, so a failure reported while the call runs
            // raises it again and is seen by the next wait.
            update->RetryResourceUpdate();
        }
        if (!updated->Ok()) {
            DemoShell::Fail("the resource update failed: " + updated->failure);
            co_return;
        }
        DemoShell::Say("Resources: update done: " + std::to_string(checked->count) +
                       " resource(s) downloaded into the read-write folder");
        // The updater records the downloads in the read-write list a moment later; the next launch reads it.
        const std::string list = resource->ReadWritePath() + "/" + Framework::Resource::ResourceManager::LocalVersionListFileName;
        // Nothing ever completes this record; it is there because Within needs one. The wait ends
        // when the file exists or the time is up.
        auto written = std::make_shared<Outcome>();
        std::function<bool()> listOnDisk = [list] { return Engine::File::Exists(list); };
        auto waitForList = Within(written, std::move(listOnDisk));
        co_await waitForList;
        // Tested again because the wait also ends on the time limit. A list that is not there is
        // no failure: only the story line is left out.
        if (Engine::File::Exists(list))
            DemoShell::Say(std::string("Resources: the read-write list ") +
                           Framework::Resource::ResourceManager::LocalVersionListFileName + " records them");
    }
    // Reached both when nothing had to be downloaded and after a finished update; the failing
    // paths have returned before. It comes ahead of the first load through the facade.
    resource->ResourceManager()->SetInitializated(true);

    // 4. One asset by its path, through the facade.
    auto loaded = std::make_shared<Outcome>();
    if (!Guarded("the asset load", [&] {
            Runtime::QELResource::LoadAsset(
                assetPath,
                [loaded](const std::string&, const Framework::ResFrameworkObject& object, float,
                         const Framework::ResFrameworkUserData&) {
                    // The asset is stored before done is set, so whoever sees done also finds the
                    // asset.
                    loaded->asset = object;
                    loaded->Succeed("loaded");
                },
                [loaded](const std::string&, Framework::Resource::LoadResourceStatus status, const std::string& message,
                         const Framework::ResFrameworkUserData&) { loaded->Fail(Engine::ToText(status) + ": " + message); });
        }))
        co_return;
    auto wait4 = Within(loaded);
    co_await wait4;
    // The cast is tried only after a successful load; one null test then covers a failed load, a
    // timeout and a cast that yields no text.
    Engine::Ref<Engine::TextAsset> text =
        loaded->Ok() ? Runtime::ResourceEngineHelper::ToEngineObject(loaded->asset).As<Engine::TextAsset>()
                     : Engine::Ref<Engine::TextAsset>();
    if (!text) {
        DemoShell::Fail("the asset '" + assetPath + "' did not load as text: " + loaded->failure);
        co_return;
    }
    // A copy, since the line breaks at its end are cut off and the asset is given back below.
    // "Hello\r\n" becomes "Hello"; line breaks inside the text stay.
    std::string shown = text->Text();
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
    DemoShell::Say("Resources: '" + assetPath + "' loaded through QELResource: \"" + shown + "\"");
    // The routine lets go of its own reference first, then unloads through the handle in the
    // record, and clears that handle last because the unload still needs it.
    text = {};
    if (!Guarded("the asset unload", [&] { Runtime::QELResource::UnloadAsset(loaded->asset); })) co_return;
    loaded->asset = {};
    DemoShell::Say("Resources: '" + assetPath + "' unloaded (its reference given back)");
}

// Does no update of its own, so the resources must be ready when it is called. `required` matters
// only for an asset that is not held; one that is held but fails to load ends the run either way.
Engine::Routine ResourceTour::ShowText(std::string assetPath, bool required) {
    bool held = false;
    if (!Guarded("the asset lookup", [&] {
            // Anything but NotExist counts as held; whether the asset can really be loaded is left
            // to the load below.
            held = Runtime::QELResource::HasAsset(assetPath) != Framework::Resource::HasAssetResult::NotExist;
        }))
        co_return;
    if (!held) {
        // Fail requests a quit with exit code 1, while Say lets the caller's routine carry on.
        if (required)
            DemoShell::Fail("the resources hold no '" + assetPath + "'");
        else
            DemoShell::Say("Resources: '" + assetPath + "' is not among the resources of this version");
        co_return;
    }
    auto loaded = std::make_shared<Outcome>();
    if (!Guarded("the asset load", [&] {
            Runtime::QELResource::LoadAsset(
                assetPath,
                [loaded](const std::string&, const Framework::ResFrameworkObject& object, float,
                         const Framework::ResFrameworkUserData&) {
                    loaded->asset = object;
                    loaded->Succeed("loaded");
                },
                [loaded](const std::string&, Framework::Resource::LoadResourceStatus status, const std::string& message,
                         const Framework::ResFrameworkUserData&) { loaded->Fail(Engine::ToText(status) + ": " + message); });
        }))
        co_return;
    // The same time limit as in Run applies, so a load that never answers becomes a failure and
    // does not hold up the caller for good.
    auto wait = Within(loaded);
    co_await wait;
    Engine::Ref<Engine::TextAsset> text =
        loaded->Ok() ? Runtime::ResourceEngineHelper::ToEngineObject(loaded->asset).As<Engine::TextAsset>()
                     : Engine::Ref<Engine::TextAsset>();
    if (!text) {
        DemoShell::Fail("the asset '" + assetPath + "' did not load as text: " + loaded->failure);
        co_return;
    }
    std::string shown = text->Text();
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
    DemoShell::Say("Resources: '" + assetPath + "' loaded through QELResource: \"" + shown + "\"");
    text = {};
    // The result is not looked at: only the clearing of the handle follows, and that is right in
    // both cases.
    Guarded("the asset unload", [&] { Runtime::QELResource::UnloadAsset(loaded->asset); });
    loaded->asset = {};
}

}  // namespace DemoGame
