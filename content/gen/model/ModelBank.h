#pragma once
// Every animal the game shows, as a body plan with its clips: tools/make_models writes the meshes to
// content/Resources/Animals/Models/<Name>.json, their far models (the same skeleton in fewer
// triangles, for drawing small on screen) to Animals/Models/Far/<Name>.json and the clips to
// Animals/Clips/<Name>/<Clip>.json; the animator graphs name the clips per state, the templates set
// the clip folder.
#include <functional>
#include <string>
#include <vector>

#include "content/gen/model/BodyPlans.h"
#include "content/gen/model/Motion.h"

namespace gen {

// What the foot-plant check needs of a gait clip: the body speed it was made for.
struct GaitClipInfo {
    std::string clip;
    float speed;
};

struct AnimalEntry {
    std::string name;                 // the model's and the clip folder's name
    std::string graph;                // the animator graph its template plays ("Animals/Graphs/...")
    std::function<Animal(float detail)> make;  // the animal at a level of detail (1: the full model)
    Animal build(float detail = 1) const { return make(detail); }
    // Every clip, made from the built animal.
    std::function<std::vector<Clip>(const Animal&)> clips;
    std::vector<GaitClipInfo> gaits;  // the walk / trot / run clips and their speeds
};

const std::vector<AnimalEntry>& AnimalBank();
const AnimalEntry* FindAnimal(const std::string& name);

// The far model's detail: its shapes have about this share of the full model's segments.
inline constexpr float kFarDetail = 0.55f;

inline std::string ModelPath(const std::string& name) { return "Animals/Models/" + name; }
inline std::string FarModelPath(const std::string& name) { return "Animals/Models/Far/" + name; }
inline std::string ClipFolder(const std::string& name) { return "Animals/Clips/" + name; }

}  // namespace gen
