#pragma once
#include "engine/core/Math.h"

namespace engine {

class Material;

enum class ShadowQuality { Disable, HardOnly, All };

// Graphics quality of the current runtime: a level number for the settings screen, whether shadows
// are drawn and how far from the camera. Headless nothing is drawn; a backend reads these.
class QualitySettings {
public:
    static int GetQualityLevel();
    // A negative level is refused (logged).
    static void SetQualityLevel(int level);
    static ShadowQuality shadows();
    static void setShadows(ShadowQuality quality);
    static float shadowDistance();
    // Negative distances become 0.
    static void setShadowDistance(float distance);
};

// Scene-wide drawing settings of the current runtime.
class RenderSettings {
public:
    // The sky material (its "_Rotation" float turns the sky), or nullptr.
    static Material* skybox();
    static void setSkybox(Material* material);
    // Linear fog: none nearer than the start distance, full colour from the end distance on (world
    // units from the eye). Off unless a scene turns it on.
    static bool fog();
    static void setFog(bool on);
    static Color fogColor();
    static void setFogColor(Color color);
    static float fogStartDistance();
    static float fogEndDistance();
    // Negative distances become 0; an end nearer than the start is moved to it.
    static void setFogDistances(float start, float end);
};

}  // namespace engine
