/*
 * Drives a carousel from the positions its scroll view produces. Each frame first rescales the
 * items and picks the one nearest the centre, then starts or advances a glide, so the snap works
 * with an index from the same frame. A drag cancels the glide and its end may start a new one. The
 * item list is a snapshot of the content's children: tiles added later take part only after
 * RebuildChildren.
 */
#include "Script/UI/CenterScaleSnapScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/util/Log.h"

namespace game {
using engine::Mathf::Clamp01;
using engine::Vector2;

void CenterScaleSnapScroll::Awake() {
    if (!scrollRect) scrollRect = sceneObject().GetComponent<engine::ScrollRect>();
    if (auto* sr = scrollRect.get()) {
        // The scroll view's own rectangles and axis flags replace whatever was set on this
        // component.
        viewport = sr->viewRect();
        content = sr->content;
        horizontal = sr->horizontal;
        vertical = sr->vertical;
    }
    if (!viewport || !content)
        engine::Log::Warning("CenterScaleSnapScroll: 请确保 ScrollRect 的 viewport 与 content 已正确绑定");
}

void CenterScaleSnapScroll::OnEnable() {
    if (autoRebuildChildrenOnEnable) RebuildChildren();
}

void CenterScaleSnapScroll::OnDisable() {
    isSnapping = false;
    if (auto* sr = scrollRect.get()) sr->StopMovement();
}

void CenterScaleSnapScroll::RebuildChildren() {
    items.clear();
    auto* c = content.get();
    if (!c) return;
    for (auto& child : c->sceneObject().children()) {
        // A child being destroyed this frame is already gone as far as the carousel is concerned, so
        // a list rebuilt right after replacing its tiles matches the new tiles.
        if (child->destroyRequested()) continue;
        auto* r = child->GetComponent<engine::UiRect>();
        if (!r) continue;
        if (!includeInactiveChildren && !child->activeInHierarchy()) continue;
        items.emplace_back(r);
    }
    if (items.empty()) engine::Log::Warning("CenterScaleSnapScroll: Content 下未找到可用子项");
    // Instant, so new tiles appear at their right size at once instead of easing towards it.
    UpdateItemScalesAndCenterIndex(true);
}

void CenterScaleSnapScroll::Update() {
    auto* sr = scrollRect.get();
    if (!sr || !content || !viewport) return;
    if (!sceneObject().activeInHierarchy() || !sr->sceneObject().activeInHierarchy()) return;
    UpdateItemScalesAndCenterIndex(false);
    UpdateSnapping();
}

// The viewport and the items are both measured in the content's space, so their centres can be
// subtracted directly. A non-finite result is refused, which keeps it out of scales and positions.
bool CenterScaleSnapScroll::centreInContent(const engine::UiRect& rect, Vector2& out) const {
    auto* c = content.get();
    if (!c) return false;
    engine::Rect r = rect.rect();
    engine::Vector3 world = rect.LocalToWorld({r.center().x, r.center().y, 0});
    engine::Vector3 local = c->WorldToLocal(world);
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    out = {local.x, local.y};
    return true;
}

void CenterScaleSnapScroll::UpdateItemScalesAndCenterIndex(bool instant) {
    // Walks backwards because erasing shifts the later entries down. After this pass the loop
    // below can dereference each item without a check.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i)
        if (!items[i] || items[i]->destroyRequested() || items[i]->sceneObject().destroyRequested())
            items.erase(items.begin() + i);
    auto* vp = viewport.get();
    if (items.empty() || !vp || !content) return;
    Vector2 vc;
    if (!centreInContent(*vp, vc)) return;
    engine::Rect vr = vp->rect();
    float f = falloffDistance > 0 ? falloffDistance : (horizontal ? vr.width : vr.height) * 0.5f;
    float t = Clamp01(engine::Time::unscaledDeltaTime() * scaleSmoothTime);
    int best = -1;
    // The normalised distance is at most 1, so starting at 2 lets even an item beyond the falloff
    // become the centre. On a tie the lower index stays.
    float bestN = 2;
    for (std::size_t i = 0; i < items.size(); ++i) {
        engine::UiRect& item = *items[i];
        Vector2 ic;
        if (!centreInContent(item, ic)) continue;
        float d = horizontal ? ic.x - vc.x : ic.y - vc.y;
        float n = Clamp01(std::fabs(d) / std::max(f, 1.0f));
        float c = Clamp01(scaleCurve.Evaluate(1 - n));
        // With the default scales and curve and a 600 wide viewport the falloff is 300. An item
        // 150 from the centre gets n = 0.5, a curve value of 0.5 and a scale of 0.7 + 0.3 * 0.5 =
        // 0.85.
        float s = minScale + (maxScale - minScale) * c;
        engine::Transform& tr = item.transform();
        if (instant) {
            tr.setLocalScale({s, s, 1});
        } else {
            engine::Vector3 cur = tr.localScale();
            tr.setLocalScale({engine::Mathf::Lerp(cur.x, s, t), engine::Mathf::Lerp(cur.y, s, t),
                              engine::Mathf::Lerp(cur.z, 1, t)});
        }
        if (n < bestN) {
            bestN = n;
            best = static_cast<int>(i);
        }
    }
    // Indices are compared, not items, so a rebuilt list whose centre falls on the same index
    // raises no event.
    if (best >= 0 && best != currentCenterIndex) {
        currentCenterIndex = best;
        OnCenterIndexChanged.Invoke(best);
    }
}

void CenterScaleSnapScroll::SnapToCenter(int index) {
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    auto* item = items[index].get();
    auto* vp = viewport.get();
    auto* c = content.get();
    if (!item || !vp || !c) return;
    Vector2 vc, ic;
    if (!centreInContent(*vp, vc) || !centreInContent(*item, ic)) return;
    // Shifts the content by the gap between the centres: viewport centre 500, item centre 300 and
    // content at -100 give a target of 100. StopMovement below keeps leftover fling speed from
    // working against the glide.
    targetAnchoredPosition = vc - ic + c->anchoredPosition();
    isSnapping = true;
    if (auto* sr = scrollRect.get()) sr->StopMovement();
}

void CenterScaleSnapScroll::UpdateSnapping() {
    auto* sr = scrollRect.get();
    if (autoSnapOnVelocityStop && !isDragging && !isSnapping && sr) {
        float v = horizontal ? sr->velocity().x : sr->velocity().y;
        // At rest this starts a snap again on each update. An item already in place has no
        // distance left, so that snap ends further down in the same call.
        if (std::fabs(v) <= autoSnapVelocityThreshold && currentCenterIndex >= 0) SnapToCenter(currentCenterIndex);
    }
    auto* c = content.get();
    if (!isSnapping || !c) return;
    float t = Clamp01(engine::Time::unscaledDeltaTime() * snapSpeed);
    // Each step covers a fraction of the remaining distance, so the glide slows as it nears the
    // target. The threshold below ends it by placing the content exactly.
    Vector2 pos = Vector2::Lerp(c->anchoredPosition(), targetAnchoredPosition, t);
    c->setAnchoredPosition(pos);
    if (Vector2::Distance(pos, targetAnchoredPosition) <= snapStopThreshold) {
        c->setAnchoredPosition(targetAnchoredPosition);
        isSnapping = false;
        if (sr) sr->StopMovement();
    }
}

void CenterScaleSnapScroll::ForceUpdateScales() { UpdateItemScalesAndCenterIndex(true); }

engine::UiRect* CenterScaleSnapScroll::GetCurrentCenterItem() const {
    // Checked against the present size, because the list may have shrunk since the index was
    // stored.
    if (currentCenterIndex < 0 || currentCenterIndex >= static_cast<int>(items.size())) return nullptr;
    return items[currentCenterIndex].get();
}

void CenterScaleSnapScroll::OnBeginDrag(engine::PointerEventData&) {
    isDragging = true;
    isSnapping = false;
}

void CenterScaleSnapScroll::OnEndDrag(engine::PointerEventData&) {
    isDragging = false;
    if (snapOnEndDrag) SnapToCenter(currentCenterIndex);
}

}  // namespace game
