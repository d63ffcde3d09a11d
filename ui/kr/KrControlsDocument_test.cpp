// End to end: a template document with a canvas, a KrText, a KrButton whose stored onClick listener binds by
// method name, and a KrSlider with fill, handle and label; clicked and driven by simulated pointers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reflect/Registration.h"
#include "engine/serial/Document.h"
#include "engine/ui/events/EventTesting.h"
#include "engine/ui/text/Font.h"
#include "testing/TestPlayer.h"
#include "ui/kr/KrButton.h"
#include "ui/kr/KrSlider.h"
#include "ui/kr/text/KrText.h"

namespace KrDocTest {

// What the stored listener calls.
class Panel : public Engine::Component {
public:
    int clicks = 0;
    void OnStart() { ++clicks; }
};

}  // namespace KrDocTest

// The stored call names its target as "KrDocTest.Panel, KrTests" and its method as "OnStart"; the
// strings registered here have to spell the same, or the listener cannot be bound. Renaming only
// the C++ method leaves the document working.
ENGINE_REGISTER_TYPE(KrDocTest::Panel, "KrDocTest.Panel", "KrTests")
    .Base<Engine::Component>()
    .Method("OnStart", &KrDocTest::Panel::OnStart);

namespace {

using namespace Travok::UI::KrGUI;
using Engine::Ref;

// Components refer to one another by id: the button's stored call to the Panel with id 5, the
// slider to its fill 51, handle 71 and label 82. Offsets count from the centre of the 800 by 600
// canvas, at (400, 300), so BtnOk lies around (400, 400) and the slider around (400, 200), from
// 300 to 500 across. FillArea and HandleArea stretch over the whole slider, so the stored value
// 0.25 places the handle at 300 + 0.25 * 200 = 350.
constexpr const char* kTemplate = R"({"objects": [
  {"id": 1, "name": "TipUI", "components": [
    {"id": 2, "type": "Engine.RectTransform"},
    {"id": 3, "type": "Engine.Canvas"},
    {"id": 4, "type": "Engine.UI.GraphicRaycaster"},
    {"id": 5, "type": "KrDocTest.Panel"}]},
  {"id": 10, "name": "Title", "parent": 1, "components": [
    {"id": 11, "type": "Engine.RectTransform", "fields": {"m_AnchoredPosition": {"x": 0, "y": 200},
      "m_SizeDelta": {"x": 300, "y": 40}}},
    {"id": 12, "type": "Travok.UI.KrGUI.KrText", "fields": {"m_Text": "tip", "m_FontSize": 20, "m_UpperText": true}}]},
  {"id": 20, "name": "BtnOk", "parent": 1, "components": [
    {"id": 21, "type": "Engine.RectTransform", "fields": {"m_AnchoredPosition": {"x": 0, "y": 100},
      "m_SizeDelta": {"x": 200, "y": 80}}},
    {"id": 22, "type": "Engine.UI.Image"},
    {"id": 23, "type": "Travok.UI.KrGUI.KrButton", "fields": {"m_DoubleTime": 0.25,
      "m_OnClick": {"m_PersistentCalls": {"m_Calls": [
        {"m_TargetAssemblyTypeName": "KrDocTest.Panel, KrTests", "m_Target": {"ref": 5}, "m_MethodName": "OnStart", "m_Modes": [1], "m_Arguments": [], "m_CallState": 2}]}}}}]},
  {"id": 30, "name": "Progress", "parent": 1, "components": [
    {"id": 31, "type": "Engine.RectTransform", "fields": {"m_AnchoredPosition": {"x": 0, "y": -100},
      "m_SizeDelta": {"x": 200, "y": 20}}},
    {"id": 32, "type": "Engine.UI.Image"},
    {"id": 33, "type": "Travok.UI.KrGUI.KrSlider", "fields": {"m_FillRect": {"ref": 51},
      "m_HandleRect": {"ref": 71}, "m_Text": {"ref": 82}, "m_Value": 0.25}}]},
  {"id": 40, "name": "FillArea", "parent": 30, "components": [
    {"id": 41, "type": "Engine.RectTransform", "fields": {"m_AnchorMin": {"x": 0, "y": 0},
      "m_AnchorMax": {"x": 1, "y": 1}, "m_SizeDelta": {"x": 0, "y": 0}}}]},
  {"id": 50, "name": "Fill", "parent": 40, "components": [
    {"id": 51, "type": "Engine.RectTransform", "fields": {"m_SizeDelta": {"x": 0, "y": 0}}},
    {"id": 52, "type": "Engine.UI.Image"}]},
  {"id": 60, "name": "HandleArea", "parent": 30, "components": [
    {"id": 61, "type": "Engine.RectTransform", "fields": {"m_AnchorMin": {"x": 0, "y": 0},
      "m_AnchorMax": {"x": 1, "y": 1}, "m_SizeDelta": {"x": 0, "y": 0}}}]},
  {"id": 70, "name": "Handle", "parent": 60, "components": [
    {"id": 71, "type": "Engine.RectTransform", "fields": {"m_SizeDelta": {"x": 20, "y": 0}}},
    {"id": 72, "type": "Engine.UI.Image"}]},
  {"id": 80, "name": "Percent", "parent": 30, "components": [
    {"id": 81, "type": "Engine.RectTransform", "fields": {"m_AnchoredPosition": {"x": 0, "y": 30}}},
    {"id": 82, "type": "Travok.UI.KrGUI.KrText"}]}
]})";

TEST(KrControlsDocument, TemplateInstantiatesClicksAndDrivesItsSlider) {
    Testing::TestPlayer player;
    Engine::UiTesting::Scene scene(800, 600);  // event system, input module and a canvas of its own
    Engine::Font::SetMetricDefault(false);  // the real built-in font
    const auto roots = Engine::Document::Parse(kTemplate).Instantiate();
    ASSERT_EQ(roots.size(), 1u);
    for (const auto& t : roots[0]->GetComponentsInChildren<KrText>()) t->AssignDefaultFont();
    ASSERT_FALSE(Engine::Font::GetDefault()->IsMetric());
    auto panel = roots[0]->GetComponent<KrDocTest::Panel>();
    auto button = roots[0]->GetComponentInChildren<KrButton>();
    auto slider = roots[0]->GetComponentInChildren<KrSlider>();
    auto title = roots[0]->FindChild("Title")->GetComponent<KrText>();
    ASSERT_TRUE(panel && button && slider && title);
    EXPECT_EQ(button->doubleTime(), 0.25f);
    EXPECT_EQ(button->onClick().GetPersistentEventCount(), 1);
    // No run-time listener exists yet, so the stored call alone makes the button clickable.
    EXPECT_TRUE(button->shouldClick());
    player.Step();
    // The label has no text in the document; it is the slider that writes its value there as a
    // percentage, 0.25 becoming 25%.
    EXPECT_EQ(slider->text()->text(), "25%");

    int runtime = 0;
    button->onClick().AddListener([&] { ++runtime; });
    Engine::SimulatedInputModule::Tap({400, 400});  // the button's centre
    // No double-click listener is present, so the tap is delivered within this one frame, despite
    // the 0.25 s double time, and reaches the run-time and the stored listener once each.
    player.Step();
    EXPECT_EQ(runtime, 1);
    EXPECT_EQ(panel->clicks, 1);

    // Drag the slider's handle from its place to past the right end.
    Engine::SimulatedInputModule::Drag({350, 200}, {520, 200}, 4);
    player.Steps(6);
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(slider->text()->text(), "100%");
    // The value is also the anchor: at 1 the fill's right anchor and the handle's left anchor both
    // sit at x = 1, where 0.25 would put them at a quarter.
    EXPECT_TRUE(slider->fillRect()->AnchorMax().Equals(Engine::Vector2(1, 1)));
    EXPECT_TRUE(slider->handleRect()->AnchorMin().Equals(Engine::Vector2(1, 0)));
    title->SetText("ok");  // the stored text is read as it stands; a set goes through upper case
    EXPECT_EQ(title->text(), "OK");
}

}  // namespace
