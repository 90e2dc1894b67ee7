/*
 * Turns body measurements into animals made of bones and simple shapes, with one builder each for
 * quadrupeds, birds, swimmers and a biped. A builder adds a bone, hangs ellipsoids, tubes and fins
 * on it in that bone's own space, and notes the bone's index in the rig. Parents come before their
 * children because AddBone takes the parent's index and an offset from it. Forward is +z, up is +y
 * and left is -x. The lengths stored in the rig repeat the bone offsets, so the two must be
 * changed together.
 */
#include "content/gen/model/BodyPlans.h"

#include <cmath>

namespace gen {
namespace {
constexpr float kDeg = 3.14159265f / 180.0f;

// Unit vector in the plane of y and z: 0 degrees points forward, 90 straight up, and 30 gives (0,
// 0.5, 0.87).
Vector3 dir(float riseDegrees) { return {0, std::sin(riseDegrees * kDeg), std::cos(riseDegrees * kDeg)}; }
// A Paint holds two colours, the back's first and the belly's second; here both are the same.
Paint solid(Color c) { return {c, c}; }
Paint coatPaint(const Coat& c) { return {c.back, c.belly}; }
// A factor below 1 darkens. Alpha is set to 1 whatever the input had, and factors above 1 are not
// clamped.
Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, 1}; }
const Quaternion kNoTurn = Quaternion::identity();
Color rgbTeeth() { return {0.95f, 0.93f, 0.85f, 1}; }

// Takes the place of the right eye and mirrors its x for the left, so at.x should be positive.
void addEyes(Model& m, int bone, Vector3 at, float size, const Coat& coat) {
    for (float side : {-1.0f, 1.0f})
        AddEllipsoid(m, bone, {at.x * side, at.y, at.z}, {size, size, size}, kNoTurn, solid(coat.dark), 6, 4);
}

// Adds one leg as a chain of three bones and records it in the rig. It reads a.rig.footRadius, so
// the builder has to set that first. The name is a prefix: "FL" gives "FLUpper", "FLLower" and
// "FLFoot".
void addLeg(Animal& a, const char* name, int parent, Vector3 hip, float upper, float lower, float thick, bool front, bool left,
            const QuadrupedPlan& p) {
    Model& m = a.model;
    const std::string n(name);
    const int up = m.AddBone(n + "Upper", parent, hip, "leg");
    const int low = m.AddBone(n + "Lower", up, {0, -upper, 0}, "leg");
    const int foot = m.AddBone(n + "Foot", low, {0, -lower, 0}, "leg");
    const Coat& c = p.coat;
    // The haunch or shoulder, the shank, and a paw or a hoof.
    AddEllipsoid(m, up, {0, -upper * 0.3f, 0}, {thick * 1.1f, upper * 0.65f, thick * 1.5f}, kNoTurn, coatPaint(c), 8, 5);
    // Ends where the lower bone begins, and with the 0.7 thickness the shank starts with, so the
    // knee has no step.
    AddTube(m, up, {0, -upper * 0.3f, 0}, {0, -upper, 0}, thick, thick * 0.7f, coatPaint(c));
    AddTube(m, low, {0, 0, 0}, {0, -lower, 0}, thick * 0.7f, thick * 0.5f, {c.back, c.belly});
    const float fr = a.rig.footRadius;
    // The foot bone sits one foot radius above the ground. The paw's middle is 0.2 of that radius
    // lower and its half-height is 0.8, so its sole touches the ground exactly.
    if (p.hooves) AddTube(m, foot, {0, fr * 0.3f, 0}, {0, -fr * 0.3f, fr * 0.3f}, thick * 0.55f, thick * 0.6f, solid(c.dark), 6);
    else AddEllipsoid(m, foot, {0, -fr * 0.2f, fr * 0.6f}, {thick * 0.75f, fr * 0.8f, fr * 1.4f}, kNoTurn, solid(shade(c.back, 0.8f)), 7, 4);
    // Order: the three bones, the two lengths, then front and left. The lengths must equal the
    // offsets given to AddBone above.
    a.rig.legs.push_back({up, low, foot, upper, lower, front, left});
}

// Draws a mirrored pair of ears on the head bone. Places and sizes are multiples of the head
// radius hr, so ears grow with the head.
void addEars(Model& m, int head, float hr, const QuadrupedPlan& p) {
    const Coat& c = p.coat;
    for (float s : {-1.0f, 1.0f}) {
        switch (p.ears) {
            case Ears::Pointed:
                AddTube(m, head, {s * hr * 0.45f, hr * 0.55f, hr * 0.05f}, {s * hr * 0.55f, hr * 1.25f, -hr * 0.15f}, hr * 0.28f, 0.0f,
                        coatPaint(c), 5);
                break;
            case Ears::Long:
                AddTube(m, head, {s * hr * 0.3f, hr * 0.6f, -hr * 0.1f}, {s * hr * 0.45f, hr * 2.0f, -hr * 0.5f}, hr * 0.24f, hr * 0.12f,
                        coatPaint(c), 6);
                break;
            case Ears::Round:
                AddEllipsoid(m, head, {s * hr * 0.6f, hr * 0.7f, -hr * 0.1f}, {hr * 0.28f, hr * 0.28f, hr * 0.12f}, kNoTurn, coatPaint(c), 6, 4);
                break;
            case Ears::Floppy:
                // The end is farther out and lower than the root, which makes the ear hang
                // sideways.
                AddTube(m, head, {s * hr * 0.6f, hr * 0.4f, -hr * 0.1f}, {s * hr * 1.3f, hr * 0.1f, -hr * 0.2f}, hr * 0.2f, hr * 0.08f,
                        coatPaint(c), 5);
                break;
            case Ears::None: break;
        }
    }
}

// Draws a mirrored pair of horns, antlers or tusks on the head bone. snoutBase matters for tusks
// alone, and the caller passes a point partway along the snout, not its root.
void addHorns(Model& m, int head, float hr, float snoutBase, const QuadrupedPlan& p) {
    const Coat& c = p.coat;
    for (float s : {-1.0f, 1.0f}) {
        switch (p.horns) {
            case Horns::Antlers: {
                const Vector3 base{s * hr * 0.35f, hr * 0.75f, 0};
                const Vector3 mid{s * hr * 0.9f, hr * 2.2f, -hr * 0.4f};
                const Vector3 top{s * hr * 1.1f, hr * 3.4f, -hr * 0.2f};
                // The beam's two parts share the point mid and the thickness 0.09 there, so they
                // join without a step.
                AddTube(m, head, base, mid, hr * 0.12f, hr * 0.09f, solid(c.accent), 5);
                AddTube(m, head, mid, top, hr * 0.09f, hr * 0.03f, solid(c.accent), 5);
                AddTube(m, head, mid, {s * hr * 0.7f, hr * 2.9f, hr * 0.6f}, hr * 0.07f, hr * 0.02f, solid(c.accent), 5);
                // This tine starts a little under halfway along the lower beam, at a point that
                // lies on it; move base or mid and it would come loose.
                AddTube(m, head, {s * hr * 0.6f, hr * 1.4f, -hr * 0.2f}, {s * hr * 0.5f, hr * 1.9f, hr * 0.6f}, hr * 0.06f, hr * 0.02f,
                        solid(c.accent), 5);
                break;
            }
            case Horns::Curved: {
                // Four points that lead up, back and down again: the height goes 0.7, 1.4, 1.3,
                // 0.7 head radii while z runs from 0.1 to -1.5.
                const Vector3 a{s * hr * 0.35f, hr * 0.7f, hr * 0.1f}, b{s * hr * 0.5f, hr * 1.4f, -hr * 0.5f},
                    d{s * hr * 0.65f, hr * 1.3f, -hr * 1.3f}, e{s * hr * 0.7f, hr * 0.7f, -hr * 1.5f};
                AddTube(m, head, a, b, hr * 0.2f, hr * 0.16f, solid(c.accent), 6);
                AddTube(m, head, b, d, hr * 0.16f, hr * 0.1f, solid(c.accent), 6);
                AddTube(m, head, d, e, hr * 0.1f, hr * 0.02f, solid(c.accent), 6);
                break;
            }
            case Horns::Tusks:
                // Rooted below the middle of the head and rising to above it, with an end radius
                // of 0 for a sharp point.
                AddTube(m, head, {s * hr * 0.3f, -hr * 0.35f, snoutBase}, {s * hr * 0.45f, hr * 0.2f, snoutBase + hr * 0.3f}, hr * 0.09f, 0.0f,
                        solid(c.accent), 5);
                break;
            case Horns::None: break;
        }
    }
}
}  // namespace

// Works from the hips outwards: torso, neck and head, tail, legs. Heights follow from legShare,
// which splits p.height between the legs and the trunk.
Animal BuildQuadruped(const std::string& name, const QuadrupedPlan& p, float detail) {
    Animal a;
    Model& m = a.model;
    m.name = name;
    m.detail = detail;
    const float legLen = p.height * p.legShare;
    // Half the height of the trunk. The maximum keeps a long-legged plan from getting a flat body.
    // With height 1, legShare 0.5, radius 0.25 and bulk 1 it is the larger of 0.15 and 0.21, so
    // 0.21.
    const float ty = std::max(p.radius * 0.6f, (p.height - legLen) * 0.42f) * p.bulk;
    const float tl = p.length * 0.3f;
    // The hips and the chest lie evenly behind and ahead of the origin, 1.1 tl apart, which is
    // 0.33 of the length.
    const float hipZ = -tl * 0.55f, chestZ = tl * 0.55f;
    a.rig.kind = PlanKind::Quadruped;
    a.rig.legLength = legLen;
    // Set before the legs are added, since addLeg and the length of the lower leg depend on it.
    // Hooves sit lower than paws: a radius of 0.25 gives 0.03 against 0.04.
    a.rig.footRadius = p.radius * (p.hooves ? 0.12f : 0.16f);
    const Coat& c = p.coat;

    // The root bone, at leg height, so that the feet come out at y 0.
    const int hips = a.rig.hips = m.AddBone("Hips", -1, {0, legLen, hipZ}, "body");
    // Offsets are relative to the parent, hence the difference of the two z values.
    const int chest = a.rig.chest = m.AddBone("Chest", hips, {0, 0, chestZ - hipZ}, "body");
    AddEllipsoid(m, hips, {0, ty * 0.55f, tl * 0.15f}, {p.radius * 0.92f, ty, tl * 0.8f}, kNoTurn, coatPaint(c));
    AddEllipsoid(m, chest, {0, ty * 0.65f, 0}, {p.radius, ty * 1.08f, tl * 0.72f}, kNoTurn, coatPaint(c));
    // The waist between them, so the back runs in one line.
    AddEllipsoid(m, hips, {0, ty * 0.65f, tl * 0.6f}, {p.radius * 0.95f, ty * 1.0f, tl * 0.65f}, kNoTurn, coatPaint(c));

    // Neck and head, the snout and the lower jaw.
    const float nl = p.length * p.neckLength;
    const float hr = p.radius * p.headSize;
    const int neck = a.rig.neck = m.AddBone("Neck", chest, {0, ty * 1.0f, tl * 0.5f}, "head");
    const Vector3 neckDir = dir(p.neckRise);
    const int head = a.rig.head = m.AddBone("Head", neck, neckDir * nl, "head");
    // Starts behind and below the neck bone, inside the chest, so no gap opens at the root of the
    // neck.
    AddTube(m, neck, {0, -ty * 0.2f, -tl * 0.15f}, neckDir * nl, p.radius * 0.6f, hr * 0.75f, coatPaint(c));
    AddEllipsoid(m, head, {0, 0, hr * 0.2f}, {hr * 0.85f, hr * 0.8f, hr * 1.05f}, kNoTurn, coatPaint(c), 9, 6);
    const float snoutLen = hr * 2.2f * p.snout;
    const float snoutBase = hr * 0.7f;
    AddTube(m, head, {0, -hr * 0.1f, snoutBase}, {0, -hr * 0.3f, snoutBase + snoutLen}, hr * 0.55f, hr * 0.32f, coatPaint(c));
    AddEllipsoid(m, head, {0, -hr * 0.22f, snoutBase + snoutLen + hr * 0.1f}, {hr * 0.22f, hr * 0.17f, hr * 0.15f}, kNoTurn,
                 solid(c.dark), 6, 4);
    // The jaw has its own bone, so the mouth can open without moving the rest of the head.
    const int jaw = a.rig.jaw = m.AddBone("Jaw", head, {0, -hr * 0.45f, snoutBase * 0.8f}, "head");
    AddTube(m, jaw, {0, 0, 0}, {0, -hr * 0.05f, snoutLen * 0.9f}, hr * 0.38f, hr * 0.2f, solid(c.belly));
    addEyes(m, head, {hr * 0.55f, hr * 0.25f, hr * 0.65f}, hr * 0.13f, c);
    addEars(m, head, hr, p);
    // Tusks are to grow from the sides of the snout, so they get the point 0.6 along it.
    addHorns(m, head, hr, snoutBase + snoutLen * 0.6f, p);

    // The tail: three bones drooping from the rump.
    const float seg = p.length * p.tail / 3;
    int parent = hips;
    Vector3 offset{0, ty * 0.9f, -tl * 0.7f};
    float lift = p.tailLift;
    float radius = p.radius * p.tailThickness;
    // Each turn hangs a bone at the end of the previous segment. lift is the segment's own angle
    // to the horizontal and falls by 12 degrees a bone: a tailLift of 10 gives 10, -2 and -14. A
    // starting radius of 0.1 thins to 0.07, 0.049 and then about 0.012.
    for (int i = 0; i < 3; ++i) {
        const int bone = m.AddBone("Tail" + std::to_string(i + 1), parent, offset, "tail");
        a.rig.tail.push_back(bone);
        const Vector3 along = Vector3{0, std::sin(lift * kDeg), -std::cos(lift * kDeg)} * seg;
        const float next = radius * (i == 2 ? 0.25f : 0.7f);
        // Long-eared animals get the last segment in the accent colour, to match the puff added
        // below.
        AddTube(m, bone, {0, 0, 0}, along, radius, next, i == 2 && p.ears == Ears::Long ? solid(c.accent) : coatPaint(c), 6);
        parent = bone;
        offset = along;
        radius = next;
        lift -= 12;
    }
    if (p.ears == Ears::Long || p.horns == Horns::Antlers)  // a white puff of a tail
        AddEllipsoid(m, a.rig.tail.front(), {0, 0.02f, -seg * 0.4f}, {p.radius * 0.3f, p.radius * 0.3f, p.radius * 0.3f}, kNoTurn,
                     solid(c.accent), 6, 4);

    // Four legs: fore under the chest, hind under the hips.
    const float upper = legLen * 0.5f, lower = legLen * 0.5f - a.rig.footRadius;
    // A sprawl of 0 puts the legs under the body at 0.55 of its radius; a sprawl of 1 puts them
    // outside it at 1.25.
    const float x = p.radius * (0.55f + p.sprawl * 0.7f);
    const float thick = p.radius * 0.3f;
    // The fore legs are a tenth thinner than the hind legs.
    addLeg(a, "FL", chest, {-x, 0, 0}, upper, lower, thick * 0.9f, true, true, p);
    addLeg(a, "FR", chest, {x, 0, 0}, upper, lower, thick * 0.9f, true, false, p);
    addLeg(a, "HL", hips, {-x, 0, 0}, upper, lower, thick, false, true, p);
    addLeg(a, "HR", hips, {x, 0, 0}, upper, lower, thick, false, false, p);
    return a;
}

// Builds a bird around a single body bone, with the neck, wings, tail and legs as its children.
// Most sizes are shares of the body's length or radius.
Animal BuildBird(const std::string& name, const BirdPlan& p, float detail) {
    Animal a;
    Model& m = a.model;
    m.name = name;
    m.detail = detail;
    const Coat& c = p.coat;
    const float legLen = p.height * p.legShare;
    // Half the height of the body. The body's middle is placed this far above the hips, so its
    // underside lies at about the height of the hips.
    const float by = p.radius * 0.85f;
    const float L = p.length;
    a.rig.kind = PlanKind::Bird;
    a.rig.legLength = legLen;
    a.rig.footRadius = p.radius * 0.08f;
    const int hips = a.rig.hips = m.AddBone("Hips", -1, {0, legLen, 0}, "body");
    AddEllipsoid(m, hips, {0, by, 0}, {p.radius * 0.85f, by, L * 0.36f}, Quaternion::Euler(-12, 0, 0), coatPaint(c));
    const int neck = a.rig.neck = m.AddBone("Neck", hips, {0, by * 1.3f, L * 0.25f}, "head");
    const Vector3 neckEnd{0, L * p.neck * 0.85f, L * p.neck * 0.35f};
    const int head = a.rig.head = m.AddBone("Head", neck, neckEnd, "head");
    const float hr = p.radius * 0.5f;
    AddTube(m, neck, {0, -by * 0.3f, -L * 0.05f}, neckEnd, p.radius * 0.45f, hr * 0.7f, {c.accent, c.accent});
    AddEllipsoid(m, head, {0, 0, hr * 0.2f}, {hr * 0.8f, hr * 0.85f, hr}, kNoTurn, solid(c.accent), 8, 6);
    // Both beak shapes end at the same distance ahead; the hooked one spends its last 0.3 on a
    // piece that bends down to a point.
    const float beak = hr * 3 * p.beak;
    const Color bill{0.95f, 0.75f, 0.2f, 1};
    if (p.hookedBeak) {
        AddTube(m, head, {0, -hr * 0.05f, hr * 0.8f}, {0, -hr * 0.1f, hr * 0.8f + beak * 0.7f}, hr * 0.32f, hr * 0.18f, solid(bill), 6);
        AddTube(m, head, {0, -hr * 0.1f, hr * 0.8f + beak * 0.7f}, {0, -hr * 0.45f, hr * 0.8f + beak}, hr * 0.18f, 0.0f, solid(bill), 6);
    } else {
        AddTube(m, head, {0, -hr * 0.1f, hr * 0.8f}, {0, -hr * 0.2f, hr * 0.8f + beak}, hr * 0.3f, hr * 0.05f, solid(bill), 6);
    }
    // Birds have no jaw bone. It takes -1 to say so, because 0 is the index of a real bone, the
    // hips.
    a.rig.jaw = -1;
    addEyes(m, head, {hr * 0.55f, hr * 0.25f, hr * 0.5f}, hr * 0.15f, c);

    // Wings: spread at rest (the flying pose); the ground clips fold them along the body.
    const float half = L * p.wingSpan * 0.5f;
    const float inner = half * 0.45f, outer = half * 0.55f;
    for (float s : {-1.0f, 1.0f}) {
        const bool left = s < 0;
        const int wing = m.AddBone(left ? "WingL" : "WingR", hips, {s * p.radius * 0.7f, by * 1.35f, L * 0.1f}, "wing");
        const int tip = m.AddBone(left ? "WingTipL" : "WingTipR", wing, {s * inner, 0, 0}, "wing");
        // The outer edge runs from 0.1 L to -0.26 L, just as the root edge of the tip does, so the
        // spread wing has no gap at its joint. Change both together.
        AddFin(m, wing, {{0, 0, L * 0.14f}, {s * inner, 0, L * 0.1f}, {s * inner, 0, -L * 0.26f}, {0, 0, -L * 0.22f}}, 0.015f,
               {c.back, c.belly});
        AddFin(m, tip, {{0, 0, L * 0.1f}, {s * outer, 0, -L * 0.04f}, {s * outer * 0.85f, 0, -L * 0.22f}, {0, 0, -L * 0.26f}}, 0.012f,
               {shade(c.back, 0.8f), c.belly});
        (left ? a.rig.wingL : a.rig.wingR) = wing;
        (left ? a.rig.wingTipL : a.rig.wingTipR) = tip;
    }
    const int tail = m.AddBone("Tail1", hips, {0, by * 1.1f, -L * 0.3f}, "tail");
    a.rig.tail.push_back(tail);
    AddFin(m, tail, {{0, 0, 0.02f}, {-p.radius * 0.7f, 0, -L * 0.32f}, {0, 0, -L * 0.38f}, {p.radius * 0.7f, 0, -L * 0.32f}}, 0.01f,
           {shade(c.back, 0.9f), c.belly});

    const float upper = legLen * 0.5f, lower = legLen * 0.5f - a.rig.footRadius;
    const Color legColour = p.webbed ? Color{0.95f, 0.6f, 0.2f, 1} : Color{0.9f, 0.75f, 0.3f, 1};
    for (float s : {-1.0f, 1.0f}) {
        const std::string n = s < 0 ? "LegL" : "LegR";
        // The hip lies 0.4 by above the hips bone, inside the body, so the leg does not come loose
        // when it swings.
        const int up = m.AddBone(n + "Upper", hips, {s * p.radius * 0.4f, by * 0.4f, 0}, "leg");
        // The extra 0.4 by makes up for the raised hip. The foot then ends one foot radius above
        // the ground, as with the quadrupeds, and the rig must get the same longer length.
        const int low = m.AddBone(n + "Lower", up, {0, -upper - by * 0.4f, 0}, "leg");
        const int foot = m.AddBone(n + "Foot", low, {0, -lower, 0}, "leg");
        AddEllipsoid(m, up, {0, -upper * 0.35f, 0}, {p.radius * 0.3f, upper * 0.75f, p.radius * 0.35f}, kNoTurn, coatPaint(c), 6, 4);
        AddTube(m, low, {0, 0, 0}, {0, -lower, 0}, p.radius * 0.12f, p.radius * 0.1f, solid(legColour), 5);
        // A webbed foot is one flat triangle; other birds get three thin toes that spread to the
        // front.
        if (p.webbed) AddFin(m, foot, {{0, 0, -0.02f}, {-p.radius * 0.3f, 0, p.radius * 0.5f}, {p.radius * 0.3f, 0, p.radius * 0.5f}}, 0.01f, solid(legColour));
        else
            for (float toe : {-0.35f, 0.0f, 0.35f})
                AddTube(m, foot, {0, 0, 0}, {toe * p.radius, -a.rig.footRadius * 0.5f, p.radius * 0.45f}, p.radius * 0.04f, 0.0f,
                        solid(legColour), 4);
        a.rig.legs.push_back({up, low, foot, upper + by * 0.4f, lower, false, s < 0});
    }
    return a;
}

// Builds a fish or a dolphin on a chain of four bones with no legs. The chain runs both ways from
// the body bone: the head ahead of it, the middle and the tail behind.
Animal BuildSwimmer(const std::string& name, const SwimmerPlan& p, float detail) {
    Animal a;
    Model& m = a.model;
    m.name = name;
    m.detail = detail;
    const Coat& c = p.coat;
    const float L = p.length, h = p.height;
    a.rig.kind = p.dolphin ? PlanKind::Dolphin : PlanKind::Fish;
    // Bones lie at 0.12 L, with the head at 0.30 L, the middle at -0.12 L and the tail at -0.38 L
    // along the animal.
    const int body = m.AddBone("Body", -1, {0, h * 0.5f, L * 0.12f}, "body");
    const int head = a.rig.head = m.AddBone("Head", body, {0, 0, L * 0.18f}, "head");
    const int mid = m.AddBone("Body2", body, {0, 0, -L * 0.24f}, "body");
    const int tail = m.AddBone("Tail", mid, {0, 0, -L * 0.26f}, "tail");
    // Listed from head to tail, which is not the order of creation; code that walks the spine can
    // count on neighbours being next to each other.
    a.rig.spine = {head, body, mid, tail};
    a.rig.hips = body;
    a.rig.tail = {tail};
    const float r = p.radius;
    // One long tapering body: the segments overlap so the outline runs smooth from snout to tail.
    const float t = p.dolphin ? 0.7f : 0.9f;  // a dolphin is slimmer than its collider
    // t scales the heights alone, not the widths: the half-height here is 0.414 h for a fish and
    // 0.322 h for a dolphin. Body and head cover -0.26 L to 0.42 L and 0.08 L to 0.52 L, a wide
    // overlap that hides the joint when it bends.
    AddEllipsoid(m, body, {0, 0, -L * 0.04f}, {r * 0.85f, h * 0.46f * t, L * 0.34f}, kNoTurn, coatPaint(c), 12, 8);
    AddEllipsoid(m, head, {0, -h * 0.02f, L * 0.0f}, {r * 0.7f, h * 0.4f * t, L * 0.22f}, kNoTurn, coatPaint(c), 10, 7);
    AddEllipsoid(m, mid, {0, 0, L * 0.02f}, {r * 0.62f, h * 0.36f * t, L * 0.26f}, kNoTurn, coatPaint(c), 10, 7);
    AddEllipsoid(m, tail, {0, 0, -L * 0.02f}, {r * 0.3f, h * 0.2f * t, L * 0.2f}, kNoTurn, coatPaint(c), 8, 6);
    addEyes(m, head, {r * 0.55f, h * 0.1f, L * 0.1f}, h * 0.06f, c);
    if (p.dolphin) {
        AddTube(m, head, {0, -h * 0.08f, L * 0.17f}, {0, -h * 0.1f, L * 0.3f}, h * 0.14f, h * 0.08f, coatPaint(c));
        // The flukes lie flat and spread along x, whereas the fish's tail fin below stands upright
        // and spreads along y.
        AddFin(m, tail, {{0, 0, -L * 0.14f}, {-r * 1.1f, 0, -L * 0.3f}, {0, 0, -L * 0.24f}, {r * 1.1f, 0, -L * 0.3f}}, 0.02f, coatPaint(c));
        // dorsal sets how far the fin rises above its base: with h 1 and dorsal 1 the top is at
        // 0.75, and with dorsal 0 it lies level with the front.
        AddFin(m, body, {{0, h * 0.3f, L * 0.06f}, {0, h * 0.3f + 0.45f * h * p.dorsal, -L * 0.16f}, {0, h * 0.28f, -L * 0.12f}}, 0.02f,
               solid(c.back));
        for (float s : {-1.0f, 1.0f})
            AddFin(m, body, {{s * r * 0.6f, -h * 0.15f, L * 0.08f}, {s * r * 1.3f, -h * 0.4f, -L * 0.02f}, {s * r * 0.6f, -h * 0.2f, -L * 0.02f}},
                   0.02f, solid(c.back));
    } else {
        // The fish's fins use the accent colour, while the dolphin's keep the colours of its coat.
        AddFin(m, tail, {{0, 0, -L * 0.14f}, {0, h * 0.5f, -L * 0.34f}, {0, 0, -L * 0.27f}, {0, -h * 0.5f, -L * 0.34f}}, 0.01f,
               solid(c.accent));
        AddFin(m, body, {{0, h * 0.4f, L * 0.12f}, {0, h * 0.4f + 0.45f * h * p.dorsal, -L * 0.02f}, {0, h * 0.38f, -L * 0.2f}}, 0.01f,
               solid(c.accent));
        AddFin(m, mid, {{0, -h * 0.35f, L * 0.05f}, {0, -h * 0.65f, -L * 0.05f}, {0, -h * 0.3f, -L * 0.1f}}, 0.01f, solid(c.accent));
        for (float s : {-1.0f, 1.0f})
            AddFin(m, head, {{s * r * 0.6f, -h * 0.1f, -L * 0.04f}, {s * r * 1.1f, -h * 0.25f, -L * 0.14f}, {s * r * 0.6f, -h * 0.22f, -L * 0.1f}},
                   0.01f, solid(c.accent));
        // A small dark mouth, set almost at the front end of the head shape, 0.2 L against 0.22 L.
        AddEllipsoid(m, head, {0, -h * 0.05f, L * 0.2f}, {r * 0.25f, h * 0.08f, h * 0.05f}, kNoTurn, solid(c.dark), 6, 4);
    }
    return a;
}

// Takes no plan: the measurements are fixed, and just the name, the coat and the detail vary.
Animal BuildBiped(const std::string& name, const Coat& c, float detail) {
    Animal a;
    Model& m = a.model;
    m.name = name;
    m.detail = detail;
    a.rig.kind = PlanKind::Biped;
    a.rig.rootFixed = true;
    // The template's bones: Spine at the withers (4 m), Neck, head, jaw, tail.
    const int spine = a.rig.hips = m.AddBone("Spine", -1, {0, 4, 0}, "body");
    // One bone serves as both hips and chest, as the trunk is a single stiff piece.
    a.rig.chest = spine;
    AddEllipsoid(m, spine, {0, -0.1f, 0.4f}, {1.25f, 1.45f, 3.3f}, Quaternion::Euler(-6, 0, 0), coatPaint(c), 12, 8);
    // The sail along the back.
    AddFin(m, spine, {{0, 1.1f, -2.4f}, {0, 2.4f, -1.2f}, {0, 2.9f, 0.4f}, {0, 2.3f, 1.8f}, {0, 1.2f, 2.6f}, {0, 1.2f, 0}}, 0.08f,
           solid(c.accent));
    const int neck = a.rig.neck = m.AddBone("Neck", spine, {0, 0.8f, 3.5f}, "head");
    AddTube(m, neck, {0, -0.6f, -1.2f}, {0, 0.6f, 2.2f}, 0.95f, 0.6f, coatPaint(c), 9);
    const int head = a.rig.head = m.AddBone("head", neck, {0, 0.6f, 2.2f}, "head");
    AddEllipsoid(m, head, {0, 0, 0.2f}, {0.6f, 0.6f, 0.95f}, kNoTurn, coatPaint(c), 10, 7);
    AddTube(m, head, {0, -0.05f, 0.8f}, {0, -0.25f, 2.6f}, 0.45f, 0.28f, coatPaint(c), 8);
    addEyes(m, head, {0.42f, 0.3f, 0.6f}, 0.12f, c);
    const int jaw = a.rig.jaw = m.AddBone("jaw", head, {0, -0.5f, 1.0f}, "head");
    AddTube(m, jaw, {0, 0, -0.6f}, {0, 0.05f, 1.5f}, 0.38f, 0.22f, solid(c.belly), 8);
    // Three teeth a side, hung on the jaw bone so that they move with the mouth.
    for (float s : {-1.0f, 1.0f})
        for (float z : {0.3f, 0.8f, 1.3f})
            AddTube(m, jaw, {s * 0.22f, 0.2f, z}, {s * 0.24f, 0.42f, z + 0.05f}, 0.05f, 0.0f, solid(rgbTeeth()), 4);
    const int tail = m.AddBone("tail", spine, {0, -0.3f, -5.5f}, "tail");
    const int tip = m.AddBone("TailTip", tail, {0, -0.4f, -3.6f}, "tail");
    a.rig.tail = {tail, tip};
    // The tail bone lies far behind the trunk, so this tube reaches 2.8 forward from it. It starts
    // at z -2.7 from the spine, just inside the trunk, which ends at about -2.9.
    AddTube(m, tail, {0, 0.2f, 2.8f}, {0, 0, 0}, 1.0f, 0.6f, coatPaint(c), 9);
    AddTube(m, tail, {0, 0, 0}, {0, -0.4f, -3.6f}, 0.6f, 0.35f, coatPaint(c), 8);
    AddTube(m, tip, {0, 0, 0}, {0, -0.3f, -2.6f}, 0.35f, 0.05f, coatPaint(c), 7);
    a.rig.legLength = 3.8f;
    a.rig.footRadius = 0.2f;
    for (float s : {-1.0f, 1.0f}) {
        const bool left = s < 0;
        const std::string n = left ? "L" : "R";
        // Hip at 4 - 0.4 = 3.6, knee at 1.9 and foot at 0.2, which is the foot radius. The shin's
        // z offset cancels the thigh's, so the foot stands right below the hip.
        const int thigh = m.AddBone("Thigh" + n, spine, {s * 1.0f, -0.4f, -1.0f}, "leg");
        // Knees bent a little at rest, so the legs can reach ahead and behind without the body dipping.
        const int shin = m.AddBone("Shin" + n, thigh, {0, -1.7f, 0.55f}, "leg");
        const int foot = m.AddBone("Foot" + n, shin, {0, -1.7f, -0.55f}, "leg");
        AddEllipsoid(m, thigh, {0, -0.5f, 0.1f}, {0.6f, 1.2f, 0.9f}, kNoTurn, coatPaint(c), 9, 6);
        AddTube(m, thigh, {0, -0.3f, 0.1f}, {0, -1.7f, 0.55f}, 0.5f, 0.42f, coatPaint(c), 7);
        AddTube(m, shin, {0, 0, 0}, {0, -1.7f, -0.55f}, 0.42f, 0.25f, coatPaint(c), 7);
        AddEllipsoid(m, foot, {0, -0.05f, 0.45f}, {0.35f, 0.2f, 0.7f}, kNoTurn, solid(shade(c.back, 0.7f)), 7, 4);
        for (float toe : {-0.25f, 0.0f, 0.25f})
            AddTube(m, foot, {toe, -0.05f, 0.9f}, {toe * 1.2f, -0.15f, 1.3f}, 0.1f, 0.0f, solid(c.dark), 4);
        // True length of a slanted segment, about 1.79. Two make 3.57 while hip and foot are 3.4
        // apart, and the 0.17 left over is the reach gained from the bent knee. Must follow the
        // offsets of shin and foot.
        const float segment = std::sqrt(1.7f * 1.7f + 0.55f * 0.55f);
        a.rig.legs.push_back({thigh, shin, foot, segment, segment, false, left});
        // The arms are not entered in the rig; they can be found just by their bone name or the
        // "arm" label.
        const int arm = m.AddBone("Arm" + n, spine, {s * 0.9f, -0.6f, 2.7f}, "arm");
        AddTube(m, arm, {0, 0, 0}, {0, -1.0f, 0.5f}, 0.22f, 0.14f, coatPaint(c), 6);
        for (float claw : {-0.08f, 0.08f})
            AddTube(m, arm, {claw, -1.0f, 0.5f}, {claw, -1.3f, 0.75f}, 0.06f, 0.0f, solid(c.dark), 4);
    }
    return a;
}

}  // namespace gen
