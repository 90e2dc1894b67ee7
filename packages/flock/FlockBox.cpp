/*
 * Fills a box with agents and moves them as a flock. Start and OnEnable create the agents, through
 * groupStat's pools when it is set and by copying templates otherwise, and SpawnAgent places and
 * lists them. Step then works in phases: prune the list, copy positions and velocities, sort
 * agents into a grid, compute new states from the copies, and write them back. Positions and
 * velocities are in the box's local space, with the box centred on its origin. The per-step arrays
 * are members, so their storage is reused between steps.
 */
#include "packages/flock/FlockBox.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"

namespace flock {
namespace {
using engine::Vector3;

// Lets loops address a vector by axis number; any axis other than 0 and 1 means z. The overload
// below returns a reference, so it can be assigned through.
float component(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float& component(Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
}  // namespace

void FlockBox::Start() { populate(); }

void FlockBox::OnEnable() {
    // Does nothing until the first filling is complete, which keeps Start from filling the box a
    // second time; later enables only replace losses.
    if (IsStart) populate();
}

void FlockBox::Update() { Step(engine::Time::deltaTime()); }

FlockAgent* FlockBox::make(const Population& p) {
    if (groupStat) return groupStat->SpawnerFish(p.prefab->name());
    engine::SceneObject& copy = engine::Instantiate(*p.prefab);
    auto* agent = copy.GetComponent<FlockAgent>();
    if (!agent) {
        engine::Log::Error("FlockBox " + sceneObject().name() + ": template \"" + p.prefab->name() + "\" has no FlockAgent");
        // Nothing could steer this copy, so it is removed; the null result makes populate skip it
        // without counting it.
        engine::Destroy(copy);
    }
    return agent;
}

void FlockBox::populate() {
    for (auto& p : populations) {
        // A population without a template ends the filling (a first start then stays unstarted).
        if (!p.prefab) return;
        if (groupStat) groupStat->CreatePrefabPool(p.prefab->name());
        // With a population of 10 and 7 still counted, a re-enable makes 3; the first filling
        // makes all 10.
        const int missing = IsStart ? p.population - p.currentNum : p.population;
        // Only agents that were really had are counted: a population that could not be filled must
        // still be able to run out, or its school would never be given back.
        for (int i = 0; i < missing; ++i) {
            if (FlockAgent* agent = make(p)) {
                SpawnAgent(*agent);
                p.currentNum += 1;
            }
        }
    }
    IsStart = true;
}

void FlockBox::SpawnAgent(FlockAgent& agent) {
    agent.box = this;
    engine::Transform& t = agent.transform();
    // Parented first, because the position and rotation set below are relative to the box.
    agent.sceneObject().SetParent(&sceneObject(), false);
    const Vector3 half = boxSize * 0.5f;
    t.setLocalPosition({engine::Random::Range(-half.x, half.x), engine::Random::Range(-half.y, half.y),
                        engine::Random::Range(-half.z, half.z)});
    Vector3 heading = engine::Random::onUnitSphere();
    // Flattens the random direction so that agents set off mostly level.
    heading.y *= 0.3f;
    if (heading.sqrMagnitude() < 1e-6f) heading = Vector3::forward();
    agent.velocity = heading.normalized() * minSpeed;
    t.setLocalRotation(engine::Quaternion::LookRotation(agent.velocity));
    // An agent reused from a pool may still be listed if no Step has pruned it; a second entry
    // would steer it twice.
    for (auto& a : agents_)
        if (a.get() == &agent) return;
    agents_.emplace_back(agent);
}

void FlockBox::ResetAgentNum(const std::string& name) {
    for (auto& p : populations) {
        // The given name only has to contain the template's name, so a copy's name with a suffix
        // matches too. Only the first matching population is counted down.
        if (!p.prefab || name.find(p.prefab->name()) == std::string::npos) continue;
        const int before = p.currentNum;
        p.currentNum = std::max(0, before - 1);
        // Going from 1 to 0 means this population has run out, which is reported to groupStat.
        if (before - 1 <= 0 && groupStat) groupStat->RemovePlayer();
        return;
    }
}

bool FlockBox::steers(const FlockAgent& agent) const { return agent.isActiveAndEnabled(); }

std::vector<FlockAgent*> FlockBox::Agents() const {
    std::vector<FlockAgent*> out;
    // The list is pruned only in Step, so membership is checked again here.
    for (auto& a : agents_)
        if (a && a->box.get() == this && a->sceneObject().parent() == &sceneObject() && steers(*a)) out.push_back(a.get());
    return out;
}

void FlockBox::Step(float dt) {
    // An agent leaves the box for good when it is destroyed, given back to its pool (no longer the
    // box's child) or taken by another box; one only switched off stays and is skipped.
    std::erase_if(agents_, [this](const engine::Ref<FlockAgent>& a) {
        return !a || a->destroyRequested() || a->box.get() != this || a->sceneObject().parent() != &sceneObject();
    });
    live_.clear();
    // The pruning above has removed empty references, so each entry can be dereferenced.
    for (auto& a : agents_)
        if (steers(*a)) live_.push_back(a.get());
    const std::size_t n = live_.size();
    if (n == 0 || dt <= 0) return;

    pos_.resize(n);
    vel_.resize(n);
    // The first n entries take the new positions, the next n the new velocities.
    next_.resize(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        pos_[i] = live_[i]->transform().localPosition();
        vel_[i] = live_[i]->velocity;
    }

    // The neighbour grid: cells at least one perception radius wide, so every neighbour of an agent
    // lies in its own cell or one of the 26 around it. A box far larger than its crowd gets wider cells
    // rather than a grid bigger than the crowd.
    const Vector3 half = boxSize * 0.5f;
    float cell = std::max({neighbourRadius, separationDistance, 1e-3f});
    int dims[3];
    auto fitGrid = [&] {
        for (int a = 0; a < 3; ++a)
            dims[a] = std::max(1, static_cast<int>(std::ceil(component(boxSize, a) / cell)));
    };
    fitGrid();
    // With 10 agents the limit is 104 cells: a 30-unit cube with cells of 3 starts at 1000, then
    // drops to 343, 125 and finally 27 as the cells widen.
    while (static_cast<double>(dims[0]) * dims[1] * dims[2] > 4.0 * static_cast<double>(n) + 64) {
        cell *= 1.5f;
        fitGrid();
    }
    auto cellCoord = [&](const Vector3& p, int a) {
        // Shifts the range from -half..half to start at 0. The clamp keeps the far wall in the
        // last cell: at width 9 and cell 3, position 4.5 gives 3, which becomes 2.
        return std::clamp(static_cast<int>((component(p, a) + component(half, a)) / cell), 0, dims[a] - 1);
    };
    const std::size_t cells = static_cast<std::size_t>(dims[0]) * dims[1] * dims[2];
    cellOf_.resize(n);
    cellStart_.assign(cells + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t c = (static_cast<std::size_t>(cellCoord(pos_[i], 2)) * dims[1] + cellCoord(pos_[i], 1)) * dims[0] +
                              cellCoord(pos_[i], 0);
        cellOf_[i] = static_cast<std::uint32_t>(c);
        // Counts are stored one slot ahead, so the running sum below turns them into start
        // offsets: cells holding 2, 0 and 1 agents give 0, 2, 2, 3.
        cellStart_[c + 1] += 1;
    }
    for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    sorted_.resize(n);
    // A copy is advanced while sorting, because the neighbour search still needs the original
    // offsets.
    cursor_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < n; ++i) sorted_[cursor_[cellOf_[i]]++] = static_cast<std::uint32_t>(i);

    const float r2 = neighbourRadius * neighbourRadius;
    const float sep = separationDistance;
    const float sep2 = sep * sep;
    // Reads only the copied positions and velocities, so the result does not depend on which agent
    // is handled first.
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 p = pos_[i];
        Vector3 align, centre, apart, push;
        int count = 0;
        const int cx = cellCoord(p, 0), cy = cellCoord(p, 1), cz = cellCoord(p, 2);
        for (int z = std::max(0, cz - 1); z <= std::min(dims[2] - 1, cz + 1); ++z)
            for (int y = std::max(0, cy - 1); y <= std::min(dims[1] - 1, cy + 1); ++y)
                for (int x = std::max(0, cx - 1); x <= std::min(dims[0] - 1, cx + 1); ++x) {
                    const std::size_t c = (static_cast<std::size_t>(z) * dims[1] + y) * dims[0] + x;
                    for (std::uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
                        const std::uint32_t j = sorted_[k];
                        if (j == i) continue;
                        const Vector3 d = pos_[j] - p;
                        const float d2 = d.sqrMagnitude();
                        if (d2 >= r2) continue;
                        ++count;
                        align += vel_[j];
                        centre += pos_[j];
                        if (d2 < sep2) {
                            const float dist = std::sqrt(d2);
                            // Two agents on one point part along any fixed direction.
                            const Vector3 away = dist > 1e-5f ? d * (-1.0f / dist) : Vector3{i < j ? -1.0f : 1.0f, 0, 0};
                            // With a separation of 1 and a distance of 0.6 the overlap is 0.4: it
                            // adds 0.4 to the steering and moves each agent 0.2, which together
                            // restores the full distance.
                            const float overlap = sep - dist;
                            apart += away * (overlap / sep);
                            // Each of a pair closer than the separation takes half the step apart.
                            push += away * (overlap * 0.5f);
                        }
                    }
                }
        Vector3 accel;
        if (count > 0) {
            // Averaging keeps alignment and cohesion from growing with the number of neighbours.
            const float inv = 1.0f / static_cast<float>(count);
            accel += (align * inv - vel_[i]) * alignmentWeight;
            accel += (centre * inv - p) * cohesionWeight;
        }
        accel += apart * separationWeight;
        if (accel.magnitude() > maxAcceleration) accel = accel.normalized() * maxAcceleration;
        // The walls come after the limit, so no flocking pull ever outweighs them.
        for (int a = 0; a < 3; ++a) {
            // The wall force grows linearly inside the margin: with a half size of 5 and a margin
            // of 1, a position of -4.5 is halfway in and gets half of boundsWeight.
            const float lo = -component(half, a) + boundsMargin, hi = component(half, a) - boundsMargin;
            const float v = component(p, a);
            if (v < lo) component(accel, a) += (lo - v) / std::max(boundsMargin, 1e-3f) * boundsWeight;
            else if (v > hi) component(accel, a) -= (v - hi) / std::max(boundsMargin, 1e-3f) * boundsWeight;
        }
        Vector3 v = vel_[i] + accel * dt;
        const float speed = v.magnitude();
        // A velocity this small has no usable direction to scale, so forward is taken instead;
        // otherwise only the length changes.
        if (speed < 1e-5f) v = Vector3::forward() * minSpeed;
        else if (speed < minSpeed) v = v * (minSpeed / speed);
        else if (speed > maxSpeed) v = v * (maxSpeed / speed);
        // The push moves the position directly and leaves the velocity alone, so the speed limits
        // do not weaken it.
        Vector3 q = p + v * dt + push;
        for (int a = 0; a < 3; ++a) {
            const float h = component(half, a);
            float& qa = component(q, a);
            if (qa < -h) {
                qa = -h;
                // Turns the velocity inward whatever its sign was, so the agent does not keep
                // pressing against the wall.
                component(v, a) = std::fabs(component(v, a));
            } else if (qa > h) {
                qa = h;
                component(v, a) = -std::fabs(component(v, a));
            }
        }
        next_[i] = q;
        next_[n + i] = v;
    }
    // Written back only after all agents are computed, with each one turned to face its new
    // velocity.
    for (std::size_t i = 0; i < n; ++i) {
        FlockAgent& agent = *live_[i];
        agent.velocity = next_[n + i];
        agent.transform().setLocalPosition(next_[i]);
        agent.transform().setLocalRotation(engine::Quaternion::LookRotation(agent.velocity));
    }
}

}  // namespace flock
