// The control factory: the hierarchy of every creator read back as a table (names, parents, components,
// placement), the sprites, colours and references between the parts, and a factory that records every object.
#include "ui/kr/factory/KrDefaultControls.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/base/Format.h"
#include "engine/ui/events/EventTesting.h"
#include "engine/ui/graphics/Mask.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "testing/TestPlayer.h"
#include "ui/kr/KrButton.h"
#include "ui/kr/KrDropDown.h"
#include "ui/kr/KrInputField.h"
#include "ui/kr/KrScrollbar.h"
#include "ui/kr/KrSlider.h"
#include "ui/kr/KrToggle.h"
#include "ui/kr/images/KrImage.h"
#include "ui/kr/images/KrRating.h"
#include "ui/kr/images/KrRawRating.h"
#include "ui/kr/scrollrect/KrGridView.h"
#include "ui/kr/scrollrect/KrScrollArrow.h"
#include "ui/kr/scrollrect/KrScrollView.h"
#include "ui/kr/scrollrect/KrTableView.h"
#include "ui/kr/text/KrText.h"

namespace {

using namespace Travok::UI::KrGUI;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector2;
using Controls = KrDefaultControls;

// Gives the short form used in the tables: {160, 30} becomes 160,30 and {0.5, 0.5} becomes
// 0.5,0.5.
std::string V(Vector2 v) { return Engine::Format("{0},{1}", v.x, v.y); }

// One line per object, depth first, indented by depth: name | components | anchors | position | size | pivot
// (the rectangle and the canvas renderer of graphics go without saying).
void Dump(const SceneObject& o, const std::string& indent, std::string& out) {
    std::string components;
    for (const auto& c : o.Components()) {
        // Skipping these two keeps the column to what distinguishes an object, so a button root
        // reads KrImage+KrButton.
        const std::string type = c->TypeName();
        if (type == "RectTransform" || type == "CanvasRenderer") continue;
        // The separator goes in front of each name but the first, so an object with nothing to
        // list leaves the column empty, as in the Fill Area row with its two spaces.
        if (!components.empty()) components += "+";
        components += type;
    }
    out += indent + o.Name() + " | " + components;
    // An object without a rectangle ends its line after the components, so a lost RectTransform
    // shows up as a shorter row rather than a crash.
    if (auto rt = o.GetComponent<Engine::RectTransform>())
        out += " | " + V(rt->AnchorMin()) + "-" + V(rt->AnchorMax()) + " | " + V(rt->AnchoredPosition()) + " | " +
               V(rt->SizeDelta()) + " | " + V(rt->Pivot());
    out += "\n";
    // Children are written in sibling order, so the tables fix that order as well as the
    // parentage.
    for (const auto& child : o.Children())
        Dump(*child, indent + "  ", out);
}
// Starts the recursion with no indent. It dereferences the root, so the caller must check for an
// empty reference first.
std::string Dump(const Ref<SceneObject>& root) {
    std::string out;
    Dump(*root, "", out);
    return out;
}

// Gives each test a running player, a UI scene and seven distinguishable sprites. Members are
// constructed in declaration order and destroyed in reverse, so the player exists before the scene
// and the sprites and outlives them.
class Factory : public ::testing::Test {
protected:
    Testing::TestPlayer player;
    Engine::UiTesting::Scene scene{800, 600};
    Controls::Resources res;

    Factory() {
        // Each sprite covers its whole 32 by 32 texture with a centred pivot. Only the name
        // differs, and that name is what SpriteOf later reads back.
        auto sprite = [](const char* name) {
            auto texture = Engine::MakeObject<Engine::Texture2D>(name, 32, 32);
            return Engine::Sprite::Create(texture, {0, 0, 32, 32}, {0.5f, 0.5f}, 100, {}, name);
        };
        // Filled by position, so the order must match the members of Resources. Each sprite is
        // named after its member, so a mix-up inside a creator shows as a wrong name.
        res = {sprite("standard"),  sprite("background"), sprite("inputField"), sprite("knob"),
               sprite("checkmark"), sprite("dropdown"),   sprite("mask")};
    }
    // Looks up a component by a slash-separated path below the root; an empty path means the root
    // itself. A missing object or component throws with the path in the message, so a renamed part
    // fails the test clearly instead of dereferencing null. The result is a reference into the
    // hierarchy and is valid only while that component lives.
    template <class T>
    static T& Part(const Ref<SceneObject>& root, const std::string& path) {
        Ref<SceneObject> o = path.empty() ? root : root->FindChild(path);
        if (!o) throw Engine::InvalidOperationException("no " + path);
        auto c = o->GetComponent<T>();
        if (!c) throw Engine::InvalidOperationException("no component on " + path);
        return *c;
    }
    // Reads the sprite through the Image base, so it works for KrImage parts too; an image without
    // a sprite reports none instead of failing.
    static std::string SpriteOf(const Ref<SceneObject>& root, const std::string& path) {
        const auto s = Part<Engine::Image>(root, path).sprite();
        return s ? s->Name() : "none";
    }
};

// One creator with its expected dump. The std::function member accepts plain static creators and
// instantiated templates alike.
struct CreatorRow {
    const char* name;
    std::function<Ref<SceneObject>(const Controls::Resources&)> create;
    // Compared character by character, including the two-space indent per level and the final
    // newline.
    const char* table;
};

// Covers names, nesting, components and placement for the creators in one comparison each;
// sprites, colours and references are left to the next test.
TEST_F(Factory, HierarchyTables) {
    // The first string only labels failures and may differ from the root's name, as ScrollView
    // does from "Scroll View". With stretched anchors the size column is relative to the parent:
    // the toggle's label has anchors 0,0-1,1 and size -28,-3, so inside a 160 by 20 root it is 132
    // by 17. Its position 9,-0.5 then leaves 23 on the left, 5 on the right, 2 above and 1 below.
    // Raw rating pairs step by 110, so Background3 and HighLight3 both sit at 220.
    const std::vector<CreatorRow> rows = {
        {"Panel", &Controls::CreatePanel,
         R"(Panel | KrImage | 0,0-1,1 | 0,0 | 0,0 | 0.5,0.5
)"},
        {"Button", &Controls::CreateButton,
         R"(Button | KrImage+KrButton | 0.5,0.5-0.5,0.5 | 0,0 | 160,30 | 0.5,0.5
  Text | KrText | 0,0-1,1 | 0,0 | 0,0 | 0.5,0.5
)"},
        {"DragButton", &Controls::CreateDragButton,
         R"(DragButton | KrImage+KrDragButton | 0.5,0.5-0.5,0.5 | 0,0 | 160,30 | 0.5,0.5
  Text | KrText | 0,0-1,1 | 0,0 | 0,0 | 0.5,0.5
)"},
        {"RichText", &Controls::CreateRichText,
         R"(KrRichText | KrRichText | 0.5,0.5-0.5,0.5 | 0,0 | 160,30 | 0.5,0.5
)"},
        {"Text", &Controls::CreateText,
         R"(Text | KrText | 0.5,0.5-0.5,0.5 | 0,0 | 160,30 | 0.5,0.5
)"},
        {"HitArea", &Controls::CreateHitArea,
         R"(HitArea | KrHitArea | 0.5,0.5-0.5,0.5 | 0,0 | 160,30 | 0.5,0.5
)"},
        {"Image", &Controls::CreateImage,
         R"(Image | KrImage | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
)"},
        {"RawImage", &Controls::CreateRawImage,
         R"(RawImage | KrRawImage | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
)"},
        {"RawRating", &Controls::CreateRawRating,
         R"(RawRating | KrRawRating | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
  Background1 | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
  HighLight1 | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
  Background2 | Image | 0.5,0.5-0.5,0.5 | 110,0 | 100,100 | 0.5,0.5
  HighLight2 | Image | 0.5,0.5-0.5,0.5 | 110,0 | 100,100 | 0.5,0.5
  Background3 | Image | 0.5,0.5-0.5,0.5 | 220,0 | 100,100 | 0.5,0.5
  HighLight3 | Image | 0.5,0.5-0.5,0.5 | 220,0 | 100,100 | 0.5,0.5
  Background4 | Image | 0.5,0.5-0.5,0.5 | 330,0 | 100,100 | 0.5,0.5
  HighLight4 | Image | 0.5,0.5-0.5,0.5 | 330,0 | 100,100 | 0.5,0.5
  Background5 | Image | 0.5,0.5-0.5,0.5 | 440,0 | 100,100 | 0.5,0.5
  HighLight5 | Image | 0.5,0.5-0.5,0.5 | 440,0 | 100,100 | 0.5,0.5
)"},
        {"Rating", &Controls::CreateRating,
         R"(KrRating | KrRating | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
  Background | HorizontalLayoutGroup+ContentSizeFitter | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
  HighLight | HorizontalLayoutGroup+ContentSizeFitter | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
)"},
        {"VerticalRating", &Controls::CreateVerticalRating,
         R"(VerticalRating | KrRating | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
  Background | VerticalLayoutGroup+ContentSizeFitter | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
  HighLight | VerticalLayoutGroup+ContentSizeFitter | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
    Star | Image | 0.5,0.5-0.5,0.5 | 0,0 | 100,100 | 0.5,0.5
)"},
        {"Slider", &Controls::CreateSlider,
         R"(Slider | KrSlider | 0.5,0.5-0.5,0.5 | 0,0 | 160,20 | 0.5,0.5
  Background | KrImage | 0,0.25-1,0.75 | 0,0 | 0,0 | 0.5,0.5
  Fill Area |  | 0,0.25-1,0.75 | -5,0 | -20,0 | 0.5,0.5
    Fill | KrImage | 0,0-0,1 | 0,0 | 10,0 | 0.5,0.5
  Handle Slide Area |  | 0,0-1,1 | 0,0 | -20,0 | 0.5,0.5
    Handle | KrImage | 0,0-0,1 | 0,0 | 20,0 | 0.5,0.5
  Text | KrText | 0,0-1,1 | 0,20 | 20,0 | 0.5,0.5
)"},
        {"List", &Controls::CreateList,
         R"(List | KrList+HorizontalLayoutGroup | 0.5,0.5-0.5,0.5 | 0,0 | 160,20 | 0.5,0.5
)"},
        {"ScrollArrow", &Controls::CreateScrollArrow,
         R"(KrScrollArrow | KrScrollArrow | 0.5,0.5-0.5,0.5 | 0,0 | 0,0 | 0.5,0.5
  Start | KrImage | 0.5,0.5-0.5,0.5 | 0,40 | 20,20 | 0.5,0.5
  End | KrImage | 0.5,0.5-0.5,0.5 | 0,0 | 20,20 | 0.5,0.5
)"},
        {"Scrollbar", &Controls::CreateScrollbar,
         R"(Scrollbar | KrImage+KrScrollbar | 0.5,0.5-0.5,0.5 | 0,0 | 160,20 | 0.5,0.5
  Sliding Area |  | 0,0-1,1 | 0,0 | -20,-20 | 0.5,0.5
    Handle | KrImage | 0,0-0.2,1 | 0,0 | 20,20 | 0.5,0.5
)"},
        {"Toggle", &Controls::CreateToggle,
         R"(Toggle | KrToggle | 0.5,0.5-0.5,0.5 | 0,0 | 160,20 | 0.5,0.5
  Background | KrImage | 0,1-0,1 | 10,-10 | 20,20 | 0.5,0.5
    Checkmark | KrImage | 0.5,0.5-0.5,0.5 | 0,0 | 20,20 | 0.5,0.5
  Label | KrText | 0,0-1,1 | 9,-0.5 | -28,-3 | 0.5,0.5
)"},
        {"InputField", &Controls::CreateInputField,
         R"(KrInputField | KrImage+KrInputField | 0.5,0.5-0.5,0.5 | 0,0 | 160,30 | 0.5,0.5
  Placeholder | KrText | 0,0-1,1 | 0,-0.5 | -20,-13 | 0.5,0.5
  Text | KrText | 0,0-1,1 | 0,-0.5 | -20,-13 | 0.5,0.5
)"},
        {"Dropdown", &Controls::CreateDropdown,
         R"(Dropdown | KrImage+KrDropDown | 0.5,0.5-0.5,0.5 | 0,0 | 160,30 | 0.5,0.5
  Label | KrText | 0,0-1,1 | -7.5,-0.5 | -35,-13 | 0.5,0.5
  Arrow | KrImage | 1,0.5-1,0.5 | -15,0 | 20,20 | 0.5,0.5
  Template | KrImage+ScrollRect | 0,0-1,0 | 0,2 | 0,150 | 0.5,1
    Viewport | KrImage+Mask | 0,0-1,1 | 0,0 | -18,0 | 0,1
      Content |  | 0,1-1,1 | 0,0 | 0,28 | 0.5,1
        Item | Toggle | 0,0.5-1,0.5 | 0,0 | 0,20 | 0.5,0.5
          Item Background | KrImage | 0,0-1,1 | 0,0 | 0,0 | 0.5,0.5
          Item Checkmark | KrImage | 0,0.5-0,0.5 | 10,0 | 20,20 | 0.5,0.5
          Item Label | KrText | 0,0-1,1 | 5,-0.5 | -30,-3 | 0.5,0.5
    Scrollbar | KrImage+KrScrollbar | 1,0-1,1 | 0,0 | 20,0 | 1,1
      Sliding Area |  | 0,0-1,1 | 0,0 | -20,-20 | 0.5,0.5
        Handle | KrImage | 0,0-1,0.2 | 0,0 | 20,20 | 0.5,0.5
)"},
        {"ScrollView", &Controls::CreateScrollView,
         R"(Scroll View | KrImage+KrScrollView | 0.5,0.5-0.5,0.5 | 0,0 | 200,200 | 0.5,0.5
  Viewport | KrImage+Mask | 0,0-1,1 | 0,0 | 0,0 | 0,1
    Content | ContentSizeFitter | 0,1-1,1 | 0,0 | 0,300 | 0,1
  Scrollbar Horizontal | KrImage+KrScrollbar | 0,0-1,0 | 0,0 | 0,20 | 0,0
    Sliding Area |  | 0,0-1,1 | 0,0 | -20,-20 | 0.5,0.5
      Handle | KrImage | 0,0-0.2,1 | 0,0 | 20,20 | 0.5,0.5
  Scrollbar Vertical | KrImage+KrScrollbar | 1,0-1,1 | 0,0 | 20,0 | 1,1
    Sliding Area |  | 0,0-1,1 | 0,0 | -20,-20 | 0.5,0.5
      Handle | KrImage | 0,0-1,0.2 | 0,0 | 20,20 | 0.5,0.5
)"},
        {"VerticalTable", &Controls::CreateVerticalScrollRect2<KrTableView>,
         R"(Vertical KrTableView | KrImage+KrTableView | 0.5,0.5-0.5,0.5 | 0,0 | 200,200 | 0.5,0.5
  Viewport | KrImage+Mask | 0,0-1,1 | 0,0 | 0,0 | 0,1
    Content | ContentSizeFitter+VerticalLayoutGroup | 0.5,1-0.5,1 | 0,0 | 200,200 | 0.5,1
  Scrollbar Vertical | KrImage+KrScrollbar | 1,0-1,1 | 0,0 | 20,0 | 1,1
    Sliding Area |  | 0,0-1,1 | 0,0 | -20,-20 | 0.5,0.5
      Handle | KrImage | 0,0.8-1,1 | 0,0 | 20,20 | 0.5,0.5
)"},
        {"ComboGrid", &Controls::CreateComboScrollRect2<KrGridView>,
         R"(KrGridView | KrImage+KrGridView | 0.5,0.5-0.5,0.5 | 0,0 | 200,200 | 0.5,0.5
  Viewport | KrImage+Mask | 0,0-1,1 | 0,0 | 0,0 | 0,1
    Content | GridLayoutGroup+ContentSizeFitter | 0.5,1-0.5,1 | 0,0 | 200,200 | 0.5,1
  Scrollbar Vertical | KrImage+KrScrollbar | 1,0-1,1 | 0,0 | 20,0 | 1,1
    Sliding Area |  | 0,0-1,1 | 0,0 | -20,-20 | 0.5,0.5
      Handle | KrImage | 0,0.8-1,1 | 0,0 | 20,20 | 0.5,0.5
)"},
        {"HorizontalTable", &Controls::CreateHorizontalScrollRect2<KrTableView>,
         R"(Horizontal KrTableView | KrImage+KrTableView | 0.5,0.5-0.5,0.5 | 0,0 | 200,200 | 0.5,0.5
  Viewport | KrImage+Mask | 0,0-1,1 | 0,0 | 0,0 | 0,1
    Content | ContentSizeFitter+HorizontalLayoutGroup | 0,0.5-0,0.5 | 0,0 | 200,200 | 0,0.5
  Scrollbar Horizontal | KrImage+KrScrollbar | 0,0-1,0 | 0,0 | 0,20 | 0,0
    Sliding Area |  | 0,0-1,1 | 0,0 | -20,-20 | 0.5,0.5
      Handle | KrImage | 0,0-0.2,1 | 0,0 | 20,20 | 0.5,0.5
)"},
    };
    for (const CreatorRow& row : rows) {
        const Ref<SceneObject> root = row.create(res);
        // Stops the test here, because Dump would dereference an empty root on the next line.
        ASSERT_TRUE(root) << row.name;
        // A failure prints both full tables with the row label, which shows the differing object
        // directly.
        EXPECT_EQ(Dump(root), row.table) << row.name;
        // Removes the hierarchy at once, so controls from earlier rows do not pile up in the
        // scene.
        Engine::Object::DestroyImmediate(root);
    }
}

// Checks what the tables leave out: which sprite each part received, the colours and flags, and
// whether the references between components point at the right parts of the same hierarchy.
TEST_F(Factory, SpritesColoursAndReferences) {
    const auto slider = Controls::CreateSlider(res);
    EXPECT_EQ(SpriteOf(slider, "Background"), "background");
    EXPECT_EQ(SpriteOf(slider, "Fill Area/Fill"), "standard");
    EXPECT_EQ(SpriteOf(slider, "Handle Slide Area/Handle"), "knob");
    // The track is sliced so its borders keep their size when stretched, while the knob is drawn
    // as a simple image.
    EXPECT_EQ(Part<Engine::Image>(slider, "Background").type(), Engine::Image::Type::Sliced);
    EXPECT_EQ(Part<Engine::Image>(slider, "Handle Slide Area/Handle").type(), Engine::Image::Type::Simple);
    KrSlider& s = Part<KrSlider>(slider, "");
    // Compares addresses, so it passes only if the slider refers to this very handle and not to
    // another image with the same look.
    EXPECT_EQ(s.targetGraphic(), &Part<Engine::Image>(slider, "Handle Slide Area/Handle"));
    EXPECT_EQ(Part<KrText>(slider, "Text").alignment(), Engine::TextAnchor::MiddleCenter);

    const auto panel = Controls::CreatePanel(res);
    EXPECT_EQ(Part<Engine::Image>(panel, "").color(), Controls::s_PanelColor);
    EXPECT_EQ(SpriteOf(panel, ""), "background");

    const auto button = Controls::CreateButton(res);
    // The button starts without a state transition, so its look does not change on hover or press
    // by default.
    EXPECT_EQ(Part<KrButton>(button, "").transition(), Engine::Selectable::Transition::None);
    KrText& label = Part<KrText>(button, "Text");
    EXPECT_EQ(label.text(), "Button");
    // The caption covers the whole button, so leaving it out of raycasts lets the pointer hit the
    // button's own image.
    EXPECT_FALSE(label.raycastTarget());

    const auto toggle = Controls::CreateToggle(res);
    KrToggle& t = Part<KrToggle>(toggle, "");
    EXPECT_TRUE(t.isOn());
    // Here graphic is compared with a scene object, whereas targetGraphic below is compared with a
    // component.
    EXPECT_TRUE(t.graphic == toggle->FindChild("Background/Checkmark"));
    EXPECT_EQ(t.targetGraphic(), &Part<Engine::Image>(toggle, "Background"));
    EXPECT_EQ(SpriteOf(toggle, "Background/Checkmark"), "checkmark");

    const auto field = Controls::CreateInputField(res);
    KrText& text = Part<KrText>(field, "Text");
    KrText& hint = Part<KrText>(field, "Placeholder");
    EXPECT_EQ(hint.text(), "Enter text...");
    EXPECT_EQ(hint.fontStyle(), Engine::FontStyle::Italic);
    // The hint is the text colour at half strength: with a text alpha of 1 it is 0.5. Comparing
    // with the text's own alpha keeps the check valid if the default colour changes.
    EXPECT_FLOAT_EQ(hint.color().a, text.color().a / 2);
    // With rich text off, markup typed by a user stays visible as plain characters.
    EXPECT_FALSE(text.supportRichText());
    EXPECT_EQ(SpriteOf(field, ""), "inputField");

    const auto dropdown = Controls::CreateDropdown(res);
    KrDropDown& d = Part<KrDropDown>(dropdown, "");
    // An assertion rather than an expectation, because the next line reads index 2.
    ASSERT_EQ(d.options().size(), 3u);
    EXPECT_EQ(d.options()[2].text, "Option C");
    // The template is inactive until needed, yet FindChild and Part still reach it and the parts
    // below it.
    EXPECT_FALSE(dropdown->FindChild("Template")->ActiveSelf());
    EXPECT_EQ(Part<KrText>(dropdown, "Label").text(), "Option A") << "the shown value is refreshed";
    // The popup list scrolls with the engine's own ScrollRect, not with one of the recycling
    // views, but its scrollbar is a KrScrollbar.
    Engine::ScrollRect& templ = Part<Engine::ScrollRect>(dropdown, "Template");
    EXPECT_FALSE(templ.horizontal());
    EXPECT_EQ(templ.movementType(), Engine::ScrollRect::MovementType::Clamped);
    EXPECT_EQ(templ.verticalScrollbar(), &Part<KrScrollbar>(dropdown, "Template/Scrollbar"));
    EXPECT_EQ(templ.verticalScrollbarSpacing(), -3);
    // The viewport's image only shapes the clipping and is not drawn itself.
    EXPECT_FALSE(Part<Engine::Mask>(dropdown, "Template/Viewport").showMaskGraphic());
    // Each channel is 245 / 255, about 0.961, slightly darker than white.
    EXPECT_EQ(Part<Engine::Image>(dropdown, "Template/Viewport/Content/Item/Item Background").color(),
              Engine::Color(245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1));
    // Agrees with the table, where the handle's anchors run from 0 to 0.2 on the vertical axis, at
    // the bottom of the bar.
    EXPECT_EQ(Part<KrScrollbar>(dropdown, "Template/Scrollbar").direction(), Engine::Scrollbar::Direction::BottomToTop);

    const auto rating = Controls::CreateRating(res);
    KrRating& r = Part<KrRating>(rating, "");
    // The total matches the five Star children under both Background and HighLight in the table;
    // three of them count as the starting value.
    EXPECT_EQ(r.total(), 5);
    EXPECT_EQ(r.current(), 3);
    const auto raw = Controls::CreateRawRating(res);
    EXPECT_EQ(Part<KrRawRating>(raw, "").total(), 5);

    const auto table = Controls::CreateVerticalScrollRect2<KrTableView>(res);
    KrTableView& view = Part<KrTableView>(table, "");
    // The direction follows from the creator that was called and not from the view type: the same
    // template argument could equally give a horizontal view.
    EXPECT_EQ(view.direction, KrScrollRect::Direction::Vertical);
    // These three checks compare addresses, so the view must be wired to the parts of its own
    // hierarchy.
    EXPECT_EQ(view.content(), &Part<Engine::RectTransform>(table, "Viewport/Content"));
    EXPECT_EQ(view.viewport(), &Part<Engine::RectTransform>(table, "Viewport"));
    EXPECT_EQ(view.scrollbar(), &Part<KrScrollbar>(table, "Scrollbar Vertical"));
    // Unlike the dropdown's bar this one starts at the top, which is why its handle has vertical
    // anchors 0.8 to 1 in the table.
    EXPECT_EQ(view.scrollbar()->direction(), Engine::Scrollbar::Direction::TopToBottom);
    // Pairs the horizontal creator with the grid view, a combination the tables do not contain,
    // and checks that the name, the direction and the scrollbar still follow the creator.
    const auto sideways = Controls::CreateHorizontalScrollRect2<KrGridView>(res);
    EXPECT_EQ(sideways->Name(), "Horizontal KrGridView");
    EXPECT_EQ(Part<KrGridView>(sideways, "").direction, KrScrollRect::Direction::Horizontal);
    EXPECT_EQ(Part<KrScrollbar>(sideways, "Scrollbar Horizontal").direction(),
              Engine::Scrollbar::Direction::LeftToRight);
    EXPECT_FALSE(Controls::CreateListView2<KrTableView>(res));
}

// Records every object asked for and makes it through the default factory.
class RecordingFactory : public Controls::IFactoryControls {
public:
    // One line per request in order of creation, such as "Dropdown: RectTransform KrImage
    // KrDropDown".
    std::vector<std::string> made;
    Ref<SceneObject> CreateSceneObject(const std::string& name, const Controls::ComponentTypes& components) override {
        std::string line = name + ":";
        for (const auto& c : components)
            line += " " + c.name;
        // Recorded before the object is made, so the list reflects requests rather than successes.
        made.push_back(line);
        // Goes to the default factory by name. Calling factory() here would return this recorder
        // while it is installed and recurse without end.
        return Controls::DefaultRuntimeFactory::Default().CreateSceneObject(name, components);
    }
};

// Counts the object itself and everything below it: 1 for a lone text, 2 for a button with its
// caption.
int CountObjects(const SceneObject& o) {
    int n = 1;
    for (const auto& child : o.Children())
        n += CountObjects(*child);
    return n;
}

// Shows that the creators make no object behind the factory's back, by comparing the number of
// requests with the number of objects found in the finished hierarchies.
TEST_F(Factory, ARecordingFactorySeesEveryObject) {
    RecordingFactory recorder;
    // The class keeps only the pointer, so the recorder has to stay alive until the factory is
    // reset below.
    Controls::SetFactory(&recorder);
    const auto dropdown = Controls::CreateDropdown(res);
    const auto view = Controls::CreateScrollView(res);
    const auto grid = Controls::CreateComboScrollRect2<KrGridView>(res);
    // Must happen before the recorder goes out of scope; otherwise the shared pointer would dangle
    // and later tests would create objects through it.
    Controls::SetFactory(nullptr);
    // By the tables this is 13 objects for the dropdown, 9 for the scroll view and 6 for the grid,
    // 28 in all. An object made without the factory would raise the right side only.
    EXPECT_EQ(static_cast<int>(recorder.made.size()),
              CountObjects(*dropdown) + CountObjects(*view) + CountObjects(*grid));
    // The root is requested first. CanvasRenderer is absent because the line holds only the
    // components in the request.
    EXPECT_EQ(recorder.made[0], "Dropdown: RectTransform KrImage KrDropDown");
    // Index 3 follows Dropdown, Label and Arrow, so the creation order matches the sibling order
    // in the table up to this point.
    EXPECT_EQ(recorder.made[3], "Template: RectTransform KrImage ScrollRect");
    // Created after the reset, so the recorded count must stay where it was.
    const auto after = Controls::CreateText(res);
    EXPECT_EQ(recorder.made.size(),
              static_cast<size_t>(CountObjects(*dropdown) + CountObjects(*view) + CountObjects(*grid)))
        << "the default factory is back";
}

// Pins down how layers and parents are set, both for objects created under a parent and for a
// finished control attached later.
TEST_F(Factory, ParentsLayersAndANullParent) {
    const auto parent = Controls::CreatePanel(res);
    // A layer other than 0 is needed, since 0 is also what an object without a parent gets.
    parent->SetLayer(5);
    const auto child = Controls::CreateUIObject("Child", parent, {});
    EXPECT_TRUE(child->Parent() == parent);
    EXPECT_EQ(child->Layer(), 5);
    // The first empty braces are a null parent, the second an empty component list.
    const auto loose = Controls::CreateUIObject("Loose", {}, {});
    EXPECT_FALSE(loose->Parent()) << "a root of the scene";
    EXPECT_EQ(loose->Layer(), 0);
    const auto button = Controls::CreateButton(res);
    // Layer 3 differs from the parent's 5, so the check below can pass only if attaching the
    // button overwrites the layer.
    button->SetLayer(3);
    Controls::SetParentAndAlign(button, parent);
    // Looks at the caption rather than the button, because a change that stopped at the attached
    // object would leave the child behind.
    EXPECT_EQ(button->FindChild("Text")->Layer(), 5) << "the layer goes down the hierarchy";
}

}  // namespace
