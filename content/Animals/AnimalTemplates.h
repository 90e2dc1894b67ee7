#pragma once
#include <string>
#include <vector>

namespace content {

// Registers the animals: the player's animals "GameScene/Animal0" (Land), "GameScene/Animal1"
// (Aquatic), "GameScene/Animal2" (Amphibians) and "GameScene/Animal3" (Fly); the wild creatures
// "Enemy/" + name; the animal package's asset types; and the footstep sound group hook. Safe to call
// more than once.
void RegisterAnimalTemplates();

// The parts of RegisterAnimalTemplates.
void RegisterPlayerAnimalTemplates();
void RegisterCreatureTemplates();
// The names of the wild creatures, in registration order ("Deer", "Rabbit", "Wolf", "Boar", "Bear").
const std::vector<std::string>& CreatureNames();
// The number of player animal templates.
int PlayerAnimalCount();
// The name of player animal `index` ("Wolf" for 0), or empty text past the last one.
std::string PlayerAnimalName(int index);

}  // namespace content
