/*
 * Measures and places UI children one axis at a time, with 0 for horizontal and 1 for vertical. In
 * a rebuild, CalculateLayout stores each group's needs in sizes_ from the leaves up; SetLayout
 * then writes the child rectangles from the root down. The horizontal axis is measured and placed
 * completely before the vertical one is measured, because a flexible grid derives its row count
 * from its final width. Groups and fitters are registered with UiEvents while enabled.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiEvents.h"

namespace engine {
namespace {
float& axisOf(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float axisOf(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// This lookup and groupOf return null for a disabled component, so callers treat it as absent.
LayoutElement* elementOf(const SceneObject& o) {
    auto* e = o.GetComponent<LayoutElement>();
    return e && e->enabled() ? e : nullptr;
}
LayoutGroup* groupOf(const SceneObject& o) {
    auto* g = o.GetComponent<LayoutGroup>();
    return g && g->isActiveAndEnabled() ? g : nullptr;
}

// How many cells of `cell` with `gap` between them fit in `avail`: at least 1, and never more than
// `count` (more than the children cannot be used; zero-sized cells fit without end).
int cellsThatFit(float avail, float cell, float gap, int count) {
    count = std::max(count, 1);
    // Guards the division below against a zero or negative step.
    if (cell + gap <= 0) return count;
    // n cells need only n - 1 gaps, so one gap is added to the space: 320 units with cells of 100
    // and gaps of 10 give 330 / 110 = 3. The small term keeps rounding from losing an exact fit.
    float n = std::floor((avail + gap + 0.001f) / (cell + gap));
    // Written as a negation so that NaN also ends here, and a huge value is never converted to
    // int.
    if (!(n < static_cast<float>(count))) return count;
    return n < 1 ? 1 : static_cast<int>(n);
}
}  // namespace

LayoutSizes GetLayoutSizes(const UiRect& rect, int axis) {
    const SceneObject& o = rect.sceneObject();
    LayoutSizes s;
    // A group's sizes are those of its last CalculateLayout, so that must have run for this axis.
    // The image is consulted only when there is no active group.
    if (auto* g = groupOf(o)) s = g->sizes(axis);
    else if (auto* img = o.GetComponent<Image>(); img && img->overrideSprite())
        s.preferred = axis == 0 ? img->overrideSprite()->width : img->overrideSprite()->height;
    if (auto* e = elementOf(o)) {
        float mn = axis == 0 ? e->minWidth : e->minHeight;
        float pref = axis == 0 ? e->preferredWidth : e->preferredHeight;
        float flex = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        // Each value overrides on its own, and 0 counts as set: an element can replace just the
        // minimum and keep the sprite's preferred size.
        if (mn >= 0) s.min = mn;
        if (pref >= 0) s.preferred = pref;
        if (flex >= 0) s.flexible = flex;
    }
    // Keeps preferred from falling below the minimum: a sprite 50 wide with minWidth 80 reports 80
    // for both.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

// ---------------------------------------------------------------------------------------------------
// LayoutGroup

void LayoutGroup::OnEnable() { UiEvents::current().AddLayoutController(*this); }
void LayoutGroup::OnDisable() {
    // The runtime or the service may be absent at this point; then there is nothing to unregister
    // from.
    if (auto* events = Runtime::TryCurrent() ? Runtime::Current().FindService<UiEvents>() : nullptr)
        events->RemoveLayoutController(*this);
}

UiRect& LayoutGroup::ownRect() const { return sceneObject().GetOrAddComponent<UiRect>(); }

std::vector<UiRect*> LayoutGroup::rectChildren() const {
    std::vector<UiRect*> out;
    for (auto& child : sceneObject().children()) {
        // A child already marked for destruction must not keep its slot while it waits to go.
        if (!child->activeSelf() || child->destroyRequested()) continue;
        auto* r = child->GetComponent<UiRect>();
        if (!r) continue;
        if (auto* e = elementOf(*child); e && e->ignoreLayout) continue;
        out.push_back(r);
    }
    return out;
}

float LayoutGroup::alignmentOnAxis(int axis) const {
    // TextAnchor counts three columns per row, so the remainder is the column and the quotient the
    // row, each turned into 0, 0.5 or 1. MiddleRight is 5: 5 % 3 = 2 gives 1 across, 5 / 3 = 1
    // gives 0.5 down.
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::startOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    float available = axisOf(ownRect().rect().size(), axis);
    // For a width of 300, padding of 10 on both sides and content of 180, the surplus is 100, so
    // centred content starts at 10 + 50 = 60. A negative surplus makes centred content overflow on
    // both sides.
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * alignmentOnAxis(axis);
}

void LayoutGroup::setChildAlongAxis(UiRect& child, int axis, float pos, float size, float scale) {
    Vector2 anchor{0, 1};
    // The setters here are called only for values that differ, so a child already in place is not
    // written to.
    if (child.anchorMin() != anchor) child.setAnchorMin(anchor);
    if (child.anchorMax() != anchor) child.setAnchorMax(anchor);
    Vector2 sd = child.sizeDelta();
    if (size >= 0) axisOf(sd, axis) = size;
    else size = axisOf(sd, axis);
    if (sd != child.sizeDelta()) child.setSizeDelta(sd);
    Vector2 ap = child.anchoredPosition();
    // The anchored position locates the pivot, not the edge. With pos 20, size 100, pivot 0.5 and
    // scale 1, x becomes 70 and y becomes -70.
    float pivot = axisOf(child.pivot(), axis);
    // Positions run right from the left edge and down from the top edge.
    axisOf(ap, axis) = axis == 0 ? pos + size * pivot * scale : -pos - size * (1.0f - pivot) * scale;
    if (ap != child.anchoredPosition()) child.setAnchoredPosition(ap);
}

// ---------------------------------------------------------------------------------------------------
// Horizontal and vertical

void HorizontalOrVerticalLayoutGroup::childSizes(UiRect& child, int axis, bool control, bool expand, float& min,
                                                 float& preferred, float& flexible) const {
    if (!control) {
        // A child whose size is not controlled reports that size as both minimum and preferred, so
        // the group never plans to squeeze it.
        min = axisOf(child.sizeDelta(), axis);
        preferred = min;
        flexible = 0;
    } else {
        LayoutSizes s = GetLayoutSizes(child, axis);
        min = s.min;
        preferred = s.preferred;
        flexible = s.flexible;
    }
    // Force expand gives the child at least one share of spare space, even if it asks for none.
    if (expand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalculateLayout(int axis) {
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    // True on the axis across the children: vertical for a row, horizontal for a column.
    bool alongOther = vertical_ != (axis == 1);
    // Starts from the padding, so a group without children asks for just that.
    LayoutSizes total{pad, pad, 0};
    auto children = rectChildren();
    for (UiRect* child : children) {
        float mn, pref, flex;
        childSizes(*child, axis, control, expand, mn, pref, flex);
        if (useScale) {
            float s = axis == 0 ? child->transform().localScale().x : child->transform().localScale().y;
            mn *= s;
            pref *= s;
            flex *= s;
        }
        // Across the group the largest child decides; along it the children add up.
        if (alongOther) {
            total.min = std::max(mn + pad, total.min);
            total.preferred = std::max(pref + pad, total.preferred);
            total.flexible = std::max(flex, total.flexible);
        } else {
            total.min += mn + spacing;
            total.preferred += pref + spacing;
            total.flexible += flex;
        }
    }
    // The loop adds a gap after each child, one too many. Widths 50 and 70 with spacing 10 and
    // padding 20 give 20 + 60 + 80 - 10 = 150. Without children no gap was added, so none is taken
    // off.
    if (!alongOther && !children.empty()) {
        total.min -= spacing;
        total.preferred -= spacing;
    }
    total.preferred = std::max(total.min, total.preferred);
    sizes_[axis] = total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    // Along the group's main axis this depends on sizes_ from CalculateLayout for the same axis,
    // made with the same children and settings.
    float size = axisOf(ownRect().rect().size(), axis);
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float align = alignmentOnAxis(axis);
    bool alongOther = vertical_ != (axis == 1);
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    float inner = size - pad;
    auto children = rectChildren();
    // Reverses only this local list, so the order of the scene's children stays as it is.
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    auto scaleOf = [&](UiRect& c) {
        return useScale ? (axis == 0 ? c.transform().localScale().x : c.transform().localScale().y) : 1.0f;
    };
    if (alongOther) {
        for (UiRect* child : children) {
            float mn, pref, flex;
            childSizes(*child, axis, control, expand, mn, pref, flex);
            float scale = scaleOf(*child);
            // The child gets the inner space, but at least its minimum and, unless flexible, at
            // most its preferred size. With 200 inside and 120 preferred, it gets 120, or 200 if
            // flexible.
            float required = Mathf::Clamp(inner, mn, flex > 0 ? size : pref);
            float start = startOffset(axis, required * scale);
            if (control) {
                setChildAlongAxis(*child, axis, start, required, scale);
            } else {
                // The child keeps its own size and is aligned within the space reserved for it:
                // 120 centred in 200 is moved by 40.
                float inCell = (required - axisOf(child->sizeDelta(), axis)) * align;
                setChildAlongAxis(*child, axis, start + inCell * scale, -1, scale);
            }
        }
        return;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    LayoutSizes total = sizes_[axis];
    float flexMultiplier = 0;
    float surplus = size - total.preferred;
    if (surplus > 0) {
        // With no flexible child the whole block is moved by the alignment; otherwise the surplus
        // is shared out. startOffset adds the padding itself, so it is subtracted here.
        if (total.flexible == 0) pos = startOffset(axis, total.preferred - pad);
        else if (total.flexible > 0) flexMultiplier = surplus / total.flexible;
    }
    float minMaxLerp = 0;
    // Shows how far the space reaches from the minimum to the preferred total: 200 between 100 and
    // 300 gives 0.5, so a child with 20 and 60 gets 40. Below the minimum it stays 0 and the
    // children overflow. The test avoids dividing by zero.
    if (total.min != total.preferred) minMaxLerp = Mathf::Clamp01((size - total.min) / (total.preferred - total.min));
    for (UiRect* child : children) {
        float mn, pref, flex;
        childSizes(*child, axis, control, expand, mn, pref, flex);
        float scale = scaleOf(*child);
        // Flexible space comes on top: a surplus of 100 over a total flexibility of 2 adds 50 to a
        // child with flexibility 1.
        float childSize = Mathf::LerpUnclamped(mn, pref, minMaxLerp) + flex * flexMultiplier;
        if (control) {
            setChildAlongAxis(*child, axis, pos, childSize, scale);
        } else {
            float inCell = (childSize - axisOf(child->sizeDelta(), axis)) * align;
            setChildAlongAxis(*child, axis, pos + inCell * scale, -1, scale);
        }
        // The cursor advances by the scaled size, while setChildAlongAxis gets the unscaled one
        // and the scale separately.
        pos += childSize * scale + spacing;
    }
}

// ---------------------------------------------------------------------------------------------------
// Grid

void GridLayoutGroup::CalculateLayout(int axis) {
    int count = static_cast<int>(rectChildren().size());
    if (axis == 0) {
        int minCols, prefCols;
        if (constraint == Constraint::FixedColumnCount) {
            minCols = prefCols = std::max(constraintCount, 1);
        } else if (constraint == Constraint::FixedRowCount) {
            // Integer division rounded up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
            // Counts below 1 are raised to 1, which also rules out a zero divisor.
            minCols = prefCols = (count + std::max(constraintCount, 1) - 1) / std::max(constraintCount, 1);
        } else {
            minCols = 1;
            // Prefers a roughly square grid: 7 children give 3 columns.
            prefCols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        }
        float pad = static_cast<float>(padding.horizontal());
        // One spacing is taken off because n columns have n - 1 gaps: 3 cells of 100 with spacing
        // 10 need 320 plus padding.
        sizes_[0].min = pad + (cellSize.x + spacing.x) * minCols - spacing.x;
        sizes_[0].preferred = pad + (cellSize.x + spacing.x) * prefCols - spacing.x;
        sizes_[0].flexible = 0;
        return;
    }
    int rows;
    if (constraint == Constraint::FixedColumnCount) {
        rows = (count + std::max(constraintCount, 1) - 1) / std::max(constraintCount, 1);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(constraintCount, 1);
    } else {
        // In a rebuild the width is final here, since horizontal placement is already done, so the
        // number of rows follows from the columns that really fit.
        float width = ownRect().rect().width;
        int cols = cellsThatFit(width - padding.horizontal(), cellSize.x, spacing.x, count);
        rows = (count + cols - 1) / cols;
    }
    float pad = static_cast<float>(padding.vertical());
    sizes_[1].min = sizes_[1].preferred = pad + (cellSize.y + spacing.y) * rows - spacing.y;
    sizes_[1].flexible = 0;
}

void GridLayoutGroup::SetLayout(int axis) {
    auto children = rectChildren();
    if (axis == 0) {
        for (UiRect* c : children) {
            c->setAnchorMin({0, 1});
            c->setAnchorMax({0, 1});
            c->setSizeDelta(cellSize);
        }
        return;
    }
    // Cells are placed once both axes are known, in the vertical pass.
    int count = static_cast<int>(children.size());
    // Also protects the clamps below, whose upper bound would be 0 and lie under their lower bound
    // of 1.
    if (count == 0) return;
    Vector2 size = ownRect().rect().size();
    int cellsX = 1, cellsY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = std::max(constraintCount, 1);
        if (count > cellsX) cellsY = (count + cellsX - 1) / cellsX;
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = std::max(constraintCount, 1);
        if (count > cellsY) cellsX = (count + cellsY - 1) / cellsY;
    } else {
        cellsX = cellsThatFit(size.x - padding.horizontal(), cellSize.x, spacing.x, count);
        cellsY = cellsThatFit(size.y - padding.vertical(), cellSize.y, spacing.y, count);
    }
    // The low bit of the corner means right and the high bit means lower, so LowerRight, 3, gives
    // 1 and 1.
    int cornerX = static_cast<int>(startCorner) % 2;
    int cornerY = static_cast<int>(startCorner) / 2;
    int perMain, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMain = cellsX;
        // Counts only the cells in use, so alignment works on the visible block: 2 children in a
        // grid 5 wide give 2, not 5.
        actualX = std::clamp(cellsX, 1, count);
        actualY = std::clamp(cellsY, 1, (count + perMain - 1) / perMain);
    } else {
        perMain = cellsY;
        actualY = std::clamp(cellsY, 1, count);
        actualX = std::clamp(cellsX, 1, (count + perMain - 1) / perMain);
    }
    Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y};
    Vector2 start{startOffset(0, required.x), startOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        // perMain is the number of cells before wrapping: with 3 per row, child 5 lands in column
        // 2 of row 1.
        int px = startAxis == Axis::Horizontal ? i % perMain : i / perMain;
        int py = startAxis == Axis::Horizontal ? i / perMain : i % perMain;
        // Mirrors the index within the used cells: of 3 columns, 0 becomes 2.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        setChildAlongAxis(*children[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x, 1);
        setChildAlongAxis(*children[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y, 1);
    }
}

// ---------------------------------------------------------------------------------------------------
// Content size fitter and rebuilds

void ContentSizeFitter::OnEnable() { UiEvents::current().AddLayoutController(*this); }
void ContentSizeFitter::OnDisable() {
    if (auto* events = Runtime::TryCurrent() ? Runtime::Current().FindService<UiEvents>() : nullptr)
        events->RemoveLayoutController(*this);
}

void ContentSizeFitter::SetLayout(int axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) return;
    auto& r = sceneObject().GetOrAddComponent<UiRect>();
    // Reads the sizes of this same object, so a group on it must have been calculated for this
    // axis beforehand.
    LayoutSizes s = GetLayoutSizes(r, axis);
    float want = mode == FitMode::MinSize ? s.min : s.preferred;
    auto ax = axis == 0 ? UiRect::Axis::Horizontal : UiRect::Axis::Vertical;
    if (axisOf(r.rect().size(), axis) != want) r.SetSizeWithCurrentAnchors(ax, want);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(UiRect& rect) {
    // Sizes are gathered children first; placement runs parents first, so a child sees its final size.
    std::function<void(SceneObject&, int)> calc = [&](SceneObject& o, int axis) {
        // An inactive object ends the descent, so nothing below it is measured; place does the
        // same.
        if (!o.activeInHierarchy()) return;
        for (auto& child : o.children()) calc(*child, axis);
        if (auto* g = groupOf(o)) g->CalculateLayout(axis);
    };
    // A std::function gives the lambda a name through which it can call itself.
    std::function<void(SceneObject&, int)> place = [&](SceneObject& o, int axis) {
        if (!o.activeInHierarchy()) return;
        // The fitter goes before the group on the same object, because the group spreads its
        // children over the rectangle the fitter has just resized.
        if (auto* f = o.GetComponent<ContentSizeFitter>(); f && f->isActiveAndEnabled()) f->SetLayout(axis);
        if (auto* g = groupOf(o)) g->SetLayout(axis);
        for (auto& child : o.children()) place(*child, axis);
    };
    for (int axis = 0; axis < 2; ++axis) {
        calc(rect.sceneObject(), axis);
        place(rect.sceneObject(), axis);
    }
}

}  // namespace engine
