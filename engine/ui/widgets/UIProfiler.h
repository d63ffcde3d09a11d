#pragma once
// UIProfiler: named markers the UI records when controls fire ("Button.onClick", "Slider.value",
// "Toggle.value"); a count per name, readable by tests. Recording is a lookup in a short list.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class UIProfiler {
public:
    static void Record(std::string_view marker);
    static int64_t Count(std::string_view marker);
    // Every marker seen, in the order first recorded, with its count.
    static const std::vector<std::pair<std::string, int64_t>>& Markers();
    static void Clear();
};

}  // namespace Engine
