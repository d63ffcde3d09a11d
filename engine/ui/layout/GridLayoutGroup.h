#pragma once
// GridLayoutGroup: children in cells of one size, filled from a start corner along a start axis, with a
// flexible column and row count or a fixed number of columns or rows (a count below 1 counts as 1).
#include <cstdint>

#include "engine/ui/layout/LayoutGroup.h"

namespace Engine {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner : int32_t { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };
    enum class Constraint : int32_t { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    GridLayoutGroup() = default;
    GridLayoutGroup(const GridLayoutGroup&) = default;

    Corner StartCorner() const noexcept { return m_StartCorner; }
    void SetStartCorner(Corner c) { SetProperty(m_StartCorner, c); }
    Axis StartAxis() const noexcept { return m_StartAxis; }
    void SetStartAxis(Axis a) { SetProperty(m_StartAxis, a); }
    Vector2 CellSize() const noexcept { return m_CellSize; }
    void SetCellSize(Vector2 s) { SetProperty(m_CellSize, s); }
    Vector2 GetSpacing() const noexcept { return m_Spacing; }
    void SetSpacing(Vector2 s) { SetProperty(m_Spacing, s); }
    Constraint GetConstraint() const noexcept { return m_Constraint; }
    void SetConstraint(Constraint c) { SetProperty(m_Constraint, c); }
    int32_t ConstraintCount() const noexcept { return m_ConstraintCount; }
    // Values below 1 are kept as they are but count as 1.
    void SetConstraintCount(int32_t n) { SetProperty(m_ConstraintCount, n); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

    void VisitFields(FieldVisitor& v);

private:
    int32_t Count() const noexcept { return m_ConstraintCount < 1 ? 1 : m_ConstraintCount; }
    void SetCellsAlongAxis(int axis);

    Corner m_StartCorner = Corner::UpperLeft;
    Axis m_StartAxis = Axis::Horizontal;
    Vector2 m_CellSize{100, 100};
    Vector2 m_Spacing{0, 0};
    Constraint m_Constraint = Constraint::Flexible;
    int32_t m_ConstraintCount = 2;
};

}  // namespace Engine
