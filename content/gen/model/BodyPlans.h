#pragma once
// Body plans: each animal is built from a plan (torso, neck, head with snout, ears, horns or tusks,
// jointed legs with paws or hooves, tail, fins, flippers, wings) scaled to the body its template gives
// (radius, length, height: the box the game's colliders and bounds already use). The rig names the
// bones the motions move.
#include <string>
#include <vector>

#include "content/gen/model/Model.h"

namespace gen {

enum class PlanKind { Quadruped, Bird, Fish, Dolphin, Biped };

// One leg: its three bones, the lengths of its two segments (m) and where it sits.
struct Leg {
    int upper = -1, lower = -1, foot = -1;
    float upperLength = 0, lowerLength = 0;
    bool front = false, left = false;
};

struct Rig {
    PlanKind kind = PlanKind::Quadruped;
    int hips = -1, chest = -1, neck = -1, head = -1, jaw = -1;
    std::vector<int> tail;       // base to tip
    std::vector<int> spine;      // fish and dolphins: the body's segments, head to tail
    int wingL = -1, wingR = -1, wingTipL = -1, wingTipR = -1;
    std::vector<Leg> legs;
    float legLength = 0;         // hip to ground (m)
    float footRadius = 0;        // the foot joint's height over the ground when planted
    // The root bone stays where it is in every clip (the large creature: its body, head and jaw carry
    // the colliders its fights are tuned for, so clips only bend what hangs off them).
    bool rootFixed = false;
};

struct Animal {
    Model model;
    Rig rig;
};

// The colours of a coat: back, belly, and the dark details (nose, eyes, hooves, claws), plus an accent
// (a white tail, a bird's head, tusks).
struct Coat {
    Color back, belly, dark, accent;
};

enum class Ears { None, Pointed, Long, Round, Floppy };
enum class Horns { None, Antlers, Curved, Tusks };

struct QuadrupedPlan {
    float radius, length, height;  // the template's body (m)
    float legShare = 0.5f;         // leg length over the height
    float neckLength = 0.3f;       // over the body's length
    float neckRise = 40;           // degrees above horizontal
    float headSize = 0.45f;        // head radius over the body radius
    float snout = 0.5f;            // snout length over the head's length
    float tail = 0.35f;            // tail length over the body's length
    float tailThickness = 0.25f;   // tail base radius over the body radius
    float tailLift = 10;           // degrees: how the tail is carried
    float sprawl = 0;              // 0: legs under the body; 1: out to the sides (a crocodile)
    float bulk = 1;                // torso height factor
    Ears ears = Ears::Pointed;
    Horns horns = Horns::None;
    bool hooves = false;
    Coat coat;
};
Animal BuildQuadruped(const std::string& name, const QuadrupedPlan& plan, float detail = 1);

struct BirdPlan {
    float radius, length, height;
    float wingSpan = 3;      // over the body's length
    float neck = 0.25f;      // over the length
    float beak = 0.3f;       // over the head's size
    bool hookedBeak = false;
    bool webbed = false;
    float legShare = 0.3f;
    Coat coat;
};
Animal BuildBird(const std::string& name, const BirdPlan& plan, float detail = 1);

struct SwimmerPlan {
    float radius, length, height;
    bool dolphin = false;  // flukes, flippers and a beak; else a fish with a tail fin and fins
    float dorsal = 1;      // dorsal fin size
    Coat coat;
};
Animal BuildSwimmer(const std::string& name, const SwimmerPlan& plan, float detail = 1);

// The large creature of the herd valley: a biped with a long tail, a long snout and a sail, on the
// bones its template already carries ("Spine", "Neck", "head", "jaw", "tail").
Animal BuildBiped(const std::string& name, const Coat& coat, float detail = 1);

}  // namespace gen
