// Ground, water, contacts and damage of a behaviour-AI creature.
#include <string>

#include "Script/AI/CreatureAI.h"
#include "Script/AI/ManagerAI.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"

namespace game {
namespace {
using engine::Quaternion;
using engine::Vector3;
using Constraints = engine::RigidbodyConstraints;

// Body constraint sets.
constexpr int kFree = Constraints::None;
// Vertical movement stays free here, so a constrained creature can still drop to the ground before
// GetGroundPos switches it to kPinned.
constexpr int kPinnedAboveGround = Constraints::FreezePositionX | Constraints::FreezePositionZ | Constraints::FreezeRotation;
constexpr int kPinned = Constraints::FreezeAll;
constexpr int kUprightInAir = Constraints::FreezeRotationX | Constraints::FreezeRotationZ;
static_assert(kPinnedAboveGround == 122 && kPinned == 126 && kUprightInAir == 80);

// Depenetration speeds: none while pinned or dead, a gentle push otherwise, and a hard one to get
// off a steep slope.
constexpr float kDepenetrationPinned = 0;
constexpr float kDepenetration = 5;
constexpr float kDepenetrationSteep = 1000;
constexpr float kSlideStrength = 100;
// Rotation blend while touching something or for a corpse.
constexpr float kFastBlend = 0.1f;
// Tilt limits of bipeds on slopes, degrees.
constexpr float kMaxPitch = 30;
constexpr float kMaxRoll = 10;
// Frames of hit recovery.
constexpr float kHitRecovery = 50;
constexpr float kNudgeRecovery = 25;
constexpr float kAvoidTurns = 45;
constexpr float kAvoidWiden = 1;
constexpr float kBaseDamage = 10;
// Negative, so a bite drags the victim against the contact normal, while the positive blow weight
// drives it along the normal.
constexpr float kBiteWeight = -2;
constexpr float kBlowWeight = 4;
// Plant eaters take a tenth of head and body blows.
constexpr float kPlantEaterBlowShare = 0.1f;
constexpr float kFightBudget = 500;
constexpr float kPainPitchMin = 1, kPainPitchMax = 1.5f;
constexpr float kHitVolumeMin = 0.1f, kHitVolumeMax = 0.4f;

// Euler angles run from 0 to 360, so a pitch of 350 has to read as -10 before it is clamped;
// unwrapped it would end up at +30.
float wrap180(float a) { return a > 180 ? a - 360 : a; }

// Blends linearly and renormalises. A quaternion and its negation are the same rotation, so b is
// negated when the dot product is negative; otherwise the blend would turn the long way round.
Quaternion nlerp(Quaternion a, Quaternion b, float t) {
    t = engine::Mathf::Clamp01(t);
    if (Quaternion::Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
}

enum class HitKind { Bite, Head, Root, Body };
// The jaw test is a substring match and comes first, while head and root need the exact name. Any
// other name, and a contact without a collider, counts as a body blow.
HitKind hitKindOf(const std::string& colliderName) {
    if (colliderName.find("jaw") != std::string::npos) return HitKind::Bite;
    if (colliderName == "head") return HitKind::Head;
    if (colliderName == "root") return HitKind::Root;
    return HitKind::Body;
}
}  // namespace

// Classifies the creature as grounded, on water or in water, then sets body constraints, tilt and
// the target height posY from that. The flags are written before the rotation branches read them,
// so the order of the blocks matters.
void CreatureAI::GetGroundPos(IkType ikType) {
    if (!ready()) return;
    const Vector3 up = Vector3::up();
    const Vector3 p = transform().position();
    Vector3 s = up, n = up;
    float g = -p.y;
    if (manager->UseRaycast) {
        // The ray starts one withers height above the position and ends one below it, so ground
        // slightly above the creature's origin is still found.
        if (auto hit = engine::Physics::Raycast(p + up * withersSize, Vector3::down(), withersSize * 2,
                                                manager->walkableLayer)) {
            g = hit->point.y;
            // s drives the sliding and n the tilt. Only this ray fills s; with terrain sampling it
            // stays straight up, so slopes tilt the creature there but do not make it slide.
            s = n = hit->normal;
        }
    } else if (manager->t && manager->tdata) {
        const Vector3 size = manager->tdata->size();
        // The normal is looked up by position as a fraction of the terrain: 250 units in on a 1000
        // unit side gives 0.25.
        n = manager->tdata->GetInterpolatedNormal((p.x - manager->tpos.x) / size.x, (p.z - manager->tpos.z) / size.z);
        g = manager->t->SampleHeight(p) + manager->tpos.y;
    } else if (!terrainMissingLogged_) {
        terrainMissingLogged_ = true;
        engine::Log::Error("CreatureAI: creature '" + sceneObject().name() +
                           "' finds no terrain and its manager does not cast for ground");
    }

    // Size is the tolerance above the ground: with ground at 10 and Size 0.5, anything up to 10.5
    // still counts as grounded.
    IsOnGround = p.y - Size <= g;
    const Vector3 com = body->worldCenterOfMass();
    // Origin below the surface with the centre of mass above it means floating; a submerged centre
    // of mass means in the water. The two flags therefore exclude each other.
    IsOnWater = p.y < waterY && com.y > waterY;
    IsInWater = com.y < waterY;

    body->maxDepenetrationVelocity = (IsDead || IsConstrained) ? kDepenetrationPinned : kDepenetration;
    body->setConstraints(IsConstrained ? (IsOnGround ? kPinned : kPinnedAboveGround) : kFree);

    const float maxSlope = manager->MaxSlope;
    // With MaxSlope 0.75, a normal height of 0.6 is clamped to 0.75 and counts as steep. The slide
    // then accelerates by 25 times s.x and s.z sideways and by 18.75 downwards.
    const float w = engine::Mathf::Clamp(s.y, maxSlope, 1.0f);
    const bool steep = w <= maxSlope;
    if (steep && !IsInWater && !IsDead)
        body->AddForce({s.x * (1 - w) * kSlideStrength, -w * (1 - w) * kSlideStrength, s.z * (1 - w) * kSlideStrength},
                       engine::ForceMode::Acceleration);

    const Quaternion rot = transform().rotation();
    const Vector3 right = transform().right();
    const float yaw = rot.eulerAngles().y;
    const float blend = objCOL ? kFastBlend : ang_t;
    if (IsOnGround && !IsInWater) {
        if (IsDead) {
            // A corpse lies along the slope without the pitch and roll limits; its up vector uses
            // the clamped height, so the tilt stops growing beyond MaxSlope.
            const Vector3 slopeUp{s.x, w, s.z};
            transform().setRotation(nlerp(rot, Quaternion::LookRotation(Vector3::Cross(right, slopeUp), slopeUp), kFastBlend));
        } else if (ikType == IkType::None || ikType == IkType::Convex) {
            transform().setRotation(nlerp(rot, Quaternion::LookRotation(Vector3::Cross(right, n), n), kFastBlend));
        } else {
            // Pitch and roll come from the slope and are limited, while yaw is kept from the
            // current rotation so that tilting does not change the heading.
            const Vector3 e = Quaternion::LookRotation(Vector3::Cross(right, n), n).eulerAngles();
            const float x = engine::Mathf::Clamp(wrap180(e.x), -kMaxPitch, kMaxPitch);
            const float z = engine::Mathf::Clamp(wrap180(e.z), -kMaxRoll, kMaxRoll);
            transform().setRotation(nlerp(rot, Quaternion::Euler(x, yaw, z), blend));
        }
        posY = g;
    } else if (IsOnWater || IsInWater) {
        transform().setRotation(nlerp(rot, Quaternion::Euler(0, yaw, 0), ang_t));
        // Aims for the centre of mass to sit at the surface: a water level of 20 and a local
        // centre height of 3 give 17.
        posY = waterY - body->centerOfMass().y;
    } else {
        if (steep) {
            // These values replace the ones set further up, so this block has to run after them.
            body->maxDepenetrationVelocity = kDepenetrationSteep;
            body->setConstraints(kUprightInAir);
            avoidTime = kAvoidTurns;
            // Adds up on each call spent over a steep slope and widens the cone from which
            // FindPath draws its next heading, until a path is accepted.
            angleAdd += kAvoidWiden;
        }
        transform().setRotation(nlerp(rot, Quaternion::Euler(0, yaw, 0), blend));
        posY = p.y;
    }
}

// Each creature handles its own side of a contact: it reads the other's attack state and
// multipliers but lowers its own Health. sources[0] plays the pain sound and sources[1] the
// impact; either may be missing.
void CreatureAI::ManageCollision(const engine::Collision& col,
                                 const std::vector<engine::Ref<engine::AudioSource>>& sources, engine::AudioClip* pain,
                                 engine::AudioClip* Hit_jaw, engine::AudioClip* Hit_head, engine::AudioClip* Hit_tail) {
    engine::SceneObject* touched = col.gameObject.get();
    if (!touched || !body) return;
    const engine::ContactPoint contact = col.GetContact(0);
    const Vector3 p = transform().position();

    // Colliders sit on child objects, so the tag is read from the root and the component is looked
    // for among the parents.
    if (touched->root().CompareTag(kCreatureTag)) {
        CreatureAI* other = touched->GetComponentInParent<CreatureAI>();
        // A tagged object without the component is nobody to fight; it is treated as not there.
        if (!other || other == this) return;
        objCOL = other->sceneObject();

        // A fight started by touch never involves a corpse: its budget is its removal countdown.
        const bool bothAlive = Health > 0 && other->Health > 0 && !IsDead && !other->IsDead;
        // Only a creature not driven by the AI starts a fight by touch. Both sides get each other
        // as target; one of another species that cannot attack flees instead.
        if (!UseAI && OnAttack && bothAlive) {
            objTGT = other->sceneObject();
            other->objTGT = sceneObject();
            behaviorCount = other->behaviorCount = kFightBudget;
            if (specie == other->specie) {
                behavior = other->behavior = CreatureBehavior::Contest;
            } else {
                behavior = CreatureBehavior::Battle;
                other->behavior = other->CanAttack ? CreatureBehavior::Battle : CreatureBehavior::ToFlee;
            }
        }

        // A corpse touched by a constrained creature is nudged against the contact normal; the
        // recovery count spaces out the nudges, and the return skips the damage below.
        if (IsDead && lastHit == 0 && other->IsConstrained) {
            body->AddForce(-contact.normal, engine::ForceMode::Impulse);
            lastHit = kNudgeRecovery;
            return;
        }

        if (lastHit == 0 && other->OnAttack) {
            // An attacker's multiplier of 2 against an armour of 4 gives 2 * 10 / 4 = 5 points.
            // ArmorMultiplier must not be zero.
            const float d = other->DamageMultiplier * kBaseDamage / ArmorMultiplier;
            engine::Collider* striker = contact.otherCollider.get();
            const std::string strikerName = striker ? striker->sceneObject().name() : std::string();
            engine::Log::Info("sss == " + strikerName);
            const HitKind kind = hitKindOf(strikerName);
            // Root contacts cost nothing and start no recovery, so a following contact can still
            // land as a real hit.
            if (kind != HitKind::Root) {
                const float weight = kind == HitKind::Bite ? kBiteWeight : kBlowWeight;
                if (!IsInWater)
                    body->AddForce(contact.normal * (weight * other->boxscale.z), engine::ForceMode::Impulse);
                // Set before the corpse check, so a dead body also takes the impulse and the
                // recovery pause but no sound or loss.
                lastHit = kHitRecovery;
                if (IsDead) return;
                if (!sources.empty() && sources[0]) {
                    sources[0]->pitch = engine::Random::Range(kPainPitchMin, kPainPitchMax);
                    sources[0]->PlayOneShot(pain, 1);
                }
                engine::AudioClip* hitSound = kind == HitKind::Bite ? Hit_jaw : kind == HitKind::Head ? Hit_head : Hit_tail;
                if (sources.size() > 1 && sources[1])
                    sources[1]->PlayOneShot(hitSound, engine::Random::Range(kHitVolumeMin, kHitVolumeMax));
                const float loss = (kind != HitKind::Bite && Herbivorous) ? d * kPlantEaterBlowShare : d;
                Health = ClampStat(Health - loss);
            }
        }

        // A zero lookTGT means nothing is being looked at; a creature bumped into by chance then
        // becomes the thing to look at and steer around.
        if (objTGT.get() != &other->sceneObject() && IsZero(lookTGT)) {
            lookTGT = objCOL->transform().position();
            avoidTime = kAvoidTurns;
            angleAdd += kAvoidWiden;
        }
        return;
    }

    // Contacts at or below half the withers height are taken as ground rather than obstacles, and
    // touching the target itself is no reason to turn away.
    if (touched != objTGT.get() && contact.point.y > p.y + withersSize * 0.5f) {
        objCOL = touched;
        avoidTime = kAvoidTurns;
        angleAdd += kAvoidWiden;
    }
}

// Counts lastHit down by one per call, which is what lets ManageCollision accept the next hit. The
// count starts at whole numbers and so reaches exactly zero; a fractional start would step past it
// and block later hits.
void CreatureAI::TakeDamageAnim(Quaternion JawAngle) {
    if (lastHit == 0) return;
    if (!IsDead && HeadPos && HeadPos->childCount() > 0) {
        // Our animator poses no bones, so the jaw opens from its rest pose rather than from the
        // frame's animated pose, and would otherwise keep turning frame after frame.
        engine::Transform& jaw = HeadPos->child(0).transform();
        // The rest pose must be captured before the first write to the jaw, or the opened pose
        // would be taken as rest.
        if (!jawRestKnown_) {
            jawRest_ = jaw.localRotation();
            jawRestKnown_ = true;
        }
        jaw.setLocalRotation(jawRest_ * JawAngle);
    }
    lastHit -= 1;
    // Also runs for a creature that died during recovery, so its jaw does not stay open.
    if (lastHit == 0 && jawRestKnown_ && HeadPos && HeadPos->childCount() > 0)
        HeadPos->child(0).transform().setLocalRotation(jawRest_);
}

void CreatureAI::SpawnBlood(Vector3) {}

// With objCOL cleared, GetGroundPos goes back from the fast blend to ang_t.
void CreatureAI::OnCollisionExit(const engine::Collision&) { objCOL.reset(); }

}  // namespace game
