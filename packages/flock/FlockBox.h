#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/ObjectTemplate.h"
#include "packages/flock/FlockAgent.h"

namespace flock {

// A component that supplies a box's agents from elsewhere than fresh copies of their templates (a pool)
// and takes the box away when one of its populations runs out. The game's fish school is one.
class FlockGroup : public engine::Behaviour {
public:
    // Makes sure agents of the template named `templateName` can be supplied.
    virtual void CreatePrefabPool(const std::string& templateName) = 0;
    // Supplies one agent of the template, or nullptr when none can be had.
    virtual FlockAgent* SpawnerFish(const std::string& templateName) = 0;
    // The box's population ran out: the group goes away.
    virtual void RemovePlayer() = 0;
};

// A bounded volume whose agents steer as a flock: each keeps its distance from its neighbours
// (separation), heads as they head (alignment), closes in on them (cohesion) and turns back before the
// box's walls, which it never passes. Agents are children of the box and move in its own space
// (centred on the box's object, `boxSize` wide), so moving the box carries the flock.
//
// Neighbours are found through a grid of cells at least one perception radius wide, rebuilt every
// frame, so a step costs about the same per agent at 100 or 5,000 agents of the same density.
class FlockBox : public engine::Behaviour {
public:
    // One kind of agent the box starts with.
    struct Population {
        // The agent template (its root carries a FlockAgent); its name names the population.
        const engine::ObjectTemplate* prefab = nullptr;
        // How many the box keeps.
        int population = 0;
        // How many of them are alive (counted by the box as they are spawned and given back).
        int currentNum = 0;
    };
    std::vector<Population> populations;
    // Supplies agents and is told when a population runs out; none: fresh copies of the templates.
    engine::Ref<FlockGroup> groupStat;
    // Set once the first populating is done; later enables only refill.
    bool IsStart = false;

    // Size of the box in its own units (centred on the object).
    engine::Vector3 boxSize{10, 4, 10};
    // Agents nearer than this see each other (units).
    float neighbourRadius = 2.5f;
    // Agents try to keep at least this far apart (units).
    float separationDistance = 1.0f;
    // How hard each rule pulls (acceleration per unit of the rule's direction).
    float separationWeight = 6;
    float alignmentWeight = 1;
    float cohesionWeight = 1;
    float boundsWeight = 8;
    // Within this distance of a wall an agent turns back (units).
    float boundsMargin = 1.0f;
    // Speed limits, units per second, and the largest change of velocity per second.
    float minSpeed = 1;
    float maxSpeed = 3;
    float maxAcceleration = 6;

    // Takes `agent` into the box: it becomes the box's child at a random point inside, with a random
    // heading at the lowest speed.
    void SpawnAgent(FlockAgent& agent);
    // One agent whose object's name contains a population's template name went away: that population
    // counts one fewer, and when it counted one or none before, the group goes away (RemovePlayer).
    // A name that matches no population changes nothing.
    void ResetAgentNum(const std::string& name);
    // The agents the box steers now (children of the box, enabled and active).
    std::vector<FlockAgent*> Agents() const;
    // Runs one step of the flock over `dt` seconds (the frame's step in Update).
    void Step(float dt);

    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    // Fills every population up to its target; a population without a template ends the filling.
    void populate();
    FlockAgent* make(const Population& p);
    bool steers(const FlockAgent& agent) const;

    std::vector<engine::Ref<FlockAgent>> agents_;
    // Scratch of a step, kept to spare allocations.
    std::vector<FlockAgent*> live_;
    std::vector<engine::Vector3> pos_, vel_, next_;
    std::vector<std::uint32_t> cellOf_, cellStart_, cursor_, sorted_;
};

}  // namespace flock
