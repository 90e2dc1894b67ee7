// GPU copies of textures and meshes, and the frame's bone buffer.
#include <cstdint>

#include "engine/display/SceneDraw.h"
#include "engine/display/SceneShaders.h"

using engine::shaders::kInstanceFloats;
#include "engine/render/MeshLod.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
// Offsets in floats: position 0, normal 3, colour 6, uv 10, bone indices 12, bone weights 16, so a
// vertex takes 80 bytes. The filling loop and the attribute calls in meshFor both rely on these
// offsets and must change together.
constexpr int kVertexFloats = 20;  // position, normal, colour, uv, bone indices, bone weights
constexpr int kFarCells = 3;       // grid steps across each bone's part in the coarser triangles
constexpr int kCoarsestCells = 2;  // and in the coarsest (shadows of models small on screen)

// Flags each vertex on first sight, so 0 1 2 2 1 3 counts as 4. The range is cut to the list's
// end, and a negative index turns into a huge unsigned one and is skipped by the bounds test.
int distinctVertices(const std::vector<int>& indices, std::size_t begin, std::size_t end, int vertexCount) {
    std::vector<bool> seen(static_cast<std::size_t>(vertexCount), false);
    int count = 0;
    for (std::size_t i = begin; i < end && i < indices.size(); ++i) {
        const auto v = static_cast<std::size_t>(indices[i]);
        if (v < seen.size() && !seen[v]) seen[v] = true, ++count;
    }
    return count;
}
}

TextureCache::TextureCache() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // There are no mipmaps, and GL's default minifying filter needs them: without this the texture
    // would be incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

TextureCache::~TextureCache() {
    for (auto& [_, e] : entries_) glDeleteTextures(1, &e.id);
    glDeleteTextures(1, &white_);
}

GLuint TextureCache::Get(Texture* texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return white_;
    auto it = entries_.find(texture);
    // The address alone proves nothing, as a new texture can be allocated where a deleted one was,
    // so the Ref must still point to this very object.
    if (it != entries_.end() && it->second.source.get() == texture) return it->second.id;
    if (it != entries_.end()) glDeleteTextures(1, &it->second.id);  // an old one at the same address
    Entry e{Ref<Texture>(texture), 0};
    glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Plain RGBA8 rather than an sRGB format, because the lit shader's toLinear decodes the colour
    // itself and would otherwise decode it twice.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    entries_[texture] = e;
    return e.id;
}

void TextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source) {
            ++it;
            continue;
        }
        // The entry holds the GL name, so the copy is deleted before the entry is erased.
        glDeleteTextures(1, &it->second.id);
        it = entries_.erase(it);
    }
}

// Returns the cached copy while the mesh object and its version are unchanged, else refills it;
// nullptr for a mesh without triangles. The pointer leads into a std::map, so adding other meshes
// does not move it.
SceneDraw::GpuMesh* SceneDraw::meshFor(Mesh& mesh) {
    if (mesh.triangles().empty()) return nullptr;
    auto it = meshes_.find(&mesh);
    if (it != meshes_.end() && it->second.source.get() == &mesh && it->second.version == mesh.version()) return &it->second;
    GpuMesh& m = meshes_[&mesh];
    // A stale entry keeps its GL names and only has its contents replaced.
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
    }
    m.source = Ref<Mesh>(&mesh);
    m.version = mesh.version();
    m.subMeshes.clear();
    for (int i = 0; i < mesh.subMeshCount(); ++i) m.subMeshes.push_back(mesh.subMesh(i));

    // Missing lists: no normal (the shader shades flat), white, uv 0, no bones.
    const auto n = static_cast<std::size_t>(mesh.vertexCount());
    std::vector<float> data(n * kVertexFloats, 0.0f);
    // Assumed for any mesh with weights until one vertex disproves it.
    m.oneBone = !mesh.boneWeights().empty();
    for (std::size_t v = 0; v < n; ++v) {
        float* d = &data[v * kVertexFloats];
        const Vector3 p = mesh.vertices()[v];
        d[0] = p.x, d[1] = p.y, d[2] = p.z;
        if (!mesh.normals().empty()) {
            const Vector3 nn = mesh.normals()[v];
            d[3] = nn.x, d[4] = nn.y, d[5] = nn.z;
        }
        const Color c = mesh.colors().empty() ? Color::white() : mesh.colors()[v];
        d[6] = c.r, d[7] = c.g, d[8] = c.b, d[9] = c.a;
        if (!mesh.uv().empty()) d[10] = mesh.uv()[v].x, d[11] = mesh.uv()[v].y;
        if (!mesh.boneWeights().empty()) {
            const BoneWeight& w = mesh.boneWeights()[v];
            for (int k = 0; k < 4; ++k) {
                d[12 + k] = static_cast<float>(w.boneIndex[static_cast<std::size_t>(k)]);
                d[16 + k] = w.weight[static_cast<std::size_t>(k)];
            }
            // The full weight has to sit in the first slot, since the shader's uOneBone path reads
            // only aBoneIndex.x. The margin below 1 allows for rounding.
            if (w.weight[0] < 0.9999f || w.weight[1] > 0 || w.weight[2] > 0 || w.weight[3] > 0) m.oneBone = false;
        } else {
            d[16] = 1;
        }
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    auto attribute = [](GLuint index, int size, int offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, kVertexFloats * sizeof(float),
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(offset) * sizeof(float)));
    };
    attribute(shaders::kPosition, 3, 0);
    attribute(shaders::kNormal, 3, 3);
    attribute(shaders::kColor, 4, 6);
    attribute(shaders::kUv, 2, 10);
    attribute(shaders::kBoneIndex, 4, 12);
    attribute(shaders::kBoneWeight, 4, 16);
    // glVertexAttribPointer records the array buffer bound at the time of the call, so from here
    // on the attributes read the shared instance buffer, which must already exist.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(shaders::kModel0 + a);
        glVertexAttribPointer(shaders::kModel0 + a, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(a) * 4 * sizeof(float)));
        // Advances once per instance instead of once per vertex.
        glVertexAttribDivisor(shaders::kModel0 + a, 1);
    }
    // A skinned mesh also gets coarser and coarsest triangles, after the full ones in the same buffer.
    std::vector<int> indices = mesh.triangles();
    m.farSubMeshes.clear();
    m.coarsestSubMeshes.clear();
    for (auto [cells, runs] : {std::pair{kFarCells, &m.farSubMeshes}, std::pair{kCoarsestCells, &m.coarsestSubMeshes}}) {
        if (mesh.boneWeights().empty()) break;
        for (const std::vector<int>& coarse : CoarserTriangles(mesh, cells)) {
            // The run starts at the list's present length, so it is recorded before the indices
            // are appended: after 300 full indices, a coarse list of 120 gives {300, 120} and the
            // next run starts at 420.
            runs->push_back({static_cast<int>(indices.size()), static_cast<int>(coarse.size())});
            indices.insert(indices.end(), coarse.begin(), coarse.end());
        }
    }
    auto reached = [&](const std::vector<SubMesh>& subs, std::vector<int>& out) {
        out.clear();
        for (const SubMesh& sub : subs)
            out.push_back(distinctVertices(indices, static_cast<std::size_t>(sub.indexStart),
                                           static_cast<std::size_t>(sub.indexStart + sub.indexCount), mesh.vertexCount()));
    };
    // Counted only now, because the coarse runs point into the extended index list.
    reached(m.subMeshes, m.subVertices);
    reached(m.farSubMeshes, m.farSubVertices);
    reached(m.coarsestSubMeshes, m.coarsestSubVertices);
    // The vertex array records this binding, so it must still be bound here and be released only
    // afterwards.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(int)), indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return &m;
}

// Appends the renderer's bones and returns the row where they start, which the shader adds to each
// bone index times 3. With 25 bones already stored, bones_ holds 300 floats and the result is 75.
// Without bones it is -1, which the shader takes as not skinned.
int SceneDraw::addBones(const SkinnedMeshRenderer& renderer) {
    static std::vector<Matrix4x4> matrices;
    renderer.BoneMatrices(matrices);
    if (matrices.empty()) return -1;
    const int first = static_cast<int>(bones_.size() / 4);
    // The matrices are stored by column, so a row is gathered from every fourth element. The last
    // row is left out, and boneMatrix in the shader puts 0 0 0 1 back.
    for (const Matrix4x4& m : matrices)
        for (int row = 0; row < 3; ++row)
            bones_.insert(bones_.end(), {m.m[row], m.m[4 + row], m.m[8 + row], m.m[12 + row]});
    return first;
}

// Sends the whole list at once, so it belongs after the camera's last addBones; rows added later
// stay off the GPU until the next call.
void SceneDraw::uploadBones() {
    // One bone of zeros keeps the buffer from having no storage. These 3 rows stay in bones_ until
    // it is cleared.
    if (bones_.empty()) bones_.assign(12, 0.0f);
    glBindBuffer(GL_TEXTURE_BUFFER, boneBuffer_);
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(bones_.size() * sizeof(float)), bones_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
}

}  // namespace engine
