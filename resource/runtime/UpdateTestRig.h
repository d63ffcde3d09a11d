/*
 * Drives a whole update cycle inside a test, from source files to checked resources. Build turns
 * the source folder into served content and a package and keeps the result, Start sets up a world
 * over those folders, and UpdateVersionList and Check then start an operation and pump frames
 * until its callback arrives. The order matters: UpdateVersionList reads lengths and hashes from
 * the last Build, and both operations need the update side that Start attaches. Folders, server
 * and build result outlive Stop, so a second Start acts as a new process over the same disk.
 */
#pragma once
// Test support for the update side (tests and benchmarks only): a content folder built from a source
// folder with ContentBuilder and served by the loopback server under two addresses ("/cdnA" and "/cdnB"),
// the resource manager set up over the package folder (read-only) and a read-write folder, the update
// side attached with the framework's download module and the download component's helpers. Frames are
// the test player's; the framework runs in each of them.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "resource/framework/DefaultZipHelper.h"
#include "resource/framework/IDownloadManager.h"
#include "resource/framework/ResFrameworkEntry.h"
#include "resource/framework/ResFrameworkLog.h"
#include "resource/framework/UpdatableResources.h"
#include "resource/framework/UtilityZipUtil.h"
#include "resource/runtime/BuiltinVersionListSerializer.h"
#include "resource/runtime/ContentBuilder.h"
#include "resource/runtime/DefaultLogHelper.h"
#include "resource/runtime/DownloadComponent.h"
#include "testing/TestPlayer.h"
#include "testing/fixtures/ResourceWorld.h"
#include "testing/net/LoopbackServer.h"

namespace UpdateTest {

using namespace Travok::Managers::ResourceManagerV2;
using Framework::Resource::ResourceMode;
using Framework::Resource::UpdatableResources;

// Has three end states. With done false, no callback came within the frame limit. With done and
// failed both true, failure holds the message. With done alone, the counts and lengths are the
// ones the check reported. A test that looks at failed alone would take a timeout for a success.
struct CheckOutcome {
    bool done = false;
    bool failed = false;
    std::string failure;
    int32_t moved = 0, removed = 0, updateCount = 0;
    int64_t updateTotalLength = 0, updateTotalZipLength = 0;
};

class UpdateRig {
public:
    explicit UpdateRig(Testing::TestPlayer& player, Testing::LoopbackServer::Options serverOptions = {})
        : server(serverOptions), m_Player(player) {
        source = player.PathIn("source");
        content = player.PathIn("content");
        package = player.PathIn("package");
        readWrite = player.PathIn("rw");
        Engine::Directory::CreateDirectories(source);
        server.ServeFolder(content, "/cdnA");
        server.ServeFolder(content, "/cdnB");
        // The zip and log helpers are set through static setters, so they belong to the process
        // and not to this rig; a rig made later replaces them.
        Framework::Utility::ZipUtil::SetZipHelper(std::make_shared<Runtime::DefaultZipHelper>());
        Framework::ResFrameworkLog::SetLogHelper(std::make_shared<Runtime::DefaultLogHelper>(), true);
    }
    // Stop runs before any member is destroyed, so the world goes while the server and the folder
    // strings it was set up with still exist.
    ~UpdateRig() { Stop(); }

    void WriteSource(const std::string& path, const std::vector<uint8_t>& bytes) {
        const std::string full = source + "/" + path;
        // The joined path has at least the slash added here, so find_last_of finds one. For
        // "ui/a.dat" the folder made is source + "/ui".
        Engine::Directory::CreateDirectories(full.substr(0, full.find_last_of('/')));
        Engine::File::WriteAllBytesAtomic(full, bytes);
    }
    void WriteSource(const std::string& path, const std::string& text) {
        // The characters go out as they stand, with no terminator or line ending added, so the
        // file's size equals text.size().
        WriteSource(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    Runtime::ContentBuildResult Build(const std::string& resourceVersion, const std::string& appVersion = "1.0.0") {
        Runtime::ContentBuildOptions options;
        options.sourceFolder = source;
        options.outputFolder = content;
        options.packageFolder = package;
        options.applicableGameVersion = appVersion;
        options.internalResourceVersion = resourceVersion;
        // The result is kept as well as returned, because UpdateVersionList takes the expected
        // length and hash from it. Building again before that call changes which version the
        // client is told to fetch.
        built = Runtime::ContentBuilder::Build(options);
        return built;
    }
    // The served copy of a resource (to damage it).
    std::string Served(const std::string& rawName, int32_t hashCode) const {
        // The hash is written as eight lower-case hex digits, padded with zeros: hash 255 of
        // "ui/a" gives "ui/a.000000ff.dat". Both addresses serve this one folder, so damage done
        // here is seen through "/cdnA" and "/cdnB" alike, and switching the prefix does not get
        // round it.
        return content + "/" + Framework::Utility::Text::Format("{0}.{1:x8}.dat", rawName, hashCode);
    }

    void Start(ResourceMode mode = ResourceMode::Updatable) {
        Testing::ResourceWorldOptions options;
        options.readOnlyPath = package;
        options.readWritePath = readWrite;
        options.mode = mode;
        // The world is created without initialising, which leaves room to attach the callbacks,
        // download manager, switcher and prefix below before a test starts an operation.
        options.initialise = false;
        world = std::make_unique<Testing::ResourceWorld>(options);
        using B = Runtime::BuiltinVersionListSerializer;
        const auto& updatable = world->Manager().GetUpdatableVersionListSerializer();
        updatable->RegisterTryGetHeaderCallback(0, B::UpdatableVersionListTryGetHeaderCallback_V0);
        // Version 0 has a header reader of its own, while versions 1, 2 and 3 share one. A new
        // list version needs its callback registered here too.
        for (uint8_t v = 1; v <= 3; ++v) updatable->RegisterTryGetHeaderCallback(v, B::UpdatableVersionListTryGetHeaderCallback_V1_V2);
        updatableSide = UpdatableResources::Attach(world->Manager());
        downloadManager = Framework::ResFrameworkEntry::GetModule<Framework::Download::IDownloadManager>();
        updatableSide->SetDownloadManager(downloadManager);
        // Flips between the two addresses and counts each flip. Starting on "/cdnA", the first
        // call moves to "/cdnB" with switches at 1, and the second moves back with switches at 2.
        // The count is not cleared by Start, so it adds up over restarts of the same rig.
        updatableSide->SetUpdatePrefixUriSwitcher([this] {
            ++switches;
            const bool onA = world->Manager().UpdatePrefixUri().find("/cdnA") != std::string::npos;
            world->Manager().SetUpdatePrefixUri(server.Url(onA ? "/cdnB" : "/cdnA"));
        });
        world->Manager().SetUpdatePrefixUri(server.Url("/cdnA"));
        world->Manager().SetGenerateReadWriteVersionListLength(1024 * 1024);
        auto holder = Engine::SceneObject::Create("Download");
        download = holder->AddComponent<Runtime::DownloadComponent>();
        // The component makes its agent helpers when it first runs.
        m_Player.Step();
    }
    // A quit: the framework shut down and the scene objects gone, as at the end of a process.
    void Stop() {
        // A null world means not started or already stopped, which makes a second call, such as
        // the destructor's after an explicit Stop, do nothing.
        if (!world) return;
        // The rig's own shared handles are dropped first, so they do not keep the update side or
        // download manager alive past the world.
        updatableSide.reset();
        downloadManager.reset();
        world.reset();
    }

    // The condition is tested before each step and once more after the last, so a result that
    // arrives in the final frame still counts, and a condition that already holds costs no frame.
    // The defaults allow 6000 frames of 1/60 second, which is 100 seconds of game time.
    bool Frames(const std::function<bool()>& done, int maxFrames = 6000, double dt = 1.0 / 60.0) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            m_Player.Step(dt);
            // Game time moves by dt whatever the real time, so this short real pause gives the
            // loopback server's work a chance to proceed between frames.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    void Steps(int frames, double dt = 1.0 / 60.0) {
        // The condition is never true, so exactly the given number of frames runs, and none for
        // zero.
        Frames([] { return false; }, frames, dt);
    }

    // Returns true only when the success callback ran. A failure callback and a timeout both give
    // false, but only the callback writes to failure, so a text left unchanged points to the
    // timeout.
    bool UpdateVersionList(std::string* failure = nullptr) {
        bool done = false, ok = false;
        updatableSide->UpdateVersionList(
            built.versionListLength, built.versionListHashCode, built.versionListZipLength, built.versionListZipHashCode,
            std::make_shared<Framework::Resource::UpdateVersionListCallbacks>(
                [&](const std::string&, const std::string&) { done = ok = true; },
                [&](const std::string&, const std::string& message) {
                    done = true;
                    if (failure) *failure = message;
                }));
        Frames([&] { return done; });
        return ok;
    }
    CheckOutcome Check(bool ignoreOtherVariant = false) {
        CheckOutcome outcome;
        updatableSide->CheckResources(
            ignoreOtherVariant,
            [&](int32_t moved, int32_t removed, int32_t count, int64_t length, int64_t zipLength) {
                // The whole outcome is replaced, which sets done together with the counts; the
                // failure branch sets only the flags and the message and leaves the counts at
                // zero.
                outcome = CheckOutcome{true, false, {}, moved, removed, count, length, zipLength};
            },
            [&](const std::string& message) {
                outcome.done = outcome.failed = true;
                outcome.failure = message;
            });
        Frames([&] { return outcome.done; });
        return outcome;
    }
    std::string ReadWriteFile(const std::string& fullName) const { return readWrite + "/" + fullName; }

    Testing::LoopbackServer server;
    std::string source, content, package, readWrite;
    Runtime::ContentBuildResult built;
    std::unique_ptr<Testing::ResourceWorld> world;
    std::shared_ptr<UpdatableResources> updatableSide;
    std::shared_ptr<Framework::Download::IDownloadManager> downloadManager;
    Engine::Ref<Runtime::DownloadComponent> download;
    int switches = 0;

private:
    Testing::TestPlayer& m_Player;
};

}  // namespace UpdateTest
