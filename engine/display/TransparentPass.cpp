// Transparent renderers (colour alpha below 1, sprites) back to front, then the particles.
#include <cmath>
#include <cstdint>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/display/SceneDraw.h"
#include "engine/display/SceneShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/util/Hash.h"

namespace engine {

// Walks transparent_ in the order it already has, so the list must be sorted before this runs.
// Blending is left on at return, and drawParticles switches it off on both of its exits.
void SceneDraw::drawTransparent(const Mat4& viewProjection) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested but not written, so a transparent surface never hides another one
    // drawn after it.
    glDepthMask(GL_FALSE);
    glUseProgram(lit_);
    glUniformMatrix4fv(glGetUniformLocation(lit_, "uViewProj"), 1, GL_FALSE, viewProjection.m);
    const GLint instanced = glGetUniformLocation(lit_, "uInstanced"), model = glGetUniformLocation(lit_, "uModel"),
                color = glGetUniformLocation(lit_, "uColor");
    std::vector<const Item*> one(1);
    for (const Item& item : transparent_) {
        if (item.mesh) {
            // In order, one at a time, through the instanced path (so skinned ones are skinned).
            glUniform1i(instanced, 1);
            // Uniforms persist between draws, so the tint goes back to white here; otherwise the
            // colour of an earlier quad item would remain set.
            glUniform4f(color, 1, 1, 1, 1);
            one[0] = &item;
            drawInstanced(one, FrameStats::Transparent);
            continue;
        }
        glUniform1i(instanced, 0);
        glUniformMatrix4fv(model, 1, GL_FALSE, item.model.m);
        glUniform4f(color, item.color.r, item.color.g, item.color.b, item.color.a);
        // These constant attribute values belong to the context, not to the vertex array, so they
        // can be set before quadVao_ is bound.
        glVertexAttrib3f(shaders::kNormal, 0, 0, 0);  // shaded flat
        glVertexAttrib4f(shaders::kColor, 1, 1, 1, 1);
        glBindTexture(GL_TEXTURE_2D, item.texture);
        glBindVertexArray(quadVao_);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        ++drawCalls_;
    }
    glBindTexture(GL_TEXTURE_2D, textures_.white());
    // Depth writes must come back on, because the mask also blocks depth clears.
    glDepthMask(GL_TRUE);
}

// Rebuilds every visible particle as a camera-facing quad from its age alone, then draws all
// systems in one call. The static buffer keeps its capacity between frames, so calls must not
// overlap.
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
        if (!TestPlanesAABB(planes, {origin, {4, 4, 4}})) continue;
        Color c{1, 0.95f, 0.8f, 0.8f};
        if (auto* r = ps->sceneObject().GetComponent<Renderer>(); r && r->sharedMaterial()) c = r->sharedMaterial()->color();
        const Quaternion rot = t.rotation();
        for (float age : ps->particleAges()) {
            // A particle's path follows from the moment it was born, so it keeps its place between frames.
            const auto birth = static_cast<std::uint32_t>(std::llround((now - age) * 1000.0)) ^
                               static_cast<std::uint32_t>(ps->id() * 2654435761u);
            // The hash seeded by the birth value picks an angle around the system's up axis, and a
            // second one, offset by 7, picks the lean. A spread of 0.45 tilts the path about 24
            // degrees.
            const float a = Hash01(birth) * Mathf::PI * 2, spread = Hash01(birth + 7) * 0.45f;
            const Vector3 dir = rot * Vector3{std::cos(a) * spread, 1, std::sin(a) * spread}.normalized();
            const Vector3 p = origin + dir * (age * 1.6f);
            const float life = ps->main.startLifetime > 0 ? Mathf::Clamp01(age / ps->main.startLifetime) : 0;
            // s is half the quad's side. At age 1 of a lifetime of 4, life is 0.25, so s is 0.2425
            // and the default alpha of 0.8 falls to 0.6. A lifetime of zero keeps life at 0.
            const float s = 0.18f + 0.25f * life, alpha = c.a * (1 - life);
            const Vector3 corners[4] = {p - right * s - up * s, p + right * s - up * s, p + right * s + up * s, p - right * s + up * s};
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Two triangles of nine floats per vertex: position, texture coordinate, colour. The
            // division by 9 in the draw call depends on this layout.
            for (int k : {0, 1, 2, 0, 2, 3})
                vertices.insert(vertices.end(), {corners[k].x, corners[k].y, corners[k].z, uv[k][0], uv[k][1], c.r, c.g, c.b, alpha});
        }
    }
    // drawTransparent left blending on, so this early exit must turn it off too.
    if (vertices.empty()) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(unlit_);
    glUniformMatrix4fv(glGetUniformLocation(unlit_, "uMvp"), 1, GL_FALSE, viewProjection.m);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STREAM_DRAW);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 9));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    ++drawCalls_;
}

}  // namespace engine
