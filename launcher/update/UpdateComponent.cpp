/*
 * Drives the launcher's loading screen: each step of the update sets texts, the bar and their
 * visibility, then raises one shared event with the screen as its argument. Active prepares the
 * screen with only the tip showing, the update and move steps reveal and fill the bar, and
 * Deactive hands the object over for destruction. The widget references may be empty, and each use
 * checks for that. The getters report what a player would see, which lets listeners follow the
 * screen without touching its widgets. The event and the special logo's operator id are shared by
 * all screens and return to their defaults on a process reset.
 */
#include "launcher/update/UpdateComponent.h"

#include "engine/base/Format.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/core/Clone.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/player/Screen.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "launcher/entry/GameActivity.h"
#include "launcher/entry/ResourceUpdateHelper.h"
#include "launcher/support/AppConfig.h"
#include "launcher/support/GameHelper.h"
#include "launcher/support/LauncherSdk.h"
#include "launcher/support/VyrHotUpdateLangConfig.h"
#include "ui/kr/KrSlider.h"
#include "ui/kr/text/KrText.h"

#ifndef TRAVOK_SPECIAL_LOGO_OP_ID
// Used when the build defines no id of its own; SetSpecialLogoOpId can replace the value at run
// time.
#define TRAVOK_SPECIAL_LOGO_OP_ID ""
#endif

ENGINE_REGISTER_TYPE(Travok::Gameplay::Modules::Update::UpdateComponent,
                     "Travok.Gameplay.Modules.Update.UpdateComponent", "Assembly-CSharp")
    .Base<Engine::Component>();

namespace Travok::Gameplay::Modules::Update {
namespace {

struct State {
    std::string specialLogoOpId = TRAVOK_SPECIAL_LOGO_OP_ID;
    Engine::Event<const UpdateComponent&> changed;
};
State& S() {
    static State state;
    return state;
}
// Assigning a fresh state brings back the built-in id and drops every subscriber of the event, so
// handlers from before a reset are not called with later screens.
void ForgetScreen() { S() = State{}; }
ENGINE_PROCESS_RESET_HOOK(&ForgetScreen);

template <class T>
void Show(const Engine::Ref<T>& c, bool on) {
    if (c) c->GetSceneObject()->SetActive(on);
}

// Looks at the whole hierarchy, so a widget switched on under an inactive screen still counts as
// hidden.
template <class T>
bool Shown(const Engine::Ref<T>& c) {
    return c && c->GetSceneObject()->ActiveInHierarchy();
}

}  // namespace

// The activity is looked up once and then kept. Without one the result is 3 and the screen's
// orientation is left alone; with one whose orientation can't be told, 3 is also applied to the
// screen.
int32_t ScreenOrientNativeHelper_AOT::SetCurrentScreenOrientationForGame() {
    if (!activityObject) activityObject = Travok::Launcher::GameActivity::Current();
    if (!activityObject) {
        Engine::Log::Error(Travok::Launcher::GameActivity::kNoActivityError);
        return 3;
    }
    const int32_t code = Travok::Launcher::GameActivity::OrientationOf(activityObject).value_or(3);
    Engine::Screen::SetOrientation(static_cast<Engine::ScreenOrientation>(code));
    return code;
}

// Codes 3 and 4 are the landscape ones; any other code gets the portrait template with the two
// reference sizes swapped.
UpdateComponent::Layout UpdateComponent::LayoutFor(int32_t orientationCode) {
    if (orientationCode == 3 || orientationCode == 4) return {"UI/LoadingUI", {1344, 750}};
    return {"UI/LoadingUI_Portrait", {750, 1344}};
}

const std::string& UpdateComponent::SpecialLogoOpId() { return S().specialLogoOpId; }
void UpdateComponent::SetSpecialLogoOpId(std::string opId) { S().specialLogoOpId = std::move(opId); }
Engine::Event<const UpdateComponent&>& UpdateComponent::Changed() { return S().changed; }

void UpdateComponent::Notify() const { S().changed.Invoke(*this); }

// The bar and its text stay hidden until OnUpdateBegin or ShowProgress. Listeners are told last,
// when the object is active and the logo is settled, so the getters already give the final state.
void UpdateComponent::Active() {
    Show(m_txtTip, true);
    Show(m_progressBar, false);
    Show(m_txtProgress, false);
    GetSceneObject()->SetActive(true);
    CheckLoadingBg();
    Notify();
}

void UpdateComponent::CheckLoadingBg() {
    if (!Travok::Managers::ResourceManagement::AppConfig::IsSDK()) return;
    const std::string opId = Travok::Gameplay::Managers::LauncherSdk::Get().GetOpId();
    if (opId.empty() || opId != SpecialLogoOpId()) return;
    Engine::Ref<Engine::SceneObject> logo = GetSceneObject()->FindChild(kLogoPath);
    Engine::Ref<Engine::SceneObject> alternative = GetSceneObject()->FindChild(kAlternativeLogoPath);
    // Both logos must be found before either is touched; otherwise the normal one could vanish
    // with nothing in its place.
    if (!logo || !alternative) return;
    logo->SetActive(false);
    alternative->SetActive(true);
}

void UpdateComponent::SetVersionText(const std::string& text) {
    if (m_txtVer) m_txtVer->SetText(text);
}

void UpdateComponent::OnUpdateVersion() {
    if (m_txtTip) m_txtTip->SetText(VyrHotUpdateLangConfig::GetLang("hotupdate_update_check"));
    if (m_progressBar) m_progressBar->Setvalue(0);
    std::string version = Travok::Modules::Update::GameHelper::GetAppVersion();
    const std::string res = Travok::Modules::Update::GameHelper::GetDisplayResVersion();
    if (!res.empty()) version += "." + res;
    SetVersionText(VyrHotUpdateLangConfig::GetLang("hotupdate_version_code", version));
    if (m_txtRes) m_txtRes->SetText(std::string_view());
    Notify();
}

void UpdateComponent::OnUpdateBegin() {
    Show(m_progressBar, true);
    Show(m_txtProgress, true);
    Notify();
}

void UpdateComponent::OnProgressChanged(float progress, const std::string& speed, const std::string& loaded,
                                        const std::string& total, int32_t updatedFileCount, int32_t totalFileCount) {
    if (m_progressBar) m_progressBar->Setvalue(progress);
    if (m_txtTip) {
        // With loaded "3MB", total "10MB" and 2 of 5 files this gives "3MB/10MB 2/5", which is put
        // into the tip together with the speed.
        const std::string p = Engine::Format("{0}/{1} {2}/{3}", loaded, total, updatedFileCount, totalFileCount);
        m_txtTip->SetText(VyrHotUpdateLangConfig::GetLang("hotupdate_download_speed", speed, p));
    }
    Notify();
}

void UpdateComponent::OnProgressChanged(float progress, const std::string& loaded, const std::string& total) {
    if (m_progressBar) m_progressBar->Setvalue(progress);
    if (m_txtTip) m_txtTip->SetText(VyrHotUpdateLangConfig::GetLang("pre_download_tips", loaded + "/" + total));
    Notify();
}

void UpdateComponent::OnUpdateComplete() {
    SetVersionText(VyrHotUpdateLangConfig::GetLang("hotupdate_version_code",
                                                   Travok::Modules::Update::GameHelper::GetAppVersion() + "." +
                                                       Travok::Modules::Update::GameHelper::GetDisplayResVersion()));
    Show(m_txtTip, false);
    Show(m_progressBar, false);
    Show(m_txtProgress, false);
    Notify();
}

// The text is set before the widget is shown, so an old tip does not reappear. This also brings
// the tip back after OnUpdateComplete has hidden it.
void UpdateComponent::ShowTip(const std::string& text) {
    if (m_txtTip) m_txtTip->SetText(text);
    Show(m_txtTip, true);
    Notify();
}

void UpdateComponent::ShowProgress(float progress, const std::string& progressText) {
    if (m_progressBar) m_progressBar->Setvalue(progress);
    if (m_txtProgress) m_txtProgress->SetText(progressText);
    Show(m_progressBar, true);
    Show(m_txtProgress, true);
    Notify();
}

void UpdateComponent::Deactive() { Travok::Launcher::ResourceUpdateHelper::DestroyUI(GetSceneObject()); }

// Unlike the tip and progress getters, this one returns the text even while the widget is hidden.
std::string UpdateComponent::VersionText() const { return m_txtVer ? m_txtVer->text() : std::string(); }
std::string UpdateComponent::TipText() const { return Shown(m_txtTip) ? m_txtTip->text() : std::string(); }
std::string UpdateComponent::ProgressText() const { return Shown(m_txtProgress) ? m_txtProgress->text() : std::string(); }
// -1 means that no bar is visible, which keeps a hidden bar apart from one standing at 0.
float UpdateComponent::Progress() const { return Shown(m_progressBar) ? m_progressBar->value() : -1.0f; }

// After cloning, the fields still refer to the template's widgets; each is exchanged for its
// counterpart in the copy. A new widget field needs a line here too, or the copy would go on
// changing the template's widget.
void UpdateComponent::RemapReferences(const Engine::CloneContext& context) {
    Engine::Component::RemapReferences(context);
    m_txtVer = context.Remap(m_txtVer);
    m_txtRes = context.Remap(m_txtRes);
    m_txtTip = context.Remap(m_txtTip);
    m_txtProgress = context.Remap(m_txtProgress);
    m_progressBar = context.Remap(m_progressBar);
}

}  // namespace Travok::Gameplay::Modules::Update
