/*
 * Runs a component whose coroutine awaits a loopback request while its per-frame update counts the
 * frames that pass. The two share one flag: the routine sets it after storing the body, which both
 * stops the count and ends the stepping loop.
 */
#include "engine/net/WebRequest.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "testing/TestPlayer.h"
#include "testing/net/LoopbackServer.h"

namespace {

// A component that fetches a document in a routine, as the launcher's steps do.
class Fetcher : public Engine::Component {
public:
    std::string url;
    std::string body;
    int framesWaited = 0;
    bool finished = false;

    Engine::Routine Fetch() {
        auto request = Engine::WebRequest::Get(url);
        co_await request->SendWebRequest();
        body = request->GetDownloadHandler()->Text();
        finished = true;
    }
    void Update() override {
        if (!finished) ++framesWaited;
    }
};

}  // namespace

TEST(WebRequestRoutine, ARoutineAwaitsTheRequestWhileFramesGoOn) {
    Testing::TestPlayer player;
    Testing::LoopbackServer server;
    server.Route("GET", "/doc", [](const Testing::RecordedRequest&, Testing::ServerResponse& res) { res.body = "doc"; });
    // The answer is held back 100 ms and each step sleeps at least 1 ms, so a suspended routine
    // lets many frames pass. One that blocked its frame would leave the count near zero.
    server.AddFault("/doc", Testing::Fault{.delay = std::chrono::milliseconds(100)});
    auto fetcher = Engine::SceneObject::Create("fetcher")->AddComponent<Fetcher>();
    fetcher->url = server.Url("/doc");
    fetcher->StartCoroutine(fetcher->Fetch());
    ASSERT_TRUE(player.StepUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return fetcher->finished;
        },
        5000));
    EXPECT_EQ(fetcher->body, "doc");
    EXPECT_GT(fetcher->framesWaited, 5) << "the frames must run while the routine waits";
}
