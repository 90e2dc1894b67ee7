#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/display/FrameStats.h"
#include "engine/display/Gl.h"
#include "engine/display/Mat4.h"
#include "engine/render/Mesh.h"

namespace engine {

class Camera;
class Material;
class Renderer;
class SkinnedMeshRenderer;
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

// Draws the 3D part of the rendering model for each camera, pass by pass (each pass in a file of its
// own): the shadow map, the terrains (splat-textured, coarser far away), the opaque mesh and skinned
// renderers inside the camera's view volume (instanced by mesh, sub-mesh and texture; skinned on the
// GPU), the terrains' scattered meshes, the sky where nothing was drawn, then transparent ones and
// sprites back to front and particles as camera-facing spots. Lit by one sun with shadows within the quality setting's shadow distance, sky
// ambient and the render settings' fog; output in sRGB.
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
    // Where the passes add their counts and times (nullptr: not kept).
    void SetStats(FrameStats* stats) { stats_ = stats; }

    // What this frame's cameras submitted of meshes (for the window benchmark): vertices the draws
    // reach and triangles in the lit and the shadow pass, and what became of the skinned models.
    struct Submitted {
        struct Pass {
            long long vertices = 0, triangles = 0;
        };
        Pass shadow, lit;                // every mesh item (renderers and scattered meshes)
        Pass skinnedShadow, skinnedLit;  // of which skinned models
        int skinnedInView = 0, skinnedOutOfView = 0, skinnedTooSmall = 0;  // too small or fully fogged: not drawn
        int skinnedFarModel = 0, skinnedFar = 0;  // drawn with the far model; with coarser triangles
        int skinnedCasters = 0;
    };
    const Submitted& submitted() const { return submitted_; }

    // The sun: direction the light travels (normalised) and its colour (sRGB).
    Vector3 lightDirection{-0.35f, -0.8f, 0.45f};
    Color lightColor{1.0f, 0.96f, 0.88f, 1};
    // Ambient light where there is no skybox (sRGB); with one it follows the sky's colour.
    Color ambientColor{0.42f, 0.45f, 0.52f, 1};

private:
    struct GpuMesh {
        Ref<Mesh> source;
        std::uint64_t version = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::vector<SubMesh> subMeshes;
        // A skinned mesh's coarser and coarsest triangles (after the full ones in the index buffer).
        std::vector<SubMesh> farSubMeshes, coarsestSubMeshes;
        std::vector<int> subVertices, farSubVertices, coarsestSubVertices;  // distinct vertices each run reaches
        // By level of detail: 0 all triangles, 1 coarser, 2 coarsest (empty where the mesh has none).
        const std::vector<SubMesh>& runs(int lod) const { return lod == 2 ? coarsestSubMeshes : lod == 1 ? farSubMeshes : subMeshes; }
        const std::vector<int>& reached(int lod) const { return lod == 2 ? coarsestSubVertices : lod == 1 ? farSubVertices : subVertices; }
        bool oneBone = false;  // skinned, and every vertex follows a single bone with its full weight
    };
    // A terrain's surface in square chunks of cells, each with its box (relative to the terrain's
    // corner), its first sample and how far off each level of detail draws its height, so
    // chunks outside the view are not drawn and far ones are drawn coarser; and its scattered meshes
    // by chunk.
    struct TerrainChunk {
        Bounds box;
        int firstSample = 0;
        float heightError[6] = {};  // world units, by level
    };
    struct IndexRun {
        int first = 0;
        int count = 0;
    };
    struct DetailInstance {
        int prototype;  // index into GpuTerrain::prototypes
        Mat4 model;
    };
    struct DetailChunk {
        Bounds box;  // relative to the terrain's corner
        std::vector<DetailInstance> instances;  // by prototype
        std::vector<std::pair<std::size_t, std::size_t>> runs;  // [begin, end) of each prototype's
    };
    struct DetailPrototype {
        Ref<Mesh> mesh;
        Ref<Mesh> farMesh;  // fewer triangles, drawn where the mesh is small on screen (or the mesh itself)
        float height = 0;   // the mesh's, world units
        std::vector<Ref<Material>> materials;
        float drawDistance = 0;
        bool castsShadow = true;
    };
    struct GpuTerrain {
        std::weak_ptr<TerrainData> source;
        std::uint64_t version = 0;
        std::size_t trees = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLuint colourMap = 0, patternMap = 0;  // a texel per sample
        std::vector<TerrainChunk> chunks;
        int chunkCells = 1, chunksAcross = 0, levels = 1;
        std::vector<IndexRun> patterns;  // [level * 16 + coarser sides]: one chunk's triangles
        std::vector<int> chunkLevels;    // this frame's level of each chunk
        std::vector<DetailPrototype> prototypes;
        std::vector<DetailChunk> details;
    };
    struct Item {
        Renderer* renderer;
        Mat4 model;
        const GpuMesh* mesh;  // nullptr for a sprite (the unit quad)
        int subMesh;
        Color color;
        GLuint texture;
        float distance;
        int firstBoneRow;  // into the frame's bone buffer; -1 when not skinned
        // Drawn into the shadow map too (a skinned model's shadow is an item of its own, in casters_).
        bool castsShadow = true;
        int lod = 0;  // the mesh's triangles drawn: 0 all, 1 coarser, 2 coarsest (GpuMesh::runs)
        Vector3 centre{};  // a shadow caster's ball (skinned models)
        float radius = 0;
    };

    // SceneMeshes.cpp
    GpuMesh* meshFor(Mesh& mesh);
    int addBones(const SkinnedMeshRenderer& renderer);
    void uploadBones();
    // SceneDraw.cpp
    void collect(const Camera& camera, int viewportHeight);
    // One item per sub-mesh; opaque ones into `opaque` (by default opaque_).
    void addItems(Renderer& renderer, const Mat4& model, const GpuMesh* mesh, int firstBoneRow, float distance, int lod = 0,
                  std::vector<Item>* opaque = nullptr);
    // SkinnedItems.cpp
    void addSkinned(SkinnedMeshRenderer& renderer, const Bounds& box, float distance);
    void drawVertexLit(const Mat4& viewProjection);
    void countSubmitted();
    void setLitUniforms(const Camera& camera);
    // SkyPass.cpp
    void drawSky(const Camera& camera);
    // ShadowPass.cpp
    void drawShadowMap(const Camera& camera);
    // OpaquePass.cpp: one instanced draw per run of items with the same mesh, sub-mesh and texture.
    void drawInstanced(std::vector<const Item*>& items, int pass);
    // Binds a mesh program for instanced drawing: view-projection set, plain white tint.
    void useMeshProgram(GLuint program, const Mat4& viewProjection);
    void drawOpaque(const Mat4& viewProjection);
    // TransparentPass.cpp
    void drawTransparent(const Mat4& viewProjection);
    void drawParticles(const Camera& camera, const Mat4& viewProjection);
    // TerrainPass.cpp
    GpuTerrain* terrainFor(const std::shared_ptr<TerrainData>& data);
    void makeSplatLayers();
    void drawTerrains(const Camera& camera, const Mat4& viewProjection, int viewportHeight);
    // DetailPass.cpp
    void buildDetails(GpuTerrain& gpu, const TerrainData& data);
    void collectDetails(const Camera& camera, int viewportHeight);
    Ref<Mesh> farFormOf(Mesh& mesh);

    TextureCache& textures_;
    bool ok_ = false;
    GLuint lit_ = 0, sky_ = 0, depth_ = 0, unlit_ = 0, terrain_ = 0, vertexLit_ = 0;
    GLuint skyVao_ = 0;
    GLuint quadVao_ = 0, quadVbo_ = 0;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    GLuint instanceVbo_ = 0;  // per-instance model matrices, colours and first bone rows
    GLuint boneBuffer_ = 0, boneTexture_ = 0;
    GLuint splatLayers_ = 0;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    bool shadowsOn_ = false;
    Mat4 lightViewProjection_;
    std::map<const Mesh*, GpuMesh> meshes_;
    std::map<const TerrainData*, GpuTerrain> terrains_;
    std::map<const Mesh*, Ref<Mesh>> farDetailMeshes_;  // by the scattered mesh they stand in for
    std::vector<Item> opaque_, transparent_;
    std::vector<Item> casters_;         // skinned models' shadows, at their own level of detail
    std::vector<Item> vertexLitItems_;  // opaque skinned models small on screen, lit per vertex
    float pixelsPerMetre_ = 1;   // on screen, across something a metre wide one metre away
    std::vector<float> bones_;  // this camera's bone rows (three vec4 per bone)
    int drawCalls_ = 0;
    Submitted submitted_;
    long long submittedFrame_ = -1;
    FrameStats* stats_ = nullptr;
};

}  // namespace engine
