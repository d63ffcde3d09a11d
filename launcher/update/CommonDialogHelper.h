#pragma once
// CommonDialogHelper: the launcher's two modal tips (one button; two buttons), each with an optional service
// button, shown one request at a time. A request that cannot be shown (the tip of that kind is open, the
// dialogs' life is over, or there is no instance) is logged and its OK action runs at once, so the caller's flow
// goes on. Actions run before the tip hides: while one runs, its tip still counts as open.
//
// Service buttons open the address from the version-control document, or the built-in feedback form; only
// http, https and the store scheme are opened (others are refused with a warning).
#include <functional>
#include <string>

#include "engine/base/Delegate.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Travok::UI::KrGUI {
class KrText;
class KrButton;
}  // namespace Travok::UI::KrGUI

namespace Travok::Gameplay::Common {

class CommonDialogHelper : public Engine::Component {
public:
    using Action = std::function<void()>;

    struct OneBtnTipsUIBingding {
        Engine::Ref<Engine::SceneObject> rootObject;
        Engine::Ref<Travok::UI::KrGUI::KrText> TitleText, ContentText;
        Engine::Ref<Travok::UI::KrGUI::KrButton> OkButton, ServiceButton;
        Action onOk;
    };
    struct TwoBtnTipsUIBinding {
        Engine::Ref<Engine::SceneObject> rootObject;
        Engine::Ref<Travok::UI::KrGUI::KrText> TitleText, ContentText;
        Engine::Ref<Travok::UI::KrGUI::KrButton> OkButton, CancelButton;
        Engine::Ref<Engine::SceneObject> DonotShowToday;
        Engine::Ref<Travok::UI::KrGUI::KrButton> ServiceButton;
        Action onOk, onCancel;
    };
    // What an opened tip shows, for a headless view.
    struct Opened {
        bool twoButtons = false;
        std::string title, content, okLabel, cancelLabel;
        bool service = false;
    };

    static Engine::Ref<CommonDialogHelper> Instance();
    static const std::string& customServiceUrl();
    static void SetCustomServiceUrl(const std::string& url);
    // Build settings: the feedback form and the store scheme the service buttons may open.
    static const std::string& FeedbackUrl();
    static void SetFeedbackUrl(std::string url);
    static const std::string& StoreScheme();
    static void SetStoreScheme(std::string scheme);
    // Raised when a tip is shown.
    static Engine::Event<const Opened&>& OpenedEvent();

    void OpenOneBtnTips(const std::string& title, const std::string& contentMsg, Action onOk);
    void OpenTwoBtnTips(const std::string& title, const std::string& contentMsg, Action onOk, Action onCancel,
                        bool showService);
    // The same through Instance(); without one the request is refused as above.
    static void ShowOneBtnTips(const std::string& title, const std::string& contentMsg, Action onOk);
    static void ShowTwoBtnTips(const std::string& title, const std::string& contentMsg, Action onOk, Action onCancel,
                               bool showService);
    void CloseTwoBtnTips();
    bool IsOneBtnTipsOpen() const;
    bool IsTwoBtnTipsOpen() const;
    void OnResourceUpdateSuccess();
    void OnSdkLoginSuccess();
    // Sets the text of the KrText at a child path; nothing when either is missing.
    static void SetText(const Engine::Component& component, const std::string& relativePath, const std::string& value);
    // Opens an address if its scheme is allowed (http, https, the store scheme); false and a warning otherwise.
    static bool OpenAllowedUrl(const std::string& url);

    Engine::Ref<Engine::SceneObject> TwoBtnTipsUI;
    Engine::Ref<Engine::SceneObject> OneBtnTipsUI;

    const OneBtnTipsUIBingding& OneBinding() const noexcept { return oneBtnTipsUiBingding; }
    const TwoBtnTipsUIBinding& TwoBinding() const noexcept { return twoBtnTipsUiBinding; }

    template <class V>
    void VisitFields(V& v) {
        v.Field("TwoBtnTipsUI", TwoBtnTipsUI);
        v.Field("OneBtnTipsUI", OneBtnTipsUI);
    }

protected:
    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const Engine::CloneContext& context) override;

private:
    bool Refused(bool open, const char* openWarning, const std::string& title, const std::string& content) const;
    void BindOne();
    void BindTwo();
    void OnOneOk();
    void OnTwoOk();
    void OnTwoCancel();
    void OnService();
    void LifeSignal(bool& flag);

    OneBtnTipsUIBingding oneBtnTipsUiBingding;
    TwoBtnTipsUIBinding twoBtnTipsUiBinding;
    bool isResourceUpdateSuccess = false;
    bool isSdkLogin = false;
};

}  // namespace Travok::Gameplay::Common
