// Terrains: the heightmap in chunks culled against the view, textured by splat weights of five
// layers (grass, dirt, rock, sand, snow) worked out from height and slope.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/display/SceneDraw.h"
#include "engine/display/SceneShaders.h"
#include "engine/render/Camera.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"

namespace engine {
namespace {
constexpr int kTerrainChunkCells = 32;  // cells along a side of a terrain chunk
constexpr int kTerrainFloats = 12;      // position, normal, five splat weights, padding
constexpr int kLayerSize = 128;         // texels along a side of a splat layer
constexpr int kLayers = 5;
constexpr float kTile = 6.0f;  // world units per repeat of a layer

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

// Splat weights at a sample: rock on steep ground, snow high up, sand near the lowest ground, dirt in
// patches, grass elsewhere; they sum to 1.
void splat(float height, float lowest, float size, Vector3 n, float patch, float dirtPatches, float out[5]) {
    const float slope = 1 - n.y;
    const float rock = smooth(0.18f, 0.32f, slope);
    const float snow = smooth(0.72f, 0.8f, height / size) * (1 - rock);
    const float sand = (1 - smooth(lowest + 1.5f, lowest + 4.0f, height)) * (1 - rock);
    const float from = 0.9f - dirtPatches;  // the default 0.35 keeps patches above 0.55
    const float dirt = smooth(from, from + 0.2f, patch) * (1 - rock) * (1 - sand) * (1 - snow) * 0.8f +
                       smooth(0.1f, 0.18f, slope) * (1 - rock) * 0.5f;
    const float grass = std::max(0.0f, 1 - rock - snow - sand - dirt);
    const float sum = grass + dirt + rock + sand + snow;
    out[0] = grass / sum, out[1] = dirt / sum, out[2] = rock / sum, out[3] = sand / sum, out[4] = snow / sum;
}
}  // namespace

void SceneDraw::makeSplatLayers() {
    // Each layer: a base colour, a second colour mixed in by coarse noise, and fine grain.
    struct Layer {
        Color a, b;
        int coarse, fine;
        float grain;
    };
    const Layer layers[kLayers] = {
        {{0.33f, 0.52f, 0.22f, 1}, {0.46f, 0.60f, 0.26f, 1}, 4, 16, 0.10f},  // grass
        {{0.45f, 0.36f, 0.25f, 1}, {0.55f, 0.45f, 0.32f, 1}, 4, 16, 0.10f},  // dirt
        {{0.47f, 0.45f, 0.42f, 1}, {0.60f, 0.58f, 0.54f, 1}, 8, 16, 0.12f},  // rock
        {{0.80f, 0.73f, 0.55f, 1}, {0.86f, 0.80f, 0.62f, 1}, 4, 32, 0.06f},  // sand
        {{0.90f, 0.93f, 0.97f, 1}, {0.98f, 0.99f, 1.00f, 1}, 4, 16, 0.04f},  // snow
    };
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(kLayerSize * kLayerSize * 4 * kLayers));
    for (int l = 0; l < kLayers; ++l)
        for (int y = 0; y < kLayerSize; ++y)
            for (int x = 0; x < kLayerSize; ++x) {
                const float u = static_cast<float>(x) / kLayerSize, v = static_cast<float>(y) / kLayerSize;
                const float m = noise(u, v, layers[l].coarse, static_cast<std::uint32_t>(l + 1));
                const float g = 1 + (noise(u, v, layers[l].fine, static_cast<std::uint32_t>(l + 11)) - 0.5f) * 2 * layers[l].grain;
                const Color c = Color::Lerp(layers[l].a, layers[l].b, m);
                std::uint8_t* t = &texels[static_cast<std::size_t>(((l * kLayerSize + y) * kLayerSize + x) * 4)];
                t[0] = static_cast<std::uint8_t>(Mathf::Clamp01(c.r * g) * 255);
                t[1] = static_cast<std::uint8_t>(Mathf::Clamp01(c.g * g) * 255);
                t[2] = static_cast<std::uint8_t>(Mathf::Clamp01(c.b * g) * 255);
                t[3] = 255;
            }
    glGenTextures(1, &splatLayers_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, splatLayers_);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, kLayerSize, kLayerSize, kLayers, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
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
    float lowest = size.y;
    for (float h : data->heights()) lowest = std::min(lowest, h * size.y);
    std::vector<float> vertices;
    vertices.reserve(static_cast<std::size_t>(res) * static_cast<std::size_t>(res) * kTerrainFloats);
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(res - 1);
            const float v = static_cast<float>(z) / static_cast<float>(res - 1);
            const float h = data->GetHeight(x, z);
            const Vector3 n = data->GetInterpolatedNormal(u, v);
            float w[5];
            splat(h, lowest, size.y, n, noise(u * 0.999f, v * 0.999f, 24, 7), data->paint().dirtPatches, w);
            vertices.insert(vertices.end(), {u * size.x, h, v * size.z, n.x, n.y, n.z, w[0], w[1], w[2], w[3], w[4], 0});
        }
    // The same split of each cell as the collider: along the diagonal from (x + 1, z) to (x, z + 1).
    // Cells go chunk by chunk, so each chunk's indices are one run.
    std::vector<std::uint32_t> indices;
    indices.reserve(static_cast<std::size_t>(res - 1) * static_cast<std::size_t>(res - 1) * 6);
    t.chunks.clear();
    const auto r = static_cast<std::uint32_t>(res);
    const float cell = 1.0f / static_cast<float>(res - 1);
    for (int cz = 0; cz + 1 < res; cz += kTerrainChunkCells)
        for (int cx = 0; cx + 1 < res; cx += kTerrainChunkCells) {
            TerrainChunk chunk;
            chunk.firstIndex = static_cast<int>(indices.size());
            float lo = size.y, hi = 0;
            const int xEnd = std::min(cx + kTerrainChunkCells, res - 1), zEnd = std::min(cz + kTerrainChunkCells, res - 1);
            for (int z = cz; z < zEnd; ++z)
                for (int x = cx; x < xEnd; ++x) {
                    const auto i = static_cast<std::uint32_t>(z * res + x);
                    indices.insert(indices.end(), {i, i + r, i + 1, i + 1, i + r, i + r + 1});
                }
            for (int z = cz; z <= zEnd; ++z)
                for (int x = cx; x <= xEnd; ++x) {
                    lo = std::min(lo, data->GetHeight(x, z));
                    hi = std::max(hi, data->GetHeight(x, z));
                }
            const Vector3 min{static_cast<float>(cx) * cell * size.x, lo, static_cast<float>(cz) * cell * size.z};
            const Vector3 max{static_cast<float>(xEnd) * cell * size.x, hi, static_cast<float>(zEnd) * cell * size.z};
            chunk.box = {(min + max) * 0.5f, (max - min) * 0.5f};
            chunk.indexCount = static_cast<int>(indices.size()) - chunk.firstIndex;
            t.chunks.push_back(chunk);
        }
    glBindVertexArray(t.vao);
    glBindBuffer(GL_ARRAY_BUFFER, t.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    auto attribute = [](GLuint index, int count, int offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, kTerrainFloats * sizeof(float),
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(offset) * sizeof(float)));
    };
    attribute(shaders::kPosition, 3, 0);
    attribute(shaders::kNormal, 3, 3);
    attribute(shaders::kSplat0, 4, 6);
    attribute(shaders::kSplat1, 1, 10);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    buildDetails(t, *data);
    return &t;
}

void SceneDraw::drawTerrains(const Camera& camera, const Mat4& viewProjection) {
    const auto planes = camera.CalculateFrustumPlanes();
    glUseProgram(terrain_);
    glUniformMatrix4fv(glGetUniformLocation(terrain_, "uViewProj"), 1, GL_FALSE, viewProjection.m);
    glUniform1f(glGetUniformLocation(terrain_, "uTile"), kTile);
    const GLint modelAt = glGetUniformLocation(terrain_, "uModel");
    for (Terrain* terrain : Terrain::activeTerrains()) {
        const auto& data = terrain->terrainData();
        if (!data || !terrain->isActiveAndEnabled()) continue;
        const Vector3 origin = terrain->GetPosition(), size = data->size();
        const Bounds box{origin + size * 0.5f, size * 0.5f};
        if (!TestPlanesAABB(planes, box)) continue;
        GpuTerrain* gpu = terrainFor(data);
        const Mat4 model = Mat4::TRS(origin, Quaternion::identity(), {1, 1, 1});
        glUniformMatrix4fv(modelAt, 1, GL_FALSE, model.m);
        float tints[15];
        for (int l = 0; l < 5; ++l) {
            const Color c = data->paint().tint[l];
            tints[l * 3] = c.r, tints[l * 3 + 1] = c.g, tints[l * 3 + 2] = c.b;
        }
        glUniform3fv(glGetUniformLocation(terrain_, "uTint"), 5, tints);
        glBindVertexArray(gpu->vao);
        // Visible chunks next to each other in the index list are drawn as one run.
        int runStart = 0, runCount = 0;
        auto drawRun = [&] {
            if (runCount == 0) return;
            glDrawElements(GL_TRIANGLES, runCount, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(runStart) * sizeof(std::uint32_t)));
            ++drawCalls_;
            runCount = 0;
        };
        for (const TerrainChunk& chunk : gpu->chunks) {
            if (!TestPlanesAABB(planes, {chunk.box.center + origin, chunk.box.extents})) {
                drawRun();
                continue;
            }
            if (runCount == 0) runStart = chunk.firstIndex;
            runCount += chunk.indexCount;
        }
        drawRun();
    }
}

}  // namespace engine
