/*
 * Builds control hierarchies from a set of sprites, with creators that hand back the root object.
 * Objects are requested from whatever factory() currently returns, a choice shared by all callers
 * and swapped through SetFactory. A request carries a name and a list of ComponentType values, so
 * a factory can read the names or add the components without knowing their C++ types. The
 * scrolling view templates reduce their type parameter to a name and a function pointer and pass
 * both to one non-template builder, which keeps the layout code out of the header.
 */
#pragma once
// KrDefaultControls: builds ready-made scene-object hierarchies for every control of the toolkit, with default
// sizes, colours, sprites, child objects and names, as an authoring tool creates a new control. Every object is
// made through a replaceable factory, so a tool can record or redirect the creation.
//
// Sections: the factory interface and the component list, the sprites, the building blocks, the creators
// (simple controls, composed controls, recycling views).
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/widgets/Selectable.h"
#include "ui/kr/scrollrect/KrScrollRect.h"

namespace Travok::UI::KrGUI {

// Appears below only as a reference parameter, so a declaration is enough and includers do not
// pull in the text header.
class KrText;

class KrDefaultControls {
public:
    // One component type of a new object: its identity, its name and how to add it.
    struct ComponentType {
        // Wraps typeid(T), which makes it comparable and usable as a map key; compare this rather
        // than the name to tell types apart.
        std::type_index type;
        std::string name;
        // A plain function pointer: the lambda stored by Of captures nothing, so an entry carries
        // no state beyond its identity and name.
        Engine::Ref<Engine::Component> (*add)(Engine::SceneObject& object);

        template <class T>
        static ComponentType Of() {
            // A type known to reflection yields its reflected name, such as KrImage. Without type
            // info the typeid name is used, whose text depends on the compiler, so it must not be
            // compared with a fixed string.
            const Engine::TypeInfo* info = Engine::TypeOf<T>();
            return {typeid(T), info != nullptr ? info->Name() : std::string(typeid(T).name()),
                    [](Engine::SceneObject& o) -> Engine::Ref<Engine::Component> { return o.AddComponent<T>(); }};
        }
    };
    using ComponentTypes = std::vector<ComponentType>;

    // Where the objects come from.
    class IFactoryControls {
    public:
        virtual ~IFactoryControls() = default;
        // The list keeps its order: the root of a dropdown arrives as RectTransform, KrImage,
        // KrDropDown.
        virtual Engine::Ref<Engine::SceneObject> CreateSceneObject(const std::string& name,
                                                                   const ComponentTypes& components) = 0;
    };

    // A new root object of the active scene with the given name and components.
    class DefaultRuntimeFactory : public IFactoryControls {
    public:
        static DefaultRuntimeFactory& Default();
        Engine::Ref<Engine::SceneObject> CreateSceneObject(const std::string& name,
                                                           const ComponentTypes& components) override;
    };

    // All members have the same type, so reordering them would still compile but would swap
    // sprites wherever the struct is filled by position, as the tests do.
    struct Resources {
        Engine::Ref<Engine::Sprite> standard;
        Engine::Ref<Engine::Sprite> background;
        Engine::Ref<Engine::Sprite> inputField;
        Engine::Ref<Engine::Sprite> knob;
        Engine::Ref<Engine::Sprite> checkmark;
        Engine::Ref<Engine::Sprite> dropdown;
        Engine::Ref<Engine::Sprite> mask;
    };

    // Both element sizes below derive from this width, so a change here widens thick and thin
    // controls together.
    static constexpr float kWidth = 160;
    static constexpr float kThickHeight = 30;
    static constexpr float kThinHeight = 20;
    static constexpr Engine::Vector2 s_ThickElementSize{kWidth, kThickHeight};
    static constexpr Engine::Vector2 s_ThinElementSize{kWidth, kThinHeight};
    static constexpr Engine::Vector2 s_ImageElementSize{100, 100};
    static constexpr Engine::Color s_DefaultSelectableColor{1, 1, 1, 1};
    // White with an alpha of 0.392, so a panel tints what lies behind it instead of covering it.
    static constexpr Engine::Color s_PanelColor{1, 1, 1, 0.392f};
    // Each channel is 50 / 255.0f, about 0.196; with integer operands the division would give 0,
    // which is black.
    static constexpr Engine::Color s_TextColor{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};

    // The factory in use; setting none restores the default. The caller keeps the factory alive.
    static IFactoryControls& factory();
    // The pointer is kept in shared state and not owned, so a factory with a shorter life must be
    // replaced, for example by passing null, before it is destroyed.
    static void SetFactory(IFactoryControls* factory) noexcept;

    // ---- building blocks ----
    static Engine::Ref<Engine::SceneObject> CreateUIElementRoot(const std::string& name, Engine::Vector2 size,
                                                                ComponentTypes components);
    // With a parent the new object becomes its child and takes its layer; with an empty parent it
    // stays a root of the scene on layer 0.
    static Engine::Ref<Engine::SceneObject> CreateUIObject(const std::string& name,
                                                           const Engine::Ref<Engine::SceneObject>& parent,
                                                           ComponentTypes components);
    // The parent's layer reaches the child's whole subtree, not only the child itself.
    static void SetParentAndAlign(const Engine::Ref<Engine::SceneObject>& child,
                                  const Engine::Ref<Engine::SceneObject>& parent);
    static void SetLayerRecursively(Engine::SceneObject& object, int32_t layer);
    static void SetDefaultTextValues(KrText& lbl);
    static void SetDefaultColorTransitionValues(Engine::Selectable&) {}

    // ---- creators (each returns the root object) ----
    static Engine::Ref<Engine::SceneObject> CreatePanel(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateButton(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateDragButton(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateRichText(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateText(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateHitArea(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateImage(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateRawImage(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateRawRating(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateRating(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateVerticalRating(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateSlider(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateList(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateScrollArrow(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateScrollbar(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateToggle(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateInputField(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateDropdown(const Resources& resources);
    static Engine::Ref<Engine::SceneObject> CreateScrollView(const Resources& resources);

    // The variant shows in the root's name: this one uses the bare type name, such as KrGridView,
    // while the other two put Horizontal or Vertical in front of it.
    template <class T>
    static Engine::Ref<Engine::SceneObject> CreateComboScrollRect2(const Resources& resources) {
        return CreateScrollRect2(resources, Variant::Combo, TypeName<T>(), &AddView<T>);
    }
    template <class T>
    static Engine::Ref<Engine::SceneObject> CreateHorizontalScrollRect2(const Resources& resources) {
        return CreateScrollRect2(resources, Variant::Horizontal, TypeName<T>(), &AddView<T>);
    }
    template <class T>
    static Engine::Ref<Engine::SceneObject> CreateVerticalScrollRect2(const Resources& resources) {
        return CreateScrollRect2(resources, Variant::Vertical, TypeName<T>(), &AddView<T>);
    }
    // Builds nothing.
    template <class T>
    static Engine::Ref<Engine::SceneObject> CreateListView2(const Resources&) {
        static_assert(std::is_base_of_v<KrScrollRect, T>, "a recycling view type");
        return {};
    }

private:
    enum class Variant { Vertical, Combo, Horizontal };

    template <class T>
    static std::string TypeName() {
        // Rejects a wrong type at compile time with a readable message, where AddView would fail
        // on the conversion of its result.
        static_assert(std::is_base_of_v<KrScrollRect, T>, "a recycling view type");
        const Engine::TypeInfo* info = Engine::TypeOf<T>();
        return info != nullptr ? info->Name() : std::string(typeid(T).name());
    }
    // Returns the base type so that &AddView<T> has one pointer type for every T, which lets
    // CreateScrollRect2 be an ordinary function.
    template <class T>
    static Engine::Ref<KrScrollRect> AddView(Engine::SceneObject& root) {
        return root.AddComponent<T>();
    }
    static Engine::Ref<Engine::SceneObject> CreateScrollRect2(const Resources& resources, Variant variant,
                                                              const std::string& typeName,
                                                              Engine::Ref<KrScrollRect> (*add)(Engine::SceneObject&));
    static Engine::Ref<Engine::SceneObject> CreateButtonOf(const Resources& resources, const std::string& name,
                                                           bool drag);
    static Engine::Ref<Engine::SceneObject> CreateRatingOf(const Resources& resources, bool vertical);
};

}  // namespace Travok::UI::KrGUI
