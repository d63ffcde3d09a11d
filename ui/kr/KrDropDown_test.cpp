/*
 * Builds a small dropdown by hand, clicks it once and checks through a shared log that the sound
 * hook sees the list already open and that the click event comes last.
 */
#include "ui/kr/KrDropDown.h"

#include <gtest/gtest.h>

#include "engine/ui/events/EventTesting.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"
#include "testing/TestPlayer.h"

namespace Travok::UI::KrGUI {
namespace {

TEST(KrDropDownTest, OpensThenPlaysTheSoundThenReportsTheClick) {
    Testing::TestPlayer player;
    Engine::UiTesting::Scene scene;
    Engine::Font::SetMetricDefault(true);
    auto rt = Engine::UiTesting::Scene::Box("Dropdown", scene.canvasRect, {100, 500, 200, 40});
    auto dropdown = rt->GetSceneObject()->AddComponent<KrDropDown>();
    auto tmpl = Engine::UiTesting::Scene::Box("Template", rt, {100, 300, 200, 200});
    auto item = Engine::UiTesting::Scene::Box("Item", tmpl, {100, 460, 200, 40});
    item->GetSceneObject()->AddComponent<Engine::Toggle>();
    auto label = Engine::UiTesting::Scene::Box("ItemLabel", item, {100, 460, 200, 40}, false);
    auto itemText = label->GetSceneObject()->AddComponent<Engine::Text>();
    // The template is only a pattern for the list, so it is hidden before the dropdown gets it.
    tmpl->GetSceneObject()->SetActive(false);
    dropdown->SetTemplate(tmpl);
    dropdown->SetItemText(itemText);
    dropdown->AddOptions({"A", "B"});
    player.Step();

    std::vector<std::string> log;
    KrDropDown::OnClickAudio() = [&](const Engine::Ref<Engine::SceneObject>& o, const std::string& sound) {
        // The open or closed state is read inside the hook, which proves the order of the steps
        // and not just the end state.
        log.push_back(o->Name() + ":" + sound + (dropdown->IsExpanded() ? " open" : " closed"));
    };
    dropdown->onPointerClick.Add([&] { log.push_back("click"); });
    Engine::PointerEventData e;
    e.button = Engine::PointerEventData::InputButton::Left;
    dropdown->OnPointerClick(e);
    EXPECT_EQ(log, (std::vector<std::string>{"Dropdown:UI_Click_03 open", "click"}));
    // The hook is static and the lambda captures locals by reference, so it must be cleared before
    // they go out of scope.
    KrDropDown::OnClickAudio() = nullptr;
    Engine::Font::SetMetricDefault(false);
}

}  // namespace
}  // namespace Travok::UI::KrGUI
