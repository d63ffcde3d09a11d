#pragma once
// Selectable: the base of interactive controls: interactable state (with the canvas groups above), visual
// transitions of a target graphic, navigation between selectables, and the registry of all of them.
//
// Sections: ColorBlock, SpriteState, Navigation, Selectable.
//
// State: Disabled when not interactable, else Pressed while the pointer is down, else Selected while it is the
// selection, else Highlighted while the pointer is inside, else Normal. Colour tint cross-fades the target
// graphic to the state's colour x multiplier over the fade duration on the unscaled clock; sprite swap sets the
// target image's override sprite (none for Normal).
#include <cstdint>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/base/MathTypes.h"
#include "engine/ui/core/UIBehaviour.h"
#include "engine/ui/events/EventInterfaces.h"

namespace Engine {

class FieldVisitor;
class Graphic;
class Image;

struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
    Color pressedColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
    Color selectedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
    Color disabledColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;

    static ColorBlock defaultColorBlock() { return {}; }
    template <class V>
    void VisitFields(V& v) {
        v.Field("m_NormalColor", normalColor);
        v.Field("m_HighlightedColor", highlightedColor);
        v.Field("m_PressedColor", pressedColor);
        v.Field("m_SelectedColor", selectedColor);
        v.Field("m_DisabledColor", disabledColor);
        v.Field("m_ColorMultiplier", colorMultiplier);
        v.Field("m_FadeDuration", fadeDuration);
    }
};

struct SpriteState {
    Ref<Sprite> highlightedSprite;
    Ref<Sprite> pressedSprite;
    Ref<Sprite> selectedSprite;
    Ref<Sprite> disabledSprite;
    void VisitFields(FieldVisitor& v);
};

class Selectable;

struct Navigation {
    enum class Mode : int32_t { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
    Mode mode = Mode::Automatic;
    Ref<Selectable> selectOnUp;
    Ref<Selectable> selectOnDown;
    Ref<Selectable> selectOnLeft;
    Ref<Selectable> selectOnRight;

    static Navigation defaultNavigation() { return {}; }
    void VisitFields(FieldVisitor& v);
};

class Selectable : public UIBehaviour,
                   public IMoveHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition : int32_t { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState : int32_t { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    Selectable();
    Selectable(const Selectable& other);
    ~Selectable() override;

    // Every enabled selectable, in the order they were enabled.
    static const std::vector<Selectable*>& allSelectablesArray() noexcept;
    static int32_t allSelectableCount() noexcept;

    const Navigation& navigation() const noexcept { return m_Navigation; }
    void SetNavigation(const Navigation& n);
    Transition transition() const noexcept { return m_Transition; }
    void SetTransition(Transition t);
    const ColorBlock& colors() const noexcept { return m_Colors; }
    void SetColors(const ColorBlock& c);
    const SpriteState& spriteState() const noexcept { return m_SpriteState; }
    void SetSpriteState(const SpriteState& s);
    Graphic* targetGraphic() const noexcept;
    void SetTargetGraphic(const Ref<Graphic>& g);
    // The target graphic as an image, or null.
    Image* image() const noexcept;
    bool interactable() const noexcept { return m_Interactable; }
    void SetInteractable(bool on);
    // Interactable and allowed by every canvas group above.
    virtual bool IsInteractable() const;

    SelectionState currentSelectionState() const;
    // Applies a state's look now (or fading): tests and controls that show a state by hand.
    virtual void DoStateTransition(SelectionState state, bool instant);

    bool isPointerInside() const noexcept { return m_IsPointerInside; }
    bool isPointerDown() const noexcept { return m_IsPointerDown; }
    bool hasSelection() const noexcept { return m_HasSelection; }

    // Navigation: the neighbour in a direction (explicit, or the nearest in that direction when allowed).
    virtual Selectable* FindSelectableOnLeft() const;
    virtual Selectable* FindSelectableOnRight() const;
    virtual Selectable* FindSelectableOnUp() const;
    virtual Selectable* FindSelectableOnDown() const;
    // The nearest interactable selectable whose centre lies in the direction (world space).
    Selectable* FindSelectable(Vector3 direction) const;
    // Makes this the selection.
    virtual void Select();

    void OnMove(AxisEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnCanvasGroupChanged() override;
    void OnDidApplyAnimationProperties() override { OnSetProperty(); }

    void RemapReferences(const CloneContext& context) override;
    void VisitFields(FieldVisitor& v);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnSetProperty();
    void EvaluateAndTransitionToSelectionState();
    virtual void InstantClearState();

private:
    void Navigate(AxisEventData& eventData, Selectable* target);

    Navigation m_Navigation;
    Transition m_Transition = Transition::ColorTint;
    ColorBlock m_Colors;
    SpriteState m_SpriteState;
    bool m_Interactable = true;
    Ref<Graphic> m_TargetGraphic;
    bool m_GroupsAllowInteraction = true;
    bool m_IsPointerInside = false;
    bool m_IsPointerDown = false;
    bool m_HasSelection = false;
};

}  // namespace Engine
