/*
 * Shows the chosen option in a caption and, while open, a list built from a template. Show creates
 * a blocker and a copy of the template under the root canvas, then one toggle per option; a picked
 * toggle leads through OnSelectItem to Set, which updates the caption and notifies, and then to
 * Hide. A set m_List marks the dropdown as open, so Show does nothing until Hide or OnDisable has
 * cleared it. The order of m_Items follows m_Options while the list is built, which is how a
 * toggle is turned back into a value.
 */
#include "engine/ui/widgets/Dropdown.h"

#include <algorithm>

#include "engine/core/Clone.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"

namespace Engine {
namespace {

// Sibling indices from `root` down to `o`; false when o is not at or below root.
bool PathBelow(const SceneObject* root, const SceneObject* o, std::vector<int>& path) {
    // Walking up collects the indices from the bottom, hence the reversal: child 0 of the root's
    // child 2 is gathered as 0, 2 and returned as 2, 0. The root itself gives an empty path and
    // true.
    path.clear();
    for (; o != nullptr && o != root; o = o->ParentPtr()) path.push_back(o->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return o == root;
}

// An empty path returns root itself. An index outside the children returns null, so a copy with a
// different shape is not read out of range.
SceneObject* Follow(SceneObject* root, const std::vector<int>& path) {
    for (int i : path) {
        if (root == nullptr || i < 0 || i >= root->ChildCount()) return nullptr;
        root = root->Children()[static_cast<size_t>(i)].get();
    }
    return root;
}

// Finds in a copy the component that stands where `original` stands in the source, by sibling
// indices. This relies on both trees having the same child order, as they do right after
// Instantiate. An original that is null or outside the source root gives an empty reference, and
// the caller skips that part.
template <class T>
Ref<T> Counterpart(const SceneObject* originalRoot, SceneObject* copyRoot, const T* original) {
    if (original == nullptr) return {};
    std::vector<int> path;
    if (!PathBelow(originalRoot, original->SceneObjectPtr(), path)) return {};
    SceneObject* at = Follow(copyRoot, path);
    return at ? at->GetComponent<T>() : Ref<T>();
}

}  // namespace

void Dropdown::OptionData::VisitFields(FieldVisitor& v) {
    v.Field("m_Text", text);
    v.Field("m_Image", image);
}

// The open list, its blocker, the items and the listeners are left out, so a copy starts closed
// and without listeners. The references still point at the source's objects until RemapReferences
// runs.
Dropdown::Dropdown(const Dropdown& other)
    : Selectable(other),
      m_Template(other.m_Template),
      m_CaptionText(other.m_CaptionText),
      m_CaptionImage(other.m_CaptionImage),
      m_ItemText(other.m_ItemText),
      m_ItemImage(other.m_ItemImage),
      m_Value(other.m_Value),
      m_Options(other.m_Options) {}

Dropdown::~Dropdown() = default;

RectTransform* Dropdown::Template() const noexcept { return m_Template ? m_Template.Get() : nullptr; }
void Dropdown::SetTemplate(const Ref<RectTransform>& t) { m_Template = t; }
Text* Dropdown::captionText() const noexcept { return m_CaptionText ? m_CaptionText.Get() : nullptr; }
void Dropdown::SetCaptionText(const Ref<Text>& t) {
    m_CaptionText = t;
    RefreshShownValue();
}
Image* Dropdown::captionImage() const noexcept { return m_CaptionImage ? m_CaptionImage.Get() : nullptr; }
void Dropdown::SetCaptionImage(const Ref<Image>& i) {
    m_CaptionImage = i;
    RefreshShownValue();
}
Text* Dropdown::itemText() const noexcept { return m_ItemText ? m_ItemText.Get() : nullptr; }
// Needs no refresh, unlike the caption setters: the item parts and the template are read when Show
// builds a list.
void Dropdown::SetItemText(const Ref<Text>& t) { m_ItemText = t; }
Image* Dropdown::itemImage() const noexcept { return m_ItemImage ? m_ItemImage.Get() : nullptr; }
void Dropdown::SetItemImage(const Ref<Image>& i) { m_ItemImage = i; }

void Dropdown::SetOptions(std::vector<OptionData> options) {
    m_Options = std::move(options);
    // Clamps the old value to the new options without notifying. Set returns early when the value
    // stays the same, so the refresh below is still needed for an option whose text or image
    // changed.
    Set(m_Value, false);
    RefreshShownValue();
}
void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) m_Options.emplace_back(t);
    // When the list was empty, value 0 showed a blank caption; it now stands for the first added
    // option.
    RefreshShownValue();
}
void Dropdown::ClearOptions() {
    m_Options.clear();
    m_Value = 0;
    RefreshShownValue();
}

// With three options, 7 becomes 2 and -1 becomes 0. An empty list is handled apart because
// std::clamp requires a lower bound not above the upper one, and last would be -1. The caption is
// refreshed before the listeners run.
void Dropdown::Set(int32_t v, bool sendCallback) {
    const int32_t last = static_cast<int32_t>(m_Options.size()) - 1;
    const int32_t clamped = last < 0 ? 0 : std::clamp(v, 0, last);
    if (clamped == m_Value) return;
    m_Value = clamped;
    RefreshShownValue();
    if (sendCallback) m_OnValueChanged.Invoke(m_Value);
}

// With no option at the current value the caption is emptied. An option without a sprite also
// disables the caption image.
void Dropdown::RefreshShownValue() {
    const OptionData* shown = m_Value >= 0 && m_Value < static_cast<int32_t>(m_Options.size())
                                  ? &m_Options[static_cast<size_t>(m_Value)] : nullptr;
    if (Text* t = captionText()) t->SetText(shown ? shown->text : std::string());
    if (Image* i = captionImage()) {
        i->SetSprite(shown ? shown->image : Ref<Sprite>());
        i->SetEnabled(shown != nullptr && static_cast<bool>(shown->image));
    }
}

// The template, its item and the canvas are checked before anything is created, so those errors
// leave no objects behind.
void Dropdown::Show() {
    if (!IsActive() || !IsInteractable() || m_List) return;
    RectTransform* tmpl = Template();
    if (tmpl == nullptr) {
        Log::Error("The dropdown template is not assigned.", this);
        return;
    }
    SceneObject* tmplObject = tmpl->SceneObjectPtr();
    auto item = tmplObject->GetComponentInChildren<Toggle>(true);
    if (!item) {
        Log::Error("The dropdown template has no item with a Toggle component.", this);
        return;
    }
    auto canvas = GetComponentInParent<Canvas>();
    RectTransform* rootRect = canvas ? canvas->RootCanvas()->GetRectTransform() : nullptr;
    if (rootRect == nullptr) {
        Log::Error("The dropdown is not under a canvas.", this);
        return;
    }
    const Ref<RectTransform> rootRef = rootRect->GetSceneObject()->GetComponent<RectTransform>();

    // The blocker covers the canvas under the list: a click outside the list closes it.
    auto blocker = SceneObject::Create("Blocker");
    auto blockerRect = blocker->AddComponent<RectTransform>();
    blocker->SetParent(rootRect->GetSceneObject(), false);
    blockerRect->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    blocker->AddComponent<Image>()->SetColor(Color::clear);
    auto blockerButton = blocker->AddComponent<Button>();
    blockerButton->SetTransition(Selectable::Transition::None);
    // The listener holds a plain pointer to this dropdown, so the blocker must not outlive it;
    // Hide and OnDisable both destroy it.
    blockerButton->onClick().Add([this] { Hide(); });
    m_Blocker = blocker;

    // The copy is first made beside the template, to take over its placement, and then moved to
    // the root canvas. Being added there after the blocker puts it on top.
    Ref<SceneObject> list = Instantiate(tmpl->GetSceneObject(), tmpl->Parent(), false);
    list->SetName("Dropdown List");
    list->SetActive(true);
    // Above the blocker, where the template stood.
    list->SetParent(rootRect->GetSceneObject(), true);
    m_List = list;

    // The item found above belongs to the template, so its path is taken there and followed in the
    // copy to reach the matching object.
    std::vector<int> itemPath;
    PathBelow(tmplObject, item->SceneObjectPtr(), itemPath);
    SceneObject* itemCopy = Follow(list.Get(), itemPath);
    if (itemCopy == nullptr) return;
    const SceneObject* itemOriginal = item->SceneObjectPtr();
    // Takes a reference that shares the existing ownership from a plain pointer. The cast is
    // needed because shared_from_this returns a pointer to the base type.
    const Ref<SceneObject> itemRef = Ref<SceneObject>(std::static_pointer_cast<SceneObject>(itemCopy->shared_from_this()));
    const Ref<Transform> itemParent = itemCopy->ParentPtr() ? itemCopy->ParentPtr()->GetTransform() : Ref<Transform>();
    m_Items.clear();
    for (size_t i = 0; i < m_Options.size(); ++i) {
        const OptionData& option = m_Options[i];
        Ref<SceneObject> o = Instantiate(itemRef, itemParent, false);
        o->SetName("Item " + std::to_string(i) + ": " + option.text);
        o->SetActive(true);
        // The item's text and image are configured on the template, so their places are looked up
        // relative to the template's item and applied to this new one.
        if (auto text = Counterpart<Text>(itemOriginal, o.Get(), itemText())) text->SetText(option.text);
        if (auto image = Counterpart<Image>(itemOriginal, o.Get(), itemImage())) {
            image->SetSprite(option.image);
            image->SetEnabled(static_cast<bool>(option.image));
        }
        auto toggle = o->GetComponent<Toggle>();
        // Set without notifying and before the listener is added, so marking the current option
        // does not count as a choice and close the list.
        toggle->SetIsOnWithoutNotify(static_cast<int32_t>(i) == m_Value);
        Toggle* raw = toggle.Get();
        toggle->onValueChanged().Add([this, raw](bool) { OnSelectItem(raw); });
        m_Items.push_back(toggle);
    }
    // The item that served as the pattern is hidden, leaving one visible entry per option.
    itemCopy->SetActive(false);
}

// Also works when nothing is open, as after a cancel on a closed dropdown: it then only selects
// the dropdown. The items are dropped first because their toggles belong to the list destroyed
// next.
void Dropdown::Hide() {
    m_Items.clear();
    if (m_List) Object::DestroyImmediate(m_List);
    if (m_Blocker) Object::DestroyImmediate(m_Blocker);
    m_List = {};
    m_Blocker = {};
    if (IsActive()) Select();
}

void Dropdown::OnSelectItem(Toggle* toggle) {
    // Clicking the option already chosen flips its toggle off. It is turned on again without
    // notifying, which would otherwise call this method a second time.
    if (!toggle->isOn()) toggle->SetIsOnWithoutNotify(true);
    int32_t index = -1;
    for (size_t i = 0; i < m_Items.size(); ++i)
        if (m_Items[i].Get() == toggle) index = static_cast<int32_t>(i);
    if (index < 0) return;
    // For the current option Set returns without a callback, yet the list still closes. Hide comes
    // last because it destroys the toggle that led here.
    Set(index, true);
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Show();
}
void Dropdown::OnSubmit(BaseEventData&) { Show(); }
void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    // Reading the fields changes the value and options without touching the caption, so it is
    // brought up to date here.
    RefreshShownValue();
}

// The list and blocker live under the root canvas, not under the dropdown, so they would stay on
// screen if they were not destroyed here. Unlike Hide, this does not select the dropdown, which is
// just being disabled.
void Dropdown::OnDisable() {
    if (m_List || m_Blocker) {
        m_Items.clear();
        if (m_List) Object::DestroyImmediate(m_List);
        if (m_Blocker) Object::DestroyImmediate(m_Blocker);
        m_List = {};
        m_Blocker = {};
    }
    Selectable::OnDisable();
}

// Redirects the references copied from the source to their counterparts in the copy, so that the
// copy drives its own caption and template.
void Dropdown::RemapReferences(const CloneContext& context) {
    Selectable::RemapReferences(context);
    m_Template = context.Remap(m_Template);
    m_CaptionText = context.Remap(m_CaptionText);
    m_CaptionImage = context.Remap(m_CaptionImage);
    m_ItemText = context.Remap(m_ItemText);
    m_ItemImage = context.Remap(m_ItemImage);
    m_List = context.Remap(m_List);
    m_Blocker = context.Remap(m_Blocker);
}

void Dropdown::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Field("m_Template", m_Template);
    v.Field("m_CaptionText", m_CaptionText);
    v.Field("m_CaptionImage", m_CaptionImage);
    v.Field("m_ItemText", m_ItemText);
    v.Field("m_ItemImage", m_ItemImage);
    v.Field("m_Value", m_Value);
    v.Field("m_Options", m_Options);
    // The value is read before the options, so it can only be clamped once both are there: a saved
    // 5 with two options becomes 1. No listener is called.
    if (v.IsReading()) {
        const int32_t last = static_cast<int32_t>(m_Options.size()) - 1;
        m_Value = last < 0 ? 0 : std::clamp(m_Value, 0, last);
    }
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::Dropdown, "Engine.UI.Dropdown", "Engine.UI").Base<Engine::Selectable>();
ENGINE_REGISTER_TYPE(Engine::Dropdown::OptionData, "Engine.UI.Dropdown+OptionData", "Engine.UI");
