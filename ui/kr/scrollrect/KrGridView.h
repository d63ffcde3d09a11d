#pragma once
// KrGridView: a recycling grid of equal cells from one template, with a fixed number of columns (vertical) or
// rows (horizontal); a grid layout group on the content places them.
#include <cstdint>

#include "ui/kr/scrollrect/KrScrollRect.h"

namespace Travok::UI::KrGUI {

class KrGridView : public KrScrollRect {
public:
    KrGridView() = default;
    KrGridView(const KrGridView& other);

    const Engine::Ref<KrTableViewCell>& getCellTemplate() const noexcept { return m_Template; }
    void SetTemplate(const Engine::Ref<KrTableViewCell>& t) { m_Template = t; }
    Engine::Vector2 GridSpacing() const noexcept { return m_GridSpacing; }
    void SetGridSpacing(Engine::Vector2 spacing);
    bool UseKrTableViewCellSize() const noexcept { return m_UseKrTableViewCellSize; }
    void SetUseKrTableViewCellSize(bool on) noexcept { m_UseKrTableViewCellSize = on; }
    // Columns of a vertical grid, rows of a horizontal one, as stored (a value below 1 counts as 1).
    int32_t ConstraintCount() const noexcept { return m_ConstraintCount; }
    void ChangeColumnSize(int32_t columnSize);

    void RemapReferences(const Engine::CloneContext& context) override;
    void VisitFields(Engine::FieldVisitor& v);

protected:
    float GetSize(KrTableViewCell& item) override;
    float contentSpacing() const override;
    int32_t contentConstraintCount() const override { return m_ConstraintCount < 1 ? 1 : m_ConstraintCount; }
    void CheckLayout() override;
    Engine::Ref<KrTableViewCell> InstantiateNextItem(int32_t itemIdx) override;

private:
    Engine::Ref<KrTableViewCell> m_Template;
    Engine::Vector2 m_GridSpacing{};
    int32_t m_ConstraintCount = 1;
    bool m_UseKrTableViewCellSize = true;
    int32_t m_ContentConstraintCount = 0;
};

}  // namespace Travok::UI::KrGUI
