/*
 * Turns preset numbers into anchor and pivot coordinates by table lookup and writes them to the
 * given rectangle. Each setter checks its index before it reads a table, so the row order must
 * match the enum values in the header.
 */
#include "ui/kr/utility/RectTransformExtensions.h"

#include "engine/ui/core/RectTransform.h"

namespace Travok::UI::KrGUI::Utility {

namespace {
// Both anchor corners as fractions of the parent: 0 is left or bottom, 1 is right or top. Equal
// corners pin a point, unequal ones stretch.
struct AnchorRow {
    float minX, minY, maxX, maxY;
};
// Indexed by AnchorPresets; BottomStretch (9) keeps the anchors.
constexpr AnchorRow kAnchors[17] = {
    {0, 1, 0, 1},     {0.5f, 1, 0.5f, 1}, {1, 1, 1, 1},     {0, 0.5f, 0, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f},
    {1, 0.5f, 1, 0.5f}, {0, 0, 0, 0},     {0.5f, 0, 0.5f, 0}, {1, 0, 1, 0},     {-1, -1, -1, -1},
    {0, 0, 0, 1},     {1, 0, 1, 1},       {0.5f, 0, 0.5f, 1}, {0, 1, 1, 1},     {0, 0.5f, 1, 0.5f},
    {0, 0, 1, 0},     {0, 0, 1, 1},
};
constexpr Engine::Vector2 kPivots[9] = {{0, 1}, {0.5f, 1}, {1, 1}, {0, 0.5f}, {0.5f, 0.5f},
                                        {1, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}};
}  // namespace

void RectTransformExtensions::SetAnchor(Engine::RectTransform* source, AnchorPresets allign, int32_t offsetX,
                                        int32_t offsetY) {
    if (source == nullptr) return;
    // Comes before the preset check, so a rejected preset still moves the rectangle.
    source->SetAnchoredPosition({static_cast<float>(offsetX), static_cast<float>(offsetY)});
    const auto index = static_cast<int32_t>(allign);
    // Also keeps the -1 filler row at index 9 from ever being applied.
    if (index < 0 || index > 16 || allign == AnchorPresets::BottomStretch) return;
    const AnchorRow& row = kAnchors[index];
    source->SetAnchorMin({row.minX, row.minY});
    source->SetAnchorMax({row.maxX, row.maxY});
}

void RectTransformExtensions::SetPivot(Engine::RectTransform* source, PivotPresets preset) {
    const auto index = static_cast<int32_t>(preset);
    if (source == nullptr || index < 0 || index > 8) return;
    source->SetPivot(kPivots[index]);
}

}  // namespace Travok::UI::KrGUI::Utility
