// The download module end to end: the manager, its agents and the engine helper against the loopback
// server, frames driven by a test player.
#include "resource/framework/download/DownloadManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/SceneObject.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "resource/framework/core/GameHooks.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/runtime/helpers/EngineWebRequestDownloadAgentHelper.h"
#include "testing/TestPlayer.h"
#include "testing/net/LoopbackServer.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using Framework::Download::DownloadManager;
using Runtime::EngineWebRequestDownloadAgentHelper;

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    uint32_t x = 2463534242u ^ seed;
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x);
    }
    return bytes;
}

struct Outcome {
    int starts = 0;
    int updates = 0;
    std::vector<std::string> succeeded;
    std::vector<std::pair<std::string, std::string>> failed;  // path, message
};

class DownloadRig {
public:
    explicit DownloadRig(int helpers = 3) {
        Engine::Directory::CreateDirectories(content);
        server.ServeFolder(content);
        for (int i = 0; i < helpers; ++i) {
            auto holder = Engine::SceneObject::Create("Download Agent Helper");
            auto helper = holder->AddComponent<EngineWebRequestDownloadAgentHelper>();
            manager->AddDownloadAgentHelper(helper.Shared());
        }
        manager->DownloadStart().Add([this](const Framework::ResFrameworkObject&, const Framework::Download::DownloadStartEventArgs&) {
            ++outcome.starts;
        });
        manager->DownloadUpdate().Add([this](const Framework::ResFrameworkObject&, const Framework::Download::DownloadUpdateEventArgs&) {
            ++outcome.updates;
        });
        manager->DownloadSuccess().Add([this](const Framework::ResFrameworkObject&, const Framework::Download::DownloadSuccessEventArgs& e) {
            outcome.succeeded.push_back(e.DownloadPath());
        });
        manager->DownloadFailure().Add([this](const Framework::ResFrameworkObject&, const Framework::Download::DownloadFailureEventArgs& e) {
            outcome.failed.emplace_back(e.DownloadPath(), e.ErrorMessage());
        });
    }
    ~DownloadRig() {
        manager->Shutdown();
        Framework::GameHooks::DispatchDownloadStart = nullptr;
        Framework::GameHooks::DispatchDownloadFinish = nullptr;
    }

    std::string Serve(const std::string& name, const std::vector<uint8_t>& bytes) {
        Engine::File::WriteAllBytesAtomic(content + "/" + name, bytes);
        return server.Url("/" + name);
    }
    // One frame: the player's (network completions, helper polls), then the module's.
    void Frame(float dt = 1.0f / 60.0f) {
        player.Step(dt);
        manager->Update(dt, dt);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 4000, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame(dt);
        }
        return done();
    }
    bool Idle() const { return manager->WorkingAgentCount() + manager->WaitingTaskCount() == 0; }

    Testing::TestPlayer player;
    Testing::LoopbackServer server;
    std::string content = player.PathIn("content");
    std::string target = player.PathIn("target");
    std::shared_ptr<DownloadManager> manager = std::make_shared<DownloadManager>();
    Outcome outcome;
};

TEST(DownloadManager, AddingChecksPathAddressAndAgentsInThatOrder) {
    Testing::TestPlayer player;
    DownloadManager manager;
    auto message = [&](const std::string& path, const std::string& uri) -> std::string {
        try {
            manager.AddDownload(path, uri);
        } catch (const Framework::ResFrameworkException& e) {
            return e.Message();
        }
        return std::string("none");
    };
    EXPECT_EQ(message("", ""), "Download path is invalid.");
    EXPECT_EQ(message("a", ""), "Download uri is invalid.");
    EXPECT_EQ(message("a", "http://127.0.0.1/a"), "You must add download agent first.");
    EXPECT_THROW(manager.AddDownloadAgentHelper(nullptr), Framework::ResFrameworkException);
}

TEST(DownloadManager, ThreeAgentsFetchTenFilesThreeAtATimeIntoTheirPaths) {
    DownloadRig rig;
    std::vector<std::vector<uint8_t>> files;
    int maxWorking = 0;
    for (int i = 0; i < 10; ++i) {
        files.push_back(Pattern(10000 + 3000 * i, static_cast<uint8_t>(i)));
        const std::string url = rig.Serve("f" + std::to_string(i) + ".dat", files.back());
        rig.manager->AddDownload(rig.target + "/sub/f" + std::to_string(i) + ".dat", url);
    }
    ASSERT_TRUE(rig.RunUntil([&] {
        maxWorking = std::max(maxWorking, rig.manager->WorkingAgentCount());
        return rig.outcome.succeeded.size() == 10;
    }));
    EXPECT_EQ(maxWorking, 3);
    EXPECT_TRUE(rig.outcome.failed.empty());
    EXPECT_EQ(rig.outcome.starts, 10);
    EXPECT_GT(rig.outcome.updates, 10) << "files over 4096 bytes arrive in several chunks";
    for (int i = 0; i < 10; ++i) {
        const std::string path = rig.target + "/sub/f" + std::to_string(i) + ".dat";
        EXPECT_EQ(Engine::File::ReadAllBytes(path), files[i]) << path;
        EXPECT_FALSE(Engine::File::Exists(path + ".dl")) << "the temporary file becomes the target";
    }
    rig.RunUntil([&] { return rig.Idle(); }, 10);
    EXPECT_EQ(rig.manager->FreeAgentCount(), 3);
}

TEST(DownloadManager, AnExistingTargetIsReplacedOnlyOnceTheWholeBodyIsIn) {
    DownloadRig rig(1);
    const auto fresh = Pattern(64 * 1024, 7);
    const std::string url = rig.Serve("big.dat", fresh);
    rig.server.AddFault("/big.dat", Testing::Fault{.throttleBytesPerSecond = 256 * 1024});
    const std::string path = rig.target + "/big.dat";
    Engine::Directory::CreateDirectories(rig.target);
    const std::vector<uint8_t> old(100, 0x55);
    Engine::File::WriteAllBytesAtomic(path, old);
    rig.manager->AddDownload(path, url);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.outcome.updates >= 3; }));
    EXPECT_EQ(Engine::File::ReadAllBytes(path), old) << "mid-way the old file must still be whole";
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.outcome.succeeded.empty(); }));
    EXPECT_EQ(Engine::File::ReadAllBytes(path), fresh);
}

struct FaultCase {
    const char* name;
    Testing::Fault fault;
    bool missingFile;
    bool tempKept;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class DownloadFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(DownloadFaults, FailButNeverTouchTheTarget) {
    const FaultCase& c = GetParam();
    DownloadRig rig(1);
    const std::string url = c.missingFile ? rig.server.Url("/missing.dat") : rig.Serve("f.dat", Pattern(20000, 1));
    if (!c.missingFile) rig.server.AddFault("/f.dat", c.fault);
    const std::string path = rig.target + "/f.dat";
    Engine::Directory::CreateDirectories(rig.target);
    const std::vector<uint8_t> old(10, 0x11);
    Engine::File::WriteAllBytesAtomic(path, old);
    rig.manager->AddDownload(path, url);
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.outcome.failed.empty(); }));
    EXPECT_TRUE(rig.outcome.succeeded.empty());
    EXPECT_EQ(Engine::File::ReadAllBytes(path), old) << "a failed download leaves the target as it was";
    EXPECT_EQ(Engine::File::Exists(path + ".dl"), c.tempKept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadFaults,
    ::testing::Values(FaultCase{"NotFound", {}, true, true}, FaultCase{"ServerError", {.status = 500}, false, true},
                      FaultCase{"RangeNotSatisfiable", {.status = 416}, false, false},
                      FaultCase{"Truncated", {.truncateAfterBytes = 5000}, false, true},
                      FaultCase{"Dropped", {.dropBody = true}, false, true},
                      FaultCase{"ClosedMidBody", {.closeChunkedAfterBytes = 6000}, false, true}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(DownloadManager, ThirtySecondsWithoutDataFailsWithTheTimeoutMessage) {
    DownloadRig rig(1);
    const std::string url = rig.Serve("slow.dat", Pattern(100, 2));
    rig.server.AddFault("/slow.dat", Testing::Fault{.delay = std::chrono::milliseconds(3000)});
    const std::string path = rig.target + "/slow.dat";
    rig.manager->AddDownload(path, url);
    rig.Frame(0.0f);  // starts the download
    for (int second = 1; second < 30; ++second) {
        rig.Frame(1.0f);
        ASSERT_TRUE(rig.outcome.failed.empty()) << "failed early, after " << second << " s";
    }
    rig.Frame(1.0f);
    ASSERT_EQ(rig.outcome.failed.size(), 1u);
    EXPECT_EQ(rig.outcome.failed[0].second, "Download timeout: " + path + " 30s");
    rig.RunUntil([&] { return rig.Idle(); }, 10);
    EXPECT_TRUE(rig.Idle());
}

TEST(DownloadManager, SteadySlowDataNeverTimesOut) {
    DownloadRig rig(1);
    // Pieces every 50 ms for twice the time-out: never a quarter of a second without data.
    rig.manager->SetTimeout(0.25f);
    const auto bytes = Pattern(12 * 1024, 3);
    const std::string url = rig.Serve("trickle.dat", bytes);
    rig.server.AddFault("/trickle.dat", Testing::Fault{.throttleBytesPerSecond = 24 * 1024});
    const std::string path = rig.target + "/trickle.dat";
    rig.manager->AddDownload(path, url);
    // Frames follow the real clock here: the time-out counts real seconds without data.
    auto last = std::chrono::steady_clock::now();
    for (int i = 0; i < 20000 && rig.outcome.succeeded.empty() && rig.outcome.failed.empty(); ++i) {
        const auto now = std::chrono::steady_clock::now();
        rig.Frame(std::chrono::duration<float>(now - last).count());
        last = now;
    }
    EXPECT_TRUE(rig.outcome.failed.empty()) << rig.outcome.failed[0].second;
    ASSERT_EQ(rig.outcome.succeeded.size(), 1u);
    EXPECT_EQ(Engine::File::ReadAllBytes(path), bytes);
}

TEST(DownloadManager, HooksAnnounceBusyAfterASecondAndIdleTwice) {
    DownloadRig rig(2);
    std::vector<std::string> starts;
    int finishes = 0;
    Framework::GameHooks::DispatchDownloadStart = [&](const std::string& s) { starts.push_back(s); };
    Framework::GameHooks::DispatchDownloadFinish = [&] { ++finishes; };
    for (int i = 0; i < 3; ++i) {
        const std::string url = rig.Serve("h" + std::to_string(i) + ".dat", Pattern(1000, 9));
        rig.server.AddFault("/h" + std::to_string(i) + ".dat", Testing::Fault{.delay = std::chrono::milliseconds(50)});
        rig.manager->AddDownload(rig.target + "/h" + std::to_string(i) + ".dat", url);
    }
    // 0.25 s frames: the start hook fires in the fourth frame with work, listing all three.
    for (int i = 0; i < 3; ++i) rig.Frame(0.25f);
    EXPECT_TRUE(starts.empty());
    rig.Frame(0.25f);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], rig.target + "/h0.dat|" + rig.target + "/h1.dat|" + rig.target + "/h2.dat|");
    ASSERT_TRUE(rig.RunUntil([&] { return rig.outcome.succeeded.size() == 3 && rig.Idle(); }, 4000, 0.001f));
    rig.Frame(0.001f);
    EXPECT_EQ(finishes, 1);
    for (int i = 0; i < 5; ++i) rig.Frame(0.5f);
    EXPECT_EQ(finishes, 2) << "idle for two more seconds repeats the finish hook";
    for (int i = 0; i < 10; ++i) rig.Frame(0.5f);
    EXPECT_EQ(finishes, 2);
    EXPECT_EQ(starts.size(), 1u);
}

TEST(DownloadManager, SpeedIsZeroBeforeDataAndAgainTenSecondsAfter) {
    DownloadRig rig(1);
    EXPECT_EQ(rig.manager->CurrentSpeed(), 0.0f);
    const std::string url = rig.Serve("s.dat", Pattern(200000, 4));
    rig.manager->AddDownload(rig.target + "/s.dat", url);
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.outcome.succeeded.empty(); }, 4000, 0.05f));
    for (int i = 0; i < 25; ++i) rig.Frame(0.1f);
    EXPECT_GT(rig.manager->CurrentSpeed(), 0.0f);
    for (int i = 0; i < 11; ++i) rig.Frame(1.0f);
    EXPECT_EQ(rig.manager->CurrentSpeed(), 0.0f);
}

TEST(DownloadManager, RemovingARunningDownloadStopsItWithoutEvents) {
    DownloadRig rig(1);
    const std::string url = rig.Serve("r.dat", Pattern(50000, 5));
    rig.server.AddFault("/r.dat", Testing::Fault{.throttleBytesPerSecond = 20000});
    const int32_t id = rig.manager->AddDownload(rig.target + "/r.dat", url);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.outcome.updates > 0; }));
    EXPECT_TRUE(rig.manager->RemoveDownload(id));
    for (int i = 0; i < 50; ++i) rig.Frame();
    EXPECT_TRUE(rig.outcome.succeeded.empty());
    EXPECT_TRUE(rig.outcome.failed.empty());
    EXPECT_FALSE(Engine::File::Exists(rig.target + "/r.dat"));
    EXPECT_EQ(rig.manager->FreeAgentCount(), 1);
}

}  // namespace

namespace {

// A helper that reports more bytes than it handed over: what the agent wrote is not what arrived.
class MiscountingHelper final : public Framework::Download::IDownloadAgentHelper {
public:
    using Bytes = Framework::Download::DownloadAgentHelperUpdateBytesEventArgs;
    using Length = Framework::Download::DownloadAgentHelperUpdateLengthEventArgs;
    using Complete = Framework::Download::DownloadAgentHelperCompleteEventArgs;
    using Error = Framework::Download::DownloadAgentHelperErrorEventArgs;
    Engine::Event<const Bytes&>& DownloadAgentHelperUpdateBytes() override { return m_Bytes; }
    Engine::Event<const Length&>& DownloadAgentHelperUpdateLength() override { return m_Length; }
    Engine::Event<const Complete&>& DownloadAgentHelperComplete() override { return m_Complete; }
    Engine::Event<const Error&>& DownloadAgentHelperError() override { return m_Error; }
    void Download(const std::string&, const Framework::ResFrameworkUserData&) override { pending = true; }
    void Download(const std::string& u, int64_t, const Framework::ResFrameworkUserData& d) override { Download(u, d); }
    void Download(const std::string& u, int64_t, int64_t, const Framework::ResFrameworkUserData& d) override { Download(u, d); }
    void Reset() override { pending = false; }
    // One chunk of 10 bytes, then a completion claiming 11.
    void Deliver() {
        const uint8_t chunk[10] = {};
        auto bytes = Bytes::Create(std::span<const uint8_t>(chunk), 0, 10);
        m_Bytes.Invoke(*bytes);
        auto length = Length::Create(10);
        m_Length.Invoke(*length);
        auto complete = Complete::Create(11);
        m_Complete.Invoke(*complete);
    }
    bool pending = false;

private:
    Engine::Event<const Bytes&> m_Bytes;
    Engine::Event<const Length&> m_Length;
    Engine::Event<const Complete&> m_Complete;
    Engine::Event<const Error&> m_Error;
};

TEST(DownloadManager, AMismatchBetweenWrittenAndReceivedBytesIsADownloadFailure) {
    Testing::TestPlayer player;
    DownloadManager manager;
    auto helper = std::make_shared<MiscountingHelper>();
    manager.AddDownloadAgentHelper(helper);
    std::vector<std::string> failures;
    int successes = 0;
    manager.DownloadFailure().Add([&](const Framework::ResFrameworkObject&, const Framework::Download::DownloadFailureEventArgs& e) {
        failures.push_back(e.ErrorMessage());
    });
    manager.DownloadSuccess().Add([&](const Framework::ResFrameworkObject&, const Framework::Download::DownloadSuccessEventArgs&) {
        ++successes;
    });
    const std::string path = player.PathIn("out/x.dat");
    manager.AddDownload(path, "http://127.0.0.1/x");
    manager.Update(0.1f, 0.1f);
    ASSERT_TRUE(helper->pending);
    helper->Deliver();
    ASSERT_EQ(failures, (std::vector<std::string>{"Internal download error."}));
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(Engine::File::Exists(path));
    EXPECT_FALSE(Engine::File::Exists(path + ".dl")) << "a part that does not add up is not kept";
    manager.Update(0.1f, 0.1f);
    EXPECT_EQ(manager.FreeAgentCount(), 1) << "the agent is free again, not stuck";
    manager.Shutdown();
}

}  // namespace
