#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ObjectTemplate.h"

namespace pool {

// A named pool of reusable copies of object templates. Despawned copies wait, switched off, under the
// pool's own object; spawning takes a waiting copy (or makes a new one), places it and switches it on.
// Copies are named template name + a running number ("Wolf001"), so the template's name always occurs
// in the copy's name.
class SpawnPool : public engine::Behaviour {
public:
    // The name the pool is found by (PoolManager::Find).
    std::string poolName;

    // Registers a template with no instance limit and nothing made in advance; false (nothing changes)
    // when a template of that name is already registered.
    bool AddTemplate(const engine::ObjectTemplate& prefab);
    // Registers the template a dormant or live object was made from; false when it has none (logged)
    // or its name is taken.
    bool AddTemplate(const engine::SceneObject& prefab);
    // True when a template of this name is registered.
    bool HasTemplate(std::string_view templateName) const;

    // Returns a copy of the template switched on at the world position and rotation, under `parent`
    // (nullptr: under the pool's object); nullptr (logged) for a name that is not registered.
    engine::Transform* Spawn(std::string_view templateName, engine::Vector3 position, engine::Quaternion rotation,
                             engine::SceneObject* parent = nullptr);
    // Returns a copy of the template switched on under `parent` (nullptr: the pool's object) with its
    // local placement untouched: a new copy has the template's own, a reused one what it had.
    engine::Transform* Spawn(std::string_view templateName, engine::SceneObject* parent);

    // Switches the copy off and puts it back under the pool's object; a copy this pool did not hand
    // out (or already took back) is left alone with a warning.
    void Despawn(engine::Transform& instance);
    // Despawns the copy after `delay` seconds of game time, unless it was despawned (and perhaps spawned
    // again) in the meantime: a delayed return only ever ends the appearance it was asked for.
    void Despawn(engine::Transform& instance, float delay);
    // True while the copy is handed out by this pool.
    bool IsSpawned(const engine::Transform& instance) const;
    // Returns the name of the template the copy was made from, or "" for an object not made here.
    std::string_view TemplateOf(const engine::Transform& instance) const;
    // Returns how many copies of the template are handed out.
    int CountSpawned(std::string_view templateName) const;
    // Returns how many copies of the template wait in the pool.
    int CountDespawned(std::string_view templateName) const;

    // The pool's own object: the parent of waiting copies.
    engine::Transform& group() { return transform(); }

    void Awake() override;
    void OnDestroy() override;

private:
    struct Prefab {
        const engine::ObjectTemplate* source;
        std::string name;
        int made = 0;
        std::vector<engine::Ref<engine::SceneObject>> waiting;
    };
    struct Instance {
        engine::Ref<engine::SceneObject> object;
        std::size_t prefab;
        std::uint32_t appearance = 0;
        bool spawned = false;
    };
    engine::SceneObject* reuse(Prefab& prefab, engine::SceneObject* parent);
    engine::SceneObject& adopt(engine::SceneObject& made, std::size_t prefab);
    std::size_t indexOf(std::string_view name) const;
    const Prefab* findPrefab(std::string_view name) const;
    engine::Routine despawnLater(engine::Ref<engine::SceneObject> object, std::uint32_t appearance, float delay);

    std::vector<Prefab> prefabs_;
    std::unordered_map<std::uint64_t, Instance> instances_;
};

// Finds pools by name among the live ones.
class PoolManager {
public:
    // Returns the live pool of that name (the most recently woken one if several), or nullptr.
    static SpawnPool* Find(std::string_view poolName);
    // True when a live pool of that name exists.
    static bool Exists(std::string_view poolName) { return Find(poolName) != nullptr; }

private:
    friend class SpawnPool;
    static std::vector<engine::Ref<SpawnPool>>& live();
};

}  // namespace pool
