/*
 * Builds one large creature by hand instead of from a table. A short armature of named bones
 * carries the colliders; if the model loads with a skeleton, its remaining bones are added to that
 * armature and the renderer is bound to it, otherwise a plain capsule stays as the look. The
 * physics body, animator, two audio sources and the AI component then go on the root, and the AI
 * is handed references to them along with its sounds. Missing assets are logged, and the build
 * carries on.
 */
#include "content/Animals/Spinosaurus.h"

#include <string>

#include "Script/AI/CreatureAI.h"
#include "Script/AI/SpinosaurusAI.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/util/Log.h"

namespace content {
namespace {
using engine::SceneObject;
using engine::Vector3;

constexpr const char* kGraph = "Animals/Graphs/Spinosaurus";
// Must end with a slash, since clip() appends the bare sound name to it.
constexpr const char* kAudio = "Animals/Audio/Spinosaurus/";
constexpr const char* kMaterial = "Animals/Materials/Spinosaurus";
constexpr const char* kModel = "Animals/Models/Spinosaurus";
constexpr const char* kFarModel = "Animals/Models/Far/Spinosaurus";
constexpr const char* kClips = "Animals/Clips/Spinosaurus";

// The model at scale 1, in world units from the creature's origin (its feet).
constexpr Vector3 kBoundsCentre{0, 3.2f, 0};
// Half sizes: with the centre at 3.2, a vertical extent of 3.2 spans 0 to 6.4, so the box starts
// at the feet.
constexpr Vector3 kBoundsExtents{1.6f, 3.2f, 6.5f};
constexpr Vector3 kSpine{0, 4, 0};  // the back: withers height 4
constexpr float kBodyRadius = 1.4f, kBodyLength = 7;
// Each offset adds to those of its parents: the head ends up 4 + 0.8 + 0.6 = 5.4 high and 3.5 +
// 2.2 = 5.7 forward. Moving the spine or neck therefore moves everything below it.
constexpr Vector3 kNeck{0, 0.8f, 3.5f};   // from the spine
constexpr Vector3 kHead{0, 0.6f, 2.2f};   // from the neck
constexpr float kHeadRadius = 0.9f;
constexpr Vector3 kJaw{0, -0.5f, 1.0f};   // from the head
constexpr float kJawRadius = 0.8f;
constexpr Vector3 kMouth{0, 0, 0.8f};     // from the jaw
constexpr Vector3 kTail{0, -0.3f, -5.5f}; // from the spine
constexpr float kTailRadius = 0.7f, kTailLength = 5;

// Always makes a new object, even when the name is taken; addModelBones checks for that before
// calling it.
SceneObject& bone(const char* name, SceneObject& parent, Vector3 at) {
    auto& o = SceneObject::Create(name, &parent);
    o.transform().setLocalPosition(at);
    return o;
}

// Searches depth first, starting with `t` itself, and compares names exactly. If a name occurs
// twice, the first one met in child order wins; null means there is none.
engine::Transform* findDeep(engine::Transform& t, const std::string& name) {
    if (t.sceneObject().name() == name) return &t;
    for (int i = 0; i < t.childCount(); ++i)
        if (engine::Transform* found = findDeep(*t.GetChild(i), name)) return found;
    return nullptr;
}

// The model's bones the armature above does not carry yet (legs, arms, the tail's tip), made under
// their parents by name at their rest offsets.
void addModelBones(const engine::Mesh& mesh, SceneObject& armature) {
    const auto& bones = mesh.skeleton();
    for (const engine::MeshBone& b : bones) {
        // A bone placed by hand keeps its position and collider; the mesh's rest offset is used
        // just for the ones made here.
        if (findDeep(armature.transform(), b.name)) continue;
        // Parents are found by name among the bones made so far, so the skeleton must list a
        // parent before its children. A negative index marks a top bone, which goes directly under
        // the armature.
        engine::Transform* parent = b.parent >= 0 ? findDeep(armature.transform(), bones[static_cast<std::size_t>(b.parent)].name)
                                                  : &armature.transform();
        // Leaves the bone out when its parent is not there, rather than attaching it in the wrong
        // place.
        if (!parent) continue;
        bone(b.name.c_str(), parent->sceneObject(), b.localPosition);
    }
}

// Returns null after logging when the sound is missing, so the AI's field for it is then null.
engine::AudioClip* clip(const std::string& name) {
    auto* c = engine::Resources::Load<engine::AudioClip>(kAudio + name);
    if (!c) engine::Log::Error("Creature/Spinosaurus: missing sound \"" + std::string(kAudio) + name + "\"");
    return c;
}

void build(SceneObject& root) {
    root.setTag(std::string(game::kCreatureTag));

    auto& model = SceneObject::Create("Rex", &root);  // its name is the species' name
    auto& look = model.AddComponent<engine::SkinnedMeshRenderer>();
    look.setSharedMesh(&engine::Mesh::Primitive(engine::PrimitiveType::Capsule));
    look.setLocalBounds({kBoundsCentre, kBoundsExtents});
    if (auto* m = engine::Resources::Load<engine::Material>(kMaterial)) look.setSharedMaterial(m);
    engine::Mesh* mesh = engine::Resources::Load<engine::Mesh>(kModel);
    // A mesh without bones counts as missing too, because it could not follow the armature.
    if (!mesh || mesh->skeleton().empty()) engine::Log::Error(std::string("Creature/Spinosaurus: missing model \"") + kModel + "\"");

    auto& armature = SceneObject::Create("Armature", &root);
    auto& spine = bone("Spine", armature, kSpine);
    // Sits exactly at the spine; the separate object gives the body's collider a bone of its own.
    auto& body = bone("root", spine, {});
    auto& bodyShape = body.AddComponent<engine::CapsuleCollider>();
    bodyShape.setDirection(2);
    bodyShape.setRadius(kBodyRadius);
    bodyShape.setHeight(kBodyLength);
    auto& neck = bone("Neck", spine, kNeck);
    auto& head = bone("head", neck, kHead);
    head.AddComponent<engine::SphereCollider>().setRadius(kHeadRadius);
    auto& jaw = bone("jaw", head, kJaw);
    jaw.AddComponent<engine::SphereCollider>().setRadius(kJawRadius);
    bone("Mouth", jaw, kMouth);
    auto& tail = bone("tail", spine, kTail);
    auto& tailShape = tail.AddComponent<engine::CapsuleCollider>();
    tailShape.setDirection(2);
    tailShape.setRadius(kTailRadius);
    tailShape.setHeight(kTailLength);
    if (mesh && !mesh->skeleton().empty()) {
        // Has to come before BindBones, which needs the complete set of bones under the root.
        addModelBones(*mesh, armature);
        look.setSharedMesh(mesh);
        look.setFarMesh(engine::Resources::Load<engine::Mesh>(kFarModel));  // optional: small on screen
        look.BindBones(root.transform());
        // The same box measured from the spine instead of the feet: its centre height becomes 3.2
        // - 4 = -0.8.
        look.setLocalBounds({kBoundsCentre - kSpine, kBoundsExtents});  // the size the creature measures itself by
    }

    auto& rb = root.AddComponent<engine::Rigidbody>();
    auto& animator = root.AddComponent<engine::Animator>();
    if (auto* graph = engine::Resources::Load<engine::AnimatorGraph>(kGraph)) animator.setRuntimeAnimatorController(graph);
    else engine::Log::Error(std::string("Creature/Spinosaurus: missing animator graph \"") + kGraph + "\"");
    animator.setClipFolder(kClips);
    // Two sources let a call and a body sound overlap without one cutting off the other.
    auto& voice = root.AddComponent<engine::AudioSource>();
    voice.playOnAwake = false;
    auto& bodySounds = root.AddComponent<engine::AudioSource>();
    bodySounds.playOnAwake = false;

    auto& ai = root.AddComponent<game::SpinosaurusAI>();
    ai.UseAI = true;
    ai.CanWalk = true;
    ai.CanAttack = true;
    ai.body = rb;
    ai.anm = animator;
    // The order counts: voice is element 0 and body sounds element 1.
    ai.source = {voice, bodySounds};
    ai.rend = {look};
    ai.Head = head;
    ai.Waterflush = clip("Waterflush");
    ai.Hit_jaw = clip("Hit_jaw");
    ai.Hit_head = clip("Hit_head");
    ai.Hit_tail = clip("Hit_tail");
    ai.Bigstep = clip("Bigstep");
    ai.Largesplash = clip("Largesplash");
    ai.Largestep = clip("Largestep");
    ai.Idlecarn = clip("Idlecarn");
    ai.Bite = clip("Bite");
    ai.Swallow = clip("Swallow");
    ai.Sniff1 = clip("Sniff1");
    ai.Rex1 = clip("Rex1");
    ai.Rex2 = clip("Rex2");
    ai.Rex3 = clip("Rex3");
    ai.Rex4 = clip("Rex4");
    ai.Rex5 = clip("Rex5");
}
}  // namespace

// `build` takes all it needs from constants and resources, so a plain function pointer is enough
// and there is no captured data to keep alive.
void RegisterSpinosaurusTemplate() { engine::Templates::Register(std::string(kSpinosaurusTemplate), &build); }

}  // namespace content
