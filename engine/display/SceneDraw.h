#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/display/Gl.h"
#include "engine/display/Mat4.h"

namespace engine {

class Camera;
class Mesh;
class Renderer;
class Texture;
class TerrainData;

// Keeps the GPU copies of textures: uploaded on first use, dropped when the texture is gone.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    // The GL texture of `texture` (a plain white one for nullptr or an empty picture).
    GLuint Get(Texture* texture);
    GLuint white() const { return white_; }
    // Drops the copies of textures that were deleted.
    void Sweep();

private:
    struct Entry {
        Ref<Texture> source;
        GLuint id = 0;
    };
    std::map<const Texture*, Entry> entries_;
    GLuint white_ = 0;
};

// Draws the 3D part of the rendering model for each camera: the sky, the terrains, mesh, skinned and
// sprite renderers inside the camera's view volume (opaque first, then transparent back to front),
// particles as camera-facing quads, lit by one directional light with shadows within the quality
// setting's shadow distance.
class SceneDraw {
public:
    explicit SceneDraw(TextureCache& textures);
    ~SceneDraw();
    SceneDraw(const SceneDraw&) = delete;
    SceneDraw& operator=(const SceneDraw&) = delete;

    // False when the shaders did not build (the reason is logged).
    bool ok() const { return ok_; }
    // Draws one camera's view into the current framebuffer of width x height pixels; `clear` clears
    // colour and depth (the first camera), else only depth.
    void DrawCamera(const Camera& camera, int width, int height, bool clear);
    // Draw calls made since the last reset.
    int drawCalls() const { return drawCalls_; }
    void ResetDrawCalls() { drawCalls_ = 0; }

    // The sun: direction the light travels (normalised) and its colour.
    Vector3 lightDirection{-0.35f, -0.8f, 0.45f};
    Color lightColor{1.0f, 0.96f, 0.88f, 1};
    Color ambientColor{0.42f, 0.45f, 0.52f, 1};

private:
    struct GpuMesh {
        Ref<Mesh> source;
        GLuint vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        int vertexCount = 0;
        std::size_t triangleCount = 0;
    };
    // A terrain's surface in square chunks of cells, each with its box (relative to the terrain's
    // corner) and its run of indices, so chunks outside the view are not drawn.
    struct TerrainChunk {
        Bounds box;
        int firstIndex = 0;
        int indexCount = 0;
    };
    struct GpuTerrain {
        std::weak_ptr<TerrainData> source;
        std::uint64_t version = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::vector<TerrainChunk> chunks;
    };
    struct Item {
        Renderer* renderer;
        Mat4 model;
        const GpuMesh* mesh;
        Color color;
        GLuint texture;
        float distance;
    };

    GpuMesh* meshFor(Mesh& mesh);
    GpuTerrain* terrainFor(const std::shared_ptr<TerrainData>& data);
    void collect(const Camera& camera, std::vector<Item>& opaque, std::vector<Item>& transparent);
    void drawSky(const Camera& camera);
    void drawShadowMap(const Camera& camera, const std::vector<Item>& casters);
    // Draws items in order; `instanced` draws the meshes among them grouped by mesh and texture.
    void drawItems(const std::vector<Item>& items, const Mat4& viewProjection, bool instanced);
    // One instanced draw per run of items with the same mesh and texture (the program is set).
    void drawInstanced(std::vector<const Item*>& items);
    void drawTerrains(const Camera& camera, const Mat4& viewProjection);
    void drawParticles(const Camera& camera, const Mat4& viewProjection);
    void setLitUniforms(const Camera& camera);

    TextureCache& textures_;
    bool ok_ = false;
    GLuint lit_ = 0, sky_ = 0, depth_ = 0, unlit_ = 0;
    GLuint skyVao_ = 0;
    GLuint quadVao_ = 0, quadVbo_ = 0;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    GLuint instanceVbo_ = 0;  // per-instance model matrices and colours
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    bool shadowsOn_ = false;
    Mat4 lightViewProjection_;
    std::map<const Mesh*, GpuMesh> meshes_;
    std::map<const TerrainData*, GpuTerrain> terrains_;
    std::vector<Item> opaque_, transparent_;
    int drawCalls_ = 0;
};

}  // namespace engine
