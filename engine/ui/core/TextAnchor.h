#pragma once

#include <cstdint>

namespace Engine {

// Where text, or a layout group's children, sit within their rectangle. Shared by layout and text generation.
enum class TextAnchor : int32_t {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

}  // namespace Engine
