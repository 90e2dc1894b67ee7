/*
 * Turns a rigged animal into animation clips by formula, each pose worked out from the clip time
 * alone with no state carried between keys. A clip function hands a pose function to keyed, which
 * passes every pose through rooted before MakeClip gets it. Poses collect bone angles in degrees,
 * added on top of one another by turn, plus an offset for the root. GaitClip plans foot paths and
 * solves the legs with reach, while the other clips set joint angles directly. GaitCycles picks a
 * step count from leg length and speed, the kind of number GaitClip takes as its cycles.
 */
#include "content/gen/model/Motion.h"

#include <algorithm>
#include <cmath>

namespace gen {
namespace {
constexpr float kPi = 3.14159265f;
// Degrees per radian. The trigonometry here works in radians, while the angles given to turn are
// in degrees.
constexpr float kRad = 180.0f / kPi;
constexpr int kKeysPerCycle = 24;

// Rounding down also wraps negative input: frac(-0.25) is 0.75. GaitClip needs this when a leg's
// phase offset is larger than the current phase.
float frac(float x) { return x - std::floor(x); }
// The clamp lets callers pass values outside 0 to 1, as CallClip does to hold a pose before its
// fall begins.
float ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
// 0 -> 1 -> 0 over [a, b] with smooth ends.
float bump(float t, float a, float b) {
    // The half sine reaches 1 in the middle of the window, so a window from 0.3 to 0.85 peaks at
    // 0.575. Outside it the result is 0, which lets callers add several windows without further
    // tests.
    if (t <= a || t >= b) return 0;
    return std::sin(kPi * (t - a) / (b - a));
}
const std::string& nameOf(const Animal& a, int bone) { return a.model.bones[static_cast<std::size_t>(bone)].name; }
// Angles add up, so several calls for one bone combine in any order. A negative index means the
// rig lacks that bone and the call does nothing, so clips can turn a jaw or a wing without asking
// first.
void turn(Pose& p, const Animal& a, int bone, Vector3 euler) {
    if (bone >= 0) p.euler[nameOf(a, bone)] = p.euler[nameOf(a, bone)] + euler;
}
bool isBiped(const Rig& r) { return r.legs.size() == 2; }

// The angle (from straight down, forward positive) of a bone's offset in the side plane.
float restAngle(const Animal& a, int bone) {
    // A bone's offset points from its parent's joint to its own, so this gives the direction of
    // the parent segment. To measure the upper leg, pass the lower leg's bone. An offset of (0,
    // -1, 1) gives 45 degrees, in radians.
    const Vector3 o = a.model.bones[static_cast<std::size_t>(bone)].offset;
    return std::atan2(o.z, -o.y);
}

// Two-bone IK in the leg's side plane: the hip at `hip`, the foot joint to `target`, the knee bent
// forward or back; the foot keeps its rest attitude. Angles are turned from the rest pose's.
void reach(const Animal& a, const Leg& leg, Vector3 hip, Vector3 target, bool kneeForward, Pose& p) {
    const float la = leg.upperLength, lb = leg.lowerLength;
    const float dy = target.y - hip.y, dz = target.z - hip.z;
    // Keeps the distance to what the two bones can span: lengths 0.5 and 0.4 allow about 0.101 to
    // 0.8999. The lower bound also stops a division by zero below when the bones are equally long
    // and the target sits on the hip.
    const float dist = std::clamp(std::sqrt(dy * dy + dz * dz), std::fabs(la - lb) + 1e-3f, la + lb - 1e-4f);
    const float toTarget = std::atan2(dz, -dy);  // from straight down, forward positive
    // Law of cosines: the angle at the hip between the upper bone and the line to the target.
    // Adding or subtracting it below chooses which way the knee bends.
    const float inner = std::acos(std::clamp((la * la + dist * dist - lb * lb) / (2 * la * dist), -1.0f, 1.0f));
    const float upper = toTarget + (kneeForward ? inner : -inner);
    const float kneeY = hip.y - la * std::cos(upper), kneeZ = hip.z + la * std::sin(upper);
    const float lower = std::atan2(target.z - kneeZ, -(target.y - kneeY));
    const float restUpper = restAngle(a, leg.lower), restLower = restAngle(a, leg.foot);
    // Turning about +x by an angle moves a hanging bone backwards, so forward angles are negated.
    turn(p, a, leg.upper, {-(upper - restUpper) * kRad, 0, 0});
    // The lower bone already follows the upper one, so only the difference is applied. If the
    // upper must swing 20 degrees forward of rest and the lower 30 back, the turns are -20 and
    // +50.
    turn(p, a, leg.lower, {-((lower - upper) - (restLower - restUpper)) * kRad, 0, 0});
    // Cancels the two turns above it so the foot stays at its rest attitude: with -20 and +50 the
    // foot gets -30, and the sum is 0.
    turn(p, a, leg.foot, {(lower - restLower) * kRad, 0, 0});
}

// The cycle phase at which each leg's foot comes down. GaitClip indexes the list by leg, so a rig
// without exactly two legs may have at most four, in the order given below.
std::vector<float> phasesOf(const Rig& rig, GaitKind g) {
    if (isBiped(rig)) return {0.0f, 0.5f};
    // Order of the rig's legs: fore left, fore right, hind left, hind right.
    switch (g) {
        case GaitKind::Walk: return {0.25f, 0.75f, 0.0f, 0.5f};   // lateral sequence: LH, LF, RH, RF
        case GaitKind::Trot: return {0.5f, 0.0f, 0.0f, 0.5f};     // diagonal pairs
        case GaitKind::Run: return {0.0f, 0.08f, 0.5f, 0.58f};    // the fore pair, then the hind pair
    }
    return {};
}

// Birds bend the middle joint backward and bipeds forward. On the other plans the fore legs bend
// backward and the hind legs forward.
bool kneeForward(const Rig& rig, const Leg& leg) {
    if (rig.kind == PlanKind::Bird) return false;
    if (rig.kind == PlanKind::Biped) return true;
    return !leg.front;
}

// Wings folded along the body (birds on the ground).
void foldWings(const Animal& a, Pose& p, float amount = 1) {
    // The amount scales every angle, from 0 for the rest pose to 1 for fully folded. Left and
    // right differ only in the sign of the y turn; the x turn is the same on both sides.
    const Rig& r = a.rig;
    // Swept back and turned on edge against the flank; the tips folded back over the inner wing.
    turn(p, a, r.wingL, {75 * amount, -80 * amount, 0});
    turn(p, a, r.wingR, {75 * amount, 80 * amount, 0});
    turn(p, a, r.wingTipL, {0, -150 * amount, 0});
    turn(p, a, r.wingTipR, {0, 150 * amount, 0});
}

void flap(const Animal& a, Pose& p, float phase, float amplitude) {
    const Rig& r = a.rig;
    // The tips trail the inner wing by 0.9 radians, about a seventh of a beat, and swing 0.6 as
    // far, so the wing bends as it beats.
    const float s = std::sin(2 * kPi * phase), lag = std::sin(2 * kPi * phase - 0.9f);
    turn(p, a, r.wingL, {0, 0, -amplitude * s});
    turn(p, a, r.wingR, {0, 0, amplitude * s});
    turn(p, a, r.wingTipL, {0, 0, -amplitude * 0.6f * lag});
    turn(p, a, r.wingTipR, {0, 0, amplitude * 0.6f * lag});
}

void swayTail(const Animal& a, Pose& p, float phase, float degrees) {
    // The swing grows by 1.3 per bone: 10 degrees at the base becomes 13, then 16.9. Each bone
    // also runs 0.6 radians behind the one before, so the sway travels down the tail.
    float k = 1;
    for (std::size_t i = 0; i < a.rig.tail.size(); ++i, k *= 1.3f)
        turn(p, a, a.rig.tail[i], {0, degrees * k * std::sin(2 * kPi * phase - 0.6f * static_cast<float>(i)), 0});
}

// Fish and dolphins bend their body in a wave running to the tail: side to side, or up and down.
void undulate(const Animal& a, Pose& p, float phase, float degrees) {
    const bool vertical = a.rig.kind == PlanKind::Dolphin;
    const auto& s = a.rig.spine;  // head, body, mid, tail
    // The head's negative weight makes it swing against the wave while the tail swings widest: 18
    // degrees gives the tail 19.8. The loop below stops at four bones because there are only four
    // weights.
    const float weights[] = {-0.35f, 0.2f, 0.7f, 1.1f};
    for (std::size_t i = 0; i < s.size() && i < 4; ++i) {
        const float v = degrees * weights[i] * std::sin(2 * kPi * phase - 0.9f * static_cast<float>(i));
        turn(p, a, s[i], vertical ? Vector3{v, 0, 0} : Vector3{0, v, 0});
    }
}

// A rig whose root stays put keeps every clip off its root bone.
Pose rooted(const Animal& a, Pose p) {
    // This drops whatever a clip gave the root, including the roll in DeathClip and the sinking in
    // LieDownClip. It must run after the pose is complete, or later turns would bring the hips'
    // angles back.
    if (a.rig.rootFixed) {
        p.rootOffset = {};
        if (a.rig.hips >= 0) p.euler.erase(a.model.bones[static_cast<std::size_t>(a.rig.hips)].name);
    }
    return p;
}

// At least 8 keys, however short the clip: 0.25 seconds at 20 per second would be 5 and becomes 8.
int frames(float length, float perSecond = 20) { return std::max(8, static_cast<int>(std::ceil(length * perSecond))); }
}  // namespace

namespace {
// MakeClip with the rig's rule for its root applied to every pose.
template <class F>
Clip keyed(const Animal& a, const std::string& name, float length, bool loop, int keys, F&& pose) {
    // The pose functions capture their clip function's locals by reference, so they are valid only
    // while that function is running.
    return MakeClip(name, length, loop, keys, [&](float t) { return rooted(a, pose(t)); });
}
}  // namespace

GaitInfo GaitOf(GaitKind gait, float speed, int cycles) {
    // Duty is the share of a cycle a foot spends on the ground. With the run's phases, 0.35 leaves
    // all four feet in the air from 0.43 to 0.5 and from 0.93 to 1. The lower limit of one cycle
    // keeps GaitClip from dividing by zero.
    float duty = gait == GaitKind::Walk ? 0.65f : gait == GaitKind::Trot ? 0.5f : 0.35f;
    return {speed, std::max(1, cycles), duty};
}

int GaitCycles(const Rig& rig, float clipLength, float fastestSpeed) {
    if (rig.legs.empty()) return 1;
    const float reach = rig.legs.front().upperLength + rig.legs.front().lowerLength;
    // Step rate falls with the square root of leg length, so long legs step more slowly. A leg
    // length of 1 gives about 1.1 cycles per second; the 0.05 floor keeps the rate finite.
    const float natural = 0.35f * std::sqrt(9.81f / std::max(rig.legLength, 0.05f)) * clipLength;
    const float duty = isBiped(rig) ? 0.4f : 0.35f;
    // The planted sweep v * cycle * duty stays within 1.2 leg lengths.
    const float forReach = fastestSpeed * clipLength * duty / (1.2f * reach);
    // The 0.15 lets a value just above a whole number round down: 1.10 gives one cycle, 1.17 gives
    // two.
    return std::max(1, static_cast<int>(std::ceil(std::max(natural, forReach) - 0.15f)));
}

Clip GaitClip(const Animal& a, const std::string& name, GaitKind gait, float length, float speed, int cycles) {
    const Rig& rig = a.rig;
    GaitInfo info = GaitOf(gait, speed, cycles);
    if (isBiped(rig)) info.duty = gait == GaitKind::Walk ? 0.62f : gait == GaitKind::Trot ? 0.5f : 0.4f;
    const float cycle = length / static_cast<float>(info.cycles);
    // How far the body travels while a foot is planted, and so how far that foot slides back under
    // it. Speed 2, a cycle of 0.5 and a duty of 0.65 give 0.65.
    const float sweep = speed * cycle * info.duty;
    const auto phases = phasesOf(rig, gait);
    const float reachLen = rig.legs.front().upperLength + rig.legs.front().lowerLength;
    const float standing = a.model.RestPosition(rig.legs.front().upper).y - rig.footRadius;
    // A fixed root gets neither bob nor drop here. The legs are solved against the root offset,
    // and rooted would remove it afterwards, leaving the feet off their targets.
    const float bob = rig.rootFixed ? 0.0f : reachLen * (gait == GaitKind::Walk ? 0.015f : 0.03f);
    // The greatest hip height at which a leg at 97 percent of its length still reaches either end
    // of the sweep. With reach 1 and sweep 1 that is sqrt(0.9409 - 0.25), about 0.83.
    const float need = std::sqrt(std::max(0.0f, std::pow(0.97f * reachLen, 2.0f) - std::pow(sweep * 0.5f, 2.0f)));
    // Lowers the body by what standing height exceeds that limit, plus the bob, so even the top of
    // the bob stays within reach.
    const float drop = rig.rootFixed ? 0.0f : std::max(0.0f, standing - need) + bob;
    const float lift = reachLen * (gait == GaitKind::Walk ? 0.12f : gait == GaitKind::Trot ? 0.18f : 0.25f);
    return keyed(a, name, length, true, kKeysPerCycle * info.cycles, [&](float t) {
        Pose p;
        const float phase = frac(t / cycle);
        // Two rises per cycle, one for each step of a leg pair. The cycle count is whole, so the
        // pose at the clip's end meets the one at its start.
        p.rootOffset = {0, -drop + bob * std::cos(4 * kPi * phase), 0};
        for (std::size_t i = 0; i < rig.legs.size(); ++i) {
            const Leg& leg = rig.legs[i];
            const Vector3 hip = a.model.RestPosition(leg.upper) + p.rootOffset;
            const float u = frac(phase - phases[i]);
            // The foot is placed from the rest position, without the root offset, so it stays on
            // the ground while the body bobs above it.
            Vector3 foot{hip.x, rig.footRadius, a.model.RestPosition(leg.upper).z};
            if (u < info.duty) {
                // Runs from half a sweep ahead to half a sweep behind at constant speed. That
                // takes cycle * duty seconds, which makes the foot move at exactly -speed and
                // cancels the body's travel.
                foot.z += sweep * 0.5f - sweep * (u / info.duty);
            } else {
                // Forward through the air on a curve that leaves and meets the ground at the planted
                // foot's own speed under the body (-v), so neither lift-off nor touchdown slides.
                const float w = (u - info.duty) / (1 - info.duty);
                // The curve below runs over w from 0 to 1, so the ground speed is scaled by the
                // time in the air. Speed 2, cycle 0.5 and duty 0.65 give -0.35.
                const float m = -speed * cycle * (1 - info.duty);
                const float w2 = w * w, w3 = w2 * w;
                // A cubic Hermite curve from -sweep / 2 to +sweep / 2 with slope m at both ends.
                // It first carries on backward, then swings forward and is already moving back
                // when it lands.
                foot.z += (2 * w3 - 3 * w2 + 1) * (-sweep * 0.5f) + (w3 - 2 * w2 + w) * m + (-2 * w3 + 3 * w2) * (sweep * 0.5f) +
                          (w3 - w2) * m;
                foot.y += lift * std::sin(kPi * w);
            }
            reach(a, leg, hip, foot, kneeForward(rig, leg), p);
        }
        turn(p, a, rig.neck, {3 * std::sin(4 * kPi * phase), 0, 0});
        swayTail(a, p, phase, gait == GaitKind::Run ? 4 : 8);
        // This neck turn adds to the one above, so a bird's neck swings by 3 - 8 = -5 degrees
        // times the sine.
        if (rig.kind == PlanKind::Bird) {
            foldWings(a, p);
            turn(p, a, rig.neck, {-8 * std::sin(4 * kPi * phase), 0, 0});  // the head bobs with each step
        }
        return p;
    });
}

Clip IdleClip(const Animal& a, const std::string& name, float length) {
    const Rig& rig = a.rig;
    return keyed(a, name, length, true, frames(length, 12), [&](float t) {
        Pose p;
        const float ph = t / length;
        // Breathing: the body rises and falls a little; the head looks around.
        const float breath = std::sin(2 * kPi * ph);
        if (rig.kind == PlanKind::Fish || rig.kind == PlanKind::Dolphin) {
            undulate(a, p, ph, 6);
            return p;
        }
        p.rootOffset = {0, 0.01f * rig.legLength * breath, 0};
        // The sideways look runs one radian ahead of the breath, so the two don't peak together.
        // Every sine here completes whole turns over the clip, which closes the loop.
        turn(p, a, rig.neck, {4 * breath, 18 * std::sin(2 * kPi * ph + 1), 0});
        turn(p, a, rig.head, {-3 * breath, 0, 5 * std::sin(2 * kPi * ph)});
        swayTail(a, p, ph, 10);
        if (rig.kind == PlanKind::Bird) foldWings(a, p);
        return p;
    });
}

Clip FallClip(const Animal& a, const std::string& name, float length) {
    const Rig& rig = a.rig;
    return keyed(a, name, length, true, frames(length, 12), [&](float t) {
        Pose p;
        const float ph = t / length;
        if (rig.kind == PlanKind::Bird) {  // a glide: wings held out, tips rocking
            turn(p, a, rig.wingL, {0, 0, -8 + 4 * std::sin(2 * kPi * ph)});
            turn(p, a, rig.wingR, {0, 0, 8 - 4 * std::sin(2 * kPi * ph)});
            for (const Leg& leg : rig.legs) turn(p, a, leg.upper, {50, 0, 0});
            return p;
        }
        // A negative x turn brings a hanging leg forward, so the fore legs reach ahead and the
        // hind legs trail.
        for (const Leg& leg : rig.legs) turn(p, a, leg.upper, {leg.front ? -35.0f : 35.0f, 0, 0});
        turn(p, a, rig.neck, {-15, 0, 0});
        swayTail(a, p, ph, 15);
        return p;
    });
}

Clip SwimClip(const Animal& a, const std::string& name, float length, float strength) {
    const Rig& rig = a.rig;
    return keyed(a, name, length, true, frames(length), [&](float t) {
        Pose p;
        const float ph = t / length;
        if (rig.kind == PlanKind::Fish || rig.kind == PlanKind::Dolphin) {
            undulate(a, p, ph, 18 * strength);
            return p;
        }
        // Paddling: legs circle in pairs, the head held up out of the water.
        for (std::size_t i = 0; i < rig.legs.size(); ++i) {
            // In the order fore left, fore right, hind left, hind right, the offsets are 0, 0.5,
            // 0.25 and 0.75, so the four legs paddle a quarter cycle apart.
            const float off = (i % 2 == 0 ? 0.0f : 0.5f) + (rig.legs[i].front ? 0.0f : 0.25f);
            const float w = 2 * kPi * (ph + off);
            turn(p, a, rig.legs[i].upper, {-30 * std::sin(w) * strength, 0, 0});
            // The bend stays between 5 and 55 degrees, so the joint never folds the wrong way.
            // Strength changes only the upper leg's swing.
            turn(p, a, rig.legs[i].lower, {30 + 25 * std::cos(w), 0, 0});
        }
        turn(p, a, rig.neck, {-20, 0, 0});
        swayTail(a, p, ph, 20);
        if (rig.kind == PlanKind::Bird) foldWings(a, p);
        return p;
    });
}

Clip FlyClip(const Animal& a, const std::string& name, float length, int beats, float glideShare) {
    const Rig& rig = a.rig;
    // For other plans the beats and the glide share have no effect.
    if (rig.kind != PlanKind::Bird) return FallClip(a, name, length);
    const float flapping = length * (1 - glideShare);
    return keyed(a, name, length, true, frames(length), [&](float t) {
        Pose p;
        // With length 2, a glide share of 0.25 and 3 beats, flapping lasts 1.5 seconds, and t =
        // 0.75 falls at phase 0.5 of the second beat. A share of 1 makes flapping 0, and the test
        // then avoids the division.
        const float ph = t < flapping ? frac(static_cast<float>(beats) * t / flapping) : 0.0f;
        // Gliding, the wings stay level (a beat ends level, so the change is smooth).
        flap(a, p, ph, t < flapping ? 42.0f : 0.0f);
        if (t >= flapping) {
            turn(p, a, rig.wingL, {0, 0, -6});
            turn(p, a, rig.wingR, {0, 0, 6});
        }
        p.rootOffset = {0, -0.05f * std::sin(2 * kPi * ph) * rig.legLength, 0};
        for (const Leg& leg : rig.legs) turn(p, a, leg.upper, {55, 0, 0});
        turn(p, a, rig.neck, {-10, 0, 0});
        return p;
    });
}

Clip BiteClip(const Animal& a, const std::string& name, float length, int strikes) {
    const Rig& rig = a.rig;
    return keyed(a, name, length, false, frames(length), [&](float t) {
        Pose p;
        const float u = t / length;
        // Strikes must be at least 1. With two strikes, u = 0.75 is halfway through the second
        // one.
        const float each = 1.0f / static_cast<float>(strikes);
        const float k = frac(u / each);  // within one strike
        // The windup fades out until 0.45 while the lunge starts at 0.3, so the head passes
        // smoothly from drawing back to striking. Both are 0 at the ends of a strike, so repeated
        // strikes join up.
        const float windup = bump(k, 0.0f, 0.45f), lunge = bump(k, 0.3f, 0.85f);
        if (rig.kind == PlanKind::Fish || rig.kind == PlanKind::Dolphin) {
            undulate(a, p, k, 25 * lunge);
            turn(p, a, rig.head, {0, 15 * lunge, 0});
            return p;
        }
        turn(p, a, rig.neck, {-15 * windup + 35 * lunge, 0, 0});
        turn(p, a, rig.head, {-10 * windup + 15 * lunge, 0, 0});
        // The jaw is widest at 0.41, before the lunge peaks at 0.575, and shuts at 0.62 just after
        // it.
        turn(p, a, rig.jaw, {30 * bump(k, 0.2f, 0.62f), 0, 0});
        p.rootOffset = {0, 0, rig.legLength * 0.15f * lunge};
        if (rig.kind == PlanKind::Bird) {
            turn(p, a, rig.wingL, {0, 0, -30 * lunge});
            turn(p, a, rig.wingR, {0, 0, 30 * lunge});
        }
        return p;
    });
}

Clip SwipeClip(const Animal& a, const std::string& name, float length) {
    const Rig& rig = a.rig;
    // These plans have no fore paws to strike with, so they bite twice instead.
    if (rig.kind == PlanKind::Fish || rig.kind == PlanKind::Dolphin || rig.kind == PlanKind::Bird) return BiteClip(a, name, length, 2);
    return keyed(a, name, length, false, frames(length), [&](float t) {
        Pose p;
        const float u = t / length;
        // Rearing a little, the fore paws strike one after the other.
        const float rear = bump(u, 0.05f, 0.95f);
        p.rootOffset = {0, rig.legLength * 0.15f * rear, 0};
        for (const Leg& leg : rig.legs) {
            if (!leg.front) continue;
            // The right paw starts at 0.45, before the left has finished at 0.55, so the blows
            // overlap a little.
            const float strike = leg.left ? bump(u, 0.1f, 0.55f) : bump(u, 0.45f, 0.9f);
            turn(p, a, leg.upper, {-75 * strike, 0, 0});
            turn(p, a, leg.lower, {40 * strike, 0, 0});
        }
        turn(p, a, rig.neck, {-10 * rear, 0, 0});
        turn(p, a, rig.jaw, {20 * rear, 0, 0});
        return p;
    });
}

Clip CallClip(const Animal& a, const std::string& name, float length) {
    const Rig& rig = a.rig;
    return keyed(a, name, length, false, frames(length, 15), [&](float t) {
        Pose p;
        const float u = t / length;
        // Rises over the first quarter, holds at 1 and falls over the last: u = 0.125 and u =
        // 0.875 both give 0.5. The head is thus back at rest when the clip ends.
        const float up = ease(u / 0.25f) * (1 - ease((u - 0.75f) / 0.25f));
        if (rig.kind == PlanKind::Fish || rig.kind == PlanKind::Dolphin) {  // a leap: the body arches
            turn(p, a, rig.hips, {-30 * up, 0, 0});
            undulate(a, p, u * 2, 10);
            return p;
        }
        turn(p, a, rig.neck, {-45 * up, 0, 0});
        turn(p, a, rig.head, {-20 * up, 0, 0});
        // The jaw quivers six times per clip, between 13.2 and 22 degrees while the head is fully
        // raised.
        turn(p, a, rig.jaw, {22 * up * (0.8f + 0.2f * std::sin(12 * kPi * u)), 0, 0});
        if (rig.kind == PlanKind::Bird) {
            turn(p, a, rig.wingL, {0, -40 * (1 - up), -20 * up});
            turn(p, a, rig.wingR, {0, 40 * (1 - up), 20 * up});
        }
        return p;
    });
}

Clip HitClip(const Animal& a, const std::string& name, float length) {
    const Rig& rig = a.rig;
    return keyed(a, name, length, false, 8, [&](float t) {
        Pose p;
        const float k = bump(t / length, 0, 1);
        p.rootOffset = {0, 0, -0.1f * rig.legLength * k};
        turn(p, a, rig.neck, {-20 * k, 10 * k, 0});
        // The wings start folded, spring open at the middle of the hit and fold again by its end.
        if (rig.kind == PlanKind::Bird) foldWings(a, p, 1 - k);
        return p;
    });
}

Clip DeathClip(const Animal& a, const std::string& name, float length) {
    const Rig& rig = a.rig;
    return keyed(a, name, length, false, frames(length, 15), [&](float t) {
        Pose p;
        // The fall is over at 60 percent of the clip and the final pose is held from there: a 2
        // second clip is down at 1.2 seconds.
        const float k = ease(t / (length * 0.6f));
        if (rig.kind == PlanKind::Fish || rig.kind == PlanKind::Dolphin) {  // belly up
            turn(p, a, rig.hips, {0, 0, 170 * k});
            return p;
        }
        // Over on its side, down to the ground, legs gone slack, the head down.
        turn(p, a, rig.hips, {0, 0, 85 * k});
        const float lie = rig.kind == PlanKind::Biped ? rig.legLength * 0.6f : rig.legLength * 0.8f;
        p.rootOffset = {0, -lie * k, 0};
        for (const Leg& leg : rig.legs) turn(p, a, leg.upper, {(leg.front ? -20.0f : 20.0f) * k, 0, 0});
        turn(p, a, rig.neck, {25 * k, 0, 0});
        turn(p, a, rig.jaw, {15 * k, 0, 0});
        if (rig.kind == PlanKind::Bird) foldWings(a, p, 0.5f);
        return p;
    });
}

Clip EatClip(const Animal& a, const std::string& name, float length, bool drinking) {
    const Rig& rig = a.rig;
    return keyed(a, name, length, true, frames(length, 15), [&](float t) {
        Pose p;
        const float u = t / length;
        // Head down to the ground (or the water), the jaw chewing or lapping.
        turn(p, a, rig.neck, {drinking ? 55.0f : 45.0f, 0, 0});
        turn(p, a, rig.head, {drinking ? 15.0f : 10.0f, 0, 0});
        // Four laps or three chews per clip, whole numbers so the loop closes. The value stays
        // within 0 to 1, so the jaw never turns past its closed position.
        const float chew = drinking ? 0.5f + 0.5f * std::sin(8 * kPi * u) : 0.5f + 0.5f * std::sin(6 * kPi * u);
        turn(p, a, rig.jaw, {(drinking ? 8.0f : 18.0f) * chew, 0, 0});
        if (drinking) turn(p, a, rig.neck, {3 * std::sin(8 * kPi * u), 0, 0});
        else turn(p, a, rig.neck, {6 * std::sin(2 * kPi * u), 0, 0});  // tearing at what it eats
        p.rootOffset = {0, -rig.legLength * 0.05f, 0};
        swayTail(a, p, u, 6);
        return p;
    });
}

Clip LieDownClip(const Animal& a, const std::string& name, float length, bool asleep) {
    const Rig& rig = a.rig;
    // One function makes two clips: the way down, played once, and the sleep, which loops.
    return keyed(a, name, length, asleep, frames(length, 10), [&](float t) {
        Pose p;
        const float u = t / length;
        // Lying down ends at k = 1 with no breath, and sleep starts at k = 1 with the breath at 0.
        // The last pose of one is therefore the first of the other; change both cases together.
        const float k = asleep ? 1 : ease(u);
        const float breath = asleep ? std::sin(2 * kPi * u * 2) : 0;
        p.rootOffset = {0, -rig.legLength * 0.62f * k + 0.02f * rig.legLength * breath, 0};
        for (const Leg& leg : rig.legs) {
            // The three turns add up to 0 (-70 + 120 - 50) at every k, so the feet keep their
            // attitude while the legs fold. Changing one angle means adjusting another.
            turn(p, a, leg.upper, {-70 * k, 0, 0});
            turn(p, a, leg.lower, {120 * k, 0, 0});
            turn(p, a, leg.foot, {-50 * k, 0, 0});
        }
        turn(p, a, rig.neck, {40 * k, 0, 0});
        turn(p, a, rig.head, {10 * k, 0, 0});
        for (int bone : rig.tail) turn(p, a, bone, {8 * k, 20 * k, 0});
        return p;
    });
}

Clip SitClip(const Animal& a, const std::string& name, float length) {
    const Rig& rig = a.rig;
    return keyed(a, name, length, true, frames(length, 10), [&](float t) {
        Pose p;
        const float u = t / length;
        p.rootOffset = {0, -rig.legLength * 0.35f, 0};
        // As in LieDownClip the leg turns cancel, -55 + 90 - 35 = 0, here for a shallower fold
        // that goes with the smaller drop of the body.
        for (const Leg& leg : rig.legs) {
            turn(p, a, leg.upper, {-55, 0, 0});
            turn(p, a, leg.lower, {90, 0, 0});
            turn(p, a, leg.foot, {-35, 0, 0});
        }
        turn(p, a, rig.neck, {-5 + 4 * std::sin(2 * kPi * u), 12 * std::sin(2 * kPi * u), 0});
        return p;
    });
}

}  // namespace gen
