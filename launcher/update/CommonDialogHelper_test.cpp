// The tip dialogs: refusals with their OK actions, actions before hiding, the two lifetime signals, the
// service button and the addresses it may open.
#include "launcher/update/CommonDialogHelper.h"

#include <gtest/gtest.h>

#include "engine/player/Application.h"
#include "testing/TestPlayer.h"
#include "testing/launcher/TipTemplate.h"
#include "ui/kr/KrButton.h"
#include "ui/kr/text/KrText.h"

using Travok::Gameplay::Common::CommonDialogHelper;
using Travok::UI::KrGUI::KrButton;
using Travok::UI::KrGUI::KrText;

namespace {

// Builds a helper with both tip templates and records its outside effects: opened collects the
// addresses handed to the application, shown the Opened events. A test can so compare what was
// requested with what really appeared.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::SetOpenURLHandler([this](const std::string& url) { opened.push_back(url); });
        CommonDialogHelper::OpenedEvent().Add([this](const CommonDialogHelper::Opened& o) { shown.push_back(o); });
        auto holder = Engine::SceneObject::Create("Dialogs");
        holder->SetActive(false);  // wired before it wakes, as a scene does
        auto helper = holder->AddComponent<CommonDialogHelper>();
        helper->OneBtnTipsUI = Tip(holder, "OneBtnTipsUI", false);
        helper->TwoBtnTipsUI = Tip(holder, "TwoBtnTipsUI", true);
        holder->SetActive(true);
        dialogs = CommonDialogHelper::Instance();
        ASSERT_TRUE(dialogs);
    }
    static Engine::Ref<Engine::SceneObject> Node(const Engine::Ref<Engine::SceneObject>& parent, const char* name) {
        auto o = Engine::SceneObject::Create(name);
        o->SetParent(parent);
        return o;
    }
    static Engine::Ref<Engine::SceneObject> Tip(const Engine::Ref<Engine::SceneObject>& parent, const char* name, bool two) {
        return Testing::TipTemplate(parent, name, two);
    }
    // Invokes the button's event directly, so a click here does not depend on pointer input or on
    // the button being visible.
    void Click(const Engine::Ref<KrButton>& button) { button->onClick().Invoke(); }

    Testing::TestPlayer player;
    Engine::Ref<CommonDialogHelper> dialogs;
    std::vector<std::string> opened;
    std::vector<CommonDialogHelper::Opened> shown;
};

TEST_F(DialogTest, OneButtonTipsAreShownOneAtATime) {
    std::vector<std::string> runs;
    dialogs->OpenOneBtnTips("Tip", "first", [&] { runs.push_back("first ok"); });
    EXPECT_TRUE(dialogs->IsOneBtnTipsOpen());
    EXPECT_EQ(dialogs->OneBinding().ContentText->text(), "first");
    // A request made while a tip of its kind is open is not queued. Its OK action runs inside the
    // call, so runs holds "second ok" while "first ok" still waits for the click below.
    dialogs->OpenOneBtnTips("Tip", "second", [&] { runs.push_back("second ok"); });
    EXPECT_EQ(runs, std::vector<std::string>{"second ok"}) << "refused at once, its OK run";
    EXPECT_TRUE(player.Log().Contains("OneBtnTipsUI已被打开: title Tip, content second"));
    EXPECT_EQ(dialogs->OneBinding().ContentText->text(), "first") << "the first stays";

    // The OK action runs while the tip still counts as open: a tip of the same kind opened from it is refused.
    dialogs->CloseTwoBtnTips();
    Click(dialogs->OneBinding().OkButton);
    EXPECT_FALSE(dialogs->IsOneBtnTipsOpen());
    dialogs->OpenOneBtnTips("Tip", "outer", [&] {
        dialogs->OpenOneBtnTips("Tip", "inner", [&] { runs.push_back("inner ok"); });
    });
    // The click runs outer's action, which asks for inner while outer is open, so inner is refused
    // and its OK runs. If the tip were hidden before its action, inner would open instead and
    // "inner ok" would be missing.
    Click(dialogs->OneBinding().OkButton);
    EXPECT_EQ(runs.back(), "inner ok");
    EXPECT_FALSE(dialogs->IsOneBtnTipsOpen());
    EXPECT_EQ(dialogs->OneBinding().rootObject->FindChild("btnOk/txtOk")->GetComponent<KrText>()->text(), "CONFIRM");
}

TEST_F(DialogTest, TwoButtonTipsRunOneActionAndTheServiceButtonFollowsTheRequest) {
    std::vector<std::string> runs;
    dialogs->OpenTwoBtnTips("Tip", "q", [&] { runs.push_back("ok"); }, [&] { runs.push_back("cancel"); }, true);
    EXPECT_TRUE(dialogs->TwoBinding().ServiceButton->GetSceneObject()->ActiveSelf());
    // Only the clicked button's action runs, and the tip closes after it; "ok" must not appear in
    // runs.
    Click(dialogs->TwoBinding().CancelButton);
    EXPECT_EQ(runs, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(dialogs->IsTwoBtnTipsOpen());
    dialogs->OpenTwoBtnTips("Tip", "q2", [&] { runs.push_back("ok"); }, [&] { runs.push_back("cancel"); }, false);
    EXPECT_FALSE(dialogs->TwoBinding().ServiceButton->GetSceneObject()->ActiveSelf()) << "hidden again";
    // q3 arrives while q2 is open, so "refused ok" is added at once and its cancel action never
    // runs. The next click still belongs to q2, which gives cancel, refused ok, ok.
    dialogs->OpenTwoBtnTips("Tip", "q3", [&] { runs.push_back("refused ok"); }, [&] { runs.push_back("never"); }, false);
    Click(dialogs->TwoBinding().OkButton);
    EXPECT_EQ(runs, (std::vector<std::string>{"cancel", "refused ok", "ok"}));
    // Only q and q2 were shown; the refused q3 raises no Opened event.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].twoButtons);
    EXPECT_EQ(shown[0].cancelLabel, "CANCEL");
}

TEST_F(DialogTest, TheLifeEndsWithBothSignalsInEitherOrder) {
    dialogs->OnSdkLoginSuccess();
    // A repeated login signal must not stand in for the missing update signal.
    dialogs->OnSdkLoginSuccess();
    EXPECT_TRUE(CommonDialogHelper::Instance()) << "lives until the update has succeeded too";
    int runs = 0;
    dialogs->OpenOneBtnTips("Tip", "still fine", [&] { ++runs; });
    // An accepted tip leaves its OK action waiting. A count of 1 here would mean that the helper
    // had already ended and refused the request.
    EXPECT_EQ(runs, 0);
    dialogs->OnResourceUpdateSuccess();
    EXPECT_FALSE(CommonDialogHelper::Instance());
    // The static entry is used because Instance() is empty by now; it has to work without a
    // helper.
    CommonDialogHelper::ShowOneBtnTips("Tip", "too late", [&] { ++runs; });
    EXPECT_EQ(runs, 1) << "after the end a request is refused and its OK runs";
    // Instance() is empty right after the second signal, but the held reference turns false only
    // once the player has stepped and the object is gone.
    player.Step();
    EXPECT_FALSE(dialogs);
}

TEST_F(DialogTest, ServiceOpensOnlyWebAndStoreAddresses) {
    dialogs->OpenOneBtnTips("Tip", "x", nullptr);
    Click(dialogs->OneBinding().ServiceButton);
    EXPECT_EQ(opened, std::vector<std::string>{CommonDialogHelper::FeedbackUrl()}) << "no service address: the form";
    CommonDialogHelper::SetCustomServiceUrl("javascript:alert(1)");
    // The refused address leaves a log line and never reaches the handler, so the count stays at
    // 1.
    Click(dialogs->OneBinding().ServiceButton);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(player.Log().Contains("Refused to open 'javascript:alert(1)'"));
    EXPECT_TRUE(CommonDialogHelper::OpenAllowedUrl("market://details?id=com.travok"));
    // The scheme is matched without regard to case.
    EXPECT_TRUE(CommonDialogHelper::OpenAllowedUrl("HTTPS://help.example/"));
    EXPECT_FALSE(CommonDialogHelper::OpenAllowedUrl("file:///etc/passwd"));
    // The form, the market address and the HTTPS address make three; the two refused ones add
    // nothing.
    EXPECT_EQ(opened.size(), 3u);
}

}  // namespace
