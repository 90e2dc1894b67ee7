/*
 * Keeps the graphics settings in one GraphicsState, which S() fetches as a service of the current
 * runtime. The accessors read and write that state directly, so a runtime must be current before
 * they are used, and a new runtime starts from the defaults in the struct.
 */
#include "engine/render/Settings.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
struct GraphicsState {
    int level = 1;
    ShadowQuality shadows = ShadowQuality::All;
    float shadowDistance = 150.0f;
    Ref<Material> skybox;
};
GraphicsState& S() { return Runtime::Current().Service<GraphicsState>(); }
}  // namespace

int QualitySettings::GetQualityLevel() { return S().level; }

void QualitySettings::SetQualityLevel(int level) {
    if (level < 0) {
        Log::Error("Quality level " + std::to_string(level) + " refused");
        return;
    }
    S().level = level;
}

ShadowQuality QualitySettings::shadows() { return S().shadows; }
void QualitySettings::setShadows(ShadowQuality quality) { S().shadows = quality; }
float QualitySettings::shadowDistance() { return S().shadowDistance; }
// A distance of -5 is stored as 0, while 80 stays 80.
void QualitySettings::setShadowDistance(float distance) { S().shadowDistance = distance < 0 ? 0 : distance; }

Material* RenderSettings::skybox() { return S().skybox.get(); }
void RenderSettings::setSkybox(Material* material) { S().skybox = Ref<Material>(material); }

}  // namespace engine
