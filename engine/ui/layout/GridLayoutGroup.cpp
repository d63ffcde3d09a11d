/*
 * Lays children out in a grid of equal cells. The two input methods turn the child count and the
 * constraint into the width and height the grid asks for, and SetCellsAlongAxis then sizes the
 * children on axis 0 and positions them on axis 1. With a flexible constraint the vertical input
 * derives its rows from the rectangle's current width, so the horizontal layout has to be settled
 * before it runs.
 */
#include "engine/ui/layout/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/base/Saturate.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/core/Mathf.h"
#include "engine/ui/core/UiFields.h"

namespace Engine {

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int n = static_cast<int>(m_RectChildren.size());
    int minColumns = 0, preferredColumns = 0;
    if (m_Constraint == Constraint::FixedColumnCount) {
        // The child count plays no part: 3 fixed columns ask for three cells of width even with
        // one child.
        minColumns = preferredColumns = Count();
    } else if (m_Constraint == Constraint::FixedRowCount) {
        // The 0.001 keeps a rounding error just above a whole number from adding a column. With 3
        // rows, 6 children give ceil(1.999) = 2 columns and 7 give ceil(2.332) = 3.
        minColumns = preferredColumns = CeilToInt(static_cast<float>(n) / static_cast<float>(Count()) - 0.001f);
    } else {
        // A flexible grid can shrink to one column and prefers a roughly square shape: 10 children
        // have a root of about 3.16, so 4 columns.
        minColumns = 1;
        preferredColumns = CeilToInt(std::sqrt(static_cast<float>(n)));
    }
    const float pad = static_cast<float>(m_Padding.Horizontal());
    // Each column counts one spacing, and the one after the last column is taken off again.
    // Padding 20, cells of 100, spacing 10 and 3 columns give 20 + 330 - 10 = 340.
    SetLayoutInputForAxis(pad + (m_CellSize.x + m_Spacing.x) * static_cast<float>(minColumns) - m_Spacing.x,
                          pad + (m_CellSize.x + m_Spacing.x) * static_cast<float>(preferredColumns) - m_Spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int n = static_cast<int>(m_RectChildren.size());
    int minRows = 0;
    if (m_Constraint == Constraint::FixedColumnCount) {
        minRows = CeilToInt(static_cast<float>(n) / static_cast<float>(Count()) - 0.001f);
    } else if (m_Constraint == Constraint::FixedRowCount) {
        minRows = Count();
    } else {
        const RectTransform* rt = GetRectTransform();
        const float width = rt ? rt->GetRect().width : 0.0f;
        const float step = m_CellSize.x + m_Spacing.x;
        // A step of zero or less cannot be divided by, so the column count is then unlimited.
        // Otherwise one spacing is added to the width because the last column needs none: width
        // 340, padding 20 and step 110 give 330.001 / 110, so 3 columns.
        const int cellCountX =
            step <= 0 ? INT_MAX
                      : std::max(1, FloorToInt((width - static_cast<float>(m_Padding.Horizontal()) + m_Spacing.x + 0.001f) / step));
        minRows = CeilToInt(static_cast<float>(n) / static_cast<float>(cellCountX));
    }
    const float h = static_cast<float>(m_Padding.Vertical()) + (m_CellSize.y + m_Spacing.y) * static_cast<float>(minRows) -
                    m_Spacing.y;
    // Minimum and preferred height are equal because the row count is already decided.
    SetLayoutInputForAxis(h, h, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const int n = static_cast<int>(m_RectChildren.size());
    if (axis == 0) {
        // Sizes only; positions come with the vertical pass, when both sizes are known.
        for (RectTransform* child : m_RectChildren) {
            m_Tracker.Add(this, child,
                          DrivenTransformProperties::Anchors | DrivenTransformProperties::AnchoredPosition |
                              DrivenTransformProperties::SizeDelta);
            // Both anchors sit on the parent's upper left corner, so the size delta is the cell
            // size itself.
            child->SetPlacement(Vector2(0, 1), Vector2(0, 1), child->AnchoredPosition(), m_CellSize, child->Pivot());
        }
        return;
    }
    // Besides saving work, this keeps the clamps below valid, as their upper bound would be 0 and
    // their lower bound 1.
    if (n == 0) return;
    const RectTransform* rt = GetRectTransform();
    const float width = rt ? rt->GetRect().width : 0.0f;
    const float height = rt ? rt->GetRect().height : 0.0f;
    int cellCountX = 1, cellCountY = 1;
    if (m_Constraint == Constraint::FixedColumnCount) {
        cellCountX = Count();
        // Rounds up in integers: 7 children in 3 columns need 7 / 3 = 2 full rows and one more.
        if (n > cellCountX) cellCountY = n / cellCountX + (n % cellCountX > 0 ? 1 : 0);
    } else if (m_Constraint == Constraint::FixedRowCount) {
        cellCountY = Count();
        if (n > cellCountY) cellCountX = n / cellCountY + (n % cellCountY > 0 ? 1 : 0);
    } else {
        const float stepX = m_CellSize.x + m_Spacing.x, stepY = m_CellSize.y + m_Spacing.y;
        cellCountX = stepX <= 0 ? INT_MAX
                                : std::max(1, FloorToInt((width - static_cast<float>(m_Padding.Horizontal()) + m_Spacing.x + 0.001f) / stepX));
        cellCountY = stepY <= 0 ? INT_MAX
                                : std::max(1, FloorToInt((height - static_cast<float>(m_Padding.Vertical()) + m_Spacing.y + 0.001f) / stepY));
    }
    // The corner's number encodes both directions: the remainder by 2 is right, the quotient is
    // lower. LowerLeft, 2, gives 0 and 1, so the enum values must keep this pattern.
    const int cornerX = static_cast<int>(m_StartCorner) % 2;
    const int cornerY = static_cast<int>(m_StartCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (m_StartAxis == Axis::Horizontal) {
        // The actual counts are the cells really occupied, and they also bring an unlimited count
        // down to a usable number. Two children in a row that could hold 5 give actualX 2, so the
        // block is aligned by its filled part.
        cellsPerMainAxis = cellCountX;
        actualX = std::clamp(cellCountX, 1, n);
        actualY = std::clamp(cellCountY, 1, CeilToInt(static_cast<float>(n) / static_cast<float>(cellsPerMainAxis)));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, n);
        actualX = std::clamp(cellCountX, 1, CeilToInt(static_cast<float>(n) / static_cast<float>(cellsPerMainAxis)));
    }
    // Spacing counts only between cells, hence one less than the number of cells.
    const Vector2 required{static_cast<float>(actualX) * m_CellSize.x + static_cast<float>(actualX - 1) * m_Spacing.x,
                           static_cast<float>(actualY) * m_CellSize.y + static_cast<float>(actualY - 1) * m_Spacing.y};
    const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < n; ++i) {
        int posX, posY;
        if (m_StartAxis == Axis::Horizontal) {
            // With 3 cells per row, child 7 lands in column 1 of row 2, both counted from 0.
            posX = i % cellsPerMainAxis;
            posY = i / cellsPerMainAxis;
        } else {
            posX = i / cellsPerMainAxis;
            posY = i % cellsPerMainAxis;
        }
        // Mirrors within the occupied cells: of 3 columns, column 0 becomes 2, so an incomplete
        // row starts at the right.
        if (cornerX == 1) posX = actualX - 1 - posX;
        if (cornerY == 1) posY = actualY - 1 - posY;
        RectTransform* child = m_RectChildren[static_cast<size_t>(i)];
        SetChildAlongAxis(child, 0, start.x + (m_CellSize.x + m_Spacing.x) * static_cast<float>(posX), m_CellSize.x);
        SetChildAlongAxis(child, 1, start.y + (m_CellSize.y + m_Spacing.y) * static_cast<float>(posY), m_CellSize.y);
    }
}

void GridLayoutGroup::VisitFields(FieldVisitor& v) {
    VisitGroupFields(v);
    UiFields::EnumField(v, *this, "m_StartCorner", m_StartCorner, Corner::UpperLeft, Corner::LowerRight);
    UiFields::EnumField(v, *this, "m_StartAxis", m_StartAxis, Axis::Horizontal, Axis::Vertical);
    UiFields::Checked(v, *this, "m_CellSize", m_CellSize,
                      [](Vector2 s) { return UiFields::Finite(s) && s.x >= 0.0f && s.y >= 0.0f; },
                      "is not a size of 0 or more");
    UiFields::FiniteField(v, *this, "m_Spacing", m_Spacing);
    UiFields::EnumField(v, *this, "m_Constraint", m_Constraint, Constraint::Flexible, Constraint::FixedRowCount);
    // Stored as it is, since Count() raises values below 1 whenever the number is used.
    v.Field("m_ConstraintCount", m_ConstraintCount);
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::GridLayoutGroup, "Engine.UI.GridLayoutGroup", "Engine.UI").Base<Engine::LayoutGroup>();
