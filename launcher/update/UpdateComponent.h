#pragma once
// UpdateComponent: the launcher's loading screen (version line, resource line, tip line, progress bar and
// text), driven by the update steps; ScreenOrientNativeHelper_AOT: the orientation the Android activity reports,
// which picks the landscape or portrait template.
//
// Every change of what the screen shows raises Changed(), so a headless player can print it.
#include <cstdint>
#include <string>

#include "engine/base/Delegate.h"
#include "engine/base/MathTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/java/JavaObject.h"

namespace Travok::UI::KrGUI {
class KrText;
class KrSlider;
}  // namespace Travok::UI::KrGUI

namespace Travok::Gameplay::Modules::Update {

class ScreenOrientNativeHelper_AOT {
public:
    // The activity's orientation, applied to the screen; 3 (landscape left) without an activity or off Android.
    int32_t SetCurrentScreenOrientationForGame();

private:
    Engine::JavaObject activityObject;  // fetched on first use
};

class UpdateComponent : public Engine::Component {
public:
    // The template and canvas reference size for an orientation code: 3 and 4 landscape, others portrait.
    struct Layout {
        const char* templatePath;
        Engine::Vector2 referenceResolution;
    };
    static Layout LayoutFor(int32_t orientationCode);
    static constexpr const char* kLogoPath = "NotchUIFix/BG_logo";
    static constexpr const char* kAlternativeLogoPath = "NotchUIFix/BG_logo0";

    // The operator whose builds show the alternative logo (a build setting; empty: none).
    static const std::string& SpecialLogoOpId();
    static void SetSpecialLogoOpId(std::string opId);

    void Active();
    void CheckLoadingBg();
    void OnUpdateVersion();
    void OnUpdateBegin();
    void OnProgressChanged(float progress, const std::string& speed, const std::string& loaded,
                           const std::string& total, int32_t updatedFileCount, int32_t totalFileCount);
    void OnProgressChanged(float progress, const std::string& loaded, const std::string& total);
    void OnUpdateComplete();
    void Deactive();
    // The tip line shown with a text (hidden progress stays hidden); the bar and progress text shown at a value.
    void ShowTip(const std::string& text);
    void ShowProgress(float progress, const std::string& progressText);

    // What the screen shows now (empty for a missing or hidden control; progress -1 while the bar is hidden).
    std::string VersionText() const;
    std::string TipText() const;
    std::string ProgressText() const;
    float Progress() const;

    static Engine::Event<const UpdateComponent&>& Changed();

    Engine::Ref<Travok::UI::KrGUI::KrText> m_txtVer;
    Engine::Ref<Travok::UI::KrGUI::KrText> m_txtRes;
    Engine::Ref<Travok::UI::KrGUI::KrText> m_txtTip;
    Engine::Ref<Travok::UI::KrGUI::KrText> m_txtProgress;
    Engine::Ref<Travok::UI::KrGUI::KrSlider> m_progressBar;

    template <class V>
    void VisitFields(V& v) {
        v.Field("m_txtVer", m_txtVer);
        v.Field("m_txtRes", m_txtRes);
        v.Field("m_txtTip", m_txtTip);
        v.Field("m_txtProgress", m_txtProgress);
        v.Field("m_progressBar", m_progressBar);
    }

protected:
    void RemapReferences(const Engine::CloneContext& context) override;

private:
    void Notify() const;
    void SetVersionText(const std::string& text);
};

}  // namespace Travok::Gameplay::Modules::Update
