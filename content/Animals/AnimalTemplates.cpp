#include "content/Animals/AnimalTemplates.h"

#include "Script/Skill/AudioManager.h"
#include "content/Animals/AnimalParts.h"
#include "packages/animal/AnimalAssets.h"
#include "packages/animal/Footsteps.h"

namespace content {

void RegisterAnimalTemplates() {
    animals::EnsureLayers();
    animal::RegisterAnimalAssetTypes();
    // Step sounds play through the audio service's sound group, so the sound volume covers them.
    animal::Footsteps::SetMixerGroupProvider([]() -> engine::AudioMixerGroup* {
        return game::AudioManager::main ? game::AudioManager::main->GetSoundMixer() : nullptr;
    });
    RegisterPlayerAnimalTemplates();
    RegisterCreatureTemplates();
}

}  // namespace content
