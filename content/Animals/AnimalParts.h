#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "packages/animal/Animal.h"
#include "packages/animal/AnimalAssembly.h"
#include "packages/animal/AttackTrigger.h"

namespace animal {
class Stats;
}  // namespace animal
namespace game {
class AnimalStats;
}  // namespace game
namespace engine {
class Renderer;
class SkinnedMeshRenderer;
class Slider;
class Text;
}  // namespace engine

// Pieces the animal and creature templates are assembled from: the package's parts, and what only the
// game's templates have.
namespace content::animals {

using animal::AddAnimator;
using animal::AddAttackTrigger;
using animal::AddBody;
using animal::AddCreatureAI;
using animal::AddFootsteps;
using animal::BodySize;
using animal::MakeActionMode;
using animal::MakeAttackMode;
using animal::MakeSpeedSet;

// Layers of the player's animal (the spawner's zones and the quest triggers watch it), of the wild
// creatures and of the scene animals (geese, goats), which no trigger of the player's hears.
int PlayerLayer();
int CreatureLayer();
int SceneAnimalLayer();
// Names the creature and scene-animal layers when they have no name yet (safe to repeat).
void EnsureLayers();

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

// The package's look (animal::AddLook) in the material at `material`, drawn as the generated model
// `model` (by default the material's own name: "Animals/Materials/Deer" -> "Deer"); a missing material
// or model is logged (the look then stays the package's plain shape).
engine::Renderer& AddLook(engine::SceneObject& root, const BodySize& size, const std::string& material, std::string model = {});
// Draws `renderer` as the generated model "Animals/Models/<model>" (and its far model
// "Animals/Models/Far/<model>" where it is small on screen): makes its bones under `root` and points
// the root's animator at the model's clips ("Animals/Clips/<model>").
void AddModel(engine::SkinnedMeshRenderer& renderer, engine::SceneObject& root, const std::string& model);
inline constexpr const char* kModels = "Animals/Models/";
inline constexpr const char* kFarModels = "Animals/Models/Far/";
inline constexpr const char* kClips = "Animals/Clips/";

// The floating name and health display above a creature: a board facing the camera, `height` metres
// above the creature's root, whose health bar is `barWidth` metres wide (about the creature's own
// width; the board is never narrower than kMinBoardWidth, so the name stays readable). It fades out
// between kFadeDistance - kFadeLength and kFadeDistance metres from the camera. `root` is the board's
// canvas, which also holds the creature's damage numbers.
inline constexpr float kMinBoardWidth = 1.8f;
inline constexpr float kFadeDistance = 40, kFadeLength = 10;
inline constexpr engine::Color kBarColour{0.85f, 0.16f, 0.12f, 1};
struct FloatingDisplay {
    engine::SceneObject* root = nullptr;
    engine::Text* name = nullptr;
    engine::Text* health = nullptr;
    engine::Slider* bar = nullptr;
};
FloatingDisplay AddFloatingDisplay(engine::SceneObject& root, float height, float barWidth);

// The sounds of an animal's voice: clip paths under Resources (empty: none).
struct VoiceClips {
    std::string attack, attackSound, action, death;
    std::vector<std::string> idle;
    // Seconds between idle calls.
    float idleMin = 8, idleMax = 20;
};
inline constexpr const char* kVoice = "Animals/Audio/Voice/";
// A voice (its own audio source) on `root`, answering `controller`'s modes and death when there is one.
void AddVoice(engine::SceneObject& root, animal::Animal* controller, const VoiceClips& clips);

}  // namespace content::animals
