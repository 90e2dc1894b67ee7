#pragma once
// The animal tests' world with the game's own templates and long-lived services (save keys, audio,
// analytics) in place of the package's rigs: for tests of the game's scripts on its real animals.
#include "content/Animals/AnimalTemplates.h"
#include "content/Content.h"
#include "content/FirstSceneServices.h"
#include "packages/animal/AnimalWorld.h"

namespace animal_test {

class ContentWorld : public AnimalWorld {
protected:
    void RegisterTemplates() override { content::RegisterAll(); }
    void AddServices() override { content::AddLongLivedServices(); }
};

}  // namespace animal_test
