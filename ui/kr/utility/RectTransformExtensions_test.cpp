/*
 * Checks the preset tables through real rectangles in a test scene, including numbers outside the
 * enums. Expected coordinates are written out again here, so a changed or reordered table row
 * shows up as a mismatch.
 */
#include "ui/kr/utility/RectTransformExtensions.h"

#include <gtest/gtest.h>

#include "engine/ui/core/RectTransform.h"
#include "engine/ui/text/GraphicsTesting.h"

namespace {

using namespace Travok::UI::KrGUI::Utility;
using Engine::Vector2;

TEST(RectTransformExtensionsTest, AnchorPresetsTable) {
    Engine::GraphicsTesting::UiScene scene;
    struct Row {
        int32_t preset;
        Vector2 min, max;
    };
    // Matches no preset's anchors, so a row that expects start proves the anchors were left alone
    // and not set to some preset.
    const Vector2 start(0.25f, 0.75f);
    const Row rows[] = {
        {0, {0, 1}, {0, 1}},           {1, {0.5f, 1}, {0.5f, 1}},       {2, {1, 1}, {1, 1}},
        {3, {0, 0.5f}, {0, 0.5f}},     {4, {0.5f, 0.5f}, {0.5f, 0.5f}}, {5, {1, 0.5f}, {1, 0.5f}},
        {6, {0, 0}, {0, 0}},           {7, {0.5f, 0}, {0.5f, 0}},       {8, {1, 0}, {1, 0}},
        {9, start, start},             {10, {0, 0}, {0, 1}},            {11, {1, 0}, {1, 1}},
        {12, {0.5f, 0}, {0.5f, 1}},    {13, {0, 1}, {1, 1}},            {14, {0, 0.5f}, {1, 0.5f}},
        {15, {0, 0}, {1, 0}},          {16, {0, 0}, {1, 1}},            {17, start, start},
        {-1, start, start},
    };
    for (const Row& r : rows) {
        // A new child for each row keeps the anchors and position of the previous row from hiding
        // a setter that did nothing.
        auto rt = scene.Child("R", {0, 0}, {10, 10})->GetComponent<Engine::RectTransform>();
        rt->SetAnchorMin(start);
        rt->SetAnchorMax(start);
        // The cast lets 17 and -1 through, one step past either end of the table.
        RectTransformExtensions::SetAnchor(rt.Get(), static_cast<AnchorPresets>(r.preset), 7, -3);
        EXPECT_TRUE(rt->AnchorMin().Equals(r.min)) << r.preset;
        EXPECT_TRUE(rt->AnchorMax().Equals(r.max)) << r.preset;
        EXPECT_TRUE(rt->AnchoredPosition().Equals(Vector2(7, -3))) << r.preset;  // always moved
    }
}

TEST(RectTransformExtensionsTest, PivotPresets) {
    Engine::GraphicsTesting::UiScene scene;
    auto rt = scene.Child("R", {0, 0}, {10, 10})->GetComponent<Engine::RectTransform>();
    RectTransformExtensions::SetPivot(rt.Get(), PivotPresets::BottomCenter);
    EXPECT_TRUE(rt->Pivot().Equals(Vector2(0.5f, 0)));
    RectTransformExtensions::SetPivot(rt.Get(), PivotPresets::TopLeft);
    EXPECT_TRUE(rt->Pivot().Equals(Vector2(0, 1)));
    // 9 is one past the last pivot index, 8, so the (0, 1) set by TopLeft has to remain.
    RectTransformExtensions::SetPivot(rt.Get(), static_cast<PivotPresets>(9));
    EXPECT_TRUE(rt->Pivot().Equals(Vector2(0, 1)));
}

}  // namespace
