#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "Script/AI/EnemyState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "packages/pool/SpawnPool.h"

namespace game {

// The game scene's creature spawner. Each creature type fills to its minimum the first time the
// player's animal enters the type's zone, and every filled type is topped up every SpawnTime seconds;
// spawns are staggered by 0.5 s per spawn in flight. New creatures are placed by random sampling and
// downward rays with rules by type name. The same component shows the pooled on-screen feedback
// effects; creatures and effects share the pool "EffectPool".
class SpawnManager : public engine::Behaviour {
public:
    // The spawner of the current game scene, or absent.
    static inline engine::Ref<SpawnManager> Instance;
    // The name of the one pool of creatures and effects.
    static constexpr char kEffectPoolName[] = "EffectPool";

    // Where a new copy of a creature type goes once a candidate point above it was drawn.
    struct PlacementRule {
        enum class Place {
            // Between the ground and the water surface (less the group clearance) under the point.
            WaterColumn,
            // On what a downward ray hits first, raised by `raise`.
            Drop,
        };
        // Whether the rule is for groups (fish schools, flocks) or single animals.
        bool group = false;
        // Any of these inside the type's name selects the rule; none: any name.
        std::array<std::string_view, 3> names{};
        Place place = Place::Drop;
        // WaterColumn: keep GroupHight below the surface.
        bool groupClearance = false;
        // Drop: the ray stops on water as well as on walkable ground.
        bool overWater = false;
        // Drop: a point whose ray ends on water is refused.
        bool landOnly = false;
        // Drop: metres above the hit.
        float raise = 0;

        bool Matches(const EnemyState& state) const;
    };
    // Returns the placement rule of a creature type.
    static const PlacementRule& PlacementRuleFor(const EnemyState& state);

    // Period of the top-up pass, seconds.
    float SpawnTime = 15;
    // World x and z of every spawn point are clamped to [MinPos, MaxPos].
    float MinPos = 100;
    float MaxPos = 1945;
    float RandomSize = 300;
    float SpawnSize = 200;
    // Ring radii around the camera for ring spawns.
    float RandomMinDistance = 50;
    float RandomMaxDistance = 300;
    // Ring spawns nearer than this stay out of the camera's view.
    float MinDistanceInView = 100;
    // Half the camera's horizontal field of view, degrees (computed at start).
    float cameraAngle = 0;
    float GroupMinPos = 12;
    float GroupMaxPos = 40;
    // Clearance below the water surface for group spawns.
    float GroupHight = 3;
    std::vector<EnemyState> Enemys;
    // The player's animal (set by the player loader).
    engine::Ref<engine::SceneObject> PlayerTrans;
    // Spawns waiting for their stagger delay.
    int SpawnerNumber = 0;

    // Feedback effects.
    engine::Ref<engine::Canvas> UICanvas;
    // Anchor of the player's damage numbers, experience texts, mission cards and tip boards.
    engine::Ref<engine::SceneObject> OtherUIPos;
    engine::Color _cStroke{1, 1, 1, 0};
    engine::Color colorGreen{0, 197 / 255.0f, 85 / 255.0f, 1};
    engine::Color colorRed{188 / 255.0f, 28 / 255.0f, 28 / 255.0f, 1};
    engine::Vector3 viewportPoint;

    engine::Ref<pool::SpawnPool> EffectPool;
    engine::Ref<engine::SceneObject> cameraTrans;
    engine::Ref<engine::Camera> mainCamera;
    // Working spawn point and ring direction.
    engine::Vector3 SetVec;
    engine::Vector3 spawnDirection;

    // Registers the template "Enemy/" + dinoName in the pool unless a template of that name is there;
    // a missing template is skipped.
    void CreatePrefabPool(const std::string& dinoName);
    // Fills type `index` to its minimum (nothing while its template is not in the pool).
    void RespawnEnter(int index);
    // The top-up pass: every requested type below its minimum gets the missing spawns.
    void RespawnRange();
    // Spawns up to `number` of the first type whose name occurs in Name; an unknown type is logged.
    void QuestSpawner(const std::string& Name, int number);
    // Spawns one creature of the type after its stagger delay, when the type still needs one.
    engine::Routine SpawnerEmeny(EnemyState& state, bool isQuest, int questNumber);
    // Prepares a freshly spawned single creature: size, statistics, marker, attack radii.
    void SetEnemyState(engine::SceneObject& spawnAnimals, EnemyState& state);
    // Prepares a freshly spawned group (a fish school): it belongs to the spawner, hides by itself when
    // the type says so, and takes the type's random size.
    void SetGroupState(engine::SceneObject& spawnAnimals, EnemyState& state);
    // Returns a creature to the pool and lowers its type's count (nothing for nullptr).
    void DespawnCall(engine::Transform* obj);
    // Lowers the count of the first type whose name occurs in dinoName, not below 0.
    void ResetDinosNumber(const std::string& dinoName);
    // Returns the horizontal field of view, degrees, for a vertical one and an aspect ratio.
    float CalculateHorizontalFOV(float verticalFOV, float aspectRatio) const;
    // True when the main camera sees the position (its viewport point is stored in viewportPoint).
    bool IsInView(engine::Vector3 position);

    // Tries up to 5 candidate points for the type; true with the point in SetVec when one is accepted.
    bool FindSpawnPoint(const EnemyState& state);

    // A damage (negative) or heal number under the creature's floating display, or the player's anchor.
    void SpawnBloodUIEffect(float health, engine::Transform* uiParent, bool isPlayer);
    // "+<xp>XP" under the player's anchor.
    void SpawnXPUIEffect(float xp);
    // A quest progress card: title, icon, progress or the complete mark, and its sound.
    void SpawnMissionTipEffect(int currentValue, int maxValue, const std::string& name, engine::Sprite* sprite);
    // A notification board by template name.
    void SpawnTipsEffect(const std::string& name);
    // A new (not pooled) copy of the object at resource `path` at a world position.
    void SpawnEffect(engine::Vector3 pos, const std::string& path);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool candidate(const EnemyState& state);
    bool acceptRay(const EnemyState& state);
    engine::SceneObject* takeEffect(const std::string& name, engine::SceneObject* parent);
    int indexOf(const EnemyState& state) const;
};

}  // namespace game
