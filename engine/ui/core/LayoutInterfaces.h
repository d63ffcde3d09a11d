#pragma once
// The layout system's interfaces: what a component offers as a layout element, and what a controller sets.
//
// A rebuild (LayoutRebuilder) asks elements for their inputs bottom-up (children before parents), then lets
// controllers set sizes top-down, horizontally first, then vertically. Sizes of -1 mean "unset".

namespace Engine {

// Minimum, preferred and flexible sizes; the highest priority among an object's elements wins.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float MinWidth() const = 0;
    virtual float PreferredWidth() const = 0;
    virtual float FlexibleWidth() const = 0;
    virtual float MinHeight() const = 0;
    virtual float PreferredHeight() const = 0;
    virtual float FlexibleHeight() const = 0;
    virtual int LayoutPriority() const = 0;
};

// Sets sizes and positions: of its children (a group) or of its own rectangle (a self controller).
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

class ILayoutGroup : public ILayoutController {};
class ILayoutSelfController : public ILayoutController {};

// An element that asks its parent group to leave it out.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool IgnoreLayout() const = 0;
};

}  // namespace Engine
