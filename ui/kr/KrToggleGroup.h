#pragma once
// KrToggleGroup: makes its member toggles mutually exclusive and reports the selected member's index
// (members ordered by their sibling index at the end of each registration frame).
#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/ui/core/UIBehaviour.h"
#include "ui/events/SerialEvent2.h"

namespace Travok::UI::KrGUI {

class KrToggle;

class KrToggleGroup : public Engine::UIBehaviour {
public:
    class ToggleGroupEvent : public KrEvents::SerialEvent2<int32_t> {};

    KrToggleGroup() = default;
    KrToggleGroup(const KrToggleGroup& other)
        : Engine::UIBehaviour(other),
          onValueChanged(other.onValueChanged),
          m_AllowSwitchOff(other.m_AllowSwitchOff),
          m_Selected(other.m_Selected) {}

    bool allowSwitchOff() const noexcept { return m_AllowSwitchOff; }
    void SetallowSwitchOff(bool on) noexcept { m_AllowSwitchOff = on; }
    int32_t selected() const noexcept { return m_Selected; }
    // Raises ArgumentOutOfRangeException for an index outside the members, before anything changes.
    void Setselected(int32_t value);

    void RegisterToggle(KrToggle* toggle);
    void UnregisterToggle(KrToggle* toggle);
    // Raises ArgumentException "Toggle {0} is not part of ToggleGroup {1}" for a toggle outside the group.
    void NotifyToggleOn(KrToggle* toggle, bool sendCallback = true);
    // Raises ArgumentOutOfRangeException for an index outside the members.
    void NotifyToggleOn(int32_t index, bool sendCallback = true);
    void EnsureValidState();
    bool AnyTogglesOn() const;
    std::vector<KrToggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    void ValidateToggleIsInGroup(KrToggle* toggle) const;

    // The live members in list order.
    std::vector<KrToggle*> Toggles() const;

    ToggleGroupEvent onValueChanged;
    void VisitFields(Engine::FieldVisitor& v);

private:
    Engine::Routine AfterRegistration();
    void DropDestroyed();
    KrToggle* MemberAt(int32_t index) const;

    bool m_AllowSwitchOff = false;
    std::vector<Engine::WeakRef<KrToggle>> m_Toggles;
    int32_t m_Selected = 0;
};

}  // namespace Travok::UI::KrGUI
