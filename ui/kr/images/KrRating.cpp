/*
 * Keeps two rows of star images in step with a total and a fractional current value. UpdateDisplay
 * adds or removes children until each row has the total, then UpdateCurrent fills, cuts or hides
 * the highlight stars by their index. Changing the total runs both steps, changing the current
 * value only the second. Assigning a row merely stores it, so UpdateSpacing and UpdateDisplay must
 * follow unless Awake is still to come.
 */
#include "ui/kr/images/KrRating.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/Mathf.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/graphics/Image.h"

namespace Travok::UI::KrGUI {

namespace {
Engine::Ref<Engine::Image> StarImage(Engine::SceneObject* row, int index) {
    Engine::Ref<Engine::SceneObject> star = row->GetChild(index);
    return star ? star->GetComponent<Engine::Image>() : Engine::Ref<Engine::Image>{};
}
}  // namespace

void KrRating::SetbackgroundImage(Engine::Ref<Engine::Sprite> s) {
    if (s.Get() == m_BackgroundImage.Get()) return;
    m_BackgroundImage = std::move(s);
    UpdateSprite(m_BackgroundImage, m_Background.Get());
}

void KrRating::SethighlightImage(Engine::Ref<Engine::Sprite> s) {
    if (s.Get() == m_HighlightImage.Get()) return;
    m_HighlightImage = std::move(s);
    UpdateSprite(m_HighlightImage, m_Highlight.Get());
}

void KrRating::UpdateSprite(const Engine::Ref<Engine::Sprite>& sprite, Engine::HorizontalOrVerticalLayoutGroup* row) {
    if (!row) return;
    Engine::SceneObject* o = row->SceneObjectPtr();
    for (int i = 0; o && i < o->ChildCount(); ++i) {
        if (Engine::Ref<Engine::Image> image = StarImage(o, i)) {
            image->SetSprite(sprite);
            image->SetNativeSize();
        }
    }
}

// A row's live spacing wins over the stored one, the background's first.
float KrRating::spacing() const {
    if (m_Background) return m_Background->Spacing();
    if (m_Highlight) return m_Highlight->Spacing();
    return m_Spacing;
}

void KrRating::Setspacing(float value) {
    if (m_Background) m_Background->SetSpacing(value);
    if (m_Highlight) m_Highlight->SetSpacing(value);
    m_Spacing = value;
}

void KrRating::UpdateSpacing() {
    if (m_Background) m_Background->SetSpacing(m_Spacing);
    if (m_Highlight) m_Highlight->SetSpacing(m_Spacing);
}

void KrRating::Settotal(int32_t value) {
    if (value == m_Total) return;
    // A current value of 4.5 stays 4.5 when the total drops from 5 to 3: all three stars show
    // full, and raising the total again brings the half star back.
    m_Total = std::max(value, 0);
    UpdateDisplay();
}

// The cap is the total at the time of the call, so set the total first: on a new rating with a
// total of 0, a value of 3 becomes 0.
void KrRating::Setcurrent(float value) {
    if (Engine::Mathf::Approximately(value, m_Current)) return;
    // NaN counts as 0.
    m_Current = value > 0 ? std::min(value, static_cast<float>(m_Total)) : 0.0f;
    UpdateCurrent();
}

void KrRating::Awake() {
    UpdateSpacing();
    UpdateDisplay();
}

void KrRating::UpdateDisplay() {
    // With either row missing nothing is built. The stars must exist before UpdateCurrent, which
    // only walks existing children.
    if (!m_Background || !m_Highlight) return;
    UpdateStar(m_BackgroundImage, m_Background.Get());
    UpdateStar(m_HighlightImage, m_Highlight.Get());
    UpdateCurrent();
}

void KrRating::UpdateStar(const Engine::Ref<Engine::Sprite>& sprite, Engine::HorizontalOrVerticalLayoutGroup* row) {
    Engine::Ref<Engine::SceneObject> rowObject = row->GetSceneObject();
    if (!rowObject) return;
    // Removed stars are destroyed: detached hidden objects would only pile up.
    while (rowObject->ChildCount() > m_Total) {
        // Taken from the front, so the remaining stars move to lower indexes; UpdateCurrent sets
        // the highlight fills anew.
        Engine::Ref<Engine::SceneObject> first = rowObject->GetChild(0);
        first->SetParent({}, false);
        Engine::Object::DestroyImmediate(first);
    }
    while (rowObject->ChildCount() < m_Total) {
        Engine::Ref<Engine::SceneObject> star = Engine::SceneObject::Create("Star");
        star->AddComponent<Engine::RectTransform>();
        Engine::Ref<Engine::Image> image = star->AddComponent<Engine::Image>();
        star->SetParent(rowObject, false);
        image->SetType(Engine::Image::Type::Filled);
        image->SetFillMethod(Engine::Image::FillMethod::Horizontal);
        image->SetSprite(sprite);
    }
}

void KrRating::UpdateCurrent() {
    if (!m_Highlight) return;
    Engine::SceneObject* row = m_Highlight->SceneObjectPtr();
    if (!row) return;
    // The background decides the direction for the highlight row; anything but a horizontal group
    // fills vertically.
    const bool horizontal = dynamic_cast<Engine::HorizontalLayoutGroup*>(m_Background.Get()) != nullptr;
    for (int i = 0; i < row->ChildCount(); ++i) {
        Engine::Ref<Engine::Image> image = StarImage(row, i);
        if (!image) continue;
        // For a current value of 2.5, stars 0 and 1 are full, star 2 has a = 3 and fills by 0.5,
        // and star 3 has a = 4 and is hidden. At exactly 2, star 1 takes the partial branch with
        // an amount of 1 and star 2 is hidden.
        const float a = static_cast<float>(i + 1);
        if (m_Current > a) {
            image->SetFillAmount(1);
            image->SetEnabled(true);
        } else if (a - m_Current < 1) {
            image->SetType(Engine::Image::Type::Filled);
            if (horizontal) {
                image->SetFillMethod(Engine::Image::FillMethod::Horizontal);
                image->SetFillOrigin(static_cast<int32_t>(Engine::Image::OriginHorizontal::Left));
            } else {
                image->SetFillMethod(Engine::Image::FillMethod::Vertical);
                image->SetFillOrigin(static_cast<int32_t>(Engine::Image::OriginVertical::Top));
            }
            image->SetFillAmount(m_Current - static_cast<float>(i));
            image->SetEnabled(true);
        } else {
            // Disabled and not removed, so the row keeps its child count.
            image->SetEnabled(false);
        }
    }
}

void KrRating::RemapReferences(const Engine::CloneContext& context) {
    Engine::UIBehaviour::RemapReferences(context);
    // The copied references still point at the original's rows; without remapping, a clone would
    // change the original's stars. The sprites stay shared.
    m_Background = context.Remap(m_Background);
    m_Highlight = context.Remap(m_Highlight);
}

void KrRating::VisitFields(Engine::FieldVisitor& v) {
    v.Field("m_BackgroundImage", m_BackgroundImage);
    v.Field("m_HighlightImage", m_HighlightImage);
    v.Field("m_Background", m_Background);
    v.Field("m_Highlight", m_Highlight);
    v.Field("m_Spacing", m_Spacing);
    v.Field("m_Total", m_Total);
    v.Field("m_Current", m_Current);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrRating, "Travok.UI.KrGUI.KrRating", "Assembly-CSharp")
    .Base<Engine::UIBehaviour>();
