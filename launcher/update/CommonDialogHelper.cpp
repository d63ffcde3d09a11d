#include "launcher/update/CommonDialogHelper.h"

#include <algorithm>
#include <cctype>

#include "engine/base/ProcessResetHooks.h"
#include "engine/core/Clone.h"
#include "engine/player/Application.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "launcher/entry/ResourceUpdateHelper.h"
#include "launcher/support/VyrHotUpdateLangConfig.h"
#include "log/Debug.h"
#include "ui/kr/KrButton.h"
#include "ui/kr/text/KrText.h"

#ifndef TRAVOK_FEEDBACK_URL
#define TRAVOK_FEEDBACK_URL "https://feedback.example.invalid/form"
#endif
#ifndef TRAVOK_STORE_SCHEME
#define TRAVOK_STORE_SCHEME "market"
#endif

ENGINE_REGISTER_TYPE(Travok::Gameplay::Common::CommonDialogHelper, "Travok.Gameplay.Common.CommonDialogHelper",
                     "Assembly-CSharp")
    .Base<Engine::Component>();

namespace Travok::Gameplay::Common {
namespace {

using Travok::Gameplay::Modules::Update::VyrHotUpdateLangConfig;
using Travok::UI::KrGUI::KrButton;
using Travok::UI::KrGUI::KrText;

constexpr const char* kLifeOverWarning = "资源加载完毕后，不要使用这个方法: title {0}, content {1}";

struct State {
    Engine::Ref<CommonDialogHelper> instance;
    std::string customServiceUrl;
    std::string feedbackUrl = TRAVOK_FEEDBACK_URL;
    std::string storeScheme = TRAVOK_STORE_SCHEME;
    Engine::Event<const CommonDialogHelper::Opened&> opened;
};
State& S() {
    static State state;
    return state;
}
void ForgetDialogs() { S() = State{}; }
ENGINE_PROCESS_RESET_HOOK(&ForgetDialogs);

template <class T>
Engine::Ref<T> Find(const Engine::Ref<Engine::SceneObject>& root, const char* path) {
    if (!root) return {};
    Engine::Ref<Engine::SceneObject> child = root->FindChild(path);
    return child ? child->GetComponent<T>() : Engine::Ref<T>();
}

void SetLabel(const Engine::Ref<Engine::SceneObject>& root, const char* path, const std::string& text) {
    if (auto label = Find<KrText>(root, path)) label->SetText(text);
}

}  // namespace

Engine::Ref<CommonDialogHelper> CommonDialogHelper::Instance() { return S().instance; }
const std::string& CommonDialogHelper::customServiceUrl() { return S().customServiceUrl; }
void CommonDialogHelper::SetCustomServiceUrl(const std::string& url) { S().customServiceUrl = url; }
const std::string& CommonDialogHelper::FeedbackUrl() { return S().feedbackUrl; }
void CommonDialogHelper::SetFeedbackUrl(std::string url) { S().feedbackUrl = std::move(url); }
const std::string& CommonDialogHelper::StoreScheme() { return S().storeScheme; }
void CommonDialogHelper::SetStoreScheme(std::string scheme) { S().storeScheme = std::move(scheme); }
Engine::Event<const CommonDialogHelper::Opened&>& CommonDialogHelper::OpenedEvent() { return S().opened; }

void CommonDialogHelper::Awake() {
    if (S().instance && S().instance.Get() != this) {
        Engine::Object::Destroy(GetSceneObject());
        return;
    }
    S().instance = GetComponent<CommonDialogHelper>();
    BindOne();
    BindTwo();
    S().customServiceUrl.clear();
}

void CommonDialogHelper::OnDestroy() {
    if (S().instance.Get() == this) S().instance = {};
}

void CommonDialogHelper::BindOne() {
    OneBtnTipsUIBingding& b = oneBtnTipsUiBingding;
    b.rootObject = OneBtnTipsUI;
    b.TitleText = Find<KrText>(OneBtnTipsUI, "txtTitle");
    b.ContentText = Find<KrText>(OneBtnTipsUI, "txtContent");
    b.OkButton = Find<KrButton>(OneBtnTipsUI, "btnOk");
    b.ServiceButton = Find<KrButton>(OneBtnTipsUI, "btnService");
    if (b.OkButton) b.OkButton->onClick().AddListener(Engine::MakeDelegate(this, &CommonDialogHelper::OnOneOk));
    if (b.ServiceButton)
        b.ServiceButton->onClick().AddListener(Engine::MakeDelegate(this, &CommonDialogHelper::OnService));
    SetLabel(OneBtnTipsUI, "btnOk/txtOk", VyrHotUpdateLangConfig::GetLang("hotupdate_confirm"));
}

void CommonDialogHelper::BindTwo() {
    TwoBtnTipsUIBinding& b = twoBtnTipsUiBinding;
    b.rootObject = TwoBtnTipsUI;
    b.TitleText = Find<KrText>(TwoBtnTipsUI, "txtTitle");
    b.ContentText = Find<KrText>(TwoBtnTipsUI, "txtContent");
    b.OkButton = Find<KrButton>(TwoBtnTipsUI, "btnOk");
    b.CancelButton = Find<KrButton>(TwoBtnTipsUI, "btnCancel");
    b.ServiceButton = Find<KrButton>(TwoBtnTipsUI, "btnService");
    if (b.OkButton) b.OkButton->onClick().AddListener(Engine::MakeDelegate(this, &CommonDialogHelper::OnTwoOk));
    if (b.CancelButton)
        b.CancelButton->onClick().AddListener(Engine::MakeDelegate(this, &CommonDialogHelper::OnTwoCancel));
    if (b.ServiceButton) {
        b.ServiceButton->onClick().AddListener(Engine::MakeDelegate(this, &CommonDialogHelper::OnService));
        b.ServiceButton->GetSceneObject()->SetActive(false);
    }
    SetLabel(TwoBtnTipsUI, "btnOk/txtOk", VyrHotUpdateLangConfig::GetLang("hotupdate_confirm"));
    SetLabel(TwoBtnTipsUI, "btnCancel/txtCancel", VyrHotUpdateLangConfig::GetLang("hotupdate_cancel"));
}

bool CommonDialogHelper::IsOneBtnTipsOpen() const { return OneBtnTipsUI && OneBtnTipsUI->ActiveInHierarchy(); }
bool CommonDialogHelper::IsTwoBtnTipsOpen() const { return TwoBtnTipsUI && TwoBtnTipsUI->ActiveInHierarchy(); }

bool CommonDialogHelper::Refused(bool open, const char* openWarning, const std::string& title,
                                 const std::string& content) const {
    if (isResourceUpdateSuccess && isSdkLogin) {
        Debug::LogWarningFormat(kLifeOverWarning, title, content);
        return true;
    }
    if (open) {
        Debug::LogWarningFormat(openWarning, title, content);
        return true;
    }
    return false;
}

void CommonDialogHelper::OpenOneBtnTips(const std::string& title, const std::string& contentMsg, Action onOk) {
    if (Refused(IsOneBtnTipsOpen(), "OneBtnTipsUI已被打开: title {0}, content {1}", title, contentMsg)) {
        if (onOk) onOk();
        return;
    }
    OneBtnTipsUIBingding& b = oneBtnTipsUiBingding;
    if (b.TitleText) b.TitleText->SetText(title);
    if (b.ContentText) b.ContentText->SetText(contentMsg);
    b.onOk = std::move(onOk);
    if (OneBtnTipsUI) OneBtnTipsUI->SetActive(true);
    S().opened.Invoke(Opened{false, title, contentMsg, VyrHotUpdateLangConfig::GetLang("hotupdate_confirm"), "",
                             b.ServiceButton && b.ServiceButton->GetSceneObject()->ActiveSelf()});
}

void CommonDialogHelper::OpenTwoBtnTips(const std::string& title, const std::string& contentMsg, Action onOk,
                                        Action onCancel, bool showService) {
    if (Refused(IsTwoBtnTipsOpen(), "TwoBtnTipsUI已被打开: title {0}, content {1}", title, contentMsg)) {
        if (onOk) onOk();
        return;
    }
    TwoBtnTipsUIBinding& b = twoBtnTipsUiBinding;
    if (TwoBtnTipsUI) TwoBtnTipsUI->SetActive(true);
    if (b.TitleText) b.TitleText->SetText(title);
    if (b.ContentText) b.ContentText->SetText(contentMsg);
    b.onOk = std::move(onOk);
    b.onCancel = std::move(onCancel);
    if (b.ServiceButton) b.ServiceButton->GetSceneObject()->SetActive(showService);
    S().opened.Invoke(Opened{true, title, contentMsg, VyrHotUpdateLangConfig::GetLang("hotupdate_confirm"),
                             VyrHotUpdateLangConfig::GetLang("hotupdate_cancel"), showService});
}

void CommonDialogHelper::ShowOneBtnTips(const std::string& title, const std::string& contentMsg, Action onOk) {
    if (Engine::Ref<CommonDialogHelper> dialogs = Instance()) return dialogs->OpenOneBtnTips(title, contentMsg, std::move(onOk));
    Debug::LogWarningFormat(kLifeOverWarning, title, contentMsg);
    if (onOk) onOk();
}

void CommonDialogHelper::ShowTwoBtnTips(const std::string& title, const std::string& contentMsg, Action onOk,
                                        Action onCancel, bool showService) {
    if (Engine::Ref<CommonDialogHelper> dialogs = Instance())
        return dialogs->OpenTwoBtnTips(title, contentMsg, std::move(onOk), std::move(onCancel), showService);
    Debug::LogWarningFormat(kLifeOverWarning, title, contentMsg);
    if (onOk) onOk();
}

void CommonDialogHelper::OnOneOk() {
    Action ok = std::move(oneBtnTipsUiBingding.onOk);
    oneBtnTipsUiBingding.onOk = nullptr;
    if (ok) ok();
    if (OneBtnTipsUI) OneBtnTipsUI->SetActive(false);
}

void CommonDialogHelper::OnTwoOk() {
    Action ok = std::move(twoBtnTipsUiBinding.onOk);
    twoBtnTipsUiBinding.onOk = nullptr;
    twoBtnTipsUiBinding.onCancel = nullptr;
    if (ok) ok();
    if (TwoBtnTipsUI) TwoBtnTipsUI->SetActive(false);
}

void CommonDialogHelper::OnTwoCancel() {
    Action cancel = std::move(twoBtnTipsUiBinding.onCancel);
    twoBtnTipsUiBinding.onOk = nullptr;
    twoBtnTipsUiBinding.onCancel = nullptr;
    if (cancel) cancel();
    if (TwoBtnTipsUI) TwoBtnTipsUI->SetActive(false);
}

void CommonDialogHelper::CloseTwoBtnTips() {
    if (TwoBtnTipsUI) TwoBtnTipsUI->SetActive(false);
}

void CommonDialogHelper::OnService() {
    OpenAllowedUrl(S().customServiceUrl.empty() ? S().feedbackUrl : S().customServiceUrl);
}

bool CommonDialogHelper::OpenAllowedUrl(const std::string& url) {
    const std::string::size_type colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https" && (scheme.empty() || scheme != S().storeScheme)) {
        Debug::LogWarningFormat("Refused to open '{0}': only http, https and {1} addresses are opened.", url,
                                S().storeScheme);
        return false;
    }
    Engine::Application::OpenURL(url);
    return true;
}

void CommonDialogHelper::LifeSignal(bool& flag) {
    if (flag) return;
    flag = true;
    if (isResourceUpdateSuccess && isSdkLogin) {
        Travok::Launcher::ResourceUpdateHelper::DestroyUI(GetSceneObject());
        S().instance = {};
    }
}

void CommonDialogHelper::OnResourceUpdateSuccess() { LifeSignal(isResourceUpdateSuccess); }
void CommonDialogHelper::OnSdkLoginSuccess() { LifeSignal(isSdkLogin); }

void CommonDialogHelper::SetText(const Engine::Component& component, const std::string& relativePath,
                                 const std::string& value) {
    Engine::Ref<Engine::SceneObject> owner = component.GetSceneObject();
    if (auto text = Find<KrText>(owner, relativePath.c_str())) text->SetText(value);
}

void CommonDialogHelper::RemapReferences(const Engine::CloneContext& context) {
    Engine::Component::RemapReferences(context);
    TwoBtnTipsUI = context.Remap(TwoBtnTipsUI);
    OneBtnTipsUI = context.Remap(OneBtnTipsUI);
}

}  // namespace Travok::Gameplay::Common
