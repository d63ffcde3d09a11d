#pragma once
// ImageFlipUVUtility: mirrors an image by permuting its mesh's texture coordinates; no vertex moves.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/ui/graphics/UIMesh.h"

namespace Travok::UI::KrGUI::Utility {

class ImageFlipUVUtility {
public:
    // Corners of a quad as the image emits them: bottom-left, top-left, top-right, bottom-right.
    static constexpr std::array<int32_t, 4> FLIP_X_Y_ORDERS{2, 3, 0, 1};
    static constexpr std::array<int32_t, 4> FLIP_X_ORDERS{3, 2, 1, 0};
    static constexpr std::array<int32_t, 4> FLIP_Y_ORDERS{1, 0, 3, 2};
    // The nine quads of a sliced image, column by column from the left, each from the bottom.
    static constexpr std::array<int32_t, 9> FLIPED_XY_BLOCK_INDICES{8, 7, 6, 5, 4, 3, 2, 1, 0};
    static constexpr std::array<int32_t, 9> FLIPED_X_BLOCK_INDICES{6, 7, 8, 3, 4, 5, 0, 1, 2};
    static constexpr std::array<int32_t, 9> FLIPED_Y_BLOCK_INDICES{2, 1, 0, 5, 4, 3, 8, 7, 6};
    static constexpr std::array<int32_t, 9> NORMAL_BLOCK_INDICES{0, 1, 2, 3, 4, 5, 6, 7, 8};

    // Whether a mesh of this many coordinates is one the tables describe: a quad (4), a sliced image
    // without (32) or with (36) its centre.
    static bool CanFlip(std::size_t count) noexcept { return count == 4 || count == 32 || count == 36; }

    static void CorrectMeshFlippedUV(Engine::UIMesh& mesh, bool flipVertical, bool flipHorizontal);
    // The permuted coordinates; empty for a count the tables do not describe.
    static std::vector<Engine::Vector2> SortV2By(std::span<const Engine::Vector2> uv,
                                                 std::span<const int32_t, 4> orders,
                                                 std::span<const int32_t, 9> blocks);
    // Into a caller's list (no allocation once it has the capacity); false and untouched for other counts.
    static bool SortV2By(std::span<const Engine::Vector2> uv, std::span<const int32_t, 4> orders,
                         std::span<const int32_t, 9> blocks, std::vector<Engine::Vector2>& out);
};

}  // namespace Travok::UI::KrGUI::Utility
