// The sun's shadow map: depth of the opaque meshes within the shadow distance, seen from the sun.
#include "engine/core/Transform.h"
#include "engine/display/SceneDraw.h"
#include "engine/render/Camera.h"
#include "engine/render/Settings.h"

namespace engine {
namespace {
// At shadow distance 100 the box is 120 units wide, about 0.06 units per texel; a longer distance
// coarsens the shadows.
constexpr int kShadowSize = 2048;
}

void SceneDraw::drawShadowMap(const Camera& camera) {
    const float distance = QualitySettings::shadowDistance();
    shadowsOn_ = QualitySettings::shadows() != ShadowQuality::Disable && distance > 0;
    if (!shadowsOn_) return;
    PassTimer timer(stats_, FrameStats::Shadow, [] { glFinish(); });
    const Vector3 dir = lightDirection.normalized();
    const Vector3 eye = camera.transform().position();
    // At distance 100 the box sits 40 ahead of the eye with radius 60, so along the view it covers
    // at least from 20 behind to 100 ahead.
    const Vector3 centre = eye + (camera.transform().rotation() * Vector3::forward()) * (distance * 0.4f);
    const float radius = distance * 0.6f;
    // Backing off four radii puts the centre midway in a depth range of eight, so casters far
    // towards the sun still land in the map.
    const Mat4 view = Mat4::View(centre - dir * (radius * 4), Quaternion::LookRotation(dir));
    lightViewProjection_ = Mat4::Ortho(-radius, radius, -radius, radius, 0.1f, radius * 8) * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // glClear obeys the depth mask, so writes must be on first or the old depths would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depth_);
    glUniformMatrix4fv(glGetUniformLocation(depth_, "uViewProj"), 1, GL_FALSE, lightViewProjection_.m);
    glUniform1i(glGetUniformLocation(depth_, "uInstanced"), 1);
    std::vector<const Item*> near;
    for (const Item& item : opaque_)
        if (item.mesh && item.castsShadow && item.distance <= distance) near.push_back(&item);
    drawInstanced(near, FrameStats::Shadow);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
