#pragma once
// KrToggle: an on/off control that shows one scene object while on and another while off, with separate
// on and off events, a click-sound hook and a bool change event; optionally one of a KrToggleGroup.
#include <functional>
#include <string>

#include "engine/ui/core/CanvasUpdateRegistry.h"
#include "engine/ui/events/EventInterfaces.h"
#include "engine/ui/widgets/Selectable.h"
#include "ui/events/SerialEvent2.h"

namespace Travok::UI::KrGUI {

class KrToggleGroup;

class KrToggle : public Engine::Selectable,
                 public Engine::IPointerClickHandler,
                 public Engine::ISubmitHandler,
                 public Engine::ICanvasElement {
public:
    class ToggleEvent : public KrEvents::SerialEvent2<bool> {};
    using ClickAudio = std::function<void(const Engine::Ref<Engine::SceneObject>&, const std::string&)>;

    KrToggle() = default;
    KrToggle(const KrToggle&) = default;

    bool isOn() const noexcept { return m_IsOn; }
    // Neither fires onValueChanged; on/off and the group logic still run.
    void SetisOn(bool value) { Set(value, false); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    void Set(bool value, bool sendCallback);

    Engine::Ref<KrToggleGroup> group() const noexcept { return m_Group; }
    void Setgroup(Engine::Ref<KrToggleGroup> value);
    void SetToggleGroup(Engine::Ref<KrToggleGroup> newGroup, bool setMemberValue);
    // Fires on or off and shows the matching object, even when nothing changed.
    void UpdateStatus();
    void InternalToggle();

    // ICanvasElement: nothing to rebuild.
    virtual void Rebuild(Engine::CanvasUpdate) override {}
    virtual void LayoutComplete() override {}
    virtual void GraphicUpdateComplete() override {}
    Engine::Transform* GetElementTransform() const override;
    bool IsDestroyed() const override { return Engine::Object::IsDestroyed(); }

    virtual void OnPointerClick(Engine::PointerEventData& eventData) override;
    virtual void OnSubmit(Engine::BaseEventData& eventData) override;

    static ClickAudio& OnClickAudio();
    static void Reset();

    Engine::Ref<Engine::SceneObject> graphic;
    Engine::Ref<Engine::SceneObject> inversGraphic;
    ToggleEvent onValueChanged;
    KrEvents::SerialEvent2<> on;
    KrEvents::SerialEvent2<> off;
    std::string soundName = "UI_Select_01";

    void RemapReferences(const Engine::CloneContext& context) override;
    void VisitFields(Engine::FieldVisitor& v);

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Ref<KrToggleGroup> m_Group;
    bool m_IsOn = false;
};

}  // namespace Travok::UI::KrGUI
