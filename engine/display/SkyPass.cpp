// The sky: a gradient from the skybox material's tint, behind everything.
#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/display/SceneDraw.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Settings.h"

namespace engine {

void SceneDraw::drawSky(const Camera& camera) {
    Material* sky = RenderSettings::skybox();
    if (!sky) return;  // the clear colour is the camera's background
    // A material without _SkyTint falls back to its main colour.
    Color horizon = sky->HasProperty("_SkyTint") ? sky->GetColor("_SkyTint") : sky->color();
    // Only blue can rise towards the zenith, capped at 1: 0.8 becomes 0.84, while 0.98 would pass
    // 1.
    Color zenith{horizon.r * 0.55f, horizon.g * 0.7f, std::min(1.0f, horizon.b * 1.05f), 1};
    Color ground{horizon.r * 0.8f, horizon.g * 0.8f, horizon.b * 0.75f, 1};
    const Quaternion q = camera.transform().rotation();
    auto vec3 = [&](const char* name, float x, float y, float z) { glUniform3f(glGetUniformLocation(sky_, name), x, y, z); };
    glUseProgram(sky_);
    // Only the camera's rotation is used, so moving it never shifts the sky.
    const Vector3 r = q * Vector3::right(), u = q * Vector3::up(), f = q * Vector3::forward();
    vec3("uRight", r.x, r.y, r.z);
    vec3("uUp", u.x, u.y, u.z);
    vec3("uForward", f.x, f.y, f.z);
    // Half the view's height one unit ahead: a 90 degree field of view gives 1, and an aspect of
    // 1.5 makes uTan (1.5, 1).
    const float tanY = std::tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f);
    glUniform2f(glGetUniformLocation(sky_, "uTan"), tanY * camera.aspect(), tanY);
    vec3("uHorizon", horizon.r, horizon.g, horizon.b);
    vec3("uZenith", zenith.r, zenith.g, zenith.b);
    vec3("uGround", ground.r, ground.g, ground.b);
    // The sky leaves no depth behind; writes come back on after it, as a later depth clear would
    // otherwise do nothing.
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
}

}  // namespace engine
