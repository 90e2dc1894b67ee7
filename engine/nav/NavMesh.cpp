/*
 * Answers navigation queries against the one mesh that is active for the current runtime.
 * setActive pairs that mesh with a Detour query object, which the point, line and path queries all
 * borrow. Each of those snaps its start to a polygon with nearest, lets Detour search from there
 * and copies the result into engine types. Without an active mesh they return failure, except that
 * a raycast reports a block at its source.
 */
#include "engine/nav/NavMesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
constexpr int kMaxNodes = 16384;
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 2048;

Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }
}  // namespace

// ---------------------------------------------------------------------------------------------------

NavMesh::World::World() = default;
NavMesh::World::~World() { dtFreeNavMeshQuery(query_); }

NavMesh::World& NavMesh::World::Get() { return Runtime::Current().Service<World>(); }

// The old query points into the old mesh, so it is freed before data_ is replaced and that mesh
// can die with it.
void NavMesh::World::setActive(std::shared_ptr<NavMeshData> data) {
    dtFreeNavMeshQuery(query_);
    query_ = nullptr;
    data_ = std::move(data);
    // Counted up even when the new mesh is null or fails below, so that agents notice and place
    // themselves again.
    ++generation_;
    if (!data_ || !data_->detourMesh()) return;
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(data_->detourMesh(), kMaxNodes))) {
        Log::Error("Navigation mesh could not be made active: its query could not be set up");
        dtFreeNavMeshQuery(query_);
        query_ = nullptr;
        // Dropped together with the query, so a non-null query implies non-null data, which
        // nearExtents and the users of detourMesh rely on.
        data_.reset();
    }
}

// Half sizes of the search box for snapping a point to the mesh; needs data_. With cellSize 1 and
// agentHeight 2 it is {3, 4, 3}.
Vector3 NavMesh::World::nearExtents() const {
    const NavMeshBuildSettings& s = data_->settings();
    float h = std::max(2.0f, 3.0f * s.cellSize);
    return {h, std::max(4.0f, 2.0f * s.agentHeight), h};
}

// The mask is compared with polygon flags, of which Detour has 16 bits: AllAreas (-1) becomes
// 0xffff, while mask 2 matches none of the baked polygons, whose flag is 1.
void NavMesh::World::filterFor(int areaMask, dtQueryFilter& filter) {
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    filter.setExcludeFlags(0);
}

bool NavMesh::World::nearest(Vector3 p, Vector3 extents, int areaMask, std::uint32_t& ref, Vector3& point) const {
    ref = 0;
    if (!query_) return false;
    dtQueryFilter filter;
    filterFor(areaMask, filter);
    float ext[3] = {extents.x, extents.y, extents.z};
    float c[3] = {p.x, p.y, p.z};
    float out[3];
    dtPolyRef found = 0;
    // Finding nothing still counts as success in Detour, with a zero polygon, hence the second
    // test.
    if (dtStatusFailed(query_->findNearestPoly(c, ext, &filter, &found, out)) || !found) return false;
    ref = found;
    point = V(out);
    return true;
}

bool NavMesh::World::moveAlong(std::uint32_t& ref, Vector3 from, Vector3 to, int areaMask, Vector3& result) const {
    if (!query_ || !ref) return false;
    dtQueryFilter filter;
    filterFor(areaMask, filter);
    float s[3] = {from.x, from.y, from.z}, e[3] = {to.x, to.y, to.z}, out[3];
    dtPolyRef visited[16];
    int count = 0;
    if (dtStatusFailed(query_->moveAlongSurface(ref, s, e, &filter, out, visited, &count, 16)) || count == 0) return false;
    ref = visited[count - 1];
    float h = out[1];
    if (dtStatusSucceed(query_->getPolyHeight(ref, out, &h))) out[1] = h;
    result = V(out);
    return true;
}

// ---------------------------------------------------------------------------------------------------

void NavMesh::SetActive(std::shared_ptr<NavMeshData> data) { World::Get().setActive(std::move(data)); }

std::shared_ptr<NavMeshData> NavMesh::active() { return World::Get().data(); }

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    World& w = World::Get();
    if (!w.query() || !(maxDistance > 0)) return false;
    std::uint32_t ref;
    Vector3 point;
    if (!w.nearest(source, {maxDistance, maxDistance, maxDistance}, areaMask, ref, point)) return false;
    float d = Vector3::Distance(source, point);
    // The search box is a cube and its corners lie beyond the radius: with maxDistance 2, a point
    // off by 1.5 on each axis is about 2.6 away and is refused.
    if (d > maxDistance) return false;
    unsigned short flags = 0;
    w.data()->detourMesh()->getPolyFlags(ref, &flags);
    hit.position = point;
    hit.normal = Vector3::up();
    hit.distance = d;
    hit.mask = flags;
    hit.hit = true;
    return true;
}

bool NavMesh::Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask) {
    hit = NavMeshHit{};
    World& w = World::Get();
    std::uint32_t start;
    Vector3 from;
    // nearExtents reads data_, which may be null without a query; nearest then fails before it
    // looks at the extents.
    if (!w.nearest(source, w.query() ? w.nearExtents() : Vector3{}, areaMask, start, from)) {
        hit.position = source;
        hit.hit = true;
        return true;
    }
    dtQueryFilter filter;
    World::filterFor(areaMask, filter);
    float s[3] = {from.x, from.y, from.z}, e[3] = {target.x, target.y, target.z};
    float t = 0, normal[3] = {0, 0, 0};
    dtPolyRef path[256];
    int count = 0;
    if (dtStatusFailed(w.query()->raycast(start, s, e, &filter, &t, normal, path, &count, 256))) {
        hit.position = from;
        hit.hit = true;
        return true;
    }
    // Detour gives the fraction of the line walked before the wall, or a huge value when the end
    // was reached. From x 0 to x 10, t = 0.4 stops at x 4.
    bool blocked = t <= 1.0f;
    Vector3 end = blocked ? from + (target - from) * t : target;
    float pos[3] = {end.x, end.y, end.z}, h = end.y;
    if (count > 0 && dtStatusSucceed(w.query()->getPolyHeight(path[count - 1], pos, &h))) end.y = h;
    unsigned short flags = 0;
    if (count > 0) w.data()->detourMesh()->getPolyFlags(path[count - 1], &flags);
    hit.position = end;
    hit.normal = blocked ? V(normal) : Vector3{};
    hit.distance = Vector3::Distance(from, end);
    hit.mask = flags;
    hit.hit = blocked;
    return blocked;
}

bool NavMesh::CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path) {
    path.ClearCorners();
    World& w = World::Get();
    if (!w.query()) return false;
    std::uint32_t startRef, endRef;
    Vector3 from, to;
    Vector3 ext = w.nearExtents();
    if (!w.nearest(source, ext, areaMask, startRef, from) || !w.nearest(target, ext, areaMask, endRef, to)) return false;
    dtQueryFilter filter;
    World::filterFor(areaMask, filter);
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int count = 0;
    float s[3] = {from.x, from.y, from.z}, e[3] = {to.x, to.y, to.z};
    dtStatus status = w.query()->findPath(startRef, endRef, s, e, &filter, polys.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    // A search that cannot reach the target still succeeds and returns the way to the polygon it
    // got closest with, so the last polygon tells the two cases apart.
    bool partial = polys[static_cast<std::size_t>(count - 1)] != endRef;
    if (partial) {
        // The walk ends at the point of the last polygon nearest the target.
        float closest[3];
        bool over = false;
        if (dtStatusSucceed(w.query()->closestPointOnPoly(polys[static_cast<std::size_t>(count - 1)], e, closest, &over)))
            std::copy(closest, closest + 3, e);
    }
    std::vector<float> corners(static_cast<std::size_t>(kMaxCorners) * 3);
    std::vector<unsigned char> flags(kMaxCorners);
    std::vector<dtPolyRef> refs(kMaxCorners);
    int n = 0;
    // Pulls the polygon corridor tight into corner points, three floats each; s and e must lie in
    // its first and last polygon, which is why e was moved above.
    if (dtStatusFailed(w.query()->findStraightPath(s, e, polys.data(), count, corners.data(), flags.data(), refs.data(), &n,
                                                   kMaxCorners, 0)) ||
        n == 0)
        return false;
    path.corners.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) path.corners.push_back(V(&corners[static_cast<std::size_t>(i) * 3]));
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

}  // namespace engine
