#pragma once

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
};

}  // namespace engine
