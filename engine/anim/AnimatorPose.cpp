// How an animator poses bones: the states' clips bound to bones by name, mixed by blend weights and
// cross-fades, written as local transforms; clip events handed to the listeners.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/util/Log.h"

namespace engine {

struct Animator::Posing {
    struct Bone {
        Ref<SceneObject> object;
        SceneObject* raw = nullptr;  // the same, read while bonesTrusted holds
        Vector3 restPosition, restScale{1, 1, 1};
        Quaternion restRotation;
        bool read = false;  // something else reads it (or a bone below it): posed even off screen
        // Accumulated this frame.
        Vector3 position, scale;
        Quaternion rotation{0, 0, 0, 0};
        float positionWeight = 0, rotationWeight = 0, scaleWeight = 0;
    };
    struct BoundClip {
        const AnimationClip* clip = nullptr;
        std::vector<std::pair<int, int>> curves;      // (curve index, bone slot)
        std::vector<std::pair<int, int>> readCurves;  // the curves of bones something reads
    };
    struct Played {
        int state = -1;
        float time = 0;  // seconds of clip play, not wrapped
    };

    bool bound = false;
    bool clipsFound = false;
    bool anyRead = false;
    // Every bone was found to exist when the animator's object had this count of removals below it;
    // while the count holds they all still do, and the pose skips each bone's reference check.
    bool bonesTrusted = false;
    std::uint64_t bonesCheckedAt = 0;
    unsigned posings = 0;
    std::vector<Bone> bones;
    std::vector<int> readBones;  // slots of the bones something reads, the only ones posed off screen
    std::map<const AnimationClip*, BoundClip> clips;
    std::vector<std::vector<const AnimationClip*>> stateClips;  // per state: its clip or blend motions
    std::vector<std::vector<const BoundClip*>> stateBound;      // the same, bound (null for a missing clip)
    std::vector<Ref<SkinnedMeshRenderer>> renderers;
    std::set<std::string, std::less<>> missing;  // clip names already reported
    struct Motion {
        const AnimationClip* clip;
        const BoundClip* bound;
        float weight;
        float time;  // seconds of clip play, not wrapped
    };
    std::vector<Played> played, playing;
    std::vector<const AnimationEvent*> events;
    std::vector<Motion> motions;  // this frame's, kept to spare the allocations
    std::vector<float> weights;
};

namespace {
// Where the enabled cameras are this frame, found once a frame for all animators.
struct Eyes {
    long long frame = -1;
    std::vector<Vector3> positions;
};

// Models far from every camera are posed less often: every frame up to 30 m, then every 2nd, 4th,
// 8th and (beyond 250 m) 16th frame, staggered between animators; their clips and events run on.
bool poseThisFrame(const Transform& at, int stagger) {
    Eyes& eyes = Runtime::Current().Service<Eyes>();
    const long long frame = Time::frameCount();
    if (eyes.frame != frame) {
        eyes.frame = frame;
        eyes.positions.clear();
        for (Camera* c : Camera::allCameras()) eyes.positions.push_back(c->transform().position());
    }
    float nearest = std::numeric_limits<float>::max();
    const Vector3 p = at.position();
    for (const Vector3& e : eyes.positions) nearest = std::min(nearest, (e - p).sqrMagnitude());
    const int every = nearest <= 30 * 30 ? 1 : nearest <= 60 * 60 ? 2 : nearest <= 120 * 120 ? 4 : nearest <= 250 * 250 ? 8 : 16;
    return (frame + stagger) % every == 0;
}

// Every object below `t` by name, the first depth first where names repeat.
void nameObjects(Transform& t, std::unordered_map<std::string_view, Transform*>& out) {
    out.emplace(t.sceneObject().name(), &t);
    for (int i = 0; i < t.childCount(); ++i) nameObjects(*t.GetChild(i), out);
}

// The weight of each motion of a blend at parameter value x: linear between the two neighbouring
// thresholds, all on the first below the lowest and on the last above the highest.
void blendWeights(const std::vector<AnimatorGraph::Motion>& motions, float x, std::vector<float>& out) {
    out.assign(motions.size(), 0.0f);
    if (motions.empty()) return;
    if (x <= motions.front().threshold) {
        out.front() = 1;
        return;
    }
    for (std::size_t i = 0; i + 1 < motions.size(); ++i) {
        const float a = motions[i].threshold, b = motions[i + 1].threshold;
        if (x <= b) {
            const float t = (x - a) / (b - a);
            out[i] = 1 - t;
            out[i + 1] = t;
            return;
        }
    }
    out.back() = 1;
}
}  // namespace

Animator::Animator() : posing_(std::make_unique<Posing>()) {}
Animator::~Animator() = default;

void Animator::setClipFolder(std::string folder) {
    clipFolder_ = std::move(folder);
    unbindPose(true);
}

void Animator::AddEventListener(std::function<void(const AnimationEvent&)> listener) {
    listeners_.push_back(std::move(listener));
}

void Animator::unbindPose(bool clipsToo) {
    if (!posing_) return;
    posing_->bound = false;
    if (clipsToo) posing_->clipsFound = false;
    posing_->played.clear();
}

void Animator::pose() {
    AnimatorGraph* g = graph_.get();
    Posing& p = *posing_;
    if (!g || current_ < 0) return;
    if (!p.clipsFound) {
        // The clips of every state (looked up again only when the graph or the clip folder changes).
        p.clipsFound = true;
        p.bound = false;
        p.stateClips.assign(g->states().size(), {});
        auto load = [&](const std::string& name) -> const AnimationClip* {
            if (name.empty()) return nullptr;
            const AnimationClip* clip = nullptr;
            if (!clipFolder_.empty()) clip = Resources::Load<AnimationClip>(clipFolder_ + "/" + name);
            if (!clip) clip = Resources::Load<AnimationClip>(name);
            if (!clip && p.missing.insert(name).second)
                Log::Warning("Animator of '" + sceneObject().name() + "': no animation clip \"" + name + "\"" +
                             (clipFolder_.empty() ? "" : " (in \"" + clipFolder_ + "\" or as a path)"));
            return clip;
        };
        for (std::size_t s = 0; s < g->states().size(); ++s) {
            const auto& state = g->states()[s];
            if (state.blendParameter >= 0)
                for (const auto& m : state.blend) p.stateClips[s].push_back(load(m.clip));
            else p.stateClips[s].push_back(load(state.clip));
        }
    }
    if (!p.bound) {
        // The bones the clips name, among this object's descendants (one walk, then by name).
        p.bound = true;
        // A bone bound before keeps the rest values it had then (it may stand posed now).
        std::map<const SceneObject*, Posing::Bone> before;
        for (auto& b : p.bones)
            if (b.object) before.emplace(b.object.get(), b);
        p.bones.clear();
        p.clips.clear();
        static thread_local std::unordered_map<std::string_view, Transform*> named;
        named.clear();
        bool any = false;
        for (auto& list : p.stateClips)
            for (const AnimationClip* clip : list) any = any || clip;
        if (any) nameObjects(transform(), named);
        std::map<const SceneObject*, int> slotOf;
        for (auto& list : p.stateClips)
            for (const AnimationClip* clip : list) {
                if (!clip || p.clips.contains(clip)) continue;
                Posing::BoundClip& bc = p.clips[clip];
                bc.clip = clip;
                for (std::size_t c = 0; c < clip->curves.size(); ++c) {
                    auto found = named.find(clip->curves[c].bone);
                    Transform* bone = found == named.end() ? nullptr : found->second;
                    if (!bone || bone == &transform()) continue;  // root motion is off: the animator's object stays
                    auto [it, added] = slotOf.emplace(&bone->sceneObject(), static_cast<int>(p.bones.size()));
                    if (added) {
                        Posing::Bone b;
                        b.object = Ref<SceneObject>(&bone->sceneObject());
                        b.raw = &bone->sceneObject();
                        b.restPosition = bone->localPosition();
                        b.restRotation = bone->localRotation();
                        b.restScale = bone->localScale();
                        if (auto old = before.find(&bone->sceneObject()); old != before.end()) {
                            b.restPosition = old->second.restPosition;
                            b.restRotation = old->second.restRotation;
                            b.restScale = old->second.restScale;
                        }
                        p.bones.push_back(b);
                    }
                    bc.curves.emplace_back(static_cast<int>(c), it->second);
                }
            }
        named.clear();
        p.stateBound.assign(p.stateClips.size(), {});
        for (std::size_t s = 0; s < p.stateClips.size(); ++s)
            for (const AnimationClip* clip : p.stateClips[s]) p.stateBound[s].push_back(clip ? &p.clips.at(clip) : nullptr);
        // Bones something else reads: a bone with a component, or a child that is no bone.
        p.anyRead = false;
        for (auto& b : p.bones) {
            SceneObject& o = *b.object;
            bool read = !o.components().empty();
            for (auto& child : o.children())
                if (!slotOf.contains(child.get())) read = true;
            if (!read) continue;
            p.anyRead = true;
            for (SceneObject* up = &o; up && up != &sceneObject(); up = up->parent()) {
                auto it = slotOf.find(up);
                if (it != slotOf.end()) p.bones[static_cast<std::size_t>(it->second)].read = true;
            }
        }
        p.bonesTrusted = false;
        p.readBones.clear();
        for (std::size_t slot = 0; slot < p.bones.size(); ++slot)
            if (p.bones[slot].read) p.readBones.push_back(static_cast<int>(slot));
        for (auto& [clip, bc] : p.clips) {
            bc.readCurves.clear();
            for (auto [curve, slot] : bc.curves)
                if (p.bones[static_cast<std::size_t>(slot)].read) bc.readCurves.emplace_back(curve, slot);
        }
        p.renderers.clear();
        for (auto* r : sceneObject().GetComponentsInChildren<SkinnedMeshRenderer>(true)) p.renderers.emplace_back(r);
    }
    if (p.clips.empty()) return;
    bool visible = false;
    for (auto& r : p.renderers)
        if (r && r->isVisible()) visible = true;
    // Bones something reads are posed every frame; the rest only in view, less often far away.
    if (visible && !poseThisFrame(transform(), static_cast<int>(id() & 15))) visible = false;
    if (!visible && !p.anyRead && listeners_.empty()) return;  // nothing to pose, nobody listening

    // The states playing and their weights: the current one, and the next one during a transition.
    const float fade = next_ >= 0 && transitionDuration_ > 0 ? Mathf::Clamp01(transitionElapsed_ / transitionDuration_) : 0.0f;
    auto& motions = p.motions;
    auto& weights = p.weights;
    motions.clear();
    p.playing.clear();
    auto add = [&](int state, float stateTime, float weight) {
        const auto& st = g->states()[static_cast<std::size_t>(state)];
        const float normalized = stateTime / st.length;
        const auto& clips = p.stateClips[static_cast<std::size_t>(state)];
        const auto& bound = p.stateBound[static_cast<std::size_t>(state)];
        if (st.blendParameter >= 0) blendWeights(st.blend, values_[static_cast<std::size_t>(st.blendParameter)].f, weights);
        else weights.assign(1, 1.0f);
        std::size_t heaviest = 0;
        for (std::size_t i = 0; i < clips.size(); ++i) {
            if (weights[i] > weights[heaviest]) heaviest = i;
            if (clips[i] && weights[i] * weight > 0)
                motions.push_back({clips[i], bound[i], weights[i] * weight, normalized * clips[i]->length});
        }
        // Events of the heaviest clip, from where it was last frame.
        const AnimationClip* clip = heaviest < clips.size() ? clips[heaviest] : nullptr;
        if (!clip || weight <= 0) return;
        const float now = normalized * clip->length;
        float before = -1e-6f;
        for (auto& was : p.played)
            if (was.state == state) before = was.time;
        p.playing.push_back({state, now});
        if (!listeners_.empty() && now > before) clip->EventsBetween(before, now, p.events);
    };
    p.events.clear();
    add(current_, currentTime_, 1 - fade);
    if (next_ >= 0) add(next_, nextTime_, fade);
    p.played.swap(p.playing);

    if (visible || p.anyRead) {
        // Off screen only the bones something reads are posed: their slots and curves were listed at
        // binding, so the other bones are not even touched (most animals are off screen or far away).
        auto eachBone = [&](auto&& fn) {
            if (visible)
                for (auto& b : p.bones) fn(b);
            else
                for (int slot : p.readBones) fn(p.bones[static_cast<std::size_t>(slot)]);
        };
        eachBone([](Posing::Bone& b) {
            b.position = b.scale = {};
            b.rotation = {0, 0, 0, 0};
            b.positionWeight = b.rotationWeight = b.scaleWeight = 0;
        });
        for (const Posing::Motion& m : motions) {
            const Posing::BoundClip& bc = *m.bound;
            const float t = m.clip->WrapTime(m.time);
            for (auto [curve, slot] : visible ? bc.curves : bc.readCurves) {
                Posing::Bone& b = p.bones[static_cast<std::size_t>(slot)];
                const BonePose pose = m.clip->Sample(curve, t);
                if (pose.hasPosition) {
                    b.position = b.position + pose.position * m.weight;
                    b.positionWeight += m.weight;
                }
                if (pose.hasRotation) {
                    Quaternion q = pose.rotation;
                    if (Quaternion::Dot(q, b.rotation) < 0) q = {-q.x, -q.y, -q.z, -q.w};
                    b.rotation = {b.rotation.x + q.x * m.weight, b.rotation.y + q.y * m.weight,
                                  b.rotation.z + q.z * m.weight, b.rotation.w + q.w * m.weight};
                    b.rotationWeight += m.weight;
                }
                if (pose.hasScale) {
                    b.scale = b.scale + pose.scale * m.weight;
                    b.scaleWeight += m.weight;
                }
            }
        }
        // While every bone is below this object, only a removal below it can take one away. A bone
        // moved out of the model is still posed, through its reference.
        if (const std::uint64_t removals = sceneObject().removalsBelow(); !p.bonesTrusted || p.bonesCheckedAt != removals) {
            bool gone = false, allBelow = true;
            for (const auto& b : p.bones) {
                if (const SceneObject* o = b.object.get()) allBelow = allBelow && o->IsChildOf(sceneObject());
                else gone = true;
            }
            p.bonesTrusted = !gone && allBelow;
            p.bonesCheckedAt = removals;
            if (gone) p.bound = false;  // a bone went away (a model swap): find the bones again next frame
        }
        // What the clips leave out of the full weight comes from the rest pose.
        eachBone([&](Posing::Bone& b) {
            SceneObject* o = p.bonesTrusted ? b.raw : b.object.get();
            if (!o) return;
            if (b.positionWeight <= 0 && b.rotationWeight <= 0 && b.scaleWeight <= 0) return;
            Transform& t = o->transform();
            const float pw = std::min(1.0f, b.positionWeight), sw = std::min(1.0f, b.scaleWeight);
            t.setLocalPosition(b.positionWeight > 0 ? b.position / std::max(1.0f, b.positionWeight) + b.restPosition * (1 - pw)
                                                    : b.restPosition);
            if (b.rotationWeight < 1) {
                Quaternion r = b.restRotation;
                if (Quaternion::Dot(r, b.rotation) < 0) r = {-r.x, -r.y, -r.z, -r.w};
                const float w = 1 - b.rotationWeight;
                b.rotation = {b.rotation.x + r.x * w, b.rotation.y + r.y * w, b.rotation.z + r.z * w, b.rotation.w + r.w * w};
            }
            t.setLocalRotation(b.rotation);  // normalised by the transform
            t.setLocalScale(b.scaleWeight > 0 ? b.scale / std::max(1.0f, b.scaleWeight) + b.restScale * (1 - sw) : b.restScale);
        });
        // The renderers' boxes follow the pose every 4th posing (they change little in between).
        if (visible && (++p.posings & 3) == 1)
            for (auto& r : p.renderers)
                if (r) r->MarkPosed();
    }

    if (p.events.empty()) return;
    auto events = p.events;  // a listener may change the animator
    auto listeners = listeners_;
    for (const AnimationEvent* e : events)
        for (auto& listener : listeners) listener(*e);
}

}  // namespace engine
