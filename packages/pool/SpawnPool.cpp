/*
 * Hands out copies of registered templates and takes them back for later use instead of destroying
 * them. Each copy has one record in instances_, keyed by object id, that says which template it
 * came from and whether it is out; a template's waiting list refers to the copies that are back.
 * Spawn takes from that list through reuse and falls back to Instantiate followed by adopt, while
 * Despawn returns a copy to the list. A template must be added before it can be spawned, and
 * PoolManager finds the pool from Awake until OnDestroy.
 */
#include "packages/pool/SpawnPool.h"

#include <cstdio>

#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/util/Log.h"

namespace pool {

std::vector<engine::Ref<SpawnPool>>& PoolManager::live() {
    static std::vector<engine::Ref<SpawnPool>> pools;
    return pools;
}

SpawnPool* PoolManager::Find(std::string_view poolName) {
    auto& pools = live();
    // Pools that are gone must be dropped first, because the loop below dereferences every entry
    // without testing it.
    std::erase_if(pools, [](const engine::Ref<SpawnPool>& p) { return !p; });
    // Names are read at lookup time, so a pool can be named after it woke.
    for (auto it = pools.rbegin(); it != pools.rend(); ++it)
        if ((*it)->poolName == poolName && !(*it)->destroyRequested()) return it->get();
    return nullptr;
}

// Appending in wake order is what lets Find, which searches from the back, prefer the pool that
// woke last.
void SpawnPool::Awake() { PoolManager::live().push_back(engine::Ref<SpawnPool>(this)); }

void SpawnPool::OnDestroy() {
    std::erase_if(PoolManager::live(), [this](const engine::Ref<SpawnPool>& p) { return !p || p.get() == this; });
}

bool SpawnPool::AddTemplate(const engine::ObjectTemplate& prefab) {
    if (HasTemplate(prefab.name())) return false;
    // Only the template's address is kept, so the template must live as long as copies may be made
    // from it. Entries are never removed or reordered, so the index stored in an Instance stays
    // right as the vector grows.
    prefabs_.push_back(Prefab{&prefab, prefab.name(), 0, {}});
    return true;
}

bool SpawnPool::AddTemplate(const engine::SceneObject& prefab) {
    if (!prefab.sourceTemplate()) {
        engine::Log::Error("Pool " + poolName + ": '" + prefab.name() + "' was not made from a template");
        return false;
    }
    return AddTemplate(*prefab.sourceTemplate());
}

bool SpawnPool::HasTemplate(std::string_view templateName) const { return findPrefab(templateName) != nullptr; }

const SpawnPool::Prefab* SpawnPool::findPrefab(std::string_view name) const {
    for (auto& p : prefabs_)
        if (p.name == name) return &p;
    return nullptr;
}

// Takes the copy that came back last, dropping dead ones on the way, and returns it still switched
// off so that the caller can place it first. A nullptr means that a new copy has to be made.
engine::SceneObject* SpawnPool::reuse(Prefab& prefab, engine::SceneObject* parent) {
    while (!prefab.waiting.empty()) {
        engine::Ref<engine::SceneObject> ref = prefab.waiting.back();
        prefab.waiting.pop_back();
        auto it = ref ? instances_.find(ref->id()) : instances_.end();
        // A waiting copy may have been destroyed from outside (a Destroy call, a scene swap).
        if (!ref || ref->destroyRequested() || it == instances_.end()) {
            if (it != instances_.end()) instances_.erase(it);
            continue;
        }
        it->second.spawned = true;
        // Marks a new appearance, which makes delayed despawns asked for during an earlier one
        // stale.
        ++it->second.appearance;
        ref->SetParent(parent ? parent : &sceneObject(), false);
        return ref.get();
    }
    return nullptr;
}

// Gives a new copy its name and its record, which starts as spawned with appearance 1, so
// Instantiate must come first.
engine::SceneObject& SpawnPool::adopt(engine::SceneObject& made, std::size_t prefab) {
    char number[16];
    // The number is padded to at least three digits: the 7th copy ends in 007, the 1000th in 1000.
    // It counts copies made, not copies alive, so a destroyed copy's number is not given out
    // again.
    std::snprintf(number, sizeof number, "%03d", ++prefabs_[prefab].made);
    made.setName(prefabs_[prefab].name + number);
    instances_[made.id()] = Instance{engine::Ref<engine::SceneObject>(made), prefab, 1, true};
    return made;
}

// Returns prefabs_.size() when the name is unknown; callers must test for that before they index.
std::size_t SpawnPool::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < prefabs_.size(); ++i)
        if (prefabs_[i].name == name) return i;
    engine::Log::Error("Pool " + poolName + ": no template named '" + std::string(name) + "'");
    return prefabs_.size();
}

engine::Transform* SpawnPool::Spawn(std::string_view templateName, engine::Vector3 position,
                                    engine::Quaternion rotation, engine::SceneObject* parent) {
    std::size_t i = indexOf(templateName);
    if (i == prefabs_.size()) return nullptr;
    if (engine::SceneObject* obj = reuse(prefabs_[i], parent)) {
        // Placed while still switched off, so its enable callbacks see where it is.
        obj->transform().SetPositionAndRotation(position, rotation);
        obj->SetActive(true);
        return &obj->transform();
    }
    auto& made = engine::Instantiate(*prefabs_[i].source, position, rotation, parent ? parent : &sceneObject());
    return &adopt(made, i).transform();
}

engine::Transform* SpawnPool::Spawn(std::string_view templateName, engine::SceneObject* parent) {
    std::size_t i = indexOf(templateName);
    if (i == prefabs_.size()) return nullptr;
    if (engine::SceneObject* obj = reuse(prefabs_[i], parent)) {
        obj->SetActive(true);
        return &obj->transform();
    }
    auto& made = engine::Instantiate(*prefabs_[i].source, parent ? parent : &sceneObject());
    return &adopt(made, i).transform();
}

void SpawnPool::Despawn(engine::Transform& instance) {
    engine::SceneObject& obj = instance.sceneObject();
    auto it = instances_.find(obj.id());
    if (it == instances_.end() || !it->second.spawned) {
        engine::Log::Warning("Pool " + poolName + ": '" + obj.name() + "' is not a spawned copy of this pool");
        return;
    }
    // Cleared before the copy is switched off, so that a disable callback that despawns it again
    // gets the warning and does not queue it twice.
    it->second.spawned = false;
    obj.SetActive(false);
    obj.SetParent(&sceneObject(), false);
    // Queued last, so the copy can be reused only once it is off and back under the pool.
    prefabs_[it->second.prefab].waiting.push_back(it->second.object);
}

void SpawnPool::Despawn(engine::Transform& instance, float delay) {
    engine::SceneObject& obj = instance.sceneObject();
    auto it = instances_.find(obj.id());
    if (it == instances_.end() || !it->second.spawned) {
        engine::Log::Warning("Pool " + poolName + ": '" + obj.name() + "' is not a spawned copy of this pool");
        return;
    }
    if (delay <= 0) {
        Despawn(instance);
        return;
    }
    // The routine gets a Ref and the current appearance, not the Transform, because the copy may
    // be destroyed or reused during the wait.
    StartRoutine(despawnLater(it->second.object, it->second.appearance, delay));
}

engine::Routine SpawnPool::despawnLater(engine::Ref<engine::SceneObject> object, std::uint32_t appearance,
                                        float delay) {
    co_await engine::Seconds(delay);
    if (!object || object->destroyRequested()) co_return;
    auto it = instances_.find(object->id());
    // Example: a despawn after 5 seconds is asked for at appearance 1, but the copy is despawned
    // at 2 seconds and spawned again as appearance 2. At 5 seconds 1 no longer matches 2, and the
    // copy stays out.
    if (it == instances_.end() || !it->second.spawned || it->second.appearance != appearance) co_return;
    Despawn(object->transform());
}

bool SpawnPool::IsSpawned(const engine::Transform& instance) const {
    auto it = instances_.find(instance.sceneObject().id());
    return it != instances_.end() && it->second.spawned && it->second.object;
}

// The returned view points into prefabs_, so don't keep it across AddTemplate, which may move the
// names.
std::string_view SpawnPool::TemplateOf(const engine::Transform& instance) const {
    auto it = instances_.find(instance.sceneObject().id());
    return it != instances_.end() && it->second.object ? std::string_view(prefabs_[it->second.prefab].name)
                                                        : std::string_view();
}

int SpawnPool::CountSpawned(std::string_view templateName) const {
    int n = 0;
    for (auto& [id, inst] : instances_)
        if (inst.spawned && inst.object && !inst.object->destroyRequested() &&
            prefabs_[inst.prefab].name == templateName)
            ++n;
    return n;
}

// An unknown name simply counts as 0, without the error that indexOf logs.
int SpawnPool::CountDespawned(std::string_view templateName) const {
    const Prefab* p = findPrefab(templateName);
    if (!p) return 0;
    int n = 0;
    for (auto& ref : p->waiting)
        if (ref && !ref->destroyRequested()) ++n;
    return n;
}

}  // namespace pool
