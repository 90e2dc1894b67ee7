/*
 * Applies one row of a preset table to the engine's shadow settings, the scene's water and the
 * image effects of two cameras. Start passes the saved quality to SetQuality, which is also the
 * way in for a later change, and water or effects that are not set are skipped.
 */
#include "Script/QualitySet.h"

#include "Script/PlayerPrefsKey.h"
#include "engine/render/Settings.h"

namespace game {
namespace {
using water::WaterQuality;

// Rows are found by quality value, so their order and number must match kLowest to kHighest.
constexpr QualitySet::Preset kPresets[] = {
    {.shadows = false, .shadowDistance = -1, .waterQuality = WaterQuality::Low, .reflections = false,
     .edgeBlend = false, .bloomAndAntialiasing = false, .colorCorrection = false},
    {.shadows = true, .shadowDistance = 40, .waterQuality = WaterQuality::Medium, .reflections = false,
     .edgeBlend = false, .bloomAndAntialiasing = false, .colorCorrection = true},
    {.shadows = true, .shadowDistance = 80, .waterQuality = WaterQuality::High, .reflections = true,
     .edgeBlend = true, .bloomAndAntialiasing = true, .colorCorrection = true},
};

template <class Effect>
void enable(const engine::Ref<Effect>& effect, bool on) {
    if (effect) effect->setEnabled(on);
}
}  // namespace

// The value must already lie between kLowest and kHighest; SetQuality tests that before it calls.
const QualitySet::Preset& QualitySet::PresetFor(int value) { return kPresets[value]; }

void QualitySet::Start() { SetQuality(PlayerPrefsKey::GameQuality()); }

void QualitySet::SetQuality(int value) {
    if (value < kLowest || value > kHighest) return;
    const Preset& p = PresetFor(value);
    engine::QualitySettings::setShadows(p.shadows ? engine::ShadowQuality::All : engine::ShadowQuality::Disable);
    // Low carries -1: going from high to low turns shadows off and leaves the distance at 80.
    if (p.shadowDistance >= 0) engine::QualitySettings::setShadowDistance(p.shadowDistance);
    if (WaterSet) {
        WaterSet->waterQuality = p.waterQuality;
        WaterSet->reflectLayers = p.reflections ? ReflectLayers : 0;
        WaterSet->edgeBlend = p.edgeBlend;
    }
    // Every effect is optional: a scene may have only one camera, or effects of one kind only.
    enable(BloomSet, p.bloomAndAntialiasing);
    enable(AntiSet, p.bloomAndAntialiasing);
    enable(ColorSet, p.colorCorrection);
    enable(BloomSet2, p.bloomAndAntialiasing);
    enable(AntiSet2, p.bloomAndAntialiasing);
    enable(ColorSet2, p.colorCorrection);
}

}  // namespace game
