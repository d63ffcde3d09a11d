/*
 * Builds ready-made UI controls in code: a Create method returns a root object whose children,
 * sprites, anchors and component links are already set. Objects are made by the current factory,
 * while CreateUIElementRoot and CreateUIObject see to the RectTransform, the null check, the
 * parent and the layer. A composed control makes its tree first, then lays out the rects and wires
 * the children into the main component. CreateScrollbar also serves as a part of the dropdown and
 * the scroll views, which attach its result and anchor it anew. The factory pointer is shared by
 * the whole process.
 */
#include "ui/kr/factory/KrDefaultControls.h"

#include <utility>

#include "engine/base/ProcessResetHooks.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/Mask.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "engine/ui/widgets/Scrollbar.h"
#include "ui/kr/KrButton.h"
#include "ui/kr/KrDragButton.h"
#include "ui/kr/KrDropDown.h"
#include "ui/kr/KrInputField.h"
#include "ui/kr/KrList.h"
#include "ui/kr/KrScrollbar.h"
#include "ui/kr/KrSlider.h"
#include "ui/kr/KrToggle.h"
#include "ui/kr/images/KrHitArea.h"
#include "ui/kr/images/KrImage.h"
#include "ui/kr/images/KrRating.h"
#include "ui/kr/images/KrRawImage.h"
#include "ui/kr/images/KrRawRating.h"
#include "ui/kr/scrollrect/KrScrollArrow.h"
#include "ui/kr/scrollrect/KrScrollView.h"
#include "ui/kr/text/KrRichText.h"
#include "ui/kr/text/KrText.h"
#include "ui/kr/text/KrTextStyle.h"

namespace Travok::UI::KrGUI {

using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector2;
using CT = KrDefaultControls::ComponentType;

namespace {

// Not owned: whoever sets a factory must keep it alive until it is replaced or reset. Null stands
// for the default runtime factory.
KrDefaultControls::IFactoryControls* g_Factory = nullptr;

// Run by the process reset hook below, so that a factory pointer set before a reset is not used
// after it.
void ResetFactory() { g_Factory = nullptr; }
ENGINE_PROCESS_RESET_HOOK(&ResetFactory);

// Returns a reference into the object, so it is good only while the object keeps its
// RectTransform. A missing one throws here rather than being dereferenced as null.
Engine::RectTransform& RectOf(const Ref<SceneObject>& o) {
    auto rt = o->GetComponent<Engine::RectTransform>();
    if (!rt) throw Engine::InvalidOperationException("The object \"" + o->Name() + "\" has no RectTransform");
    return *rt;
}

// Fetches a component the builder itself asked for. It throws when a replaced factory left that
// component out, so builders can use the result without a null check.
template <class T>
T& Get(const Ref<SceneObject>& o) {
    auto c = o->GetComponent<T>();
    if (!c)
        throw Engine::InvalidOperationException("The object \"" + o->Name() + "\" lacks a component it was made with");
    return *c;
}

// Makes the rect as large as its parent: the anchors sit on the parent's corners and nothing is
// added to the size. The anchored position is left alone, so a caller that needs it at zero sets
// it.
void Stretch(Engine::RectTransform& rt) {
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetSizeDelta({0, 0});
}

void Anchors(Engine::RectTransform& rt, Vector2 min, Vector2 max) {
    rt.SetAnchorMin(min);
    rt.SetAnchorMax(max);
}

// The colour is always written. A caller that wants to change just the sprite and type passes the
// image's present colour back in.
void SlicedImage(Engine::Image& image, const Ref<Engine::Sprite>& sprite, Engine::Color colour) {
    image.SetSprite(sprite);
    image.SetType(Engine::Image::Type::Sliced);
    image.SetColor(colour);
}

}  // namespace

// The instance is made on the first call and shared from then on, so a program that sets its own
// factory early never builds it.
KrDefaultControls::DefaultRuntimeFactory& KrDefaultControls::DefaultRuntimeFactory::Default() {
    static DefaultRuntimeFactory instance;
    return instance;
}

Ref<SceneObject> KrDefaultControls::DefaultRuntimeFactory::CreateSceneObject(const std::string& name,
                                                                             const ComponentTypes& components) {
    Ref<SceneObject> o = SceneObject::Create(name);
    // Components are added in list order, which is what lets the callers put the RectTransform in
    // front. An entry without an add function is skipped.
    for (const ComponentType& c : components)
        if (c.add != nullptr) c.add(*o);
    return o;
}

// Looked up anew for each object, so a call to SetFactory takes effect from the next object made,
// even partway through a control.
KrDefaultControls::IFactoryControls& KrDefaultControls::factory() {
    return g_Factory != nullptr ? *g_Factory : DefaultRuntimeFactory::Default();
}
// Passing null goes back to the default factory. Ownership stays with the caller.
void KrDefaultControls::SetFactory(IFactoryControls* f) noexcept { g_Factory = f; }

// ---- building blocks ----

Ref<SceneObject> KrDefaultControls::CreateUIElementRoot(const std::string& name, Vector2 size,
                                                        ComponentTypes components) {
    // The RectTransform goes in first so that it is there before the components that follow are
    // added. The list is taken by value, so the caller's own list does not change.
    components.insert(components.begin(), CT::Of<Engine::RectTransform>());
    Ref<SceneObject> root = factory().CreateSceneObject(name, components);
    if (!root) throw Engine::InvalidOperationException("The control factory made no object for \"" + name + "\"");
    // The size is applied after creation, whatever size the factory gave the object.
    // CreateUIObject has no such step, so child sizes are left to the builders.
    RectOf(root).SetSizeDelta(size);
    return root;
}

Ref<SceneObject> KrDefaultControls::CreateUIObject(const std::string& name, const Ref<SceneObject>& parent,
                                                   ComponentTypes components) {
    components.insert(components.begin(), CT::Of<Engine::RectTransform>());
    Ref<SceneObject> o = factory().CreateSceneObject(name, components);
    if (!o) throw Engine::InvalidOperationException("The control factory made no object for \"" + name + "\"");
    // Attaching the child here means that creation order is also sibling order, which builders
    // rely on when one child has to lie over another.
    SetParentAndAlign(o, parent);
    return o;
}

void KrDefaultControls::SetParentAndAlign(const Ref<SceneObject>& child, const Ref<SceneObject>& parent) {
    // With either side null nothing happens and nothing is reported; a child without a parent
    // stays where it is.
    if (!parent || !child) return;
    child->SetParent(parent, false);
    // The whole subtree takes the parent's layer, not just the child: a finished scrollbar comes
    // with its sliding area and handle already attached.
    SetLayerRecursively(*child, parent->Layer());
}

void KrDefaultControls::SetLayerRecursively(SceneObject& object, int32_t layer) {
    object.SetLayer(layer);
    for (const auto& child : object.Children())
        SetLayerRecursively(*child, layer);
}

// Font and colour fall back separately: a default text style may load while the colour style does
// not, and then just the colour comes from s_TextColor. Text and alignment are not set here, so
// each builder does that itself.
void KrDefaultControls::SetDefaultTextValues(KrText& lbl) {
    if (auto style = KrTextStyle::LoadDefault())
        lbl.Setstyle(style);
    else
        lbl.AssignDefaultFont();
    if (auto colours = KrTextColorStyle::LoadDefault())
        lbl.SetcolorStyle(colours);
    else
        lbl.SetColor(s_TextColor);
    // A label must not take pointer hits, or it would catch those meant for the control beneath
    // it.
    lbl.SetRaycastTarget(false);
}

// ---- simple controls ----

Ref<SceneObject> KrDefaultControls::CreatePanel(const Resources& res) {
    Ref<SceneObject> root = CreateUIElementRoot("Panel", s_ThickElementSize, {CT::Of<KrImage>()});
    Engine::RectTransform& rt = RectOf(root);
    // This replaces the size given at creation: with a size delta of zero, the panel is exactly as
    // large as the parent it is later put under.
    Stretch(rt);
    rt.SetAnchoredPosition({0, 0});
    SlicedImage(Get<KrImage>(root), res.background, s_PanelColor);
    return root;
}

// Builds both button kinds, which differ just in name and component. KrDragButton must be
// obtainable as a KrButton, since the transition below is set through that type for both.
Ref<SceneObject> KrDefaultControls::CreateButtonOf(const Resources& res, const std::string& name, bool drag) {
    Ref<SceneObject> root = CreateUIElementRoot(
        name, s_ThickElementSize, {CT::Of<KrImage>(), drag ? CT::Of<KrDragButton>() : CT::Of<KrButton>()});
    Ref<SceneObject> label = CreateUIObject("Text", root, {CT::Of<KrText>()});
    SlicedImage(Get<KrImage>(root), res.standard, s_DefaultSelectableColor);
    // Without a transition the button does not restyle its image as its state changes, so the
    // colour set above stays.
    Get<KrButton>(root).SetTransition(Engine::Selectable::Transition::None);
    KrText& text = Get<KrText>(label);
    text.SetText("Button");
    text.SetAlignment(Engine::TextAnchor::MiddleCenter);
    SetDefaultTextValues(text);
    Stretch(RectOf(label));
    return root;
}

Ref<SceneObject> KrDefaultControls::CreateButton(const Resources& res) { return CreateButtonOf(res, "Button", false); }
Ref<SceneObject> KrDefaultControls::CreateDragButton(const Resources& res) {
    return CreateButtonOf(res, "DragButton", true);
}

Ref<SceneObject> KrDefaultControls::CreateRichText(const Resources&) {
    Ref<SceneObject> root = CreateUIElementRoot("KrRichText", s_ThickElementSize, {CT::Of<KrRichText>()});
    KrRichText& text = Get<KrRichText>(root);
    text.SetrichText("New Text");
    // This works because a KrRichText can be passed as a KrText; both text builders therefore
    // share one set of defaults.
    SetDefaultTextValues(text);
    return root;
}

Ref<SceneObject> KrDefaultControls::CreateText(const Resources&) {
    Ref<SceneObject> root = CreateUIElementRoot("Text", s_ThickElementSize, {CT::Of<KrText>()});
    KrText& text = Get<KrText>(root);
    text.SetText("New Text");
    SetDefaultTextValues(text);
    return root;
}

Ref<SceneObject> KrDefaultControls::CreateHitArea(const Resources&) {
    // The object has neither an image nor children, so there is no sprite or colour to set and the
    // resources go unused.
    return CreateUIElementRoot("HitArea", s_ThickElementSize, {CT::Of<KrHitArea>()});
}

Ref<SceneObject> KrDefaultControls::CreateImage(const Resources&) {
    Ref<SceneObject> root = CreateUIElementRoot("Image", s_ImageElementSize, {CT::Of<KrImage>()});
    // Plain pictures let pointer hits through to whatever lies behind them. Code that wants a
    // clickable image has to turn this back on.
    Get<KrImage>(root).SetRaycastTarget(false);
    return root;
}

Ref<SceneObject> KrDefaultControls::CreateRawImage(const Resources&) {
    Ref<SceneObject> root = CreateUIElementRoot("RawImage", s_ImageElementSize, {CT::Of<KrRawImage>()});
    Get<KrRawImage>(root).SetRaycastTarget(false);
    return root;
}

Ref<SceneObject> KrDefaultControls::CreateList(const Resources&) {
    Ref<SceneObject> root = CreateUIElementRoot("List", s_ThinElementSize, {CT::Of<KrList>()});
    // Added on the object itself rather than through the component list, so a replaced factory is
    // not asked for the layout group.
    root->AddComponent<Engine::HorizontalLayoutGroup>();
    return root;
}

// ---- ratings ----

Ref<SceneObject> KrDefaultControls::CreateRawRating(const Resources&) {
    Ref<SceneObject> root = CreateUIElementRoot("RawRating", s_ImageElementSize, {CT::Of<KrRawRating>()});
    // Slot n - 1 holds the object numbered n in both lists, so one index always names a background
    // and the highlight that covers it.
    std::vector<Ref<SceneObject>> highlight(5), background(5);
    for (int n = 1; n <= 5; ++n) {
        // Pairs stand 110 units apart: the first at 0, the third at 220, the fifth at 440. Both
        // halves of a pair share the position.
        const Vector2 at{static_cast<float>(n - 1) * 110, 0};
        background[static_cast<size_t>(n - 1)] =
            CreateUIObject("Background" + std::to_string(n), root, {CT::Of<Engine::Image>()});
        // Made after its background, so the highlight is the later sibling and is drawn over it.
        highlight[static_cast<size_t>(n - 1)] =
            CreateUIObject("HighLight" + std::to_string(n), root, {CT::Of<Engine::Image>()});
        RectOf(background[static_cast<size_t>(n - 1)]).SetAnchoredPosition(at);
        RectOf(highlight[static_cast<size_t>(n - 1)]).SetAnchoredPosition(at);
    }
    KrRawRating& rating = Get<KrRawRating>(root);
    rating.SetHighlight(std::move(highlight));
    rating.SetBackground(std::move(background));
    // The total has to agree with the five pairs built above; changing one means changing the
    // other.
    rating.Settotal(5);
    rating.Setcurrent(3);
    return root;
}

// Builds both rating kinds from two rows that lie over each other, background first and highlight
// second. The rows start without children; the rating component receives them as layout groups.
Ref<SceneObject> KrDefaultControls::CreateRatingOf(const Resources& res, bool vertical) {
    Ref<SceneObject> root =
        CreateUIElementRoot(vertical ? "VerticalRating" : "KrRating", s_ImageElementSize, {CT::Of<KrRating>()});
    const ComponentTypes rowTypes = {
        vertical ? CT::Of<Engine::VerticalLayoutGroup>() : CT::Of<Engine::HorizontalLayoutGroup>(),
        CT::Of<Engine::ContentSizeFitter>()};
    Ref<SceneObject> rows[2] = {CreateUIObject("Background", root, rowTypes),
                                CreateUIObject("HighLight", root, rowTypes)};
    Ref<Engine::HorizontalOrVerticalLayoutGroup> groups[2];
    for (int i = 0; i < 2; ++i) {
        // Asked for by the common base type, because the concrete group is vertical or horizontal
        // depending on the argument.
        groups[i] = rows[i]->GetComponent<Engine::HorizontalOrVerticalLayoutGroup>();
        groups[i]->SetSpacing(vertical ? 10.0f : 0.0f);
        auto& fitter = Get<Engine::ContentSizeFitter>(rows[i]);
        // The row is fitted along its own direction alone, so its length follows its contents
        // while the other axis stays as it is.
        if (vertical)
            fitter.SetVerticalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
        else
            fitter.SetHorizontalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
    }
    KrRating& rating = Get<KrRating>(root);
    rating.Setbackground(groups[0]);
    rating.Sethighlight(groups[1]);
    // Just the horizontal kind is given its sprites here; whoever uses the vertical one has to set
    // them.
    if (!vertical) {
        rating.SetbackgroundImage(res.background);
        rating.SethighlightImage(res.standard);
    }
    rating.Settotal(5);
    rating.Setcurrent(3);
    return root;
}

Ref<SceneObject> KrDefaultControls::CreateRating(const Resources& res) { return CreateRatingOf(res, false); }
Ref<SceneObject> KrDefaultControls::CreateVerticalRating(const Resources& res) { return CreateRatingOf(res, true); }

// ---- composed controls ----

Ref<SceneObject> KrDefaultControls::CreateSlider(const Resources& res) {
    Ref<SceneObject> root = CreateUIElementRoot("Slider", s_ThinElementSize, {CT::Of<KrSlider>()});
    Ref<SceneObject> background = CreateUIObject("Background", root, {CT::Of<KrImage>()});
    Ref<SceneObject> fillArea = CreateUIObject("Fill Area", root, {});
    Ref<SceneObject> fill = CreateUIObject("Fill", fillArea, {CT::Of<KrImage>()});
    Ref<SceneObject> handleArea = CreateUIObject("Handle Slide Area", root, {});
    Ref<SceneObject> handle = CreateUIObject("Handle", handleArea, {CT::Of<KrImage>()});
    Ref<SceneObject> label = CreateUIObject("Text", root, {CT::Of<KrText>()});

    SlicedImage(Get<KrImage>(background), res.background, s_DefaultSelectableColor);
    Anchors(RectOf(background), {0, 0.25f}, {1, 0.75f});
    RectOf(background).SetSizeDelta({0, 0});
    // The fill area takes the middle half of the height. With centred pivots on a slider 160 wide,
    // it is 140 wide and spans 5 to 145.
    Anchors(RectOf(fillArea), {0, 0.25f}, {1, 0.75f});
    RectOf(fillArea).SetAnchoredPosition({-5, 0});
    RectOf(fillArea).SetSizeDelta({-20, 0});
    SlicedImage(Get<KrImage>(fill), res.standard, s_DefaultSelectableColor);
    // The 10 extra units widen the fill by 5 on each side. Stretched over the whole area of the
    // example above, it spans 0 to 150.
    RectOf(fill).SetSizeDelta({10, 0});
    // The handle's area is 20 narrower than the slider and the handle is 20 wide, so a handle
    // centred on either end still lies inside the slider. At width 160 its centre moves between 10
    // and 150.
    RectOf(handleArea).SetSizeDelta({-20, 0});
    Anchors(RectOf(handleArea), {0, 0}, {1, 1});
    KrImage& handleImage = Get<KrImage>(handle);
    handleImage.SetSprite(res.knob);
    handleImage.SetColor(s_DefaultSelectableColor);
    RectOf(handle).SetSizeDelta({20, 0});
    Anchors(RectOf(label), {0, 0}, {1, 1});
    // The label is as high as the slider but raised by 20 units, so it stands above the bar
    // instead of over it.
    RectOf(label).SetAnchoredPosition({0, 20});
    RectOf(label).SetSizeDelta({20, 0});

    KrSlider& slider = Get<KrSlider>(root);
    slider.SetfillRect(fill->GetComponent<Engine::RectTransform>());
    slider.SethandleRect(handle->GetComponent<Engine::RectTransform>());
    Ref<KrText> text = label->GetComponent<KrText>();
    text->SetAlignment(Engine::TextAnchor::MiddleCenter);
    slider.Settext(text);
    // The handle is the graphic that shows the slider's state; the background and the fill do not
    // react.
    slider.SetTargetGraphic(handle->GetComponent<KrImage>());
    slider.Setdirection(KrSlider::Direction::LeftToRight);
    return root;
}

Ref<SceneObject> KrDefaultControls::CreateScrollArrow(const Resources&) {
    // The root has no size, so both arrows are placed around a single point: the end arrow on it
    // and the start arrow 40 units higher.
    Ref<SceneObject> root = CreateUIElementRoot("KrScrollArrow", {0, 0}, {CT::Of<KrScrollArrow>()});
    Ref<SceneObject> start = CreateUIObject("Start", root, {CT::Of<KrImage>()});
    Ref<SceneObject> end = CreateUIObject("End", root, {CT::Of<KrImage>()});
    RectOf(start).SetSizeDelta({20, 20});
    RectOf(start).SetAnchoredPosition({0, 40});
    RectOf(end).SetSizeDelta({20, 20});
    KrScrollArrow& arrow = Get<KrScrollArrow>(root);
    arrow.start = start;
    arrow.end = end;
    return root;
}

Ref<SceneObject> KrDefaultControls::CreateScrollbar(const Resources& res) {
    Ref<SceneObject> root =
        CreateUIElementRoot("Scrollbar", s_ThinElementSize, {CT::Of<KrImage>(), CT::Of<KrScrollbar>()});
    Ref<SceneObject> area = CreateUIObject("Sliding Area", root, {});
    Ref<SceneObject> handle = CreateUIObject("Handle", area, {CT::Of<KrImage>()});
    SlicedImage(Get<KrImage>(root), res.background, s_DefaultSelectableColor);
    SlicedImage(Get<KrImage>(handle), res.standard, s_DefaultSelectableColor);
    // The area loses 20 units on each axis and the handle adds 20 back. On a bar of 160 by 20 the
    // area is 140 by 0, and a handle spanning all of it is again 160 by 20.
    RectOf(area).SetSizeDelta({-20, -20});
    Anchors(RectOf(area), {0, 0}, {1, 1});
    RectOf(handle).SetSizeDelta({20, 20});
    KrScrollbar& bar = Get<KrScrollbar>(root);
    bar.SetHandleRect(handle->GetComponent<Engine::RectTransform>());
    bar.SetTargetGraphic(handle->GetComponent<KrImage>());
    return root;
}

Ref<SceneObject> KrDefaultControls::CreateToggle(const Resources& res) {
    Ref<SceneObject> root = CreateUIElementRoot("Toggle", s_ThinElementSize, {CT::Of<KrToggle>()});
    Ref<SceneObject> background = CreateUIObject("Background", root, {CT::Of<KrImage>()});
    Ref<SceneObject> checkmark = CreateUIObject("Checkmark", background, {CT::Of<KrImage>()});
    Ref<SceneObject> label = CreateUIObject("Label", root, {CT::Of<KrText>()});
    KrToggle& toggle = Get<KrToggle>(root);
    toggle.SetTransition(Engine::Selectable::Transition::None);
    toggle.SetisOn(true);
    SlicedImage(Get<KrImage>(background), res.standard, s_DefaultSelectableColor);
    Engine::RectTransform& bg = RectOf(background);
    // Both anchors are the top left corner, so the box keeps its size when the toggle is resized.
    // With a centred pivot, the offset of 10 and size of 20 put it flush in that corner.
    Anchors(bg, {0, 1}, {0, 1});
    bg.SetAnchoredPosition({10, -10});
    bg.SetSizeDelta({20, 20});
    Get<KrImage>(checkmark).SetSprite(res.checkmark);
    Engine::RectTransform& check = RectOf(checkmark);
    Anchors(check, {0.5f, 0.5f}, {0.5f, 0.5f});
    check.SetAnchoredPosition({0, 0});
    check.SetSizeDelta({20, 20});
    KrText& text = Get<KrText>(label);
    text.SetText("Toggle");
    SetDefaultTextValues(text);
    Engine::RectTransform& lr = RectOf(label);
    Anchors(lr, {0, 0}, {1, 1});
    // The label starts at 23, which leaves 3 units between it and the 20 wide box.
    lr.SetOffsetMin({23, 1});
    lr.SetOffsetMax({-5, -2});
    // KrToggle takes the checkmark as an object, whereas the engine's own toggle in the dropdown
    // takes the image component.
    toggle.graphic = checkmark;
    toggle.SetTargetGraphic(background->GetComponent<KrImage>());
    return root;
}

Ref<SceneObject> KrDefaultControls::CreateInputField(const Resources& res) {
    Ref<SceneObject> root =
        CreateUIElementRoot("KrInputField", s_ThickElementSize, {CT::Of<KrImage>(), CT::Of<KrInputField>()});
    Ref<SceneObject> placeholder = CreateUIObject("Placeholder", root, {CT::Of<KrText>()});
    Ref<SceneObject> textObject = CreateUIObject("Text", root, {CT::Of<KrText>()});
    SlicedImage(Get<KrImage>(root), res.inputField, s_DefaultSelectableColor);
    KrText& text = Get<KrText>(textObject);
    text.SetText("");
    // Typed text must appear as entered, so tags in it are not read as formatting.
    text.SetSupportRichText(false);
    SetDefaultTextValues(text);
    KrText& hint = Get<KrText>(placeholder);
    hint.SetText("Enter text...");
    hint.SetFontStyle(Engine::FontStyle::Italic);
    // Read after the defaults were applied, so the hint follows whichever colour the text ended up
    // with, at half its alpha: 1 becomes 0.5.
    Engine::Color colour = text.color();
    colour.a *= 0.5f;
    hint.SetColor(colour);
    // Text and hint get the same insets, so the hint stands exactly where the typed text will
    // appear.
    for (const auto& o : {textObject, placeholder}) {
        Engine::RectTransform& rt = RectOf(o);
        Stretch(rt);
        rt.SetOffsetMin({10, 6});
        rt.SetOffsetMax({-10, -7});
    }
    KrInputField& field = Get<KrInputField>(root);
    field.SetTextComponent(textObject->GetComponent<KrText>());
    field.SetPlaceholder(placeholder->GetComponent<KrText>());
    return root;
}

Ref<SceneObject> KrDefaultControls::CreateDropdown(const Resources& res) {
    Ref<SceneObject> root =
        CreateUIElementRoot("Dropdown", s_ThickElementSize, {CT::Of<KrImage>(), CT::Of<KrDropDown>()});
    Ref<SceneObject> label = CreateUIObject("Label", root, {CT::Of<KrText>()});
    Ref<SceneObject> arrow = CreateUIObject("Arrow", root, {CT::Of<KrImage>()});
    Ref<SceneObject> templ = CreateUIObject("Template", root, {CT::Of<KrImage>(), CT::Of<Engine::ScrollRect>()});
    Ref<SceneObject> viewport = CreateUIObject("Viewport", templ, {CT::Of<KrImage>(), CT::Of<Engine::Mask>()});
    Ref<SceneObject> content = CreateUIObject("Content", viewport, {});
    Ref<SceneObject> item = CreateUIObject("Item", content, {CT::Of<Engine::Toggle>()});
    Ref<SceneObject> itemBackground = CreateUIObject("Item Background", item, {CT::Of<KrImage>()});
    Ref<SceneObject> itemCheckmark = CreateUIObject("Item Checkmark", item, {CT::Of<KrImage>()});
    Ref<SceneObject> itemLabel = CreateUIObject("Item Label", item, {CT::Of<KrText>()});
    Ref<SceneObject> scrollbar = CreateScrollbar(res);
    scrollbar->SetName("Scrollbar");
    SetParentAndAlign(scrollbar, templ);

    KrScrollbar& bar = Get<KrScrollbar>(scrollbar);
    // The bar is turned before its rect is set. CreateScrollbar lays it out lengthwise along x, so
    // x can be read as the thickness below only after the turn.
    bar.SetDirection(Engine::Scrollbar::Direction::BottomToTop, true);
    Engine::RectTransform& barRect = RectOf(scrollbar);
    Anchors(barRect, {1, 0}, {1, 1});
    barRect.SetPivot({1, 1});
    // A height of zero on top of the stretched anchors makes the bar as tall as the template.
    barRect.SetSizeDelta({barRect.SizeDelta().x, 0});

    Engine::Toggle& toggle = Get<Engine::Toggle>(item);
    toggle.SetIsOn(true);

    // Passing the image's own colour back leaves it unchanged.
    SlicedImage(Get<KrImage>(templ), res.standard, Get<KrImage>(templ).color());
    Engine::RectTransform& templRect = RectOf(templ);
    // The anchors lie on the bottom edge of the control and the pivot on the template's top edge,
    // so the list hangs down 150 units, overlapping the control by 2.
    Anchors(templRect, {0, 0}, {1, 0});
    templRect.SetPivot({0.5f, 1});
    templRect.SetAnchoredPosition({0, 2});
    templRect.SetSizeDelta({0, 150});

    Engine::ScrollRect& scroll = Get<Engine::ScrollRect>(templ);
    scroll.SetContent(content->GetComponent<Engine::RectTransform>());
    scroll.SetViewport(viewport->GetComponent<Engine::RectTransform>());
    scroll.SetHorizontal(false);
    scroll.SetMovementType(Engine::ScrollRect::MovementType::Clamped);
    scroll.SetVerticalScrollbar(scrollbar->GetComponent<KrScrollbar>());
    // While the bar is hidden the viewport takes over its room. The spacing of -3 lets the two
    // overlap by 3 units when the bar shows.
    scroll.SetVerticalScrollbarVisibility(Engine::ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    scroll.SetVerticalScrollbarSpacing(-3);

    // The mask clips by this image's shape, so the image has to stay although it is not drawn
    // itself.
    Get<Engine::Mask>(viewport).SetShowMaskGraphic(false);
    SlicedImage(Get<KrImage>(viewport), res.mask, Get<KrImage>(viewport).color());
    Engine::RectTransform& viewportRect = RectOf(viewport);
    Anchors(viewportRect, {0, 0}, {1, 1});
    // With the pivot on the left edge, the 18 units taken off the width come free on the right,
    // where the bar stands.
    viewportRect.SetSizeDelta({-18, 0});
    viewportRect.SetPivot({0, 1});

    Engine::RectTransform& contentRect = RectOf(content);
    // Anchored and pivoted at the top, the content grows downwards as its height increases and its
    // first row stays in place.
    Anchors(contentRect, {0, 1}, {1, 1});
    contentRect.SetPivot({0.5f, 1});
    contentRect.SetAnchoredPosition({0, 0});
    contentRect.SetSizeDelta({0, 28});

    Engine::RectTransform& itemRect = RectOf(item);
    Anchors(itemRect, {0, 0.5f}, {1, 0.5f});
    // An item of 20 centred in a content of 28 leaves 4 units above and 4 below.
    itemRect.SetSizeDelta({0, 20});
    Get<KrImage>(itemBackground).SetColor({245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1});
    Stretch(RectOf(itemBackground));
    Get<KrImage>(itemCheckmark).SetSprite(res.checkmark);
    Engine::RectTransform& checkRect = RectOf(itemCheckmark);
    // With a centred pivot the checkmark covers x from 0 to 20, and the item label's left inset of
    // 20 starts right after it.
    Anchors(checkRect, {0, 0.5f}, {0, 0.5f});
    checkRect.SetSizeDelta({20, 20});
    checkRect.SetAnchoredPosition({10, 0});
    KrText& itemText = Get<KrText>(itemLabel);
    SetDefaultTextValues(itemText);
    itemText.SetAlignment(Engine::TextAnchor::MiddleLeft);
    itemText.SetText("Option A");
    Engine::RectTransform& itemLabelRect = RectOf(itemLabel);
    Anchors(itemLabelRect, {0, 0}, {1, 1});
    itemLabelRect.SetOffsetMin({20, 1});
    itemLabelRect.SetOffsetMax({-10, -2});
    toggle.SetTargetGraphic(itemBackground->GetComponent<KrImage>());
    toggle.SetGraphic(itemCheckmark->GetComponent<KrImage>());

    KrText& caption = Get<KrText>(label);
    SetDefaultTextValues(caption);
    caption.SetAlignment(Engine::TextAnchor::MiddleLeft);
    Engine::RectTransform& labelRect = RectOf(label);
    Anchors(labelRect, {0, 0}, {1, 1});
    labelRect.SetOffsetMin({10, 6});
    // The arrow is 20 wide and centred 15 from the right edge, so it covers the stretch from 5 to
    // 25. The caption stops at 25 and does not run under it.
    labelRect.SetOffsetMax({-25, -7});

    Get<KrImage>(arrow).SetSprite(res.dropdown);
    Engine::RectTransform& arrowRect = RectOf(arrow);
    Anchors(arrowRect, {1, 0.5f}, {1, 0.5f});
    arrowRect.SetSizeDelta({20, 20});
    arrowRect.SetAnchoredPosition({-15, 0});

    SlicedImage(Get<KrImage>(root), res.standard, s_DefaultSelectableColor);
    KrDropDown& dropdown = Get<KrDropDown>(root);
    dropdown.SetTargetGraphic(root->GetComponent<KrImage>());
    dropdown.SetTemplate(templ->GetComponent<Engine::RectTransform>());
    dropdown.SetCaptionText(label->GetComponent<KrText>());
    dropdown.SetItemText(itemLabel->GetComponent<KrText>());
    dropdown.AddOptions({"Option A", "Option B", "Option C"});
    // The caption was given no text of its own; this fills it from the options, so they have to be
    // added first.
    dropdown.RefreshShownValue();
    // Done last, once the parts inside are wired up, so that the control starts out closed.
    templ->SetActive(false);
    return root;
}

Ref<SceneObject> KrDefaultControls::CreateScrollView(const Resources& res) {
    Ref<SceneObject> root = CreateUIElementRoot("Scroll View", {200, 200}, {CT::Of<KrImage>(), CT::Of<KrScrollView>()});
    Ref<SceneObject> viewport = CreateUIObject("Viewport", root, {CT::Of<KrImage>(), CT::Of<Engine::Mask>()});
    Ref<SceneObject> content = CreateUIObject("Content", viewport, {CT::Of<Engine::ContentSizeFitter>()});
    // Both bars come out of the same builder with the same name, so each is renamed before the two
    // stand side by side under the root.
    Ref<SceneObject> horizontal = CreateScrollbar(res);
    horizontal->SetName("Scrollbar Horizontal");
    SetParentAndAlign(horizontal, root);
    Engine::RectTransform& hRect = RectOf(horizontal);
    Anchors(hRect, {0, 0}, {1, 0});
    hRect.SetPivot({0, 0});
    // The bar spans the bottom edge and keeps its thickness, which for an unturned bar is y. The
    // vertical one below is turned first and keeps x.
    hRect.SetSizeDelta({0, hRect.SizeDelta().y});
    Ref<SceneObject> vertical = CreateScrollbar(res);
    vertical->SetName("Scrollbar Vertical");
    SetParentAndAlign(vertical, root);
    Get<KrScrollbar>(vertical).SetDirection(Engine::Scrollbar::Direction::BottomToTop, true);
    Engine::RectTransform& vRect = RectOf(vertical);
    Anchors(vRect, {1, 0}, {1, 1});
    vRect.SetPivot({1, 1});
    vRect.SetSizeDelta({vRect.SizeDelta().x, 0});

    Engine::RectTransform& viewportRect = RectOf(viewport);
    Stretch(viewportRect);
    viewportRect.SetPivot({0, 1});
    Get<Engine::Mask>(viewport).SetShowMaskGraphic(false);
    SlicedImage(Get<KrImage>(viewport), res.mask, Get<KrImage>(viewport).color());
    Engine::RectTransform& contentRect = RectOf(content);
    Anchors(contentRect, {0, 1}, {1, 1});
    // The content is as wide as the viewport and 300 tall, more than the root's 200, so a new view
    // can be scrolled vertically at once.
    contentRect.SetSizeDelta({0, 300});
    contentRect.SetPivot({0, 1});

    KrScrollView& view = Get<KrScrollView>(root);
    view.SetContent(content->GetComponent<Engine::RectTransform>());
    view.SetViewport(viewport->GetComponent<Engine::RectTransform>());
    view.SetHorizontalScrollbar(horizontal->GetComponent<KrScrollbar>());
    view.SetVerticalScrollbar(vertical->GetComponent<KrScrollbar>());
    view.SetHorizontalScrollbarVisibility(Engine::ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    view.SetVerticalScrollbarVisibility(Engine::ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    view.SetHorizontalScrollbarSpacing(-3);
    view.SetVerticalScrollbarSpacing(-3);
    SlicedImage(Get<KrImage>(root), res.background, s_PanelColor);
    return root;
}

// ---- recycling views ----

Ref<SceneObject> KrDefaultControls::CreateScrollRect2(const Resources& res, Variant variant,
                                                      const std::string& typeName,
                                                      Ref<KrScrollRect> (*add)(SceneObject&)) {
    // Any variant other than Horizontal is laid out vertically; the one that is neither differs
    // from Vertical just by its name, which is the bare type name.
    const bool horizontal = variant == Variant::Horizontal;
    const std::string name = variant == Variant::Vertical     ? "Vertical " + typeName
                             : variant == Variant::Horizontal ? "Horizontal " + typeName
                                                              : typeName;
    Ref<SceneObject> root = CreateUIElementRoot(name, {200, 200}, {CT::Of<KrImage>()});
    Ref<SceneObject> viewport = CreateUIObject("Viewport", root, {CT::Of<KrImage>(), CT::Of<Engine::Mask>()});
    Get<Engine::Mask>(viewport).SetShowMaskGraphic(false);
    Engine::RectTransform& viewportRect = RectOf(viewport);
    Stretch(viewportRect);
    viewportRect.SetPivot({0, 1});
    Ref<SceneObject> content = CreateUIObject("Content", viewport, {});
    Engine::RectTransform& contentRect = RectOf(content);
    // One point serves as both anchor and pivot: the middle of the left edge or the middle of the
    // top edge. The content therefore grows away from the side where scrolling starts.
    const Vector2 anchor = horizontal ? Vector2(0, 0.5f) : Vector2(0.5f, 1);
    Anchors(contentRect, anchor, anchor);
    contentRect.SetSizeDelta({200, 200});
    contentRect.SetPivot(anchor);

    // The view wakes up with its content and direction in place, so its layout is set up.
    const bool wasActive = root->ActiveSelf();
    // The view is added through the callback and not through the component list, because it must
    // arrive while the root is inactive.
    root->SetActive(false);
    Ref<KrScrollRect> view = add(*root);
    view->SetContent(content->GetComponent<Engine::RectTransform>());
    view->direction = horizontal ? KrScrollRect::Direction::Horizontal : KrScrollRect::Direction::Vertical;
    view->SetViewport(viewport->GetComponent<Engine::RectTransform>());
    view->SetScrollbarVisibility(KrScrollRect::ScrollbarVisibility::Permanent);
    // Puts back the earlier state instead of forcing true, so an object that the factory delivered
    // inactive stays inactive.
    root->SetActive(wasActive);

    Ref<SceneObject> scrollbar = CreateScrollbar(res);
    SetParentAndAlign(scrollbar, root);
    KrScrollbar& bar = Get<KrScrollbar>(scrollbar);
    Engine::RectTransform& barRect = RectOf(scrollbar);
    if (horizontal) {
        scrollbar->SetName("Scrollbar Horizontal");
        Anchors(barRect, {0, 0}, {1, 0});
        barRect.SetPivot({0, 0});
        // Read after the bar was attached but without turning it, so y is still its thickness.
        barRect.SetSizeDelta({0, barRect.SizeDelta().y});
        view->SetScrollbar(scrollbar->GetComponent<KrScrollbar>());
    } else {
        scrollbar->SetName("Scrollbar Vertical");
        bar.SetDirection(Engine::Scrollbar::Direction::BottomToTop, true);
        Anchors(barRect, {1, 0}, {1, 1});
        barRect.SetPivot({1, 1});
        barRect.SetSizeDelta({barRect.SizeDelta().x, 0});
        view->SetScrollbar(scrollbar->GetComponent<KrScrollbar>());
        // Both directions run along y, so the rect set above still fits; what changes is that the
        // bar's value now starts at the top, like the content.
        bar.SetDirection(Engine::Scrollbar::Direction::TopToBottom);
    }
    return root;
}

}  // namespace Travok::UI::KrGUI
