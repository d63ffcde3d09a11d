// Web requests end to end: the component, the module, its agents and the engine helper against the
// loopback server.
#include "resource/runtime/components/WebRequestComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/SceneObject.h"
#include "resource/framework/core/ResFrameworkEntry.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/webrequest/WebRequestManager.h"
#include "resource/runtime/helpers/DefaultLogHelper.h"
#include "testing/TestPlayer.h"
#include "testing/net/LoopbackServer.h"

namespace {

using namespace Travok::Managers::ResourceManagerV2;
using Runtime::WebRequestComponent;

// What the listeners received, in order of arrival. Success and failure both add to userData and
// serials, so those two stay in step; bodies and failures grow separately.
struct Heard {
    std::vector<std::string> bodies;
    std::vector<std::string> failures;
    std::vector<Framework::ResFrameworkUserData> userData;
    std::vector<int32_t> serials;
};

class WebRig {
public:
    WebRig() {
        Framework::ResFrameworkLog::SetLogHelper(std::make_shared<Runtime::DefaultLogHelper>(), true);
        // "doc", or "doc <n>" for "?n=<n>"; the first of a numbered pair takes a little while, so that two
        // requests sent at once would overlap in here.
        server.Route("GET", "/doc", [this](const Testing::RecordedRequest& req, Testing::ServerResponse& res) {
            // Counts the handlers running now and raises mostInHandler to the highest count seen.
            // A failed exchange reloads seen, so the loop ends once the stored maximum is at least
            // now.
            const int now = ++inHandler;
            for (int seen = mostInHandler.load(); now > seen && !mostInHandler.compare_exchange_weak(seen, now);) {
            }
            const std::string n = req.Param("n");
            if (n == "1") std::this_thread::sleep_for(std::chrono::milliseconds(30));
            res.body = n.empty() ? "doc" : "doc " + n;
            --inHandler;
        });
        // The reply shows the raw body and the parsed name field, so one string tells an empty
        // post from a form.
        server.Route("POST", "/echo", [](const Testing::RecordedRequest& req, Testing::ServerResponse& res) {
            res.body = "posted:" + req.body + ":" + req.Param("name");
        });
        auto holder = Engine::SceneObject::Create("Web Request");
        component = holder->AddComponent<WebRequestComponent>();
        player.Step();  // the helpers are made when the component first runs
        component->WebRequestSuccess.Add([this](const Framework::ResFrameworkObject&, const Runtime::WebRequestSuccessEventArgs& e) {
            // The bytes are copied out here, because the record is only lent for the length of the
            // call.
            heard.bodies.emplace_back(e.GetWebResponseBytes().begin(), e.GetWebResponseBytes().end());
            heard.userData.push_back(e.UserData());
            heard.serials.push_back(e.SerialId());
        });
        component->WebRequestFailure.Add([this](const Framework::ResFrameworkObject&, const Runtime::WebRequestFailureEventArgs& e) {
            heard.failures.push_back(e.ErrorMessage());
            heard.userData.push_back(e.UserData());
            heard.serials.push_back(e.SerialId());
        });
    }
    ~WebRig() {
        // Shutdown comes before the members are destroyed, so the framework's modules stop while
        // the player, the server and the log helper still exist.
        Framework::ResFrameworkEntry::Shutdown();
        Framework::ResFrameworkLog::SetLogHelper(nullptr, false);
    }
    void Frame(double dt = 1.0 / 60.0) {
        // The player step runs the engine's side, then the update moves the module on by the same
        // time. The short sleep gives the server real time to answer.
        player.Step(dt);
        Framework::ResFrameworkEntry::Update(static_cast<float>(dt), static_cast<float>(dt));
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    // At the default step 3000 frames are 50 simulated seconds, longer than the 30-second limit,
    // so a single request that hangs ends as a failure before the wait gives up.
    bool Until(const std::function<bool()>& done, int frames = 3000) {
        for (int i = 0; i < frames && !done(); ++i) Frame();
        return done();
    }
    size_t Answers() const { return heard.bodies.size() + heard.failures.size(); }

    // Declared before the server, so the counters outlive the route handlers that use them.
    std::atomic<int> inHandler{0};
    std::atomic<int> mostInHandler{0};
    Testing::TestPlayer player;
    Testing::LoopbackServer server;
    Engine::Ref<WebRequestComponent> component;
    Heard heard;
};

// Uses a bare manager without agents, so the empty address breaks two rules at once and the
// message shows which is checked first.
TEST(WebRequest, AddingChecksTheAddressBeforeTheAgents) {
    Testing::TestPlayer player;
    Framework::WebRequest::WebRequestManager manager;
    auto message = [&](const std::string& uri) -> std::string {
        try {
            manager.AddWebRequest(uri);
        } catch (const Framework::ResFrameworkException& e) {
            return e.Message();
        }
        return "none";
    };
    EXPECT_EQ(message(""), "Web request uri is invalid.");
    EXPECT_EQ(message("http://127.0.0.1/x"), "You must add web request agent first.");
}

// The server holds n=1 for 30 ms, time enough for the second request to overlap it if it were sent
// early.
TEST(WebRequest, AGetDeliversTheBodyWithTheCallersUserDataAndSerialIdsCountUp) {
    WebRig rig;
    const int32_t first =
        rig.component->AddWebRequest(rig.server.Url("/doc?n=1"), Framework::ResFrameworkUserData(std::string("mine")));
    const int32_t second = rig.component->AddWebRequest(rig.server.Url("/doc?n=2"));
    EXPECT_EQ(second, first + 1);
    ASSERT_TRUE(rig.Until([&] { return rig.Answers() == 2; }));
    // One agent: the second request leaves only once the first has been answered.
    const std::vector<Testing::RecordedRequest> sent = rig.server.Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].query, "n=1");
    EXPECT_EQ(sent[1].query, "n=2");
    EXPECT_EQ(rig.mostInHandler.load(), 1) << "the two requests overlapped at the server";
    EXPECT_EQ(rig.heard.bodies, (std::vector<std::string>{"doc 1", "doc 2"}));
    EXPECT_EQ(rig.heard.serials, (std::vector<int32_t>{first, second}));
    EXPECT_EQ(std::any_cast<std::string>(rig.heard.userData[0]), "mine") << "the caller's data, never the wrapper";
    EXPECT_FALSE(rig.heard.userData[1].has_value());
}

TEST(WebRequest, EmptyPostDataIsAPostAndAFormIsPostedAsAForm) {
    WebRig rig;
    // Only a POST route is set up for /echo, so a request sent as GET would end as a failure here.
    rig.component->AddWebRequest(rig.server.Url("/echo"), std::vector<uint8_t>{});
    auto form = std::make_shared<Engine::WebForm>();
    form->AddField("name", "value");
    rig.component->AddWebRequest(rig.server.Url("/echo"), form);
    ASSERT_TRUE(rig.Until([&] { return rig.Answers() == 2; }));
    ASSERT_EQ(rig.heard.bodies.size(), 2u) << (rig.heard.failures.empty() ? "" : rig.heard.failures[0]);
    EXPECT_EQ(rig.heard.bodies[0], "posted::");
    EXPECT_EQ(rig.heard.bodies[1].rfind("posted:", 0), 0u);
    // The raw body depends on how the form is encoded, so only the prefix and the parsed field
    // after the colon are checked.
    EXPECT_NE(rig.heard.bodies[1].find(":value"), std::string::npos) << rig.heard.bodies[1];
}

TEST(WebRequest, AnHttpErrorIsAFailureNotABody) {
    WebRig rig;
    // No route matches this path, so the server's 404 must arrive through the failure event.
    rig.component->AddWebRequest(rig.server.Url("/missing"));
    ASSERT_TRUE(rig.Until([&] { return rig.Answers() == 1; }));
    ASSERT_EQ(rig.heard.failures.size(), 1u);
    EXPECT_NE(rig.heard.failures[0].find("404"), std::string::npos) << rig.heard.failures[0];
    EXPECT_TRUE(rig.player.Log().Contains("Web request failure, web request serial id '"));
}

TEST(WebRequest, ARequestStillRunningAfterItsTimeOutFailsWithTimeout) {
    WebRig rig;
    // The three-second delay is real time, while the frames below pass simulated seconds in a
    // fraction of that; the limit runs out before the server answers.
    rig.server.AddFault("/doc", Testing::Fault{.delay = std::chrono::milliseconds(3000)});
    rig.component->AddWebRequest(rig.server.Url("/doc"));
    rig.component->SetTimeout(5.0f);  // only requests added afterwards
    rig.component->AddWebRequest(rig.server.Url("/doc"));
    // A frame of zero length starts the first request without using up any of its 30 seconds.
    rig.Frame(0.0);
    for (int second = 1; second < 30; ++second) {
        rig.Frame(1.0);
        ASSERT_EQ(rig.Answers(), 0u) << "failed after " << second << " s";
    }
    // The thirtieth second reaches the default limit.
    rig.Frame(1.0);
    ASSERT_EQ(rig.heard.failures.size(), 1u);
    EXPECT_EQ(rig.heard.failures[0], "Timeout");
    // The second starts when the agent is free again, a frame later, and has five seconds from then.
    for (int second = 0; second < 5; ++second) rig.Frame(1.0);
    EXPECT_EQ(rig.heard.failures.size(), 1u);
    // One frame went on starting the request and four counted, so this sixth frame brings it to
    // five seconds.
    rig.Frame(1.0);
    ASSERT_EQ(rig.heard.failures.size(), 2u) << "the second request has its own, shorter limit";
}

}  // namespace
