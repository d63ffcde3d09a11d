#pragma once
// LayerAttribute: marks an int field as a layer for the content tools, with the layer it starts at.
// The engine has no field-drawing attributes; tools read the default from here. No field carries it yet.
#include <cstdint>
#include <string_view>

namespace Travok::UI::KrEvents {

class LayerAttribute {
public:
    // The layer when the engine has a name for it, else 0.
    explicit LayerAttribute(int32_t layer);
    // The engine's layer of that name (case matters), else 0.
    explicit LayerAttribute(std::string_view layerName);

    const int32_t defaultValue;
};

}  // namespace Travok::UI::KrEvents
