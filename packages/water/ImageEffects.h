#pragma once
#include "engine/core/Behaviour.h"

namespace water {

// Image effects of a camera, each switched on and off through its enabled flag (the quality presets
// do). Headless nothing is drawn; a backend applies the enabled ones in this order.

// A glow around bright parts of the picture.
class Bloom : public engine::Behaviour {
public:
    // Brightness above which a pixel glows (0..1), and how strongly.
    float threshold = 0.8f;
    float intensity = 1.0f;
};

// Smoothing of hard edges.
class Antialiasing : public engine::Behaviour {};

// Colour grading of the picture.
class ColorCorrection : public engine::Behaviour {
public:
    // 1 keeps the colours; 0 is grey.
    float saturation = 1.0f;
};

}  // namespace water
