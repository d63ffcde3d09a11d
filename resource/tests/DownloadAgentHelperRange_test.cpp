// The download helper's ranged forms against the loopback server: "bytes=N-" and "bytes=N-M" bring back exactly
// those bytes of the file, and a range past the end is an error, not an empty success.
#include "resource/runtime/helpers/EngineWebRequestDownloadAgentHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/SceneObject.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "testing/TestPlayer.h"
#include "testing/net/LoopbackServer.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using Runtime::EngineWebRequestDownloadAgentHelper;

struct Received {
    std::vector<uint8_t> bytes;
    int64_t reported = 0;  // the sum of the length steps
    int largestStep = 0;
    bool complete = false;
    std::optional<std::string> error;
};

TEST(DownloadAgentHelperRange, RangedFormsBringBackExactlyTheirBytes) {
    Testing::TestPlayer player;
    Testing::LoopbackServer server;
    const std::string content = player.PathIn("content");
    Engine::Directory::CreateDirectories(content);
    std::vector<uint8_t> file(10000);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7 + i / 251);
    Engine::File::WriteAllBytesAtomic(content + "/f.bin", file);
    server.ServeFolder(content);

    const struct {
        const char* what;
        std::optional<int64_t> from, to;
        size_t begin, end;  // expected slice of the file
        bool fails;
    } rows[] = {
        {"the whole file", std::nullopt, std::nullopt, 0, 10000, false},
        {"from a position", 5000, std::nullopt, 5000, 10000, false},
        {"a closed range over several chunks", 100, 8299, 100, 8300, false},
        {"one byte", 9999, 9999, 9999, 10000, false},
        {"past the end", 20000, std::nullopt, 0, 0, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto holder = Engine::SceneObject::Create("Download Agent Helper");
        auto helper = holder->AddComponent<EngineWebRequestDownloadAgentHelper>();
        Received got;
        helper->DownloadAgentHelperUpdateBytes().Add(
            [&](const Framework::Download::DownloadAgentHelperUpdateBytesEventArgs& e) {
                const auto bytes = e.GetBytes().subspan(static_cast<size_t>(e.Offset()), static_cast<size_t>(e.Length()));
                got.bytes.insert(got.bytes.end(), bytes.begin(), bytes.end());
            });
        helper->DownloadAgentHelperUpdateLength().Add(
            [&](const Framework::Download::DownloadAgentHelperUpdateLengthEventArgs& e) {
                got.reported += e.DeltaLength();
                got.largestStep = std::max(got.largestStep, e.DeltaLength());
                // Lengths follow the bytes they count.
                EXPECT_LE(got.reported, static_cast<int64_t>(got.bytes.size()));
            });
        helper->DownloadAgentHelperComplete().Add(
            [&](const Framework::Download::DownloadAgentHelperCompleteEventArgs&) {
                got.complete = true;
            });
        helper->DownloadAgentHelperError().Add(
            [&](const Framework::Download::DownloadAgentHelperErrorEventArgs& e) {
                got.error = e.ErrorMessage();
            });
        const std::string uri = server.Url("/f.bin");
        if (row.to) helper->Download(uri, *row.from, *row.to, {});
        else if (row.from) helper->Download(uri, *row.from, {});
        else helper->Download(uri, {});
        for (int i = 0; i < 4000 && !got.complete && !got.error; ++i) {
            player.Step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (row.fails) {
            EXPECT_TRUE(got.error.has_value());
            EXPECT_FALSE(got.complete);
            continue;
        }
        ASSERT_TRUE(got.complete) << got.error.value_or("no answer");
        EXPECT_EQ(got.bytes, std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(row.begin),
                                                  file.begin() + static_cast<std::ptrdiff_t>(row.end)));
        EXPECT_EQ(got.reported, static_cast<int64_t>(got.bytes.size()));
        EXPECT_LE(got.largestStep, EngineWebRequestDownloadAgentHelper::CachedBytesLength);
    }
}

}  // namespace
