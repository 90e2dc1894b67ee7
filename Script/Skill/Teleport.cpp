#include "Script/Skill/Teleport.h"

#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/AudioManager.h"
#include "engine/core/Runtime.h"
#include "engine/util/Log.h"

namespace game {

void Teleport::TeleportStart() {
    animal = caster ? caster->GetComponentInParent<animal::Animal>() : nullptr;
    if (effectObj) effectObj->SetActive(true);
    Invoke(&Teleport::PlaySound, SoundDelay);
    Invoke(&Teleport::TeleportDur, TeleportDelay);
}

void Teleport::PlaySound() {
    if (AudioManager::main) AudioManager::main->PlaySound(TelportClip);
}

void Teleport::TeleportDur() {
    if (caster) {
        const engine::Vector3 destination =
            alwaysToTarget || PlayerPrefsKey::isHomePostion ? targetPostion : caster->transform().position();
        if (animal) animal->Teleport(destination);
        else engine::Log::Error("Teleport: " + caster->name() + " has no animal to move");
        if (!alwaysToTarget) PlayerPrefsKey::isHomePostion = true;
    }
    engine::Destroy(sceneObject());
}

void Teleport::TeleportCancel() {
    // The animal is left as it is: the start never switched it off, so switching it on here could
    // only wake an animal that something else (its death) had stopped.
    CancelInvoke();
    engine::Destroy(sceneObject());
}

}  // namespace game
