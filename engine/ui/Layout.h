#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace engine {

// Sizes a layout group uses for this object instead of its own (a negative value: not set).
class LayoutElement : public Behaviour {
public:
    using EngineComponent = LayoutElement;  // an engine component, not a game script
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// The minimum, preferred and flexible size of a UI object along one axis, as layouts see it: a
// LayoutElement's values where set, else a layout group's computed sizes, else an image's sprite size
// (preferred), else 0.
struct LayoutSizes {
    float min = 0, preferred = 0, flexible = 0;
};
LayoutSizes GetLayoutSizes(const UiRect& rect, int axis);

// Places the active children of its object (those with a UiRect and not ignoring layout). Layouts are
// rebuilt every frame before the pointer pass and before drawing, and at once by
// LayoutRebuilder::ForceRebuildLayoutImmediate. A layout group sets its children's anchors to the
// top-left corner and drives their positions (and sizes where it controls them).
class LayoutGroup : public Behaviour {
public:
    using EngineComponent = LayoutGroup;  // an engine component, not a game script
    static constexpr ComponentKind kComponentKind = ComponentKind::LayoutGroup;
    using ComponentKindOwner = LayoutGroup;
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The sizes this group asks for along an axis, from its children (valid after CalculateLayout).
    LayoutSizes sizes(int axis) const { return sizes_[axis]; }

    // Computes the sizes along an axis from the children (children's layouts first).
    virtual void CalculateLayout(int axis) = 0;
    // Places the children along an axis.
    virtual void SetLayout(int axis) = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    std::vector<UiRect*> rectChildren() const;
    UiRect& ownRect() const;
    float startOffset(int axis, float requiredSpaceWithoutPadding) const;
    float alignmentOnAxis(int axis) const;
    // Places a child along an axis at `pos` from the top-left inner edge; a negative size keeps its size.
    static void setChildAlongAxis(UiRect& child, int axis, float pos, float size, float scale);
    LayoutSizes sizes_[2];
};

// A row (horizontal) or a column (vertical) of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    using EngineComponent = HorizontalOrVerticalLayoutGroup;  // an engine component, not a game script
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childScaleWidth = false;
    bool childScaleHeight = false;
    bool reverseArrangement = false;

    void CalculateLayout(int axis) override;
    void SetLayout(int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    void childSizes(UiRect& child, int axis, bool control, bool expand, float& min, float& preferred,
                    float& flexible) const;
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    using EngineComponent = HorizontalLayoutGroup;  // an engine component, not a game script
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    using EngineComponent = VerticalLayoutGroup;  // an engine component, not a game script
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Children in a grid of equal cells, filled row by row (or column by column).
class GridLayoutGroup : public LayoutGroup {
public:
    using EngineComponent = GridLayoutGroup;  // an engine component, not a game script
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayout(int axis) override;
    void SetLayout(int axis) override;
};

// Resizes its own rectangle to the preferred (or minimum) size of its layout along each fitted axis.
class ContentSizeFitter : public Behaviour {
public:
    using EngineComponent = ContentSizeFitter;  // an engine component, not a game script
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Applies the fit along an axis (called by the rebuild).
    void SetLayout(int axis);

    void OnEnable() override;
    void OnDisable() override;
};

class LayoutRebuilder {
public:
    // Rebuilds at once the layouts of `rect` and everything below it: sizes bottom-up, then
    // placement top-down, horizontal before vertical.
    static void ForceRebuildLayoutImmediate(UiRect& rect);
};

}  // namespace engine
