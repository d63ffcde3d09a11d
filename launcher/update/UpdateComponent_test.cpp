// The loading screen's states and texts, the logo rule and the template choice.
#include "launcher/update/UpdateComponent.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/player/Application.h"
#include "launcher/support/AppConfig.h"
#include "testing/TestPlayer.h"
#include "testing/launcher/FakeGameActivity.h"
#include "testing/launcher/ScriptedSdk.h"
#include "ui/kr/KrSlider.h"
#include "ui/kr/text/KrText.h"

using Travok::Gameplay::Modules::Update::ScreenOrientNativeHelper_AOT;
using Travok::Gameplay::Modules::Update::UpdateComponent;
using Travok::UI::KrGUI::KrSlider;
using Travok::UI::KrGUI::KrText;

namespace {

// Builds the screen by hand: five child objects receive real text and slider controls, and the
// component's public references are pointed at them, so no template has to be loaded. The tests
// then call the update methods directly and read the outcome through the getters.
class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::SetVersion("1.2.3");
        root = Engine::SceneObject::Create("LoadingUI");
        screen = root->AddComponent<UpdateComponent>();
        screen->m_txtVer = Child("txtVer")->AddComponent<KrText>();
        screen->m_txtRes = Child("txtRes")->AddComponent<KrText>();
        screen->m_txtTip = Child("txtTip")->AddComponent<KrText>();
        screen->m_txtProgress = Child("txtProgress")->AddComponent<KrText>();
        screen->m_progressBar = Child("progressBar")->AddComponent<KrSlider>();
        // A non-empty start value, so the later check for an empty resource line proves that
        // OnUpdateVersion cleared it.
        screen->m_txtRes->SetText("res 1");
        // Subscribed last, so the count covers only what a test does and not the wiring above.
        UpdateComponent::Changed().Add([this](const UpdateComponent&) { ++changes; });
    }
    // Without a parent the child goes under root; the logo test passes one to build a nested path.
    Engine::Ref<Engine::SceneObject> Child(const char* name, Engine::Ref<Engine::SceneObject> parent = {}) {
        auto child = Engine::SceneObject::Create(name);
        child->SetParent(parent ? parent : root);
        return child;
    }
    // Only the fourth argument varies; the others are fixed filler for these tests.
    static void SetSdk(bool on) {
        Travok::Managers::ResourceManagement::AppConfig::SetAppConfig("1.0.0", 1, "Dev", on, false, false, false, 0,
                                                                      "", "", "", "", false, "", "", "", "", false);
    }

    // Declared first so that it is constructed before the object references and destroyed after
    // them.
    Testing::TestPlayer player;
    Engine::Ref<Engine::SceneObject> root;
    Engine::Ref<UpdateComponent> screen;
    int changes = 0;
};

TEST_F(LoadingScreenTest, StatesAndTexts) {
    screen->Active();
    EXPECT_EQ(screen->Progress(), -1.0f) << "the bar starts hidden";
    EXPECT_EQ(changes, 1);

    screen->OnUpdateVersion();
    EXPECT_EQ(screen->TipText(), "Checking version info");
    // The text is "v ", the application version 1.2.3 from SetUp, a dot and the fallback number
    // 100000.
    EXPECT_EQ(screen->VersionText(), "v 1.2.3.100000") << "no resource manager: the fallback resource version";
    EXPECT_EQ(screen->m_txtRes->text(), "");

    screen->OnUpdateBegin();
    // Speed comes before the loaded and total sizes, and "/s" is added by the screen, so callers
    // pass a plain size.
    screen->OnProgressChanged(0.5f, "1.00 MB", "12.00 MB", "24.00 MB", 3, 6);
    EXPECT_FLOAT_EQ(screen->Progress(), 0.5f);
    EXPECT_EQ(screen->TipText(), "Download Speed: 1.00 MB/s [12.00 MB/24.00 MB 3/6]");
    // The shorter overload takes no speed: its first text is the loaded size. It selects the unzip
    // wording.
    screen->OnProgressChanged(0.25f, "1.00 MB", "4.00 MB");
    EXPECT_EQ(screen->TipText(), "Unzipping in progress, this process will not consume any data.[1.00 MB/4.00 MB]");

    screen->OnUpdateComplete();
    EXPECT_EQ(screen->TipText(), "");
    EXPECT_EQ(screen->Progress(), -1.0f);
    // Active accounts for the first announcement and the five update calls after it for the other
    // five.
    EXPECT_EQ(changes, 6) << "every change is announced for the terminal view";

    screen->Deactive();
    // The reference is tested after a player step; it turns false although the fixture still holds
    // it.
    player.Step();
    EXPECT_FALSE(screen);
}

TEST_F(LoadingScreenTest, TheLogoRuleWaitsForTheSdksOperator) {
    // The object names must spell the paths kLogoPath and kAlternativeLogoPath, with both logos
    // under one NotchUIFix parent.
    auto fix = Child("NotchUIFix");
    auto logo = Child("BG_logo", fix);
    auto alternative = Child("BG_logo0", fix);
    alternative->SetActive(false);
    SetSdk(true);
    UpdateComponent::SetSpecialLogoOpId("77");
    auto sdk = Testing::ScriptedSdk::Install();
    screen->Active();  // before the SDK's init: no operator yet
    EXPECT_TRUE(logo->ActiveSelf());
    // The operator now equals the special id, and a second Active applies the rule again, swapping
    // which logo is active.
    sdk->opId = "77";
    screen->Active();
    EXPECT_FALSE(logo->ActiveSelf());
    EXPECT_TRUE(alternative->ActiveSelf());
}

// Codes 3 and 4 give landscape, 1 and 2 portrait; the 1344 side moves from x to y accordingly.
TEST_F(LoadingScreenTest, LayoutAndOrientation) {
    EXPECT_STREQ(UpdateComponent::LayoutFor(3).templatePath, "UI/LoadingUI");
    EXPECT_EQ(UpdateComponent::LayoutFor(4).referenceResolution.x, 1344);
    EXPECT_STREQ(UpdateComponent::LayoutFor(1).templatePath, "UI/LoadingUI_Portrait");
    EXPECT_EQ(UpdateComponent::LayoutFor(2).referenceResolution.y, 1344);
    EXPECT_EQ(ScreenOrientNativeHelper_AOT().SetCurrentScreenOrientationForGame(), 3) << "off Android";
    EXPECT_TRUE(player.Log().Contains("ScreenOrientation   activityObject is null"));
}

// Uses its own player instead of the fixture, because the platform is chosen when the player is
// constructed. The activity reports 1, which differs from the fallback 3, so the result can only
// have come from the activity.
TEST(ScreenOrientNativeHelper, OnAndroidTheActivityDecides) {
    Testing::TestPlayer player(Testing::TestPlayerOptions{Engine::RuntimePlatform::Android});
    Testing::FakeGameActivity::Define(1);
    EXPECT_EQ(ScreenOrientNativeHelper_AOT().SetCurrentScreenOrientationForGame(), 1);
    EXPECT_STREQ(UpdateComponent::LayoutFor(1).templatePath, "UI/LoadingUI_Portrait");
}

}  // namespace
