// Terrains: the heightmap in chunks culled against the view and drawn coarser far away, textured by
// splat weights of five layers (grass, dirt, rock, sand, snow) worked out from height and slope.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Transform.h"
#include "engine/display/SceneDraw.h"
#include "engine/display/SceneShaders.h"
#include "engine/display/TerrainLod.h"
#include "engine/render/Camera.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"

namespace engine {
namespace {
constexpr int kLayerSize = 128;         // texels along a side of a splat layer
constexpr int kLayers = 5;
constexpr float kTile = 6.0f;  // world units per repeat of a layer
// Levels of detail: a chunk is drawn at a coarser level where the height that level gets wrong
// spans at most this many pixels on screen.
constexpr float kLodPixels = 1.5f;

// The layers: grass, dirt, rock, sand, snow. Each a colour pair (its colour varies between them by
// its pattern: coarse patches and fine grain); the patterns share one texture, a channel each (dirt
// and sand share blue), so a pixel of any mix of layers takes one texture fetch.
struct Layer {
    Color a, b;
    int channel, coarse, fine;
    float grain;
};
constexpr Layer kLayerLook[kLayers] = {
    {{0.33f, 0.52f, 0.22f, 1}, {0.46f, 0.60f, 0.26f, 1}, 0, 4, 16, 0.10f},  // grass
    {{0.45f, 0.36f, 0.25f, 1}, {0.55f, 0.45f, 0.32f, 1}, 2, 4, 16, 0.10f},  // dirt
    {{0.47f, 0.45f, 0.42f, 1}, {0.60f, 0.58f, 0.54f, 1}, 1, 8, 16, 0.12f},  // rock
    {{0.80f, 0.73f, 0.55f, 1}, {0.86f, 0.80f, 0.62f, 1}, 2, 4, 16, 0.10f},  // sand
    {{0.90f, 0.93f, 0.97f, 1}, {0.98f, 0.99f, 1.00f, 1}, 3, 4, 16, 0.04f},  // snow
};

float smooth(float a, float b, float x) {
    const float t = Mathf::Clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// Value noise in 0..1 on a grid of `cells` per side that wraps, so the layers tile.
float noise(float x, float y, int cells, std::uint32_t seed) {
    auto at = [&](int i, int j) {
        std::uint32_t h = static_cast<std::uint32_t>((i % cells + cells) % cells) * 73856093u ^
                          static_cast<std::uint32_t>((j % cells + cells) % cells) * 19349663u ^ seed * 83492791u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return static_cast<float>(h & 0xffff) / 65535.0f;
    };
    const float fx = x * static_cast<float>(cells), fy = y * static_cast<float>(cells);
    const int i = static_cast<int>(std::floor(fx)), j = static_cast<int>(std::floor(fy));
    const float u = fx - static_cast<float>(i), v = fy - static_cast<float>(j);
    const float su = u * u * (3 - 2 * u), sv = v * v * (3 - 2 * v);
    const float a = at(i, j) + (at(i + 1, j) - at(i, j)) * su;
    const float b = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * su;
    return a + (b - a) * sv;
}

// Splat weights at a sample: rock on steep ground, snow high up, sand in hollows well below the
// terrain's usual height (a lake's bed and shore), dirt in patches, grass elsewhere; they sum to 1.
void splat(float height, float lowest, float usual, float size, Vector3 n, float patch, float dirtPatches, float out[5]) {
    const float slope = 1 - n.y;
    const float rock = smooth(0.18f, 0.32f, slope);
    const float snow = smooth(0.72f, 0.8f, height / size) * (1 - rock);
    const float depth = usual - lowest;
    const float sand = depth > 1 ? (1 - smooth(lowest + 0.8f * depth, lowest + 0.95f * depth, height)) * (1 - rock) : 0.0f;
    const float from = 1.03f - dirtPatches;  // the paint's default 0.35 keeps patches above 0.68
    const float dirt = smooth(from, from + 0.14f, patch) * (1 - rock) * (1 - sand) * (1 - snow) * 0.7f +
                       smooth(0.1f, 0.18f, slope) * (1 - rock) * 0.5f;
    const float grass = std::max(0.0f, 1 - rock - snow - sand - dirt);
    // Slight traces are dropped, so most ground draws from one or two layers.
    float w[5] = {grass, dirt, rock, sand, snow};
    float sum = 0;
    for (float& x : w) sum += (x = x < 0.08f ? 0.0f : x);
    if (sum <= 0) w[0] = sum = 1;
    for (int i = 0; i < 5; ++i) out[i] = w[i] / sum;
}
}  // namespace

void SceneDraw::makeSplatLayers() {
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(kLayerSize * kLayerSize * 4), 0);
    for (int l = 0; l < kLayers; ++l) {
        if (l == 3) continue;  // sand uses dirt's channel
        for (int y = 0; y < kLayerSize; ++y)
            for (int x = 0; x < kLayerSize; ++x) {
                const float u = static_cast<float>(x) / kLayerSize, v = static_cast<float>(y) / kLayerSize;
                const float m = noise(u, v, kLayerLook[l].coarse, static_cast<std::uint32_t>(l + 1));
                const float g = (noise(u, v, kLayerLook[l].fine, static_cast<std::uint32_t>(l + 11)) - 0.5f) * 2 * kLayerLook[l].grain;
                texels[static_cast<std::size_t>((y * kLayerSize + x) * 4 + kLayerLook[l].channel)] =
                    static_cast<std::uint8_t>(Mathf::Clamp01(m * 0.8f + 0.1f + g * 2.5f) * 255);
            }
    }
    glGenTextures(1, &splatLayers_);
    glBindTexture(GL_TEXTURE_2D, splatLayers_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kLayerSize, kLayerSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
}

SceneDraw::GpuTerrain* SceneDraw::terrainFor(const std::shared_ptr<TerrainData>& data) {
    GpuTerrain& t = terrains_[data.get()];
    if (t.vao && t.source.lock() == data && t.version == data->version() && t.trees == data->treeInstances().size())
        return &t;
    if (!t.vao) {
        glGenVertexArrays(1, &t.vao);
        glGenBuffers(1, &t.vbo);
        glGenBuffers(1, &t.ibo);
    }
    t.source = data;
    t.version = data->version();
    t.trees = data->treeInstances().size();
    const int res = data->heightmapResolution();
    const Vector3 size = data->size();
    // The lowest ground and the usual (median) height, for the sand of hollows.
    std::vector<float> sorted = data->heights();
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const float usual = sorted[sorted.size() / 2] * size.y;
    const float lowest = *std::min_element(data->heights().begin(), data->heights().end()) * size.y;
    // Dirt patches some 40 m across, whatever the terrain's size.
    const int patchCells = std::max(1, static_cast<int>(size.x / 40));
    // The surface's samples carry only their positions; their colour, pattern weights and normal go
    // into maps sampled per pixel, so a coarser level of detail changes only the shape.
    const auto samples = static_cast<std::size_t>(res) * static_cast<std::size_t>(res);
    std::vector<float> vertices, heights;
    vertices.reserve(samples * 3);
    heights.reserve(samples);
    // Two maps of four channels: the colour and the normal's x, the grass, rock and dirt pattern
    // weights and the normal's z (snow's weight is what the others leave, the normal's y follows).
    std::vector<std::uint8_t> colours, patterns;
    colours.reserve(samples * 4);
    patterns.reserve(samples * 4);
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255)); };
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(res - 1);
            const float v = static_cast<float>(z) / static_cast<float>(res - 1);
            const float h = data->GetHeight(x, z);
            const Vector3 n = data->GetInterpolatedNormal(u, v);
            float w[5];
            splat(h, lowest, usual, size.y, n, noise(u, v, patchCells, 7), data->paint().dirtPatches, w);
            // The layers' middle colours mixed by weight; the pattern channels by the same weights.
            float colour[3] = {0, 0, 0}, pattern[4] = {0, 0, 0, 0};
            for (int l = 0; l < kLayers; ++l) {
                // The terrain's paint tints each layer (a map's own look).
                const Color mid = Color::Lerp(kLayerLook[l].a, kLayerLook[l].b, 0.5f), tint = data->paint().tint[l];
                colour[0] += mid.r * tint.r * w[l], colour[1] += mid.g * tint.g * w[l], colour[2] += mid.b * tint.b * w[l];
                pattern[kLayerLook[l].channel] += w[l];
            }
            vertices.insert(vertices.end(), {u * size.x, h, v * size.z});
            heights.push_back(h);
            colours.insert(colours.end(), {byte(colour[0]), byte(colour[1]), byte(colour[2]), byte(n.x * 0.5f + 0.5f)});
            patterns.insert(patterns.end(), {byte(pattern[0]), byte(pattern[1]), byte(pattern[2]), byte(n.z * 0.5f + 0.5f)});
        }
    auto upload = [res](GLuint& texture, const std::vector<std::uint8_t>& texels) {
        if (!texture) glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, res, res, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    upload(t.colourMap, colours);
    upload(t.patternMap, patterns);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Chunks of cells, each drawn from one index pattern per level and coarser sides (shared by all
    // chunks: the pattern counts samples from the chunk's first), and how far off each level is.
    namespace lod = terrain_lod;
    static_assert(sizeof(TerrainChunk::heightError) / sizeof(float) == lod::kMaxLevels);
    const int cells = lod::ChunkCells(res);
    t.chunkCells = cells;
    t.chunksAcross = (res - 1) / cells;
    t.levels = lod::LevelCount(cells);
    std::vector<std::uint32_t> indices;
    t.patterns.assign(static_cast<std::size_t>(lod::kMaxLevels * 16), {});
    for (int level = 0; level < t.levels; ++level)
        for (int sides = 0; sides < 16; ++sides) {
            IndexRun& run = t.patterns[static_cast<std::size_t>(level * 16 + sides)];
            run.first = static_cast<int>(indices.size());
            lod::AppendChunkTriangles(cells, res, level, sides, indices);
            run.count = static_cast<int>(indices.size()) - run.first;
        }
    t.chunks.clear();
    const float cell = 1.0f / static_cast<float>(res - 1);
    for (int cz = 0; cz + 1 < res; cz += cells)
        for (int cx = 0; cx + 1 < res; cx += cells) {
            TerrainChunk chunk;
            chunk.firstSample = cz * res + cx;
            float lo = size.y, hi = 0;
            for (int z = cz; z <= cz + cells; ++z)
                for (int x = cx; x <= cx + cells; ++x) {
                    lo = std::min(lo, data->GetHeight(x, z));
                    hi = std::max(hi, data->GetHeight(x, z));
                }
            const Vector3 min{static_cast<float>(cx) * cell * size.x, lo, static_cast<float>(cz) * cell * size.z};
            const Vector3 max{static_cast<float>(cx + cells) * cell * size.x, hi, static_cast<float>(cz + cells) * cell * size.z};
            chunk.box = {(min + max) * 0.5f, (max - min) * 0.5f};
            lod::ChunkErrors(heights.data(), 1, res, cx, cz, cells, chunk.heightError);
            t.chunks.push_back(chunk);
        }
    t.chunkLevels.assign(t.chunks.size(), 0);
    glBindVertexArray(t.vao);
    glBindBuffer(GL_ARRAY_BUFFER, t.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(shaders::kPosition);
    glVertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    buildDetails(t, *data);
    return &t;
}

void SceneDraw::drawTerrains(const Camera& camera, const Mat4& viewProjection, int viewportHeight) {
    const auto planes = camera.CalculateFrustumPlanes();
    const Vector3 eye = camera.transform().position();
    // Pixels per world unit at one unit from the eye.
    const float pixels = static_cast<float>(viewportHeight) / (2 * std::tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f));
    glUseProgram(terrain_);
    glUniformMatrix4fv(glGetUniformLocation(terrain_, "uViewProj"), 1, GL_FALSE, viewProjection.m);
    glUniform1f(glGetUniformLocation(terrain_, "uTile"), kTile);
    const GLint modelAt = glGetUniformLocation(terrain_, "uModel"), mapAt = glGetUniformLocation(terrain_, "uMapUv");
    static std::vector<GLsizei> counts;
    static std::vector<const void*> offsets;
    static std::vector<GLint> bases;
    for (Terrain* terrain : Terrain::activeTerrains()) {
        const auto& data = terrain->terrainData();
        if (!data || !terrain->isActiveAndEnabled()) continue;
        const Vector3 origin = terrain->GetPosition(), size = data->size();
        const Bounds box{origin + size * 0.5f, size * 0.5f};
        if (!TestPlanesAABB(planes, box)) continue;
        GpuTerrain* gpu = terrainFor(data);
        const Mat4 model = Mat4::TRS(origin, Quaternion::identity(), {1, 1, 1});
        glUniformMatrix4fv(modelAt, 1, GL_FALSE, model.m);
        // Sample (x, z) of the maps' res x res texels sits at local (x, z) / (res - 1) * size.
        const auto res = static_cast<float>(data->heightmapResolution());
        glUniform4f(mapAt, (res - 1) / (res * size.x), (res - 1) / (res * size.z), 0.5f / res, 0.5f / res);
        const std::pair<GLenum, GLuint> maps[] = {{GL_TEXTURE4, gpu->colourMap}, {GL_TEXTURE5, gpu->patternMap}};
        for (auto [unit, texture] : maps) {
            glActiveTexture(unit);
            glBindTexture(GL_TEXTURE_2D, texture);
        }
        glActiveTexture(GL_TEXTURE0);
        // Each chunk at the coarsest level that looks the same where it is seen, then no chunk more
        // than a level coarser than its neighbours, so their edges can meet.
        for (std::size_t i = 0; i < gpu->chunks.size(); ++i) {
            const TerrainChunk& chunk = gpu->chunks[i];
            const float distance = std::sqrt(Bounds{chunk.box.center + origin, chunk.box.extents}.SqrDistance(eye));
            int level = 0;
            while (level + 1 < gpu->levels && chunk.heightError[level + 1] * pixels <= kLodPixels * distance) ++level;
            gpu->chunkLevels[i] = level;
        }
        const int across = gpu->chunksAcross;
        terrain_lod::LimitNeighbourSteps(gpu->chunkLevels, across, across);
        counts.clear();
        offsets.clear();
        bases.clear();
        long long triangles = 0;
        for (int z = 0; z < across; ++z)
            for (int x = 0; x < across; ++x) {
                const auto i = static_cast<std::size_t>(z * across + x);
                const TerrainChunk& chunk = gpu->chunks[i];
                if (!TestPlanesAABB(planes, {chunk.box.center + origin, chunk.box.extents})) continue;
                const int level = gpu->chunkLevels[i];
                auto coarser = [&](int nx, int nz, int side) {
                    const bool inside = nx >= 0 && nz >= 0 && nx < across && nz < across;
                    return inside && gpu->chunkLevels[static_cast<std::size_t>(nz * across + nx)] > level ? side : 0;
                };
                const int sides = coarser(x - 1, z, terrain_lod::kLeft) | coarser(x + 1, z, terrain_lod::kRight) |
                                  coarser(x, z - 1, terrain_lod::kBottom) | coarser(x, z + 1, terrain_lod::kTop);
                const IndexRun& run = gpu->patterns[static_cast<std::size_t>(level * 16 + sides)];
                counts.push_back(run.count);
                offsets.push_back(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(run.first) * sizeof(std::uint32_t)));
                bases.push_back(chunk.firstSample);
                triangles += run.count / 3;
            }
        if (counts.empty()) continue;
        glBindVertexArray(gpu->vao);
        glMultiDrawElementsBaseVertex(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT, offsets.data(),
                                      static_cast<GLsizei>(counts.size()), bases.data());
        ++drawCalls_;
        if (stats_) stats_->Count(FrameStats::Terrain, 1, static_cast<long long>(counts.size()), triangles);
    }
}

}  // namespace engine
