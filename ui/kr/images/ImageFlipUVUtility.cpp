/*
 * Mirrors an image by giving each vertex the texture coordinate of its mirror partner.
 * CorrectMeshFlippedUV picks a corner order and a quad order for the requested axes; SortV2By
 * copies the coordinates in that order into a second list, which then replaces the mesh's own.
 * Each flip undoes itself, so apply it once per freshly built mesh.
 */
#include "ui/kr/images/ImageFlipUVUtility.h"

namespace Travok::UI::KrGUI::Utility {

// The source must not view out, which is cleared before the first read.
bool ImageFlipUVUtility::SortV2By(std::span<const Engine::Vector2> uv, std::span<const int32_t, 4> orders,
                                  std::span<const int32_t, 9> blocks, std::vector<Engine::Vector2>& out) {
    // Other counts would read past the coordinates (8 to 31) or not match the vertices (5 to 7, above 36).
    if (!CanFlip(uv.size())) return false;
    const int32_t n = static_cast<int32_t>(uv.size());
    // A lone quad has only block 0; the flip tables start at 8, 6 or 2 and would point past its
    // four coordinates.
    std::span<const int32_t, 9> table = n == 4 ? std::span<const int32_t, 9>(NORMAL_BLOCK_INDICES) : blocks;
    out.clear();
    for (int32_t i = 0; i < n / 4; ++i) {
        // Without its centre quad a sliced image skips the centre entry and the centre's coordinates.
        const int32_t b = (n <= 35 && i > 3) ? table[static_cast<std::size_t>(i + 1)]
                                             : table[static_cast<std::size_t>(i)];
        for (int32_t k = 0; k < 4; ++k) {
            int32_t c = orders[static_cast<std::size_t>(k)] + 4 * b;
            // With 32 coordinates, blocks 5 to 8 sit four places lower: block 6, corner 3 gives
            // 27, read at 23.
            if (n <= 35 && c >= 17) c -= 4;
            out.push_back(uv[static_cast<std::size_t>(c)]);
        }
    }
    return true;
}

std::vector<Engine::Vector2> ImageFlipUVUtility::SortV2By(std::span<const Engine::Vector2> uv,
                                                          std::span<const int32_t, 4> orders,
                                                          std::span<const int32_t, 9> blocks) {
    std::vector<Engine::Vector2> out;
    SortV2By(uv, orders, blocks, out);
    return out;
}

void ImageFlipUVUtility::CorrectMeshFlippedUV(Engine::UIMesh& mesh, bool flipVertical, bool flipHorizontal) {
    if (!flipVertical && !flipHorizontal) return;
    std::span<const int32_t, 4> orders = FLIP_X_ORDERS;
    std::span<const int32_t, 9> blocks = FLIPED_X_BLOCK_INDICES;
    if (flipVertical && flipHorizontal) {
        orders = FLIP_X_Y_ORDERS;
        blocks = FLIPED_XY_BLOCK_INDICES;
    } else if (flipVertical) {
        orders = FLIP_Y_ORDERS;
        blocks = FLIPED_Y_BLOCK_INDICES;
    }
    // After the swap it holds the mesh's old buffer for the next call to reuse.
    static std::vector<Engine::Vector2> s_Scratch;
    if (SortV2By(mesh.uv, orders, blocks, s_Scratch)) mesh.uv.swap(s_Scratch);
}

}  // namespace Travok::UI::KrGUI::Utility
