/*
 * Draws the scene of one camera with OpenGL: shadow map, sky, terrain, opaque meshes, sprites and
 * see-through meshes, then particles. DrawCamera runs the passes in that order; collect first
 * sorts the visible renderers into an opaque and a transparent list, which the later passes read.
 * TextureCache, meshFor and terrainFor copy engine data to the GPU on first use and again when it
 * no longer matches. The passes share GL state, such as the program in use, the active texture
 * unit and the depth mask, so each must leave it as the next expects.
 */
#include "engine/display/SceneDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Settings.h"
#include "engine/render/Texture.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// The normal is turned by the model matrix itself, with no inverse transpose. That is enough here:
// the terrain, which is shaded by its normals, is only translated, and the other items are drawn
// with uFlat = 1, which ignores them. With uInstanced = 1 the matrix and tint come from attributes
// 4 to 8, otherwise from uModel and white.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aModel0;  // per instance: the model matrix's columns and the colour
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aInstanceColor;
uniform int uInstanced;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vLight;
void main() {
    mat4 model = uInstanced == 1 ? mat4(aModel0, aModel1, aModel2, aModel3) : uModel;
    vec4 w = model * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(model) * aNormal;
    vColor = aColor * (uInstanced == 1 ? aInstanceColor : vec4(1.0));
    vUv = aUv;
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

// Meshes carry no normals: they are shaded flat from the screen-space slope of the surface, turned
// to face the eye (the model's winding is not relied on).
const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vLight;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform int uFlat;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform int uShadows;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 frag;
void main() {
    vec3 n = uFlat == 1 ? normalize(cross(dFdx(vWorld), dFdy(vWorld))) : normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    if (dot(n, toEye) < 0.0) n = -n;
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float lit = 1.0;
    if (uShadows == 1) {
        vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
        if (p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0)
            lit = texture(uShadow, vec3(p.xy, p.z - 0.0004));
    }
    vec4 base = uColor * vColor * texture(uTex, vUv);
    vec3 c = base.rgb * (uAmbient + uLightColor * diffuse * (0.35 + 0.65 * lit));
    float fog = clamp(1.0 - exp(-uFogDensity * length(toEye)), 0.0, 1.0);
    frag = vec4(mix(c, uFogColor, fog), base.a);
}
)";

// There is no uModel here: the matrix comes from the instance attributes alone, so shadow casters
// must go through drawInstanced.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0); }
)";
// Writes no colour; the depth buffer is the whole result of the pass.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the whole screen; the colour follows the height of the view ray.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID & 1) * 4.0 - 1.0, (gl_VertexID & 2) * 2.0 - 1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";
// The view ray is rebuilt from the screen position and the tangents of the half angles of view.
// Looking up, the colour reaches the zenith's at ray.y = 0.6; looking down, it reaches the
// ground's sooner, at ray.y = -0.2.
const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTan;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uGround;
out vec4 frag;
void main() {
    vec3 ray = normalize(uForward + uRight * vNdc.x * uTan.x + uUp * vNdc.y * uTan.y);
    vec3 c = ray.y >= 0.0 ? mix(uHorizon, uZenith, smoothstep(0.0, 0.6, ray.y)) : mix(uHorizon, uGround, smoothstep(0.0, 0.2, -ray.y));
    frag = vec4(c, 1.0);
}
)";

// Particles are soft round spots.
const char* kUnlitFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 frag;
void main() {
    float d = length(vUv - vec2(0.5)) * 2.0;
    frag = vec4(vColor.rgb, vColor.a * clamp(1.0 - d * d, 0.0, 1.0));
}
)";

// Texels along a side of the square shadow map. The area it covers follows the shadow distance, so
// a longer distance gives coarser shadows.
constexpr int kShadowSize = 2048;
// 16 + 4 floats, a stride of 80 bytes. The attribute offsets in meshFor, the first instance in the
// constructor and the data built by drawInstanced must all keep this layout.
constexpr int kInstanceFloats = 20;  // a model matrix and a colour
constexpr int kTerrainChunkCells = 32;  // cells along a side of a terrain chunk
// Fog grows as 1 - exp(-density * distance): about 11% at 100 units and 45% at 500.
constexpr float kFogDensity = 0.0012f;
// Stands in for the colour of a renderer without a material.
const Color kDefaultColor{0.78f, 0.76f, 0.72f, 1};

// A name the program lacks, or that the driver dropped as unused, gives -1, and glUniform calls
// ignore that location. The setters below act on the program in use, so `p` must already be
// current.
GLint loc(GLuint program, const char* name) { return glGetUniformLocation(program, name); }
void setVec3(GLuint p, const char* n, Vector3 v) { glUniform3f(loc(p, n), v.x, v.y, v.z); }
void setColor3(GLuint p, const char* n, Color c) { glUniform3f(loc(p, n), c.r, c.g, c.b); }
// GL_FALSE because Mat4 is already column-major, as OpenGL reads it.
void setMat(GLuint p, const char* n, const Mat4& m) { glUniformMatrix4fv(loc(p, n), 1, GL_FALSE, m.m); }

Color colorOf(Renderer& renderer) {
    Material* m = renderer.sharedMaterial();
    return m ? m->color() : kDefaultColor;
}

// The model matrix that fits a mesh's box into another box (a skinned renderer's local bounds). A mesh
// standing along y fitted into a box that is longest along z (a body along the animal's heading) is
// laid down first, so a capsule body lies as the animal does.
Mat4 fitInto(const Bounds& meshBox, const Bounds& target) {
    // A side with no thickness, such as the flat one of a plane, keeps scale 1 instead of dividing
    // by zero.
    auto axis = [](float want, float have) { return have > 1e-6f ? want / have : 1.0f; };
    Vector3 have = meshBox.size();
    Quaternion turn = Quaternion::identity();
    const Vector3 want = target.size();
    if (have.y > have.z * 1.2f && want.z > want.y * 1.2f) {
        turn = Quaternion::AngleAxis(90, Vector3::right());
        // After the quarter turn about x the mesh's y length lies along z, so the sizes swap
        // before the scale is taken. A 1 x 2 x 1 capsule going into 0.5 x 0.5 x 2 counts as 1 x 1
        // x 2 and is scaled by 0.5, 0.5 and 1.
        have = {have.x, have.z, have.y};
    }
    const Vector3 s{axis(want.x, have.x), axis(want.y, have.y), axis(want.z, have.z)};
    // Read from right to left: centre the mesh on the origin, turn it, scale it along the target's
    // axes, then move it to the target's centre. Scaling before the turn would stretch the wrong
    // axes.
    return Mat4::TRS(target.center, Quaternion::identity(), s) * Mat4::TRS({}, turn, {1, 1, 1}) *
           Mat4::TRS(meshBox.center * -1.0f, Quaternion::identity(), {1, 1, 1});
}

// A pseudo-random unit value from an integer, for particle paths that stay put from frame to frame.
float hash01(std::uint32_t x) {
    // The shifts and the wrapping multiplications mix the bits, so close seeds such as birth and
    // birth + 7 give unrelated values. The low 24 bits are kept because a float holds them
    // exactly; the result runs from 0 to 1, both included.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x & 0xffffff) / static_cast<float>(0xffffff);
}

// Grass turns to meadow with height, fully from 0.4 of the terrain's height, and then to rock with
// slope: none at normal.y 0.85, full at 0.6. At height 0.2 and normal.y 0.725 both weights are
// 0.5, so red goes from 0.36 to 0.44 and then to 0.47.
void terrainColour(float height01, Vector3 normal, float out[4]) {
    const float grass[3] = {0.36f, 0.55f, 0.25f}, meadow[3] = {0.52f, 0.62f, 0.30f}, rock[3] = {0.50f, 0.46f, 0.40f};
    const float t = Mathf::Clamp01(height01 * 2.5f);
    const float steep = Mathf::Clamp01((0.85f - normal.y) * 4.0f);
    for (int i = 0; i < 3; ++i) {
        const float g = grass[i] + (meadow[i] - grass[i]) * t;
        out[i] = g + (rock[i] - g) * steep;
    }
    out[3] = 1;
}
}  // namespace

// The white texel lets untextured items use the same shader: multiplying by it leaves their colour
// as it is. The filters are set because the default one expects mipmaps, and without them the
// texture would be incomplete.
TextureCache::TextureCache() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

TextureCache::~TextureCache() {
    for (auto& [_, e] : entries_) glDeleteTextures(1, &e.id);
    glDeleteTextures(1, &white_);
}

// Gives the white texture for a null or empty one. A cached entry counts only if its source still
// refers to this very object, since a new Texture can get the address of a destroyed one. Leaves
// the new texture bound to the active unit when it uploads.
GLuint TextureCache::Get(Texture* texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return white_;
    auto it = entries_.find(texture);
    if (it != entries_.end() && it->second.source.get() == texture) return it->second.id;
    if (it != entries_.end()) glDeleteTextures(1, &it->second.id);  // an old one at the same address
    Entry e{Ref<Texture>(texture), 0};
    glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    // Rows are read as tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    entries_[texture] = e;
    return e.id;
}

// Frees the GL textures whose source object is gone. The entry holds the only copy of the GL name,
// so the texture is deleted before the entry is erased.
void TextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.id);
        it = entries_.erase(it);
    }
}

SceneDraw::SceneDraw(TextureCache& textures) : textures_(textures) {
    std::string error;
    lit_ = gl::BuildProgram(kLitVertex, kLitFragment, error);
    // Each program is built only if the one before it succeeded. So `error` keeps the log of the
    // first failure, and a non-zero unlit_ means that all four exist.
    if (lit_) sky_ = gl::BuildProgram(kSkyVertex, kSkyFragment, error);
    if (sky_) depth_ = gl::BuildProgram(kDepthVertex, kDepthFragment, error);
    if (depth_) unlit_ = gl::BuildProgram(gl::kColouredVertex, kUnlitFragment, error);
    if (!unlit_) {
        Log::Error("The scene shaders did not build: " + error);
        return;
    }
    glUseProgram(lit_);
    // Unit 0 is for the colour texture and unit 1 for the shadow map. The two samplers have
    // different types and may not share a unit in a draw. The values stay with the program, so
    // setting them once is enough.
    glUniform1i(loc(lit_, "uTex"), 0);
    glUniform1i(loc(lit_, "uShadow"), 1);
    // Holds no attributes: the sky shader makes its corners from gl_VertexID, but the core profile
    // still wants a vertex array bound to draw.
    glGenVertexArrays(1, &skyVao_);
    // Room for one instance from the start: a plain draw of a mesh still fetches the instance attributes.
    glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const float oneInstance[kInstanceFloats] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof oneInstance, oneInstance, GL_STREAM_DRAW);

    // A unit quad in the xy plane around the origin (sprites), position and texture coordinate.
    const float quad[] = {-0.5f, -0.5f, 0, 0, 1, 0.5f, -0.5f, 0, 1, 1, 0.5f, 0.5f, 0, 1, 0, -0.5f, 0.5f, 0, 0, 0};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    // Locations 0 and 3 match aPos and aUv of the lit vertex shader. Colour is left disabled, so
    // it takes the constant white that drawItems sets.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // Nine floats a vertex: position, texture coordinate, colour. The locations are those of
    // kColouredVertex, and drawParticles must write vertices in this order.
    glEnableVertexAttribArray(0);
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
    // Makes a lookup through sampler2DShadow return the result of a depth comparison: lit where
    // the tested depth is no greater than the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // The framebuffer has depth only, so drawing and reading of colour are switched off for it to
    // be complete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Set last: DrawCamera does nothing until the setup has run to its end.
    ok_ = true;
}

// Needs the GL context to be current. OpenGL ignores the name 0 in the delete calls.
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
    }
    const GLuint vaos[] = {skyVao_, quadVao_, particleVao_};
    glDeleteVertexArrays(3, vaos);
    const GLuint buffers[] = {quadVbo_, particleVbo_, instanceVbo_};
    glDeleteBuffers(3, buffers);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowMap_);
    for (GLuint p : {lit_, sky_, depth_, unlit_})
        if (p) glDeleteProgram(p);
}

// Gives the GPU copy of a mesh, or nullptr if it has no triangles. The copy is filled again when
// the source object or either count differs, reusing the buffers already made. Items hold the
// returned pointer through the frame while later calls add entries, so meshes_ must be a map whose
// elements stay in place.
SceneDraw::GpuMesh* SceneDraw::meshFor(Mesh& mesh) {
    if (mesh.triangles().empty()) return nullptr;
    auto it = meshes_.find(&mesh);
    if (it != meshes_.end()) {
        GpuMesh& m = it->second;
        if (m.source.get() == &mesh && m.vertexCount == mesh.vertexCount() && m.triangleCount == mesh.triangles().size())
            return &m;
    }
    GpuMesh& m = meshes_[&mesh];
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
    }
    m.source = Ref<Mesh>(&mesh);
    m.vertexCount = mesh.vertexCount();
    // Despite the name this is the length of the index list, three for each triangle, the same
    // number that indexCount passes to the draw calls.
    m.triangleCount = mesh.triangles().size();
    m.indexCount = static_cast<int>(mesh.triangles().size());
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(Vector3)),
                 mesh.vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
    // An attribute pointer remembers the buffer bound when it is set. Attributes 4 to 8 therefore
    // read from the shared instance buffer, and see whatever drawInstanced last put there.
    // Attribute 4 + a starts a * 16 bytes into an instance, so the colour, a = 4, is at byte 64.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(4 + a);
        glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(a) * 4 * sizeof(float)));
        // Advances once per instance instead of once per vertex.
        glVertexAttribDivisor(4 + a, 1);
    }
    // The index buffer binding is part of the vertex array, so it is made while m.vao is still
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles().size() * sizeof(int)),
                 mesh.triangles().data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return &m;
}

// Gives the GPU copy of a terrain, rebuilt when its version changes or when another object has
// taken the same address. The weak source tells the latter without keeping the data alive.
// Vertices are in the terrain's own space; drawTerrains adds its position.
SceneDraw::GpuTerrain* SceneDraw::terrainFor(const std::shared_ptr<TerrainData>& data) {
    GpuTerrain& t = terrains_[data.get()];
    if (t.vao && t.source.lock() == data && t.version == data->version()) return &t;
    if (!t.vao) {
        glGenVertexArrays(1, &t.vao);
        glGenBuffers(1, &t.vbo);
        glGenBuffers(1, &t.ibo);
    }
    t.source = data;
    t.version = data->version();
    const int res = data->heightmapResolution();
    const Vector3 size = data->size();
    std::vector<float> vertices;
    vertices.reserve(static_cast<std::size_t>(res) * static_cast<std::size_t>(res) * 10);
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x) {
            // u and v run from 0 at the first sample to 1 at the last, which takes at least two
            // samples a side.
            const float u = static_cast<float>(x) / static_cast<float>(res - 1);
            const float v = static_cast<float>(z) / static_cast<float>(res - 1);
            const float h = data->GetHeight(x, z);
            const Vector3 n = data->GetInterpolatedNormal(u, v);
            float colour[4];
            terrainColour(h / size.y, n, colour);
            vertices.insert(vertices.end(), {u * size.x, h, v * size.z, n.x, n.y, n.z, colour[0], colour[1], colour[2], colour[3]});
        }
    // The same split of each cell as the collider: along the diagonal from (x + 1, z) to (x, z + 1).
    // Cells go chunk by chunk, so each chunk's indices are one run.
    std::vector<std::uint32_t> indices;
    indices.reserve(static_cast<std::size_t>(res - 1) * static_cast<std::size_t>(res - 1) * 6);
    t.chunks.clear();
    const auto r = static_cast<std::uint32_t>(res);
    const float cell = 1.0f / static_cast<float>(res - 1);
    // The last chunk of a row or column may be smaller: 50 samples a side make 49 cells, split
    // into 32 and 17.
    for (int cz = 0; cz + 1 < res; cz += kTerrainChunkCells)
        for (int cx = 0; cx + 1 < res; cx += kTerrainChunkCells) {
            TerrainChunk chunk;
            chunk.firstIndex = static_cast<int>(indices.size());
            // Starts the wrong way round so that the first sample sets both, given heights between
            // 0 and size.y.
            float lo = size.y, hi = 0;
            const int xEnd = std::min(cx + kTerrainChunkCells, res - 1), zEnd = std::min(cz + kTerrainChunkCells, res - 1);
            for (int z = cz; z < zEnd; ++z)
                for (int x = cx; x < xEnd; ++x) {
                    const auto i = static_cast<std::uint32_t>(z * res + x);
                    indices.insert(indices.end(), {i, i + r, i + 1, i + 1, i + r, i + r + 1});
                }
            // Includes the samples at xEnd and zEnd, one more than the cells: the last cells use
            // them as corners, and a box without them could cull a chunk that still shows.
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
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 10 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 10 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 10 * sizeof(float), reinterpret_cast<void*>(6 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return &t;
}

// Fills both lists with the enabled renderers whose boxes touch the camera's view. An item without
// a mesh is a sprite, drawn later with the shared quad. The order of the casts matters, because
// the last branch takes whatever is neither skinned nor a sprite and expects a MeshFilter beside
// it.
void SceneDraw::collect(const Camera& camera, std::vector<Item>& opaque, std::vector<Item>& transparent) {
    opaque.clear();
    transparent.clear();
    const auto planes = camera.CalculateFrustumPlanes();
    const Vector3 eye = camera.transform().position();
    static const Bounds kUnitQuad{{0, 0, 0}, {0.5f, 0.5f, 0}};
    for (Renderer* r : RenderSystem::Get().renderers()) {
        if (!r->isActiveAndEnabled()) continue;
        const Bounds box = r->bounds();
        if (!TestPlanesAABB(planes, box)) continue;
        Item item{r, {}, nullptr, colorOf(*r), textures_.white(), Vector3::Distance(eye, box.center)};
        const Transform& t = r->transform();
        if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            Mesh* mesh = skinned->sharedMesh();
            if (!mesh || !(item.mesh = meshFor(*mesh))) continue;
            const Transform* root = skinned->rootBone();
            if (!root) root = &t;
            // Bones are not applied: the mesh is fitted as a whole into the local bounds and then
            // follows the root bone, or the renderer's own transform if there is none.
            item.model = Mat4::TRS(root->position(), root->rotation(), root->lossyScale()) *
                         fitInto(mesh->bounds(), skinned->localBounds());
        } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(r)) {
            Sprite* s = sprite->sprite();
            if (!s || s->width <= 0 || s->height <= 0) continue;
            const float w = s->width / SpriteRenderer::kPixelsPerUnit, h = s->height / SpriteRenderer::kPixelsPerUnit;
            // Shifts the quad so that the pivot falls on the transform's origin. A pivot of (0.5,
            // 0) moves the quad up by half its height, so the sprite stands on its position.
            item.model = Mat4::TRS(t.position(), t.rotation(), t.lossyScale()) *
                         Mat4::TRS({(0.5f - s->pivot.x) * w, (0.5f - s->pivot.y) * h, 0}, Quaternion::identity(), {w, h, 1});
            item.color = sprite->color;
            item.texture = textures_.Get(s->texture.get());
            (void)kUnitQuad;
        } else {
            auto* filter = r->sceneObject().GetComponent<MeshFilter>();
            Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
            if (!mesh || !(item.mesh = meshFor(*mesh))) continue;
            item.model = Mat4::TRS(t.position(), t.rotation(), t.lossyScale());
        }
        // Sprites blend at their edges whatever their tint.
        (item.color.a < 0.999f || !item.mesh ? transparent : opaque).push_back(item);
    }
    // Farthest first, as blending needs what lies behind to be drawn already. The distance is
    // taken to the centre of the box.
    std::sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
}

// Fills the background from the skybox colour, from which the zenith and ground shades are
// derived. It runs right after the clear and writes no depth, so whatever is drawn afterwards
// covers it, however far away it is.
void SceneDraw::drawSky(const Camera& camera) {
    Material* sky = RenderSettings::skybox();
    if (!sky) return;  // the clear colour is the camera's background
    Color horizon = sky->HasProperty("_SkyTint") ? sky->GetColor("_SkyTint") : sky->color();
    Color zenith{horizon.r * 0.55f, horizon.g * 0.7f, std::min(1.0f, horizon.b * 1.05f), 1};
    Color ground{horizon.r * 0.8f, horizon.g * 0.8f, horizon.b * 0.75f, 1};
    const Quaternion q = camera.transform().rotation();
    glUseProgram(sky_);
    setVec3(sky_, "uRight", q * Vector3::right());
    setVec3(sky_, "uUp", q * Vector3::up());
    setVec3(sky_, "uForward", q * Vector3::forward());
    // Half the view's height at distance 1; the width follows from the aspect. A 60 degree view at
    // 16:9 gives about 0.577 and 1.026.
    const float tanY = std::tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f);
    glUniform2f(loc(sky_, "uTan"), tanY * camera.aspect(), tanY);
    setColor3(sky_, "uHorizon", horizon);
    setColor3(sky_, "uZenith", zenith);
    setColor3(sky_, "uGround", ground);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
}

// Renders the depth of nearby opaque meshes as seen from the light and sets lightViewProjection_
// and shadowsOn_ for setLitUniforms. With shadows off the matrix keeps its old value, which the
// shader then does not use. It changes the viewport and ends on framebuffer 0.
void SceneDraw::drawShadowMap(const Camera& camera, const std::vector<Item>& casters) {
    const float distance = QualitySettings::shadowDistance();
    shadowsOn_ = QualitySettings::shadows() != ShadowQuality::Disable && distance > 0;
    if (!shadowsOn_) return;
    const Vector3 dir = lightDirection.normalized();
    const Vector3 eye = camera.transform().position();
    // The covered square is centred ahead of the eye. With a distance of 50 the centre is 20 units
    // ahead and the radius 30, so along the view it reaches from 10 units behind the eye to 50 in
    // front.
    const Vector3 centre = eye + (camera.transform().rotation() * Vector3::forward()) * (distance * 0.4f);
    const float radius = distance * 0.6f;
    // The light's eye stands four radii back from the centre and the far plane lies at eight, so
    // casters well before and behind the square still get a depth.
    const Mat4 view = Mat4::View(centre - dir * (radius * 4), Quaternion::LookRotation(dir));
    lightViewProjection_ = Mat4::Ortho(-radius, radius, -radius, radius, 0.1f, radius * 8) * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depth_);
    setMat(depth_, "uViewProj", lightViewProjection_);
    std::vector<const Item*> near;
    for (const Item& item : casters)
        if (item.mesh && item.distance <= distance) near.push_back(&item);
    drawInstanced(near);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Makes lit_ current and sets what its draws share. It must follow drawShadowMap, whose results it
// passes on, and drawSky, which switches programs; drawTerrains and drawItems rely on lit_ being
// in use.
void SceneDraw::setLitUniforms(const Camera& camera) {
    glUseProgram(lit_);
    setVec3(lit_, "uLightDir", lightDirection.normalized());
    setColor3(lit_, "uLightColor", lightColor);
    setColor3(lit_, "uAmbient", ambientColor);
    setVec3(lit_, "uEye", camera.transform().position());
    Material* sky = RenderSettings::skybox();
    // Fog takes the same colour as the sky's horizon, or the camera's background without a sky, so
    // distant things fade into what is behind them.
    Color fog = sky ? (sky->HasProperty("_SkyTint") ? sky->GetColor("_SkyTint") : sky->color()) : camera.backgroundColor;
    setColor3(lit_, "uFogColor", fog);
    glUniform1f(loc(lit_, "uFogDensity"), kFogDensity);
    glUniform1i(loc(lit_, "uShadows"), shadowsOn_ ? 1 : 0);
    setMat(lit_, "uLightViewProj", lightViewProjection_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    // Back to unit 0, since the later glBindTexture calls are meant for uTex.
    glActiveTexture(GL_TEXTURE0);
}

// Draws meshes in batches with the program the caller has made current, and reorders the caller's
// list to do so. Sorting by mesh, then texture, puts equal pairs next to each other: 30 items of
// one mesh and 5 of another, all with the same texture, take two draws.
void SceneDraw::drawInstanced(std::vector<const Item*>& items) {
    std::sort(items.begin(), items.end(), [](const Item* a, const Item* b) {
        return a->mesh != b->mesh ? a->mesh < b->mesh : a->texture < b->texture;
    });
    // Kept between calls to reuse its memory, and cleared for each batch.
    static std::vector<float> data;
    for (std::size_t begin = 0; begin < items.size();) {
        std::size_t end = begin;
        data.clear();
        while (end < items.size() && items[end]->mesh == items[begin]->mesh && items[end]->texture == items[begin]->texture) {
            const Item& it = *items[end++];
            data.insert(data.end(), it.model.m, it.model.m + 16);
            data.insert(data.end(), {it.color.r, it.color.g, it.color.b, it.color.a});
        }
        glBindTexture(GL_TEXTURE_2D, items[begin]->texture);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Replaces the whole buffer for each batch. The vertex arrays refer to the buffer by name,
        // so their attribute pointers stay valid.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
        glBindVertexArray(items[begin]->mesh->vao);
        glDrawElementsInstanced(GL_TRIANGLES, items[begin]->mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(end - begin));
        ++drawCalls_;
        begin = end;
    }
}

// Needs lit_ in use. Transparent items are passed with `instanced` false, because the sort by mesh
// in drawInstanced would undo their order from far to near.
void SceneDraw::drawItems(const std::vector<Item>& items, const Mat4& viewProjection, bool instanced) {
    setMat(lit_, "uViewProj", viewProjection);
    const GLint model = loc(lit_, "uModel"), color = loc(lit_, "uColor"), flat = loc(lit_, "uFlat"),
                instancing = loc(lit_, "uInstanced");
    glUniform1i(flat, 1);
    // Meshes supply positions only, so colour and texture coordinate are fixed at white and (0, 0)
    // here.
    glVertexAttrib4f(2, 1, 1, 1, 1);
    glVertexAttrib2f(3, 0, 0);
    if (instanced) {
        // Opaque meshes: one instanced draw per mesh and texture (every creature of a kind shares one).
        std::vector<const Item*> meshes;
        for (const Item& item : items)
            if (item.mesh) meshes.push_back(&item);
        glUniform1i(instancing, 1);
        // The colour comes with each instance, so the uniform must be white or it would tint the
        // whole batch.
        glUniform4f(color, 1, 1, 1, 1);
        drawInstanced(meshes);
    }
    glUniform1i(instancing, 0);
    for (const Item& item : items) {
        // Already drawn in a batch above; only items without a mesh are left for this loop.
        if (instanced && item.mesh) continue;
        glUniformMatrix4fv(model, 1, GL_FALSE, item.model.m);
        glUniform4f(color, item.color.r, item.color.g, item.color.b, item.color.a);
        glBindTexture(GL_TEXTURE_2D, item.texture);
        if (item.mesh) {
            glBindVertexArray(item.mesh->vao);
            glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        } else {
            glBindVertexArray(quadVao_);
            glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        }
        ++drawCalls_;
    }
    glBindTexture(GL_TEXTURE_2D, textures_.white());
}

// Draws the visible parts of each active terrain with smooth normals and vertex colours. Needs
// lit_ in use. The whole terrain is tested against the view first, so one out of sight is not
// uploaded.
void SceneDraw::drawTerrains(const Camera& camera, const Mat4& viewProjection) {
    const auto planes = camera.CalculateFrustumPlanes();
    setMat(lit_, "uViewProj", viewProjection);
    glUniform1i(loc(lit_, "uFlat"), 0);
    glUniform1i(loc(lit_, "uInstanced"), 0);
    glUniform4f(loc(lit_, "uColor"), 1, 1, 1, 1);
    glVertexAttrib2f(3, 0, 0);
    glBindTexture(GL_TEXTURE_2D, textures_.white());
    for (Terrain* terrain : Terrain::activeTerrains()) {
        const auto& data = terrain->terrainData();
        if (!data || !terrain->isActiveAndEnabled()) continue;
        const Vector3 origin = terrain->GetPosition(), size = data->size();
        const Bounds box{origin + size * 0.5f, size * 0.5f};
        if (!TestPlanesAABB(planes, box)) continue;
        GpuTerrain* gpu = terrainFor(data);
        const Mat4 model = Mat4::TRS(origin, Quaternion::identity(), {1, 1, 1});
        setMat(lit_, "uModel", model);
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
            // Chunk boxes are in the terrain's own space; adding the origin is enough because the
            // model matrix only translates. A hidden chunk ends the current run, since a run has
            // to be an unbroken stretch of indices.
            if (!TestPlanesAABB(planes, {chunk.box.center + origin, chunk.box.extents})) {
                drawRun();
                continue;
            }
            if (runCount == 0) runStart = chunk.firstIndex;
            // With full chunks of 32 x 32 x 6 = 6144 indices and only the third of four hidden,
            // the first draw takes 12288 indices and the second starts at index 18432, byte 73728.
            runCount += chunk.indexCount;
        }
        // Draws the run still open after the last chunk.
        drawRun();
    }
}

// Builds camera-facing quads for the live particles of all visible systems and draws them in one
// call. Their positions are computed here from age alone; nothing is stored per particle. Blending
// must already be on.
void SceneDraw::drawParticles(const Camera& camera, const Mat4& viewProjection) {
    static std::vector<float> vertices;
    vertices.clear();
    const Quaternion q = camera.transform().rotation();
    const Vector3 right = q * Vector3::right(), up = q * Vector3::up();
    const double now = Time::timeAsDouble();
    const auto planes = camera.CalculateFrustumPlanes();
    for (ParticleSystem* ps : RenderSystem::Get().particleSystems()) {
        if (!ps->isActiveAndEnabled() || ps->particleCount() == 0) continue;
        const Transform& t = ps->transform();
        const Vector3 origin = t.position();
        // A fixed box, 4 units each way, stands for the cloud. Particles move 1.6 units per unit
        // of age, so if speed or lifetime grows, the box has to grow too.
        if (!TestPlanesAABB(planes, {origin, {4, 4, 4}})) continue;
        Color c{1, 0.95f, 0.8f, 0.8f};
        if (auto* r = ps->sceneObject().GetComponent<Renderer>(); r && r->sharedMaterial()) c = r->sharedMaterial()->color();
        const Quaternion rot = t.rotation();
        for (float age : ps->particleAges()) {
            // A particle's path follows from the moment it was born, so it keeps its place between frames.
            const auto birth = static_cast<std::uint32_t>(std::llround((now - age) * 1000.0)) ^
                               static_cast<std::uint32_t>(ps->id() * 2654435761u);
            // The direction leans from the system's up axis by at most 0.45 sideways for 1 up, a
            // cone of about 24 degrees.
            const float a = hash01(birth) * Mathf::PI * 2, spread = hash01(birth + 7) * 0.45f;
            const Vector3 dir = rot * Vector3{std::cos(a) * spread, 1, std::sin(a) * spread}.normalized();
            const Vector3 p = origin + dir * (age * 1.6f);
            // A lifetime of zero would divide by zero, so such particles count as newly born.
            const float life = ps->main.startLifetime > 0 ? Mathf::Clamp01(age / ps->main.startLifetime) : 0;
            // s is half a side. Halfway through life it is 0.305, and the default alpha of 0.8 has
            // fallen to 0.4.
            const float s = 0.18f + 0.25f * life, alpha = c.a * (1 - life);
            const Vector3 corners[4] = {p - right * s - up * s, p + right * s - up * s, p + right * s + up * s, p - right * s + up * s};
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Two triangles that share the corners 0 and 2.
            for (int k : {0, 1, 2, 0, 2, 3})
                vertices.insert(vertices.end(), {corners[k].x, corners[k].y, corners[k].z, uv[k][0], uv[k][1], c.r, c.g, c.b, alpha});
        }
    }
    if (vertices.empty()) return;
    glUseProgram(unlit_);
    setMat(unlit_, "uMvp", viewProjection);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STREAM_DRAW);
    // Particles are hidden by solid things but write no depth, so they do not cut holes in each
    // other.
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 9));
    glDepthMask(GL_TRUE);
    ++drawCalls_;
}

// Draws one camera into a width x height viewport. With `clear` false the colours already there
// are kept and just the depth is reset, so this camera's picture lies on top of the earlier one.
void SceneDraw::DrawCamera(const Camera& camera, int width, int height, bool clear) {
    if (!ok_ || width <= 0 || height <= 0) return;
    collect(camera, opaque_, transparent_);
    // Goes first because it changes the framebuffer, viewport and depth state that are set up
    // next.
    drawShadowMap(camera, opaque_);

    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both sides of a surface are drawn; the lit shader turns the normal towards the eye.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    if (clear) {
        const Color bg = camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawSky(camera);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    const Transform& eye = camera.transform();
    const Mat4 viewProjection =
        Mat4::Perspective(camera.fieldOfView, camera.aspect(), camera.nearClipPlane, camera.farClipPlane) *
        Mat4::View(eye.position(), eye.rotation());
    // Solid things go first and write depth, so the blended passes after them are hidden where
    // they should be and mix with finished colours.
    setLitUniforms(camera);
    drawTerrains(camera, viewProjection);
    drawItems(opaque_, viewProjection, true);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawItems(transparent_, viewProjection, false);
    // Must be restored: glClear obeys the depth mask too, and the next camera could not reset its
    // depth.
    glDepthMask(GL_TRUE);
    drawParticles(camera, viewProjection);
    glDisable(GL_BLEND);
}

}  // namespace engine
