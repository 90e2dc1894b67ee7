#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "packages/animal/Animal.h"
#include "packages/animal/AttackTrigger.h"

namespace animal {
class Stats;
}  // namespace animal
namespace game {
class AnimalStats;
}  // namespace game
namespace engine {
class Renderer;
class Slider;
class Text;
}  // namespace engine

// Pieces the animal and creature templates are assembled from.
namespace content::animals {

// Layers of the player's animal (the spawner's zones watch it) and of the wild creatures.
int PlayerLayer();
int CreatureLayer();
// Names the creature layer when it has no name yet (safe to repeat).
void EnsureLayers();

// Size of an animal's body: a capsule lying along its length, standing on the object's origin.
struct BodySize {
    float radius = 0.4f;
    float length = 1.4f;
    float height = 1.0f;
};

// What every animal starts from: its layer and tag, the dynamic body (AddBody), a full "Health" stat of
// `health` and the animator with the graph at `graphPath` (AddAnimator).
struct AnimalBase {
    animal::Stats& stats;
    engine::Animator& animator;
};
AnimalBase AddAnimalBase(engine::SceneObject& root, int layer, const std::string& tag, const BodySize& size,
                         float health, const std::string& graphPath);
// The statistics of an animal (not a fish) named `name`, wired to its base, controller and look, with
// the "Health" stat mirrored onto them (their OnHealthChange) while both live.
game::AnimalStats& AddAnimalStats(engine::SceneObject& root, const AnimalBase& base, animal::Animal& controller,
                                  engine::Renderer& look, const std::string& name);

// The dynamic body the animal controller drives: gravity off while alive, tilt axes frozen.
void AddBody(engine::SceneObject& root, const BodySize& size);
// A child "Body" drawing the animal with a skinned mesh of the body's size; returns its renderer.
engine::Renderer& AddLook(engine::SceneObject& root, const BodySize& size, const std::string& material);
// The animator with the graph at `graphPath` (an AnimatorGraph asset); missing graphs are logged.
engine::Animator& AddAnimator(engine::SceneObject& root, const std::string& graphPath);
// A child hit volume in front of the head, armed by attacks of index `index`.
animal::AttackTrigger& AddAttackTrigger(engine::SceneObject& root, const std::string& name, int index,
                                        const BodySize& size, int hitLayers);

// Gears of a speed set: one Speed per vertical value, `position` metres per second per unit.
animal::SpeedSet MakeSpeedSet(const std::string& name, const std::vector<float>& verticals, float position,
                              float rotation = 240);
// The attack mode (id Attack1) with the given abilities and the action mode (id Action) with howl (20)
// and spray (30).
animal::Mode MakeAttackMode(std::vector<animal::Ability> abilities);
animal::Mode MakeActionMode();

// The floating name and health display above a creature.
struct FloatingDisplay {
    engine::SceneObject* root = nullptr;
    engine::Text* name = nullptr;
    engine::Text* health = nullptr;
    engine::Slider* bar = nullptr;
};
FloatingDisplay AddFloatingDisplay(engine::SceneObject& root, float height);

}  // namespace content::animals
