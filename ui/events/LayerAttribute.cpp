/*
 * Turns a layer number or name into a default value, falling back to 0 when the number has no name
 * or the name has no layer.
 */
#include "ui/events/LayerAttribute.h"

#include "engine/reflect/LayerMask.h"

namespace Travok::UI::KrEvents {

namespace {
int32_t NamedLayerOrZero(int32_t layer) { return Engine::LayerMask::LayerToName(layer).empty() ? 0 : layer; }
int32_t LayerOfNameOrZero(std::string_view name) {
    const int layer = Engine::LayerMask::NameToLayer(name);
    return layer < 0 ? 0 : layer;
}
}  // namespace

LayerAttribute::LayerAttribute(int32_t layer) : defaultValue(NamedLayerOrZero(layer)) {}

LayerAttribute::LayerAttribute(std::string_view layerName) : defaultValue(LayerOfNameOrZero(layerName)) {}

}  // namespace Travok::UI::KrEvents
