/*
 * Exercises toggles and their group together in a small scene, from clicks and from code. The
 * fixture builds a group object under a root, hangs toggles below it and logs group and toggle
 * events in two vectors. Registration finishes at the end of a frame, so tests that depend on the
 * sorted list or the selected index call player.Step() first. Several then clear a log, so that
 * only events of the action under test are compared.
 */
#include "ui/kr/KrToggle.h"

#include <gtest/gtest.h>

#include "engine/base/Exceptions.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/events/EventData.h"
#include "testing/TestPlayer.h"
#include "ui/kr/KrToggleGroup.h"

namespace Travok::UI::KrGUI {
namespace {

class Toggles : public ::testing::Test {
protected:
    void SetUp() override {
        root = Engine::SceneObject::Create("Root");
        groupObject = Engine::SceneObject::Create("Group");
        groupObject->SetParent(root, false);
        group = groupObject->AddComponent<KrToggleGroup>();
        group->onValueChanged.AddListener([this](int32_t i) { groupEvents.push_back(i); });
    }
    // The object is inactive while state, group and listener are set, and is activated last. The
    // listener comes after SetisOn and Setgroup, so events from those two calls are not logged. An
    // entry is the name plus the new state, such as "a+" or "b-".
    Engine::Ref<KrToggle> Make(const std::string& name, bool isOn, bool inGroup = true) {
        auto o = Engine::SceneObject::Create(name);
        o->SetParent(groupObject, false);
        o->AddComponent<Engine::RectTransform>();
        o->SetActive(false);
        auto t = o->AddComponent<KrToggle>();
        t->SetisOn(isOn);
        if (inGroup) t->Setgroup(group);
        t->onValueChanged.AddListener([this, name](bool v) { toggleEvents.push_back(name + (v ? "+" : "-")); });
        o->SetActive(true);
        return t;
    }
    // Calls the handler directly, so no pointer position or hit test is involved.
    static void Click(KrToggle& t) {
        Engine::PointerEventData e;
        e.button = Engine::PointerEventData::InputButton::Left;
        t.OnPointerClick(e);
    }
    // Follows the group's member order, so position i here matches index i of selected().
    std::vector<bool> States() const {
        std::vector<bool> out;
        for (KrToggle* t : group->Toggles()) out.push_back(t->isOn());
        return out;
    }
    // Declared first, so it is built before the references below and destroyed after them.
    Testing::TestPlayer player;
    Engine::Ref<Engine::SceneObject> root, groupObject;
    Engine::Ref<KrToggleGroup> group;
    std::vector<int32_t> groupEvents;
    std::vector<std::string> toggleEvents;
};

// With switching off disallowed, a click on the member that is on leaves it on but still raises
// both events. Clicking b then logs "a-" before "b+", as the group turns the others off first.
TEST_F(Toggles, ClickingTheOnlyMemberThatIsOnKeepsItOn) {
    auto a = Make("a", true);
    auto b = Make("b", false);
    player.Step();
    groupEvents.clear();
    Click(*a);
    EXPECT_TRUE(a->isOn());
    // This log was not cleared before the click, so the check also shows that set-up and the first
    // step logged nothing.
    EXPECT_EQ(toggleEvents, std::vector<std::string>{"a+"});
    EXPECT_EQ(groupEvents, std::vector<int32_t>{0});
    toggleEvents.clear();
    Click(*b);
    EXPECT_EQ(States(), (std::vector<bool>{false, true}));
    EXPECT_EQ(toggleEvents, (std::vector<std::string>{"a-", "b+"}));
}

TEST_F(Toggles, SettingFromCodeFiresOnOffAndGroupLogicButNoValueEvent) {
    auto a = Make("a", true);
    auto b = Make("b", false);
    auto shown = Engine::SceneObject::Create("Shown");
    auto hidden = Engine::SceneObject::Create("Hidden");
    b->graphic = shown;
    b->inversGraphic = hidden;
    int ons = 0, offs = 0;
    b->on.AddListener([&] { ++ons; });
    b->off.AddListener([&] { ++offs; });
    // No frame has been stepped yet: the group switches a off at once, without waiting for the
    // end-of-frame routine.
    b->SetisOn(true);
    EXPECT_EQ(ons, 1);
    EXPECT_TRUE(shown->ActiveSelf());
    EXPECT_FALSE(hidden->ActiveSelf());
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(toggleEvents.empty());
    b->UpdateStatus();  // fires again though nothing changed
    EXPECT_EQ(ons, 2);
    EXPECT_EQ(offs, 0);
}

TEST_F(Toggles, MembersAreSortedBySiblingIndexAtTheEndOfTheFrame) {
    auto c = Make("c", false);
    auto a = Make("a", false);
    auto b = Make("b", true);
    // Created as c, a, b; these two moves give the sibling order a, b, c, which puts b, the one
    // that is on, at index 1.
    a->GetTransform()->SetSiblingIndex(0);
    b->GetTransform()->SetSiblingIndex(1);
    groupEvents.clear();
    player.Step();
    // ASSERT ends the test here on a wrong size, before the list is indexed.
    ASSERT_EQ(group->Toggles().size(), 3u);
    EXPECT_EQ(group->Toggles()[0], a.Get());
    EXPECT_EQ(group->Toggles()[1], b.Get());
    EXPECT_EQ(group->selected(), 1);
    EXPECT_EQ(groupEvents, std::vector<int32_t>{1});  // once per change, though three routines ran
}

TEST_F(Toggles, NoMemberOnSwitchesMemberZeroOnAtTheEndOfTheFrame) {
    auto a = Make("a", false);
    auto b = Make("b", false);
    player.Step();
    EXPECT_EQ(States(), (std::vector<bool>{true, false}));
    // EnsureValidState calls Set and then NotifyToggleOn itself, so index 0 is announced at least
    // twice.
    ASSERT_GE(groupEvents.size(), 2u);
    EXPECT_EQ(groupEvents[0], 0);
    EXPECT_EQ(groupEvents[1], 0);
}

TEST_F(Toggles, SelectedSwitchesQuietlyAndRefusesOutsideIndices) {
    Make("a", true);
    Make("b", false);
    Make("c", false);
    player.Step();
    groupEvents.clear();
    group->Setselected(2);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(groupEvents.empty());
    EXPECT_TRUE(toggleEvents.empty());
    // out of range: nothing changes
    EXPECT_THROW(group->Setselected(3), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(group->NotifyToggleOn(-1), Engine::ArgumentOutOfRangeException);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(group->selected(), 2);
    // by index: the others go off, the member itself is not switched on
    group->SetallowSwitchOff(true);
    // Member 0 is off, so the call goes through and selected moves from 2 to 0.
    group->NotifyToggleOn(0);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(group->selected(), 0);
}

TEST_F(Toggles, NotifyingAToggleOutsideTheGroupThrows) {
    Make("a", true);
    // Still a child of the group object, but never given the group: parentage alone does not make
    // a member.
    auto loner = Make("loner", false, false);
    try {
        group->NotifyToggleOn(loner.Get());
        // Reached only when nothing was thrown.
        FAIL();
    } catch (const Engine::ArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("is not part of ToggleGroup"), std::string::npos);
    }
}

TEST_F(Toggles, AMemberDestroyedBeforeTheEndOfFrameIsDropped) {
    auto a = Make("a", false);
    auto b = Make("b", true);
    Engine::Object::DestroyImmediate(a->GetSceneObject());
    // Drops the test's own reference so that it does not keep the toggle alive.
    a = {};
    player.Step();
    ASSERT_EQ(group->Toggles().size(), 1u);
    // b was registered second and moves up to index 0 once a is gone.
    EXPECT_EQ(group->Toggles()[0], b.Get());
    EXPECT_EQ(group->selected(), 0);
}

TEST_F(Toggles, SetAllTogglesOffRestoresTheSwitchOffSetting) {
    Make("a", true);
    Make("b", false);
    player.Step();
    toggleEvents.clear();
    group->SetAllTogglesOff(true);
    EXPECT_EQ(States(), (std::vector<bool>{false, false}));
    EXPECT_FALSE(group->allowSwitchOff());
    // b was already off, so setting it off again logs nothing.
    EXPECT_EQ(toggleEvents, std::vector<std::string>{"a-"});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(Toggles, ClickSoundHookThenTheFlip) {
    auto t = Make("solo", false, false);
    std::vector<std::string> log;
    // The hook logs the state at the moment it is called; " off" in the result shows that it runs
    // before the click flips the toggle.
    KrToggle::OnClickAudio() = [&](const Engine::Ref<Engine::SceneObject>& o, const std::string& s) {
        log.push_back(o->Name() + ":" + s + (t->isOn() ? " on" : " off"));
    };
    Click(*t);
    EXPECT_EQ(log, std::vector<std::string>{"solo:UI_Select_01 off"});
    EXPECT_TRUE(t->isOn());
    // A click on a toggle that is not interactable must leave it on.
    t->SetInteractable(false);
    Click(*t);
    EXPECT_TRUE(t->isOn());
    // The lambda captures locals by reference and the hook outlives this test, so it has to be
    // cleared here.
    KrToggle::OnClickAudio() = nullptr;
}

}  // namespace
}  // namespace Travok::UI::KrGUI
