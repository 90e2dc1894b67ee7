#include "Script/SkyRoatate.h"

#include "engine/render/Material.h"
#include "engine/render/Settings.h"

namespace game {

void SkyRoatate::Update() {
    // The scene's sky material is the one the main camera draws behind everything.
    if (engine::Material* sky = engine::RenderSettings::skybox()) sky->SetFloat(kRotation, sky->GetFloat(kRotation) + kStep);
}

}  // namespace game
