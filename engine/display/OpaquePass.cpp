// Opaque meshes: instanced, one draw per mesh, sub-mesh and texture (every creature of a kind in one).
#include <algorithm>
#include <cstdint>

#include "engine/display/SceneDraw.h"
#include "engine/display/SceneShaders.h"

namespace engine {

// Draws the items with the program that is current when it is called, so the caller must bind one
// first. Sorting brings equal items together, and each run of them becomes a single instanced
// draw. The vector is reordered in place.
void SceneDraw::drawInstanced(std::vector<const Item*>& items, int pass) {
    // These four keys must match the test that gathers a batch below; a key missing here would
    // split batches and cost extra draws.
    std::sort(items.begin(), items.end(), [](const Item* a, const Item* b) {
        if (a->mesh != b->mesh) return a->mesh < b->mesh;
        if (a->subMesh != b->subMesh) return a->subMesh < b->subMesh;
        if (a->lod != b->lod) return a->lod < b->lod;
        return a->texture < b->texture;
    });
    // Static, so its capacity is reused from batch to batch and call to call.
    static std::vector<float> data;
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const GLint oneBoneAt = glGetUniformLocation(static_cast<GLuint>(program), "uOneBone");
    for (std::size_t begin = 0; begin < items.size();) {
        const Item& first = *items[begin];
        std::size_t end = begin;
        data.clear();
        while (end < items.size() && items[end]->mesh == first.mesh && items[end]->subMesh == first.subMesh &&
               items[end]->lod == first.lod && items[end]->texture == first.texture) {
            const Item& it = *items[end++];
            // An instance is 16 + 4 + 4 = 24 floats, the layout that kInstanceFloats counts: three
            // items make 72 floats, and 72 / 24 gives 3 instances.
            data.insert(data.end(), it.model.m, it.model.m + 16);
            data.insert(data.end(), {it.color.r, it.color.g, it.color.b, it.color.a});
            data.insert(data.end(), {static_cast<float>(it.firstBoneRow), 0, 0, 0});
        }
        const auto& subs = first.mesh->runs(first.lod);
        const SubMesh sub = subs[static_cast<std::size_t>(first.subMesh)];
        // Moved on before the empty check, as `continue` would otherwise repeat the same batch for
        // ever.
        begin = end;
        if (sub.indexCount == 0) continue;
        // Every item of a batch shares the mesh; a one-bone mesh takes the shader's short path.
        glUniform1i(oneBoneAt, first.mesh->oneBone && first.firstBoneRow >= 0 ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, first.texture);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
        glBindVertexArray(first.mesh->vao);
        // The start is counted in indices but OpenGL wants bytes: index 300 becomes offset 1200.
        glDrawElementsInstanced(GL_TRIANGLES, sub.indexCount, GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<std::uintptr_t>(sub.indexStart) * sizeof(int)),
                                static_cast<GLsizei>(data.size() / shaders::kInstanceFloats));
        ++drawCalls_;
        if (stats_) {
            const auto instances = static_cast<long long>(data.size() / shaders::kInstanceFloats);
            stats_->Count(pass, 1, instances, instances * (sub.indexCount / 3));
        }
    }
    // Uniforms stay with the program, so the flag is put back for whatever draws with it next.
    glUniform1i(oneBoneAt, 0);
}

// Uniform calls act on the current program, so glUseProgram has to come first. The matrix is
// already column-major, hence GL_FALSE for transpose.
void SceneDraw::useMeshProgram(GLuint program, const Mat4& viewProjection) {
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, viewProjection.m);
    glUniform1i(glGetUniformLocation(program, "uInstanced"), 1);
    glUniform4f(glGetUniformLocation(program, "uColor"), 1, 1, 1, 1);
}

void SceneDraw::drawOpaque(const Mat4& viewProjection) {
    useMeshProgram(lit_, viewProjection);
    // The renderers' meshes, then the terrains' scattered ones (which have no renderer).
    std::vector<const Item*> meshes;
    meshes.reserve(opaque_.size());
    for (int pass : {FrameStats::Meshes, FrameStats::Details}) {
        // Made anew in each round, so its destructor charges the time to that round's pass.
        PassTimer timer(stats_, pass, [] { glFinish(); });
        meshes.clear();
        for (const Item& item : opaque_)
            if (item.mesh && (item.renderer != nullptr) == (pass == FrameStats::Meshes)) meshes.push_back(&item);
        // The pointers lead into opaque_, which must not grow or be reordered until this returns.
        drawInstanced(meshes, pass);
    }
    glBindTexture(GL_TEXTURE_2D, textures_.white());
}

}  // namespace engine
