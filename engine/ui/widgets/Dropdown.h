#pragma once
// Dropdown: a caption showing the chosen option and, on click or submit, a list made from the template: one
// toggle item per option (text and image), the current one on, over a blocker that covers the canvas. Picking
// an item, clicking the blocker or cancel closes the list; the list and the blocker are destroyed at once.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/base/Delegate.h"
#include "engine/ui/widgets/Selectable.h"

namespace Engine {

class Text;
class Toggle;

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    struct OptionData {
        std::string text;
        Ref<Sprite> image;
        OptionData() = default;
        OptionData(std::string t, Ref<Sprite> i = {}) : text(std::move(t)), image(std::move(i)) {}
        void VisitFields(FieldVisitor& v);
    };

    Dropdown() = default;
    Dropdown(const Dropdown& other);
    ~Dropdown() override;

    RectTransform* Template() const noexcept;
    void SetTemplate(const Ref<RectTransform>& t);
    Text* captionText() const noexcept;
    void SetCaptionText(const Ref<Text>& t);
    Image* captionImage() const noexcept;
    void SetCaptionImage(const Ref<Image>& i);
    Text* itemText() const noexcept;
    void SetItemText(const Ref<Text>& t);
    Image* itemImage() const noexcept;
    void SetItemImage(const Ref<Image>& i);

    const std::vector<OptionData>& options() const noexcept { return m_Options; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    // Clamped to the options (0 without options).
    int32_t value() const noexcept { return m_Value; }
    void SetValue(int32_t v) { Set(v, true); }
    void SetValueWithoutNotify(int32_t v) { Set(v, false); }
    Event<int32_t>& onValueChanged() noexcept { return m_OnValueChanged; }

    void RefreshShownValue();
    void Show();
    void Hide();
    bool IsExpanded() const noexcept { return static_cast<bool>(m_List); }
    // The shown list and blocker (none while closed), and the items' toggles.
    const Ref<SceneObject>& List() const noexcept { return m_List; }
    const Ref<SceneObject>& Blocker() const noexcept { return m_Blocker; }
    const std::vector<Ref<Toggle>>& Items() const noexcept { return m_Items; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnCancel(BaseEventData& eventData) override;

    void RemapReferences(const CloneContext& context) override;
    void VisitFields(FieldVisitor& v);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(int32_t v, bool sendCallback);
    void OnSelectItem(Toggle* toggle);

    Ref<RectTransform> m_Template;
    Ref<Text> m_CaptionText;
    Ref<Image> m_CaptionImage;
    Ref<Text> m_ItemText;
    Ref<Image> m_ItemImage;
    int32_t m_Value = 0;
    std::vector<OptionData> m_Options;
    Event<int32_t> m_OnValueChanged;

    Ref<SceneObject> m_List;
    Ref<SceneObject> m_Blocker;
    std::vector<Ref<Toggle>> m_Items;
};

}  // namespace Engine
