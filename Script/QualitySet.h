#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "packages/water/ImageEffects.h"
#include "packages/water/Water.h"

namespace game {

// The graphics quality switch of a scene: a preset (2 high, 1 medium, 0 low) sets the engine's
// shadows, the water's quality, reflections and edge blending, and the image effects of two cameras.
// It applies the saved quality when it first runs; the settings screen applies a new one.
class QualitySet : public engine::Behaviour {
public:
    // What one preset sets.
    struct Preset {
        bool shadows;
        // Shadow distance (units); negative: left as it is.
        float shadowDistance;
        water::WaterQuality waterQuality;
        // The water reflects ReflectLayers; off: nothing.
        bool reflections;
        bool edgeBlend;
        // Bloom and antialiasing of both cameras.
        bool bloomAndAntialiasing;
        // Colour correction of both cameras.
        bool colorCorrection;
    };
    // The presets by quality value (0 low, 1 medium, 2 high).
    static const Preset& PresetFor(int value);
    static constexpr int kLowest = 0;
    static constexpr int kHighest = 2;

    engine::Ref<water::Water> WaterSet;
    // Layers the water reflects at high quality (every layer unless set).
    int ReflectLayers = ~0;
    engine::Ref<water::Bloom> BloomSet;
    engine::Ref<water::Antialiasing> AntiSet;
    engine::Ref<water::ColorCorrection> ColorSet;
    // The same effects of a second camera.
    engine::Ref<water::Bloom> BloomSet2;
    engine::Ref<water::Antialiasing> AntiSet2;
    engine::Ref<water::ColorCorrection> ColorSet2;

    // Applies the preset of `value`; a value without a preset changes nothing.
    void SetQuality(int value);

    void Start() override;
};

}  // namespace game
