#include "ui/events/LayerAttribute.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/reflect/LayerMask.h"

using Travok::UI::KrEvents::LayerAttribute;

namespace {

// Layers 0, 1, 2, 4 and 5 are built in; the test names layer 8 "Ground" and leaves the others unnamed.
TEST(LayerAttribute, KeepsOnlyLayersTheEngineKnows) {
    Engine::LayerMask::ResetLayerNames();
    Engine::LayerMask::SetLayerName(8, "Ground");
    struct Case {
        const char* what;
        std::variant<int32_t, std::string> from;
        int32_t defaultValue;
    };
    const Case cases[] = {
        {"built-in layer by index", 4, 4},
        {"layer 0 has a name", 0, 0},
        {"layer named by the game", 8, 8},
        {"layer without a name", 3, 0},
        {"last layer, unnamed", 31, 0},
        {"index below the range", -1, 0},
        {"index above the range", 32, 0},
        {"built-in layer by name", std::string("UI"), 5},
        {"name with a blank", std::string("Ignore Raycast"), 2},
        {"name given by the game", std::string("Ground"), 8},
        {"case matters", std::string("ground"), 0},
        {"unknown name", std::string("Sky"), 0},
        {"empty name", std::string(), 0},
    };
    for (const Case& c : cases) {
        const LayerAttribute attribute = std::holds_alternative<int32_t>(c.from)
                                             ? LayerAttribute(std::get<int32_t>(c.from))
                                             : LayerAttribute(std::string_view(std::get<std::string>(c.from)));
        EXPECT_EQ(attribute.defaultValue, c.defaultValue) << c.what;
    }
    EXPECT_EQ(LayerAttribute("Water").defaultValue, 4) << "a text literal names a layer, it is no index";
    Engine::LayerMask::ResetLayerNames();
}

}  // namespace
