/*
 * Holds the fixed looks of the maps, builds the plant meshes they need and scatters plants over a
 * terrain. A look is plain data; DressTerrain turns one, with the terrain's settings, into paint,
 * prototypes and placed instances. Prototypes refer to meshes by path, and AddMapDetailMeshes
 * registers meshes under those same paths. All scattering draws from one random sequence, so the
 * order of the draws is part of the result.
 */
#include "content/World/MapLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "content/World/BlockingProps.h"
#include "content/World/DetailShape.h"
#include "content/World/TerrainDetails.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Resources.h"

namespace content {
namespace {
using engine::Color;
using engine::Vector2;
using engine::Vector3;

// PropBlocks recognises the tree by this same path, spelled out in its own table; change one
// without the other and acacias stop blocking.
constexpr const char* kAcacia = "World/Details/Acacia";
constexpr const char* kReeds = "World/Details/Reeds";
constexpr const char* kDryTuft = "World/Details/DryTuft";
// Nothing that blocks stands this near the lake's water (metres beyond its radius): the shore is where
// animals come to drink and swim and where the lake's sign and zone stand.
constexpr float kBlockFreeShore = 40;

// The savanna's tree: a leaning trunk and a wide, flat crown.
void makeAcacia(engine::Mesh& m) {
    DetailShape s;
    const Color bark{0.38f, 0.29f, 0.2f, 1};
    // The foot radius 0.3 and top 3.6 match the acacia's entry in the blocking table, which gives
    // its collider. The top needs no cap, as it ends inside the crown, which starts at 3.4.
    s.frustum(6, 0.3f, 0, 0.18f, 3.6f, bark, bark, false);
    const Color leaf{0.36f, 0.45f, 0.18f, 1}, top{0.5f, 0.56f, 0.24f, 1};
    s.frustum(9, 1.2f, 3.4f, 4.2f, 4.0f, leaf, leaf, false);
    s.frustum(9, 4.2f, 4.0f, 3.4f, 4.6f, leaf, top, true);
    s.into(m, 35);
}

void makeReeds(engine::Mesh& m) {
    DetailShape s;
    s.blades(14, 2.2f, 0.15f, {0.3f, 0.38f, 0.18f, 1}, {0.62f, 0.6f, 0.32f, 1}, 3);
    // Brown heads on a few stems.
    for (int k = 0; k < 4; ++k) {
        const float a = 2 * engine::Mathf::PI * static_cast<float>(k) / 4 + 0.4f;
        s.frustum(5, 0.05f, 1.8f, 0.05f, 2.3f, {0.42f, 0.28f, 0.15f, 1}, {0.42f, 0.28f, 0.15f, 1}, true, 0,
                  {std::cos(a) * 0.3f, 0, std::sin(a) * 0.3f});
    }
    s.intoLitFromAbove(m);
}

void makeDryTuft(engine::Mesh& m) {
    DetailShape s;
    s.blades(8, 0.5f, 0.05f, {0.55f, 0.46f, 0.24f, 1}, {0.86f, 0.76f, 0.44f, 1}, 5);
    s.intoLitFromAbove(m);
}

// Steps `state` and returns a number from 0 to 1, both ends included. The state itself stays a
// plain linear sequence; only the copy is mixed, because the low bits of such a sequence repeat
// quickly and the low 24 are the ones used. A float holds 24 bits exactly.
float unit(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    std::uint32_t x = state;
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    return static_cast<float>(x & 0xffffff) / static_cast<float>(0xffffff);
}

Color rgb(float r, float g, float b) { return {r, g, b, 1}; }

std::vector<MapLook> makeLooks() {
    MapLook green{.name = "Green Valley", .paint = {}, .fog = rgb(0.78f, 0.84f, 0.9f), .fogStart = 120, .fogEnd = 1300,
                  .flora = {.groves = 300, .pine = 0.5f, .broadleaf = 0.5f, .acacia = 0, .grovesSize = 12, .rocks = 500,
                            .grassClumps = 4200, .dryGrass = false, .reeds = 40}};
    green.paint.tint[0] = rgb(0.96f, 1.04f, 0.94f);
    green.paint.dirtPatches = 0.2f;
    MapLook dry{.name = "Dry Plains", .paint = {}, .fog = rgb(0.86f, 0.8f, 0.68f), .fogStart = 90, .fogEnd = 1100,
                .flora = {.groves = 70, .pine = 0, .broadleaf = 0.1f, .acacia = 0.9f, .grovesSize = 3, .rocks = 1400,
                          .grassClumps = 2600, .dryGrass = true, .reeds = 10}};
    dry.paint.tint[0] = rgb(1.32f, 1.08f, 0.62f);  // the grass burnt straw-yellow
    dry.paint.tint[1] = rgb(1.12f, 1.0f, 0.86f);   // pale, dusty earth
    dry.paint.tint[3] = rgb(1.1f, 1.0f, 0.85f);
    dry.paint.dirtPatches = 0.5f;
    MapLook misty{.name = "Misty Lakes", .paint = {}, .fog = rgb(0.7f, 0.76f, 0.8f), .fogStart = 25, .fogEnd = 420,
                  .flora = {.groves = 220, .pine = 0.8f, .broadleaf = 0.2f, .acacia = 0, .grovesSize = 9, .rocks = 700,
                            .grassClumps = 3600, .dryGrass = false, .reeds = 260}};
    misty.paint.tint[0] = rgb(0.72f, 0.92f, 0.86f);  // dark, wet grass
    misty.paint.tint[1] = rgb(0.75f, 0.72f, 0.7f);   // mud
    misty.paint.tint[3] = rgb(0.8f, 0.8f, 0.78f);
    misty.paint.dirtPatches = 0.4f;
    // MapLookOf picks from this list by position, so the order matters.
    return {green, dry, misty};
}
}  // namespace

const MapLook& MapLookOf(int mapId) {
    // Built once, on the first call, and never changed, so the references handed out stay valid
    // while the program runs.
    static const std::vector<MapLook> looks = makeLooks();
    switch (mapId) {
        case 2: return looks[1];
        case 3: return looks[2];
        // Any other id, negative ones too, gets the first look.
        default: return looks[0];
    }
}

const MapLook& HerdValleyLook() {
    static const MapLook look = [] {
        // The empty flora has zero counts, so DressTerrain would paint with this look but place no
        // plants.
        MapLook l{.name = "Herd Valley", .paint = {}, .fog = rgb(0.86f, 0.84f, 0.76f), .fogStart = 700, .fogEnd = 2600, .flora = {}};
        l.paint.tint[0] = rgb(1.08f, 1.06f, 0.8f);  // tall, ripening summer grass
        l.paint.tint[1] = rgb(1.05f, 0.95f, 0.85f);
        l.paint.dirtPatches = 0.25f;
        return l;
    }();
    return look;
}

void AddMapDetailMeshes() {
    AddTerrainDetailMeshes();
    struct Kind {
        const char* path;
        void (*build)(engine::Mesh&);
    };
    for (Kind k : {Kind{kAcacia, makeAcacia}, Kind{kReeds, makeReeds}, Kind{kDryTuft, makeDryTuft}}) {
        // A mesh already registered is kept, which makes repeated calls harmless for these three.
        if (engine::Resources::Load<engine::Mesh>(k.path)) continue;
        // Names the mesh by what follows the last slash: "World/Details/Reeds" gives "Reeds".
        auto mesh = std::make_unique<engine::Mesh>(std::string(k.path).substr(std::string(k.path).rfind('/') + 1));
        k.build(*mesh);
        engine::Resources::Add(k.path, std::move(mesh));
    }
}

void DressTerrain(engine::TerrainData& data, const engine::TerrainGenSettings& settings, const MapLook& look,
                  const std::vector<KeepClear>& keepClear) {
    data.setPaint(look.paint);
    // These values index the prototype list set just below, so both must keep the same order.
    enum { Pine, Broadleaf, Acacia, Rock, Grass, Reeds };
    data.setTreePrototypes({{.mesh = "World/Details/Pine", .materials = {}, .drawDistance = 700},
                            {.mesh = "World/Details/Broadleaf", .materials = {}, .drawDistance = 700},
                            {.mesh = kAcacia, .materials = {}, .drawDistance = 800},
                            {.mesh = "World/Details/Rock", .materials = {}, .drawDistance = 350},
                            {.mesh = look.flora.dryGrass ? kDryTuft : "World/Details/GrassTuft", .materials = {}, .drawDistance = 70},
                            {.mesh = kReeds, .materials = {}, .drawDistance = 160}});
    const Vector3 size = data.size();
    // Unsigned arithmetic wraps, so any seed works; seed 0 starts at 977.
    std::uint32_t state = settings.seed * 2654435761u + 977u;
    auto next = [&] { return unit(state); };
    const auto& lake = settings.lake;
    // Points here are in metres from the terrain's corner, with y of the Vector2 standing for z.
    auto inside = [&](Vector2 p) { return p.x >= 0 && p.y >= 0 && p.x <= size.x && p.y <= size.z; };
    auto distanceTo = [](Vector2 p, const KeepClear& k) {
        if (!k.end) return Vector2::Distance(p, k.centre);
        const Vector2 way = *k.end - k.centre;
        const float length2 = Vector2::Dot(way, way);
        // Clamping finds the nearest point of the path, not of the endless line: for a path from
        // (0, 0) to (10, 0) and p = (13, 4), t is 1.3 cut to 1 and the distance is 5. A path of no
        // length would divide by zero, so it counts as a circle.
        const float t = length2 > 0 ? std::clamp(Vector2::Dot(p - k.centre, way) / length2, 0.0f, 1.0f) : 0.0f;
        return Vector2::Distance(p, k.centre + way * t);
    };
    // `keepOut` scales the radii of level areas and kept-clear places; 0 switches them off, as no
    // distance is below 0. The 12 m margin round the lake is not scaled.
    auto clear = [&](Vector2 p, float keepOut) {
        if (lake.enabled && Vector2::Distance(p, lake.center) < lake.radius + 12) return false;
        for (const auto& flat : settings.flatAreas)
            if (Vector2::Distance(p, flat.center) < flat.radius * keepOut) return false;
        for (const KeepClear& k : keepClear)
            if (!k.onlyBlocking && distanceTo(p, k) < k.radius * keepOut) return false;
        return true;
    };
    // A prop that blocks keeps the whole of every place clear, the paths and the shore too.
    auto clearToBlock = [&](Vector2 p) {
        if (!clear(p, 1.0f)) return false;
        if (lake.enabled && Vector2::Distance(p, lake.center) < lake.radius + kBlockFreeShore) return false;
        // Goes through the places again because clear skips those marked onlyBlocking.
        for (const KeepClear& k : keepClear)
            if (distanceTo(p, k) < k.radius) return false;
        return true;
    };
    const auto& prototypes = data.treePrototypes();
    // Asks the same question as the colliders do, so a prop is held to the strict rule exactly
    // when it will block.
    auto blocks = [&](int prototype, float scale) { return PropBlocks(prototypes[static_cast<std::size_t>(prototype)], scale); };
    // `minUp` is the upward part of the surface normal: 0.88 allows slopes up to about 28 degrees.
    auto level = [&](Vector2 p, float minUp) { return data.GetInterpolatedNormal(p.x / size.x, p.y / size.z).y >= minUp; };
    std::vector<engine::TreeInstance> out;
    auto place = [&](int prototype, Vector2 p, float scale, float height) {
        // Positions are stored as fractions of the terrain's size. The height stays 0, since
        // BlockingProps reads the ground height from the terrain itself.
        out.push_back({.position = {p.x / size.x, 0, p.y / size.z}, .widthScale = scale, .heightScale = scale * height,
                       .rotation = next() * 360, .prototypeIndex = prototype});
    };
    const Flora& f = look.flora;
    const float shares = f.pine + f.broadleaf + f.acacia;
    for (int grove = 0; grove < f.groves && shares > 0; ++grove) {
        const Vector2 centre{next() * size.x, next() * size.z};
        // Scaling by the sum lets the shares be any weights: with 2, 1 and 1, a draw of 0.625
        // gives 2.5, past pine's 2 but under 3, so broadleaf.
        const float pick = next() * shares;
        const int kind = pick < f.pine ? Pine : pick < f.pine + f.broadleaf ? Broadleaf : Acacia;
        const int count = 1 + static_cast<int>(next() * static_cast<float>(f.grovesSize));
        const float spread = kind == Acacia ? 140.0f : 60.0f;  // savanna trees stand apart
        for (int k = 0; k < count; ++k) {
            const Vector2 p = centre + Vector2{next() - 0.5f, next() - 0.5f} * spread;
            // The bounds are tested first, so the slope is only sampled on the terrain. A rejected
            // tree is dropped, not retried, so groves at an edge come out smaller.
            if (!inside(p) || !level(p, 0.88f)) continue;
            // Drawn before the placing test, because whether a prop blocks can depend on its
            // scale.
            const float scale = 0.8f + next() * 0.6f;
            if (blocks(kind, scale) ? !clearToBlock(p) : !clear(p, 1.0f)) continue;
            place(kind, p, scale, 0.9f + next() * 0.3f);
        }
    }
    for (int k = 0; k < f.rocks; ++k) {
        const Vector2 p{next() * size.x, next() * size.z};
        const float scale = 0.5f + next() * 1.6f;
        // Scales run from 0.5 to 2.1 and rocks block from 1.2. Smaller ones may lie in the outer
        // part of a kept-clear place: with a radius of 50 m, from 30 m outwards.
        if (blocks(Rock, scale) ? clearToBlock(p) : clear(p, 0.6f)) place(Rock, p, scale, 0.7f + next() * 0.5f);
    }
    for (int k = 0; k < f.grassClumps; ++k) {
        const Vector2 centre{next() * size.x, next() * size.z};
        for (int g = 0; g < 25; ++g) {
            const Vector2 p = centre + Vector2{next() - 0.5f, next() - 0.5f} * 10.0f;
            // With a keep-out of 0 grass grows through level areas and zones and stops only near
            // the lake.
            if (inside(p) && clear(p, 0)) place(Grass, p, 0.8f + next() * 0.7f, 1);
        }
    }
    // Reeds in beds on the shore, just out of the water.
    if (lake.enabled)
        for (int bed = 0; bed < f.reeds; ++bed) {
            const float a = next() * 2 * engine::Mathf::PI;
            // Bed centres lie 4 to 14 m beyond the lake's radius. The reeds skip the clear test,
            // whose 12 m lake margin would turn away those nearest the water.
            const Vector2 centre = lake.center + Vector2{std::cos(a), std::sin(a)} * (lake.radius + 4 + next() * 10);
            for (int k = 0; k < 6; ++k) {
                const Vector2 p = centre + Vector2{next() - 0.5f, next() - 0.5f} * 8.0f;
                if (inside(p)) place(Reeds, p, 0.8f + next() * 0.5f, 0.9f + next() * 0.4f);
            }
        }
    // Hands over the whole list at once, after the last draw.
    data.setTreeInstances(std::move(out));
}

}  // namespace content
