/*
 * Keeps quality and scene drawing settings in one state object held as a service of the current
 * runtime. Both classes are static fronts over it, so their values follow whichever runtime is
 * current. Setters refuse or clamp negative input before storing it.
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
    bool fog = false;
    Color fogColor{0.7f, 0.75f, 0.8f, 1};
    float fogStart = 0, fogEnd = 300;
};
GraphicsState& S() { return Runtime::Current().Service<GraphicsState>(); }
}  // namespace

int QualitySettings::GetQualityLevel() { return S().level; }

void QualitySettings::SetQualityLevel(int level) {
    // Only negative levels are refused, and the old level then stays; there is no upper limit
    // here.
    if (level < 0) {
        Log::Error("Quality level " + std::to_string(level) + " refused");
        return;
    }
    S().level = level;
}

ShadowQuality QualitySettings::shadows() { return S().shadows; }
void QualitySettings::setShadows(ShadowQuality quality) { S().shadows = quality; }
float QualitySettings::shadowDistance() { return S().shadowDistance; }
void QualitySettings::setShadowDistance(float distance) { S().shadowDistance = distance < 0 ? 0 : distance; }

Material* RenderSettings::skybox() { return S().skybox.get(); }
void RenderSettings::setSkybox(Material* material) { S().skybox = Ref<Material>(material); }
bool RenderSettings::fog() { return S().fog; }
void RenderSettings::setFog(bool on) { S().fog = on; }
Color RenderSettings::fogColor() { return S().fogColor; }
void RenderSettings::setFogColor(Color color) { S().fogColor = color; }
float RenderSettings::fogStartDistance() { return S().fogStart; }
float RenderSettings::fogEndDistance() { return S().fogEnd; }
void RenderSettings::setFogDistances(float start, float end) {
    // The start is stored first because the end is checked against its clamped value: (-5, -10)
    // gives 0 and 0, and (50, 20) gives 50 and 50.
    S().fogStart = start < 0 ? 0 : start;
    S().fogEnd = end < S().fogStart ? S().fogStart : end;
}

}  // namespace engine
