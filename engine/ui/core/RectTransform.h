#pragma once
// RectTransform: the transform of UI objects, a rectangle placed by anchors in its parent's rectangle.
//
// Sections: DrivenTransformProperties and DrivenRectTransformTracker, RectTransform.
//
// The rectangle (local space, y up):   size     = parent size x (anchor max - anchor min) + size delta
//                                      position = -pivot x size
// The local position is the pivot:     parent rect min + parent size x lerp(anchor min, anchor max, pivot)
//                                      + anchored position   (z is kept as set)
// A parent that is not a rect transform counts as a rectangle of size zero at the origin.
// Every change is applied at once: the local position follows, and when the rectangle changed the UI behaviours
// of the object hear OnRectTransformDimensionsChange and the children are placed again (depth first).
// Corners come in the order bottom-left, top-left, top-right, bottom-right.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/core/Transform.h"

namespace Engine {

class Object;
class FieldVisitor;
class RectTransform;

// Which values of a rectangle a layout component drives (editor bookkeeping: nothing enforces it).
enum class DrivenTransformProperties : int32_t {
    None = 0,
    AnchoredPositionX = 1 << 1,
    AnchoredPositionY = 1 << 2,
    AnchoredPositionZ = 1 << 3,
    Rotation = 1 << 4,
    ScaleX = 1 << 5,
    ScaleY = 1 << 6,
    ScaleZ = 1 << 7,
    AnchorMinX = 1 << 8,
    AnchorMinY = 1 << 9,
    AnchorMaxX = 1 << 10,
    AnchorMaxY = 1 << 11,
    SizeDeltaX = 1 << 12,
    SizeDeltaY = 1 << 13,
    PivotX = 1 << 14,
    PivotY = 1 << 15,
    AnchoredPosition = AnchoredPositionX | AnchoredPositionY,
    AnchoredPosition3D = AnchoredPosition | AnchoredPositionZ,
    Scale = ScaleX | ScaleY | ScaleZ,
    AnchorMin = AnchorMinX | AnchorMinY,
    AnchorMax = AnchorMaxX | AnchorMaxY,
    Anchors = AnchorMin | AnchorMax,
    SizeDelta = SizeDeltaX | SizeDeltaY,
    Pivot = PivotX | PivotY,
    All = ~0,
};
constexpr DrivenTransformProperties operator|(DrivenTransformProperties a, DrivenTransformProperties b) {
    return static_cast<DrivenTransformProperties>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

// Records which rectangles a layout component drives; only records and clears.
class DrivenRectTransformTracker {
public:
    struct Entry {
        const Object* driver;
        RectTransform* rect;
        DrivenTransformProperties properties;
    };
    void Add(const Object* driver, RectTransform* rect, DrivenTransformProperties properties);
    void Clear() { m_Entries.clear(); }
    const std::vector<Entry>& Entries() const noexcept { return m_Entries; }

private:
    std::vector<Entry> m_Entries;
};

class RectTransform : public Transform {
public:
    enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };
    enum class Edge : int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform();
    RectTransform(const RectTransform& other);

    Rect GetRect() const noexcept { return m_Rect; }
    Vector2 AnchorMin() const noexcept { return m_AnchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 AnchorMax() const noexcept { return m_AnchorMax; }
    void SetAnchorMax(Vector2 v);
    Vector2 AnchoredPosition() const noexcept { return m_AnchoredPosition; }
    void SetAnchoredPosition(Vector2 v);
    Vector3 AnchoredPosition3D() const noexcept;
    void SetAnchoredPosition3D(Vector3 v);
    Vector2 SizeDelta() const noexcept { return m_SizeDelta; }
    void SetSizeDelta(Vector2 v);
    // Changing the pivot keeps the anchored position: the rectangle moves around the pivot.
    Vector2 Pivot() const noexcept { return m_Pivot; }
    void SetPivot(Vector2 v);
    // Lower-left corner relative to the lower-left anchor, upper-right relative to the upper-right anchor.
    Vector2 OffsetMin() const noexcept;
    void SetOffsetMin(Vector2 v);
    Vector2 OffsetMax() const noexcept;
    void SetOffsetMax(Vector2 v);
    // Sets every placement value with a single application.
    void SetPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition, Vector2 sizeDelta, Vector2 pivot);

    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    void GetLocalCorners(Vector3 out[4]) const;
    void GetWorldCorners(Vector3 out[4]) const;

    // The rectangle's size along the axis becomes `size`, anchors unchanged.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors at the parent edge, `inset` from it, `size` along the edge's axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Places the rectangle again from its parent (after the parent changed by other means).
    void ForceUpdateRectTransforms();

    // The parent rect transform, or null.
    RectTransform* ParentRect() const noexcept;
    // The local point of a world point; false (local untouched) when the transform cannot be inverted (a scale of
    // zero somewhere above) or the result is not finite.
    bool TryInverseTransformPoint(Vector3 world, Vector3& local) const;

    // Grows whenever any rect transform's placement changes: caches of world rectangles compare it.
    static uint64_t ChangeEpoch() noexcept;

    void RemapReferences(const CloneContext& context) override;
    void VisitFields(FieldVisitor& v);

protected:
    void OnLocalChanged() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    void Apply();
    void NotifyDimensionsChanged();
    Vector2 ParentSize() const noexcept;

    Vector2 m_AnchorMin{0.5f, 0.5f};
    Vector2 m_AnchorMax{0.5f, 0.5f};
    Vector2 m_AnchoredPosition{0, 0};
    Vector2 m_SizeDelta{100, 100};
    Vector2 m_Pivot{0.5f, 0.5f};
    Rect m_Rect{-50, -50, 100, 100};
    bool m_Applying = false;
};

}  // namespace Engine
