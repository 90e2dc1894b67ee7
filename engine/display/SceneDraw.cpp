/*
 * Draws what one camera sees with OpenGL. The constructor builds the programs, buffers and shadow
 * map and sets ok_ last; DrawCamera draws nothing without it. For each camera, collect culls the
 * renderers and fills opaque_ and transparent_, then come the shadow map, the shared uniforms,
 * terrain, opaque meshes, sky, transparent items and particles. These steps share the item lists,
 * the bone buffer and a fixed use of texture units (0 colour, 1 shadow, 2 bones, 3 to 5 terrain),
 * so their order matters.
 */
#include "engine/display/SceneDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/display/SceneShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Settings.h"
#include "engine/render/Texture.h"
#include "engine/terrain/TerrainData.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
using shaders::kInstanceFloats;

// Width and height of the square shadow map, in texels.
constexpr int kShadowSize = 2048;
// A skinned model further than this from the eye is drawn with its coarser triangles.
constexpr float kFarDistance = 22.0f;
// Used when a mesh has neither a material nor vertex colours.
const Color kDefaultColor{0.78f, 0.76f, 0.72f, 1};

// A name the program does not use gives -1, and OpenGL silently ignores a uniform set at -1, so
// the helpers below need no check. They act on the current program, which must be `program`.
GLint loc(GLuint program, const char* name) { return glGetUniformLocation(program, name); }
void setVec3(GLuint p, const char* n, Vector3 v) { glUniform3f(loc(p, n), v.x, v.y, v.z); }
void setMat(GLuint p, const char* n, const Mat4& m) { glUniformMatrix4fv(loc(p, n), 1, GL_FALSE, m.m); }
// sRGB colour to linear light (a gamma of 2, as the shaders take it).
void setLinear(GLuint p, const char* n, Color c, float scale = 1) {
    // Squaring comes before scaling: 0.5 with a scale of 1.1 is sent as 0.25 * 1.1 = 0.275.
    auto lin = [](float v) { return v * v; };
    glUniform3f(loc(p, n), lin(c.r) * scale, lin(c.g) * scale, lin(c.b) * scale);
}
void setColor3(GLuint p, const char* n, Color c) { glUniform3f(loc(p, n), c.r, c.g, c.b); }

// The model matrix that fits a mesh's box into another box (the local bounds of a skinned renderer
// whose mesh has no bones, a stand-in body). A mesh standing along y fitted into a box that is longest
// along z (a body along the animal's heading) is laid down first, so a capsule body lies as the
// animal does.
Mat4 fitInto(const Bounds& meshBox, const Bounds& target) {
    // A flat side, such as the thickness of a plane, keeps a scale of 1 instead of being divided
    // by zero.
    auto axis = [](float want, float have) { return have > 1e-6f ? want / have : 1.0f; };
    Vector3 have = meshBox.size();
    Quaternion turn = Quaternion::identity();
    const Vector3 want = target.size();
    // A mesh of size (1, 2, 1) going into a box of (1, 1, 3) passes both tests. Turned by 90
    // degrees about x its size is (1, 1, 2), so the scale becomes (1, 1, 1.5). The factor 1.2
    // leaves nearly cubic boxes unturned.
    if (have.y > have.z * 1.2f && want.z > want.y * 1.2f) {
        turn = Quaternion::AngleAxis(90, Vector3::right());
        have = {have.x, have.z, have.y};
    }
    const Vector3 s{axis(want.x, have.x), axis(want.y, have.y), axis(want.z, have.z)};
    // Read from right to left: move the mesh's centre to the origin, turn it, scale it, then move
    // it to the target's centre. Scaling follows the turn because `s` was worked out along the
    // turned axes.
    return Mat4::TRS(target.center, Quaternion::identity(), s) * Mat4::TRS({}, turn, {1, 1, 1}) *
           Mat4::TRS(meshBox.center * -1.0f, Quaternion::identity(), {1, 1, 1});
}

GLuint build(const std::string& vertex, const std::string& fragment, std::string& error) {
    return gl::BuildProgram(vertex.c_str(), fragment.c_str(), error);
}
}  // namespace

SceneDraw::SceneDraw(TextureCache& textures) : textures_(textures) {
    std::string error;
    lit_ = build(shaders::LitVertex(), shaders::LitFragment(), error);
    // Each build runs only if the one before succeeded, so `error` still holds the log of the
    // first failure, and a zero terrain_ means that some program in the chain failed.
    if (lit_) sky_ = build(shaders::SkyVertex(), shaders::SkyFragment(), error);
    if (sky_) depth_ = build(shaders::DepthVertex(), shaders::DepthFragment(), error);
    if (depth_) unlit_ = build(gl::kColouredVertex, shaders::ParticleFragment(), error);
    if (unlit_) terrain_ = build(shaders::TerrainVertex(), shaders::TerrainFragment(), error);
    if (!terrain_) {
        Log::Error("The scene shaders did not build: " + error);
        return;
    }
    // Sampler units are stored in the program, so setting them once here is enough; drawing only
    // has to bind the right texture to each unit.
    glUseProgram(lit_);
    glUniform1i(loc(lit_, "uTex"), 0);
    glUniform1i(loc(lit_, "uShadow"), 1);
    glUniform1i(loc(lit_, "uBones"), 2);
    glUseProgram(depth_);
    glUniform1i(loc(depth_, "uBones"), 2);
    glUseProgram(terrain_);
    glUniform1i(loc(terrain_, "uLayers"), 3);
    glUniform1i(loc(terrain_, "uShadow"), 1);
    glUniform1i(loc(terrain_, "uColourMap"), 4);
    glUniform1i(loc(terrain_, "uPatternMap"), 5);
    // Given no attributes here; the core profile still demands a bound vertex array for a draw.
    glGenVertexArrays(1, &skyVao_);
    // Room for one instance from the start: a plain draw of a mesh still fetches the instance attributes.
    glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // An identity matrix, white, and -1 as the first bone row, meaning no bones. The order is the
    // one drawInstanced writes.
    const float oneInstance[kInstanceFloats] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, -1, 0, 0, 0};
    glBufferData(GL_ARRAY_BUFFER, sizeof oneInstance, oneInstance, GL_STREAM_DRAW);

    glGenBuffers(1, &boneBuffer_);
    glGenTextures(1, &boneTexture_);
    uploadBones();
    glBindTexture(GL_TEXTURE_BUFFER, boneTexture_);
    // The texture refers to the buffer object rather than copying it, so bone rows stored in that
    // buffer later are read without attaching it again. glTexBuffer needs a buffer that already
    // exists, and a generated name becomes one only when first bound.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, boneBuffer_);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    makeSplatLayers();

    // A unit quad in the xy plane around the origin (sprites), position and texture coordinate.
    const float quad[] = {-0.5f, -0.5f, 0, 0, 1, 0.5f, -0.5f, 0, 1, 1, 0.5f, 0.5f, 0, 1, 0, -0.5f, 0.5f, 0, 0, 0};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(0);
    // Nine floats a vertex, 36 bytes: position at byte 0, texture coordinate at 12, colour at 20.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 9 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 9 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 9 * sizeof(float), reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);

    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a shader's shadow sampler returns the result of the depth test instead
    // of the depth, and linear filtering can blend neighbouring results into softer edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // The framebuffer has depth only. Without these two calls OpenGL 3.3 would count it as
    // incomplete for lack of a colour attachment; both settings belong to the framebuffer bound
    // here.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ok_ = true;
}

// Needs the context that made these objects to be current. OpenGL ignores the name 0 in the delete
// calls.
SceneDraw::~SceneDraw() {
    for (auto& [_, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [_, t] : terrains_) {
        glDeleteVertexArrays(1, &t.vao);
        glDeleteBuffers(1, &t.vbo);
        glDeleteBuffers(1, &t.ibo);
        const GLuint maps[] = {t.colourMap, t.patternMap};
        glDeleteTextures(2, maps);
    }
    const GLuint vaos[] = {skyVao_, quadVao_, particleVao_};
    glDeleteVertexArrays(3, vaos);
    const GLuint buffers[] = {quadVbo_, particleVbo_, instanceVbo_, boneBuffer_};
    glDeleteBuffers(4, buffers);
    const GLuint textures[] = {boneTexture_, splatLayers_, shadowMap_};
    glDeleteTextures(3, textures);
    glDeleteFramebuffers(1, &shadowFbo_);
    for (GLuint p : {lit_, sky_, depth_, unlit_, terrain_})
        if (p) glDeleteProgram(p);
}

// Splits one renderer into items and files each under opaque or transparent by its own alpha, so a
// single mesh can end up in both lists. An item keeps a pointer to the renderer and to the mesh,
// so it is good only while both live.
void SceneDraw::addItems(Renderer& r, const Mat4& model, const GpuMesh* mesh, int firstBoneRow, float distance) {
    // One item per sub-mesh, drawn with the material of its slot (the last slot serves the rest).
    const auto materials = r.sharedMaterials();
    const bool vertexColours = mesh && mesh->source && !mesh->source->colors().empty();
    const int subs = mesh ? static_cast<int>(mesh->subMeshes.size()) : 1;
    for (int s = 0; s < subs; ++s) {
        // With two materials and three sub-meshes the slots used are 0, 1 and 1. The empty case is
        // tested first because size() - 1 would wrap round.
        Material* m = materials.empty() ? nullptr : materials[std::min<std::size_t>(static_cast<std::size_t>(s), materials.size() - 1)];
        // White leaves vertex colours untinted when there is no material.
        Item item{&r, model, mesh, s, m ? m->color() : (vertexColours ? Color::white() : kDefaultColor),
                  textures_.Get(m ? m->mainTexture() : nullptr), distance, firstBoneRow};
        // The size test keeps the flag off for a sub-mesh that has no entry in farSubMeshes.
        item.far = mesh && distance > kFarDistance && static_cast<std::size_t>(s) < mesh->farSubMeshes.size();
        (item.color.a < 0.999f ? transparent_ : opaque_).push_back(item);
    }
}

// Rebuilds the lists from nothing for this camera, so a second camera in the same frame replaces
// the first one's items.
void SceneDraw::collect(const Camera& camera, int viewportHeight) {
    opaque_.clear();
    transparent_.clear();
    bones_.clear();
    const auto planes = camera.CalculateFrustumPlanes();
    const Vector3 eye = camera.transform().position();
    for (Renderer* r : RenderSystem::Get().renderers()) {
        if (!r->isActiveAndEnabled()) continue;
        const Bounds box = r->bounds();
        // Tested on the bounds before any mesh is fetched, so renderers out of view cost no
        // upload. The same skip keeps them out of the lists that later passes read.
        if (!TestPlanesAABB(planes, box)) continue;
        const float distance = Vector3::Distance(eye, box.center);
        const Transform& t = r->transform();
        if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            Mesh* mesh = skinned->sharedMesh();
            GpuMesh* gpu = mesh ? meshFor(*mesh) : nullptr;
            if (!gpu) continue;
            // Bones carry the vertices into the world; a mesh without bones is fitted into the local
            // bounds on the root bone.
            const int firstRow = mesh->boneCount() > 0 && !mesh->boneWeights().empty() ? addBones(*skinned) : -1;
            const Transform* root = skinned->rootBone();
            if (!root) root = &t;
            const Mat4 model = firstRow >= 0 ? Mat4{}
                                             : Mat4::TRS(root->position(), root->rotation(), root->lossyScale()) *
                                                   fitInto(mesh->bounds(), skinned->localBounds());
            addItems(*r, model, gpu, firstRow, distance);
        } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(r)) {
            Sprite* s = sprite->sprite();
            if (!s || s->width <= 0 || s->height <= 0) continue;
            const float w = s->width / SpriteRenderer::kPixelsPerUnit, h = s->height / SpriteRenderer::kPixelsPerUnit;
            const Mat4 model = Mat4::TRS(t.position(), t.rotation(), t.lossyScale()) *
                               Mat4::TRS({(0.5f - s->pivot.x) * w, (0.5f - s->pivot.y) * h, 0}, Quaternion::identity(), {w, h, 1});
            // Sprites blend at their edges whatever their tint.
            transparent_.push_back({r, model, nullptr, 0, sprite->color, textures_.Get(s->texture.get()), distance, -1});
        } else {
            auto* filter = r->sceneObject().GetComponent<MeshFilter>();
            Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
            GpuMesh* gpu = mesh ? meshFor(*mesh) : nullptr;
            if (!gpu) continue;
            addItems(*r, Mat4::TRS(t.position(), t.rotation(), t.lossyScale()), gpu, -1, distance);
        }
    }
    collectDetails(camera, viewportHeight);
    // Farthest first, because blending mixes with what is already drawn. Items at equal distance
    // may come out in any order.
    std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
    // Left until the loop has gathered the bone rows, so they go up together.
    uploadBones();
}

void SceneDraw::setLitUniforms(const Camera& camera) {
    Material* sky = RenderSettings::skybox();
    // The skybox's tint wins, then its plain colour; without a skybox the ambient colour stands
    // in.
    const Color skyColour = sky ? (sky->HasProperty("_SkyTint") ? sky->GetColor("_SkyTint") : sky->color()) : ambientColor;
    const bool fog = RenderSettings::fog();
    // Uniforms are kept per program, so the mesh and terrain programs each need their own copy.
    // The loop ends with terrain_ current, which is why drawOpaque selects lit_ again.
    for (GLuint p : {lit_, terrain_}) {
        glUseProgram(p);
        setVec3(p, "uLightDir", lightDirection.normalized());
        setLinear(p, "uLightColor", lightColor, 1.1f);
        setLinear(p, "uSkyAmbient", skyColour, 0.7f);
        // Light from below is half as strong as light from the sky.
        setLinear(p, "uGroundAmbient", skyColour, 0.35f);
        setVec3(p, "uEye", camera.transform().position());
        setColor3(p, "uFogColor", RenderSettings::fogColor());
        // With fog off, both ends of the range are sent as 0.
        glUniform2f(loc(p, "uFogRange"), fog ? RenderSettings::fogStartDistance() : 0.0f, fog ? RenderSettings::fogEndDistance() : 0.0f);
        glUniform1i(loc(p, "uShadows"), shadowsOn_ ? 1 : 0);
        glUniform1i(loc(p, "uPerVertex"), QualitySettings::GetQualityLevel() == 0 ? 1 : 0);
        setMat(p, "uLightViewProj", lightViewProjection_);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_BUFFER, boneTexture_);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, splatLayers_);
    // Later texture binds, such as those in drawInstanced, do not choose a unit and count on unit
    // 0 being active.
    glActiveTexture(GL_TEXTURE0);
}

// Draws into the framebuffer bound after the shadow pass. `clear` is true for a camera that starts
// a picture and false for one drawn over an existing picture.
void SceneDraw::DrawCamera(const Camera& camera, int width, int height, bool clear) {
    if (!ok_ || width <= 0 || height <= 0) return;
    auto finish = [] { glFinish(); };
    {
        PassTimer timer(stats_, FrameStats::Collect, finish);
        // Must come first, since the passes below read the lists and bones it prepares.
        collect(camera, height);
    }
    // Bound ahead of the shadow pass because the depth program also reads bones from unit 2;
    // setLitUniforms comes too late for that.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_BUFFER, boneTexture_);
    glActiveTexture(GL_TEXTURE0);
    drawShadowMap(camera);

    // Set after the shadow pass, whose map has a size of its own.
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    // A fragment at depth 1 passes against a freshly cleared buffer, which GL_LESS would refuse.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    if (clear) {
        const Color bg = camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // Keeps the colours already drawn but forgets their depth, so this camera's objects are
        // not hidden by those of an earlier one.
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    const Transform& eye = camera.transform();
    // Applied to a point from right to left: world to view, then view to clip space.
    const Mat4 viewProjection =
        Mat4::Perspective(camera.fieldOfView, camera.aspect(), camera.nearClipPlane, camera.farClipPlane) *
        Mat4::View(eye.position(), eye.rotation());
    setLitUniforms(camera);
    {
        PassTimer timer(stats_, FrameStats::Terrain, finish);
        drawTerrains(camera, viewProjection, height);
    }
    // Has no timer here because it times its mesh and detail passes itself.
    drawOpaque(viewProjection);
    // An overlay camera skips the sky, which would cover the picture beneath it.
    if (clear) {
        // The sky after the opaque meshes, so the pixels they cover are not shaded twice.
        PassTimer timer(stats_, FrameStats::Sky, finish);
        drawSky(camera);
    }
    {
        PassTimer timer(stats_, FrameStats::Transparent, finish);
        // After the sky, so that see-through items blend with it where nothing solid lies behind
        // them.
        drawTransparent(viewProjection);
    }
    // Needs no braces: it is destroyed when the function returns, after the particles are drawn.
    PassTimer timer(stats_, FrameStats::Particles, finish);
    drawParticles(camera, viewProjection);
}

}  // namespace engine
