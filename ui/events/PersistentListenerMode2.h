#pragma once
// Where a stored listener's argument comes from, and when a stored listener takes part in invokes.
// Both are stored as 32-bit integers in scenes and templates: the values are part of the file format.
#include <cstdint>

namespace Travok::UI::KrEvents {

enum class PersistentListenerMode2 : int32_t {
    EventDefined = 0,
    Void = 1,
    Object = 2,
    Int = 3,
    Float = 4,
    String = 5,
    Bool = 6,
    Enum = 7,
    Vector2 = 8,
    Vector2Int = 9,
    Vector3 = 10,
    Vector3Int = 11,
    Vector4 = 12,
    LayerMask = 13,
    Color = 14,
};

enum class SerialEventCallState : int32_t {
    Off = 0,
    EditorAndRuntime = 1,
    RuntimeOnly = 2,
};

}  // namespace Travok::UI::KrEvents
