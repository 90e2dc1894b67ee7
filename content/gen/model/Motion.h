#pragma once
// Procedural clips from a rig: each clip is a function of the cycle phase (and, for gaits, of the
// body's speed) that turns each bone. Gaits place every foot on a path (planted: moving back under
// the body at exactly the body's speed; swinging: lifted forward) and reach it with two-bone leg IK,
// so the foot on the ground does not slide.
#include <string>
#include <vector>

#include "content/gen/model/BodyPlans.h"

namespace gen {

enum class GaitKind { Walk, Trot, Run };

struct GaitInfo {
    float speed;   // m/s the clip's stride matches
    int cycles;    // gait cycles in the clip
    float duty;    // share of a cycle each foot is planted
};

// The cycle count an animal's gaits share: enough steps that the fastest gait's planted sweep stays
// within the legs' reach, and at least the natural rate for its leg length (cycle rate grows with the
// square root of gravity over leg length).
int GaitCycles(const Rig& rig, float clipLength, float fastestSpeed);

// Clip makers. `length` is the clip's length (s); gaits take the body speed and the cycle count.
Clip GaitClip(const Animal& a, const std::string& name, GaitKind gait, float length, float speed, int cycles);
GaitInfo GaitOf(GaitKind gait, float speed, int cycles);
Clip IdleClip(const Animal& a, const std::string& name, float length);
Clip FallClip(const Animal& a, const std::string& name, float length);   // birds: a glide
Clip SwimClip(const Animal& a, const std::string& name, float length, float strength);
// Flapping `beats` times, then gliding for the last `glideShare` of the clip.
Clip FlyClip(const Animal& a, const std::string& name, float length, int beats = 2, float glideShare = 0);
Clip BiteClip(const Animal& a, const std::string& name, float length, int strikes);
Clip SwipeClip(const Animal& a, const std::string& name, float length);
Clip CallClip(const Animal& a, const std::string& name, float length);   // a howl, a roar, a cry
Clip HitClip(const Animal& a, const std::string& name, float length);
Clip DeathClip(const Animal& a, const std::string& name, float length);
Clip EatClip(const Animal& a, const std::string& name, float length, bool drinking);
Clip LieDownClip(const Animal& a, const std::string& name, float length, bool asleep);  // to sleep / sleeping
Clip SitClip(const Animal& a, const std::string& name, float length);

}  // namespace gen
