// Target searches and random path points of a behaviour-AI creature.
#include <cmath>

#include "Script/AI/CreatureAI.h"
#include "Script/AI/ManagerAI.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "engine/util/Random.h"

namespace game {
namespace B = CreatureBehavior;
namespace {
using engine::Quaternion;
using engine::Vector3;

// Water is sampled on rings every 15 degrees.
constexpr float kWaterRingStepDegrees = 15;
// Rings are at least this far apart, so a creature without a measurable back still ends its search.
constexpr float kMinWaterRingStep = 1;
// Tall browsers (withers above this) look for trees, grazers for grass.
constexpr float kBrowserWithers = 8;
// A browser's rays start this far out and run inward, so a tree farther away than this is not
// found.
constexpr float kBrowseReach = 50;
// A friend this close (in body widths) needs no following.
constexpr float kHerdMinWidths = 25;
// Measured against boxscale.z, which is a half length: with boxscale.z 3, a custom friend nearer
// than 30 units is left alone.
constexpr float kNearFriendLengths = 10;
// A friend's need counts when the creature's own statistic is below this.
constexpr float kSharedNeed = 75;
// Prey may be up to this many times the hunter's withers (plant eaters, starving hunters) ...
constexpr float kPreyWithers = 3;
// ... and a foreign meat eater up to this many.
constexpr float kRivalWithers = 1.5f;
// Fighting back needs more than a third of the attacker's length and this much health.
constexpr float kFightBackLengthShare = 3;
constexpr float kFightBackHealth = 25;
// A meat eater stands against another when its half length exceeds the other's divided by this; 5
// against 7 fights, since 7 / 1.5 is about 4.67.
constexpr float kRivalLengthShare = 1.5f;
constexpr float kThreatBudget = 1000;
// Path draws: cone half-widths and distances in half lengths.
constexpr float kWanderCone = 45, kEscapeCone = 15, kWidenStep = 5, kMaxWiden = 360;
// These multiply boxscale.z, so larger creatures pick farther points: with a half length of 3, a
// walker draws between 12 and 30 units.
constexpr float kWalkMin = 4, kWalkMax = 10, kFlyMin = 10, kFlyMax = 20, kSwimMin = 4, kSwimMax = 15;
// World units, unlike the distances above: the height beyond which a flyer is sent downward, and
// how far below a drawn point a resting flyer looks for a landing place.
constexpr float kFlyHigh = 200, kRestDrop = 200;

// A unit direction; negative pitch points upward, which the take-off draw of -90 to 0 degrees in
// FindPath relies on.
Vector3 heading(float pitch, float yaw) { return Quaternion::Euler(pitch, yaw, 0) * Vector3::forward(); }

// Matching by suffix covers both phases of a goal: "Hunt" accepts "ToHunt" as well as "Hunt", and
// likewise for Food and Water. A new state name ending in one of these words would be caught too.
bool endsWith(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }

// A hit without a collider gives -1, which is no valid layer, so callers treat it as not water.
int layerOf(const engine::RaycastHit& hit) {
    engine::Collider* c = hit.collider.get();
    return c ? c->sceneObject().layer() : -1;
}

// Goals aim at the centre of mass because the origin may lie at the feet; a creature without a
// body falls back to its origin.
Vector3 centreOf(const CreatureAI& c) {
    return c.body ? c.body->worldCenterOfMass() : c.transform().position();
}
}  // namespace

// Gathers the live creatures in the order of the manager's list, this creature included, so
// searches must skip themselves. Without a manager the result is empty and the searches built on
// it find no creature.
std::vector<CreatureAI*> CreatureAI::creatures() const {
    std::vector<CreatureAI*> out;
    if (!manager) return out;
    // The answer is a copy: a search never sees the list change under it.
    const auto& list = manager->creaturesList;
    // The table lives on the manager, so the creatures under it share the cached components. Entry
    // i belongs to creaturesList[i]; resizing first keeps the two in step.
    auto& found = manager->creatureLookups;
    found.resize(list.size());
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        engine::SceneObject* o = list[i].get();
        if (!o) continue;
        // Components are only ever added behind the others: the first live CreatureAI found on an
        // object stays the first while it is there and not being destroyed.
        CreatureAI* c = found[i].get();
        // The cached component is looked up again when it is gone, is being destroyed, or sits on
        // another object because the list has shifted under the same index.
        if (!c || &c->sceneObject() != o || c->destroyRequested()) {
            c = o->GetComponent<CreatureAI>();
            found[i] = c;
        }
        // An object without a CreatureAI leaves an empty entry, so its component lookup is
        // repeated on the next call.
        if (c) out.push_back(c);
    }
    return out;
}

// Keeps goals inside the creature's element: a non-swimmer rejects targets under water, a swimmer
// that also walks accepts both, and one that cannot walk needs the target under water.
bool CreatureAI::reachable(const CreatureAI& o) const {
    if (!CanSwim) return !o.IsInWater;
    if (CanWalk) return true;
    return o.IsInWater;
}

bool CreatureAI::lineBlocked(Vector3 from, Vector3 to) const {
    const Vector3 d = to - from;
    const float length = d.magnitude();
    // Equal points count as a clear line; this also keeps the division below from dividing by
    // zero.
    if (length <= 0) return false;
    // The creature's own colliders (its head reaches ahead of its back) never block its view.
    for (const auto& hit : engine::Physics::RaycastAll(from, d / length, length)) {
        // A single nearest hit would not do, since it could be the creature's own collider hiding
        // a real obstacle behind it. Own colliders are recognised by sharing this body.
        engine::Collider* c = hit.collider.get();
        if (c && body && c->attachedRigidbody() == body.get()) continue;
        return true;
    }
    return false;
}

// Searches rings outward from the creature, so the first match lies on the nearest ring with
// usable water. On success the goal is a point without an object; on failure the point is cleared
// while behavior stays as it was. The manager must be set.
bool CreatureAI::FindWater() {
    objTGT.reset();
    const Vector3 up = Vector3::up();
    const Vector3 p = transform().position();
    // Withers of 5 give rings at 5, 10 and so on to 195. Withers of 0.5 are raised to a step of 1,
    // which means up to 199 rings of 24 directions, so small creatures pay for the most rays.
    const float step = std::max(withersSize, kMinWaterRingStep);
    for (float r = step; r < waterMaxRange; r += step) {
        for (float a = 0; a < 360; a += kWaterRingStepDegrees) {
            const Vector3 s = p + heading(0, a) * r;
            // The ray starts at back height above the creature's own level, so water lying higher
            // than that is not found, and ground above the water hides it.
            auto hit = engine::Physics::Raycast(s + up * withersSize, Vector3::down());
            if (!hit || layerOf(*hit) != manager->waterLayer) continue;
            if (lineBlocked(p + up * withersSize, s + up * withersSize)) continue;
            // Shallow enough: ground within withers height below the surface.
            if (!engine::Physics::Linecast(hit->point, hit->point - up * withersSize, engine::Physics::DefaultRaycastLayers,
                                           engine::QueryTriggerInteraction::Ignore))
                continue;
            behavior = B::ToWater;
            posTGT = hit->point;
            return true;
        }
    }
    posTGT = Vector3::zero();
    return false;
}

// Meat eaters look for a carcass, tall plant eaters for trees and the others for grass. Carcasses
// are taken in list order, so the first one that fits wins even if another is nearer.
bool CreatureAI::FindFood() {
    const Vector3 up = Vector3::up();
    const Vector3 p = transform().position();
    if (!Herbivorous) {
        for (CreatureAI* o : creatures()) {
            if (o == this || !o->IsDead || !reachable(*o)) continue;
            if (Vector3::Distance(p, o->transform().position()) > foodMaxRange) continue;
            behavior = B::ToFood;
            objTGT = o->sceneObject();
            posTGT = centreOf(*o);
            return true;
        }
    } else if (manager && manager->t && manager->tdata) {
        if (withersSize > kBrowserWithers) {
            for (int a = 0; a < 360; ++a) {
                const Vector3 from = p + heading(0, static_cast<float>(a)) * kBrowseReach + up * withersSize;
                // The ray runs from the outer point toward the creature, so along one bearing it
                // meets the outermost tree first.
                if (auto hit = engine::Physics::Linecast(from, p + up * withersSize, manager->treeLayer)) {
                    behavior = B::ToFood;
                    posTGT = hit->point;
                    return true;
                }
            }
        } else {
            const engine::TerrainData& data = *manager->tdata;
            const Vector3 size = data.size();
            const Vector3 tpos = manager->tpos;
            // Cells are counted on the detail map's own grid (not the heightmap's), and cells off the
            // map are skipped, so a grazer at the terrain's edge never reads outside it.
            const float res = static_cast<float>(data.detailWidth());
            const float xc = (p.x - tpos.x) / size.x * res;
            const float zc = (p.z - tpos.z) / size.z * res;
            // Looks at two steps per axis below the creature's own cell; with xc = 128 those are
            // columns 126 and 127, four cells in total.
            for (float zz = zc - 2; zz < zc; zz += 1) {
                for (float xx = xc - 2; xx < xc; xx += 1) {
                    const int cx = static_cast<int>(xx), cz = static_cast<int>(zz);
                    // The sign is tested on the float because the cast truncates toward zero: -0.5
                    // would become cell 0 and pass as being on the map.
                    if (xx < 0 || zz < 0 || cx >= data.detailWidth() || cz >= data.detailHeight()) continue;
                    for (int layer = 0; layer < data.detailLayerCount(); ++layer) {
                        if (data.GetDetailLayer(cx, cz, 1, 1, layer)[0] <= 0) continue;
                        // The reverse of the conversion above: column 126 of 512 on a 1000-unit
                        // terrain lies about 246.1 units from its edge.
                        Vector3 spot{tpos.x + xx * size.x / res, 0, tpos.z + zz * size.z / res};
                        spot.y = manager->t->SampleHeight(spot) + tpos.y;
                        // Written before the view is checked; a blocked spot is either replaced by
                        // a later one or cleared at the end of the search.
                        posTGT = spot;
                        if (lineBlocked(p + up * withersSize, spot + up * withersSize)) continue;
                        objTGT.reset();
                        behavior = B::ToFood;
                        return true;
                    }
                }
            }
        }
    }
    objTGT.reset();
    posTGT = Vector3::zero();
    return false;
}

bool CreatureAI::FindPrey() {
    const Vector3 p = transform().position();
    Vector3 starving = Vector3::zero();
    for (CreatureAI* o : creatures()) {
        if (o == this || !reachable(*o)) continue;
        if (Vector3::Distance(p, o->transform().position()) > preyMaxRange) continue;
        if (o->Herbivorous) {
            // A hunter with withers of 2 takes plant eaters whose withers are below 6. The first
            // match ends the search, so list order decides rather than distance.
            if (o->withersSize < kPreyWithers * withersSize) {
                behavior = B::ToHunt;
                objTGT = o->sceneObject();
                posTGT = centreOf(*o);
                return true;
            }
            continue;
        }
        if (o->withersSize < kRivalWithers * withersSize && o->specie != specie) {
            behavior = B::ToHunt;
            objTGT = o->sceneObject();
            posTGT = centreOf(*o);
            continue;
        }
        // Reached by meat eaters that failed the rival test, such as its own species, and
        // considered only once Food has run out completely. The point is held apart so that a
        // plant eater later in the list can still win.
        if (Food == 0 && o->withersSize < kPreyWithers * withersSize) {
            objTGT = o->sceneObject();
            starving = centreOf(*o);
        }
    }
    if (IsZero(starving)) return false;
    behavior = B::ToHunt;
    posTGT = starving;
    return true;
}

// Takes over what a friend is doing so that a group acts together. Returns false, with nothing
// changed, when the friend has no goal worth sharing; the callers then follow the friend itself.
bool CreatureAI::copyFriendGoal(CreatureAI& f, bool customFriend) {
    // Without this test a creature hunted or fought by its own friend would copy the goal and
    // target itself.
    const bool notAfterMe = f.objTGT.get() != &sceneObject();
    if (endsWith(f.behavior, B::Hunt) && notAfterMe) {
        // A plant eater cannot hunt, so it joins a custom friend's hunt as a fight.
        behavior = customFriend && Herbivorous ? B::Battle : B::ToHunt;
        objTGT = f.objTGT;
        posTGT = f.posTGT;
    } else if (f.behavior == B::Battle && notAfterMe) {
        behavior = B::Battle;
        objTGT = f.objTGT;
        posTGT = f.posTGT;
    } else if (endsWith(f.behavior, B::Food) && Food < kSharedNeed) {
        behavior = B::ToFood;
        objTGT = f.objTGT;
        posTGT = f.posTGT;
    } else if (endsWith(f.behavior, B::Water) && Water < kSharedNeed) {
        // Food and water are shared only while this creature's own statistic is below 75; at 80 it
        // ignores the friend's trip and the caller follows the friend instead.
        behavior = B::ToWater;
        posTGT = f.posTGT;
    } else {
        return false;
    }
    return true;
}

bool CreatureAI::FindFriend() {
    const Vector3 p = transform().position();
    for (CreatureAI* o : creatures()) {
        // A swimmer joins only friends that are under water, and a non-swimmer only friends that
        // are not.
        if (o == this || o->IsDead || o->specie != specie || o->IsInWater != CanSwim) continue;
        const float d = Vector3::Distance(p, o->transform().position());
        // The lower bound grows with the creature: a boxscale.x of 1 ignores friends within 25
        // units, and at 8 the bound reaches the 200-unit maximum.
        if (d < kHerdMinWidths * boxscale.x || d > friendMaxRange) continue;
        if (!copyFriendGoal(*o, false)) {
            lookTGT = o->transform().position();
            behavior = B::ToHerd;
            objTGT = o->sceneObject();
            posTGT = centreOf(*o);
        }
        return true;
    }
    objTGT.reset();
    posTGT = Vector3::zero();
    return false;
}

// Entries are tried in their order in the list, and the first that yields a goal ends the scan, so
// earlier entries have priority. The scan runs only on the step where loop is 0.
bool CreatureAI::FindCustomTarget() {
    if (loop != 0) return true;
    const Vector3 p = transform().position();
    for (std::size_t i = 0; i < TargetEditor.size();) {
        engine::SceneObject* target = TargetEditor[i]._TargetObject.get();
        if (!target) {
            // The index stays put after an erase, because the next entry slides into this place.
            TargetEditor.erase(TargetEditor.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Advancing here lets each continue below move on to the next entry.
        const _TargetEditor entry = TargetEditor[i++];
        const float d = Vector3::Distance(p, target->transform().position());
        if (entry.MaxRange > 0 && d > static_cast<float>(entry.MaxRange)) continue;
        if (entry._TargetType == TargetType::Friend) {
            if (d < kNearFriendLengths * boxscale.z) continue;
            if (CreatureAI* f = target->GetComponent<CreatureAI>()) {
                if (!copyFriendGoal(*f, true)) {
                    lookTGT = f->transform().position();
                    behavior = B::ToFriend;
                    objTGT = f->sceneObject();
                    posTGT = centreOf(*f);
                }
            } else {
                objTGT = target;
                lookTGT = posTGT = target->transform().position();
                behavior = B::ToFriend;
            }
            return true;
        }
        if (CanAttack) {
            objTGT = target;
            // At 60 units a fighter first closes in; at 50 or less it goes straight into battle.
            behavior = d > enemyMaxRange ? B::ToTarget : B::Battle;
            posTGT = target->transform().position();
            return true;
        }
        // For a creature that cannot attack, an enemy at 50 units or more is passed over and later
        // entries are still tried.
        if (d < enemyMaxRange) {
            objTGT = target;
            behavior = B::ToFlee;
            // objTGT must be set first, since FindPath reads the escape direction from it. The
            // result can be ignored: a failed draw normally keeps the previous point.
            FindPath(true);
            return true;
        }
    }
    return false;
}

bool CreatureAI::FindEnemy() {
    // A creature already fleeing, fighting or hunting keeps its present opponent; otherwise each
    // scan could replace it.
    if (loop != 0 || behavior == B::ToFlee || behavior == B::Battle || behavior == B::ToTarget ||
        endsWith(behavior, B::Hunt))
        return false;
    const Vector3 p = transform().position();
    for (CreatureAI* o : creatures()) {
        if (o == this || o->IsDead) continue;
        if (Vector3::Distance(p, o->transform().position()) > enemyMaxRange) continue;
        const bool afterMe = o->objTGT.get() == &sceneObject();
        const bool hunting = endsWith(o->behavior, B::Hunt);
        if (Herbivorous) {
            if (o->Herbivorous) continue;
            // A meat eater hunting anything at all is a threat to a plant eater; one in battle
            // matters only when this creature is its target.
            if (!hunting && !(afterMe && o->behavior == B::Battle)) continue;
            // Standing its ground takes all four conditions. A half length of 2 against 5 is
            // enough, as 5 / 3 is about 1.67, but at a health of exactly 25 it flees.
            if (CanAttack && boxscale.z > o->boxscale.z / kFightBackLengthShare && Health > kFightBackHealth && afterMe) {
                behavior = B::Battle;
                behaviorCount = kThreatBudget;
                objTGT = o->sceneObject();
                posTGT = centreOf(*o);
                return true;
            }
            if (o->behavior == B::ToFlee) continue;
            behavior = B::ToFlee;
            behaviorCount = kThreatBudget;
            objTGT = o->sceneObject();
            FindPath(true);
            return true;
        }
        if (!o->Herbivorous && (hunting || o->behavior == B::Battle)) {
            // Members of the same species may hunt or fight nearby without alarming each other,
            // unless this creature is the target.
            if (o->specie == specie && !afterMe) continue;
            objTGT = o->sceneObject();
            if (boxscale.z > o->boxscale.z / kRivalLengthShare) {
                behavior = B::Battle;
                posTGT = o->transform().position();
            } else {
                behavior = B::ToFlee;
                FindPath(true);
            }
            return true;
        }
        if (o->Herbivorous && o->behavior == B::Battle && afterMe && boxscale.z > o->boxscale.z / kFightBackLengthShare) {
            behavior = B::ToFlee;
            behaviorCount = kThreatBudget;
            objTGT = o->sceneObject();
            FindPath(true);
            return true;
        }
    }
    return false;
}

// Positive pitch heads down, so a swimmer at the surface is sent level or deeper, and a deep
// swimmer touching the ground swims level instead of into the bottom.
float CreatureAI::drawSwimPitch() const {
    if (!IsInWater) return engine::Random::Range(0.0f, 45.0f);
    if (CanDepthSwim) return IsOnGround ? 0.0f : engine::Random::Range(0.0f, 45.0f);
    return IsOnWater ? engine::Random::Range(0.0f, 45.0f) : engine::Random::Range(-60.0f, 60.0f);
}

// Makes one random draw per call. A failed draw widens the cone for the next call through
// angleAdd, so callers are expected to try again over later calls.
bool CreatureAI::FindPath(bool invert) {
    const Vector3 up = Vector3::up();
    const Vector3 p = transform().position();
    const float z = boxscale.z, w = withersSize;
    enum class Mode { None, Flyer, Walker, Swimmer };
    // Flying takes precedence. A creature that both walks and swims is a walker on land and a
    // swimmer once on or in water.
    const Mode mode = CanFly ? Mode::Flyer
                      : (CanWalk && (!CanSwim || (!IsOnWater && !IsInWater))) ? Mode::Walker
                      : CanSwim ? Mode::Swimmer
                                : Mode::None;
    const bool flee = invert && objTGT;
    // An escape follows the way the threat is facing, which leads away from one that is heading
    // for this creature. The spread starts at 15 degrees to either side and is 30 after three
    // failed draws; a wander goes from 45 to 60.
    const float yaw = flee ? objTGT->transform().eulerAngles().y +
                                 engine::Random::Range(-kEscapeCone - angleAdd, angleAdd + kEscapeCone)
                           : transform().eulerAngles().y +
                                 engine::Random::Range(-kWanderCone - angleAdd, angleAdd + kWanderCone);
    Vector3 candidate = Vector3::zero();
    switch (mode) {
        case Mode::Flyer: {
            const float pitch = IsOnGround ? engine::Random::Range(-90.0f, 0.0f)
                                : p.y > kFlyHigh ? engine::Random::Range(0.0f, 45.0f)
                                                 : engine::Random::Range(-15.0f, 0.0f);
            const Vector3 q = p + heading(pitch, yaw) * engine::Random::Range(kFlyMin * z, kFlyMax * z);
            if (behavior == B::ToRepose) {
                // To rest, a flyer needs a landing place: solid ground below becomes the goal,
                // water rejects the draw, and with nothing in reach the point in the air is kept.
                auto hit = engine::Physics::Linecast(q + up * w, q - up * kRestDrop);
                if (!hit) candidate = q;
                else if (layerOf(*hit) != manager->waterLayer) candidate = hit->point;
            } else if (!lineBlocked(p + up * w, q + up * w)) {
                candidate = q;
            }
            break;
        }
        case Mode::Walker: {
            const Vector3 q = p + heading(0, yaw) * engine::Random::Range(kWalkMin * z, kWalkMax * z);
            if (lineBlocked(p + up * w, q + up * w)) break;
            // The probe spans from one withers height above the point to two below: with withers
            // of 3, ground more than 6 units lower is not found and the draw fails.
            if (auto hit = engine::Physics::Linecast(q + up * w, q - up * (2 * w)))
                if (layerOf(*hit) != manager->waterLayer || CanSwim) candidate = hit->point;
            break;
        }
        case Mode::Swimmer: {
            float pitch = drawSwimPitch();
            Vector3 q;
            if (flee) {
                q = p + heading(pitch, yaw) * engine::Random::Range(kFlyMin * z, kFlyMax * z);
            } else {
                const float distance = engine::Random::Range(kSwimMin * z, kSwimMax * z);
                pitch = drawSwimPitch();  // a wander draws its pitch afresh
                q = p + heading(pitch, yaw) * distance;
            }
            // Under water a point above the surface is discarded; zero marks it as unusable for
            // the test below.
            if (IsInWater && q.y > waterY) q = Vector3::zero();
            if (!IsZero(q) && !lineBlocked(p + up * w, q + up * w)) candidate = q;
            break;
        }
        case Mode::None:
            break;
    }
    // From 0 in steps of 5, the 73rd failure brings angleAdd to 365, and the next call gives up
    // whatever it drew. This clears the goal even for an escape.
    if (angleAdd > kMaxWiden) {
        angleAdd = 0;
        posTGT = Vector3::zero();
        return false;
    }
    if (!IsZero(candidate)) {
        posTGT = candidate;
        angleAdd = 0;
        return true;
    }
    angleAdd += kWidenStep;
    // Without a usable point the creature is told to stand still rather than walk on toward
    // nothing.
    if (anm) {
        anm->SetInteger(CreatureParam::Move, 0);
        anm->SetInteger(CreatureParam::Idle, 0);
    }
    if (!invert) posTGT = Vector3::zero();
    return false;
}

}  // namespace game
