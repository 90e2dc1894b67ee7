/*
 * Checks how animation clips are read and sampled, and how an animator turns them into bone poses
 * and events. Clips are stored in Resources under "Clips/<name>", and a graph state names one by
 * the last part, since model() sets the animator's clip folder to "Clips". Step(n) then runs n
 * frames of 0.05 s, so expected heights and angles follow from the frame count. Some tests skip
 * the animator and ask a clip, or a graph's FromJson, directly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/util/JsonFields.h"
#include "support/EngineFixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// "Neck" rises from y 0 to 2 over one second; "Tail" turns 90 degrees about y. Events "Step" at 0.25
// and "Land" at 1.
const char* kLift = R"({"type": "AnimationClip", "length": 1, "loop": true,
  "curves": [{"bone": "Neck", "position": {"times": [0, 1], "values": [0,0,0, 0,2,0]}},
             {"bone": "Tail", "euler": {"times": [0, 1], "values": [0,0,0, 0,90,0]}}],
  "events": [{"time": 0.25, "name": "Step"}, {"time": 1, "name": "Land", "float": 2}]})";

// Resources takes ownership and the caller gets a reference to the stored clip, so a test can
// still switch its loop flag after adding it. The text must parse and fit, as FromJson throws
// otherwise.
AnimationClip& addClip(const std::string& path, const std::string& text) {
    auto clip = std::make_unique<AnimationClip>();
    clip->FromJson(json::parse(text));
    return static_cast<AnimationClip&>(Resources::Add(path, std::move(clip)));
}

// A clip holding "Neck" at height y.
std::string holdAt(float y, bool loop = true) {
    // One key at time 0 gives the same height at whatever time the clip is sampled, so a test
    // using it measures mixing weights without caring how far a state has played.
    return R"({"type": "AnimationClip", "length": 1, "loop": )" + std::string(loop ? "true" : "false") +
           R"(, "curves": [{"bone": "Neck", "position": {"times": [0], "values": [0,)" + std::to_string(y) + R"(,0]}}]})";
}

class Clips : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Set between the base SetUp and Restart so that the restarted runtime runs with it. At
        // 0.05 s a frame, 20 frames make one second.
        options.frameStep = 0.05f;
        Restart();
    }
    // A model "Rex" with bones Neck and Tail under it, an animator on the graph text and a skinned
    // renderer on the bones in front of a camera (so it is visible and posed).
    Animator& model(const std::string& graphText, bool inView = true) {
        auto graph = std::make_unique<AnimatorGraph>();
        graph->FromJson(json::parse(graphText));
        // The counter gives each graph its own resource path, the first being "Anim/Graph1", so a
        // second model() call in a test would not reuse the first one's path.
        auto& g = static_cast<AnimatorGraph&>(Resources::Add("Anim/Graph" + std::to_string(++graphs_), std::move(graph)));
        root = &SceneObject::Create("Rex");
        neck = &SceneObject::Create("Neck", root).transform();
        tail = &SceneObject::Create("Tail", root).transform();
        Mesh& mesh = Mesh::Create("Stick");
        // Four bone indices and four weights per vertex: the first two vertices follow bone 0
        // (Neck) fully and the third follows bone 1 (Tail).
        mesh.FromJson(json::parse(R"({"vertices": [0,0,0, 0,1,0, 1,0,0], "triangles": [0,1,2],
            "bones": [{"name": "Neck"}, {"name": "Tail"}], "boneIndices": [0,0,0,0, 0,0,0,0, 1,0,0,0],
            "boneWeights": [1,0,0,0, 1,0,0,0, 1,0,0,0]})"));
        auto& skin = SceneObject::Create("Body", root).AddComponent<SkinnedMeshRenderer>();
        skin.setSharedMesh(&mesh);
        // Binding comes after the mesh is set and after Neck and Tail exist under root, because it
        // joins the mesh's bone names to transforms found there.
        skin.BindBones(root->transform());
        auto& cam = SceneObject::Create("Camera").AddComponent<Camera>();
        // The model stands at the origin. From z -10 the camera has it in front, and from z 10 it
        // has it behind, which makes the renderer count as off screen.
        cam.transform().setPosition({0, 1, inView ? -10.0f : 10.0f});
        auto& a = root->AddComponent<Animator>();
        a.setClipFolder("Clips");
        a.setRuntimeAnimatorController(&g);
        return a;
    }
    // Filled in by model() and null before it. These do not own anything: once a test destroys a
    // bone, its pointer here must not be used again.
    SceneObject* root = nullptr;
    Transform* neck = nullptr;
    Transform* tail = nullptr;
    int graphs_ = 0;
};

TEST_F(Clips, a_clip_samples_between_keys_wraps_when_it_loops_and_holds_when_it_does_not) {
    AnimationClip& clip = addClip("Clips/Lift", kLift);
    struct Case {
        float time, wrapped, y;
    };
    // Neck rises 2 units a second, so y is twice the wrapped time: 1.25 wraps to 0.25 and gives
    // 0.5, and -0.25 counts back from the end to 0.75 and gives 1.5. A whole number of lengths,
    // 3.0, lands on the start and not on the end.
    for (Case c : {Case{0.5f, 0.5f, 1.0f}, Case{1.25f, 0.25f, 0.5f}, Case{-0.25f, 0.75f, 1.5f}, Case{3.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(clip.WrapTime(c.time), c.wrapped, 1e-5f);
        // The first argument of Sample is the curve's index in the clip: 0 is Neck, 1 is Tail.
        EXPECT_NEAR(clip.Sample(0, clip.WrapTime(c.time)).position.y, c.y, 1e-5f);
    }
    clip.loop = false;
    EXPECT_FLOAT_EQ(clip.WrapTime(1.25f), 1.0f);
    // Without looping, 7.0 is held at the length, 1, where the last key says 2. The next check
    // passes a time before the first key straight to Sample, which holds that key.
    EXPECT_NEAR(clip.Sample(0, clip.WrapTime(7.0f)).position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(clip.Sample(0, -1).position.y, 0.0f, 1e-5f);
    // Halfway through the turn: 45 degrees.
    EXPECT_NEAR(clip.Sample(1, 0.5f).rotation.eulerAngles().y, 45.0f, 1e-3f);
    // Tail has a turn but no position keys. The flag tells that apart from a position of zero,
    // which would otherwise pull the bone to its parent's origin.
    EXPECT_FALSE(clip.Sample(1, 0.5f).hasPosition);
}

TEST_F(Clips, events_come_once_per_pass_of_their_time) {
    AnimationClip& clip = addClip("Clips/Lift", kLift);
    std::vector<const AnimationEvent*> got;
    clip.EventsBetween(0.2f, 0.3f, got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->name, "Step");
    got.clear();
    clip.EventsBetween(0.3f, 2.2f, got);  // Land at 1, Step at 1.25, Land at 2
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1]->name, "Step");
    got.clear();
    clip.loop = false;
    // The same span as above, but time now stops at 1: Step at 0.25 lies before the span and
    // nothing repeats, so Land alone is left.
    clip.EventsBetween(0.3f, 2.2f, got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->name, "Land");

    // Through an animator: 2.5 s of a looping one-second state give Step three times and Land twice.
    clip.loop = true;
    Animator& a = model(R"({"states": [{"name": "Walk", "length": 1, "loop": true, "clip": "Lift"}]})");
    std::vector<std::string> names;
    a.AddEventListener([&](const AnimationEvent& e) { names.push_back(e.name); });
    // 50 frames of 0.05 s are 2.5 s. Step falls at 0.25, 1.25 and 2.25, Land at 1 and 2; the span
    // ends well away from either, so rounding cannot change the counts.
    Step(50);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Step"), 3);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Land"), 2);
}

TEST_F(Clips, a_clip_asset_that_does_not_fit_is_refused_naming_the_field) {
    struct Case {
        const char* text;
        const char* field;
    };
    for (Case c : {Case{R"({"length": 0})", "length"},
                   Case{R"({"curves": [{"bone": "A", "position": {"times": [0, 0.5], "values": [0,0,0]}}]})", "values"},
                   Case{R"({"curves": [{"bone": "A", "position": {"times": [0.5, 0.2], "values": [0,0,0, 1,1,1]}}]})", "times"},
                   Case{R"({"curves": [{"bone": "A", "position": {"times": [2], "values": [0,0,0]}}]})", "times"},
                   Case{R"({"curves": [{"bone": "A", "scale": {"values": [1,1,1]}}]})", "times"},
                   Case{R"({"curves": [{"bone": "A"}, {"bone": "A"}]})", "bone"},
                   Case{R"({"events": [{"name": "Step", "time": 3}]})", "time"}}) {
        SCOPED_TRACE(c.text);
        AnimationClip clip;
        try {
            clip.FromJson(json::parse(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const JsonFieldError& e) {
            // The key is the innermost field's own name, such as "times", without the path of the
            // curve or event that holds it.
            EXPECT_EQ(e.key(), c.field) << e.what();
        }
    }
}

TEST_F(Clips, a_cross_fade_halfway_mixes_the_two_poses_evenly) {
    addClip("Clips/Low", holdAt(0));
    addClip("Clips/High", holdAt(4));
    Animator& a = model(R"({"parameters": [{"name": "Up", "type": "bool"}],
      "states": [{"name": "Low", "loop": true, "clip": "Low"}, {"name": "High", "loop": true, "clip": "High"}],
      "transitions": [{"from": "Low", "to": "High", "duration": 0.4, "conditions": [{"param": "Up", "mode": "If"}]}]})");
    Step(3);
    EXPECT_NEAR(neck->localPosition().y, 0.0f, 1e-5f);
    a.SetBool("Up", true);
    // The frame that first sees the condition met starts the fade at zero, so it does not count
    // towards the time elapsed below.
    Step(1);  // the transition starts
    Step(4);  // 0.2 s of 0.4 s
    ASSERT_TRUE(a.IsInTransition(0));
    EXPECT_NEAR(a.GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 1e-4f);
    // Four frames are 0.2 s of 0.4 s, so both states weigh 0.5: 0 * 0.5 + 4 * 0.5 = 2.
    EXPECT_NEAR(neck->localPosition().y, 2.0f, 1e-4f);
    // Nine frames make 0.45 s. Eight would land right on 0.4 s, where float rounding could leave
    // the fade unfinished.
    Step(5);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_NEAR(neck->localPosition().y, 4.0f, 1e-5f);
}

TEST_F(Clips, a_blend_state_weighs_its_clips_by_the_parameter) {
    addClip("Clips/Walk", holdAt(1));
    addClip("Clips/Trot", holdAt(2));
    addClip("Clips/Run", holdAt(4));
    Animator& a = model(R"({"parameters": [{"name": "Vertical", "type": "float"}],
      "states": [{"name": "Locomotion", "loop": true, "blend": {"param": "Vertical", "motions": [
          {"clip": "Walk", "threshold": 0.3}, {"clip": "Trot", "threshold": 0.6}, {"clip": "Run", "threshold": 1.0}]}}]})");
    struct Case {
        float vertical, y;
    };
    // Outside the thresholds the nearest clip plays alone: 0.1 gives Walk's 1, 1.5 gives Run's 4.
    // Between two, the weight is linear: 0.45 is halfway from 0.3 to 0.6, giving 1.5, and 0.8 is
    // halfway from 0.6 to 1.0, giving (2 + 4) / 2 = 3.
    for (Case c : {Case{0.1f, 1.0f}, Case{0.45f, 1.5f}, Case{0.8f, 3.0f}, Case{1.5f, 4.0f}}) {
        SCOPED_TRACE(c.vertical);
        a.SetFloat("Vertical", c.vertical);
        Step(2);  // the first frame of all finds the renderer in view
        EXPECT_NEAR(neck->localPosition().y, c.y, 1e-4f);
    }
}

TEST_F(Clips, off_screen_only_the_bones_something_reads_are_posed) {
    addClip("Clips/Lift", kLift);
    const char* graph = R"({"states": [{"name": "Walk", "length": 1, "loop": true, "clip": "Lift"}]})";
    model(graph, /*inView=*/false);
    // A weapon socket on the tail: the tail is posed, the neck is not.
    SceneObject::Create("Socket", &tail->sceneObject());
    // About half a second of play: a posed neck would be near height 1 and the tail is near 45
    // degrees, so the loose bounds below still tell the two cases apart.
    Step(11);
    EXPECT_NEAR(neck->localPosition().y, 0.0f, 1e-6f);
    EXPECT_GT(tail->localEulerAngles().y, 10.0f);
    // A collider on the neck makes it read as well, once the animator binds its bones again.
    neck->sceneObject().AddComponent<SphereCollider>();
    root->GetComponent<Animator>()->Rebind();
    Step(5);
    EXPECT_GT(neck->localPosition().y, 0.1f);
}

TEST_F(Clips, after_a_model_swap_the_animator_poses_the_new_bones_of_the_same_names) {
    addClip("Clips/High", holdAt(4));
    Animator& a = model(R"({"states": [{"name": "Up", "loop": true, "clip": "High"}]})");
    Step(3);
    EXPECT_NEAR(neck->localPosition().y, 4.0f, 1e-5f);
    // The old neck goes, a new one of the same name comes in deeper in a new skeleton.
    rt().DestroyImmediate(neck->sceneObject());
    auto& spine = SceneObject::Create("Spine", root);
    Transform& newNeck = SceneObject::Create("Neck", &spine).transform();
    root->GetComponentInChildren<SkinnedMeshRenderer>()->BindBones(root->transform());
    a.Rebind();
    Step(3);
    EXPECT_NEAR(newNeck.localPosition().y, 4.0f, 1e-5f);
}

// Bones taken away without a rebind: one moved out of the model (still posed) whose new parent is
// then destroyed, and one destroyed in place. The animator lets them go and poses what is left; a
// bone it kept reading after either would show under the address sanitizer.
TEST_F(Clips, bones_moved_away_or_destroyed_without_a_rebind_are_let_go) {
    addClip("Clips/Lift", kLift);
    model(R"({"states": [{"name": "Walk", "length": 1, "loop": true, "clip": "Lift"}]})");
    Step(3);
    auto& elsewhere = SceneObject::Create("Elsewhere");
    tail->sceneObject().SetParent(&elsewhere);
    const float turned = tail->localEulerAngles().y;
    Step(2);
    // Two frames are 0.1 s, about 9 degrees of turn, so a bone still being posed cannot read the
    // same angle.
    EXPECT_NE(tail->localEulerAngles().y, turned);  // still posed where it went
    // Takes the tail along as its child, so `tail` is not read after this.
    rt().DestroyImmediate(elsewhere);
    Step(2);
    const float height = neck->localPosition().y;
    Step(2);
    EXPECT_NE(neck->localPosition().y, height);
    rt().DestroyImmediate(neck->sceneObject());
    // No value is left to compare: these frames have to run through with both bones gone.
    Step(3);
}

TEST_F(Clips, a_missing_clip_is_logged_once_and_the_state_poses_nothing) {
    model(R"({"states": [{"name": "Walk", "loop": true, "clip": "Nowhere"}]})");
    Step(5);
    // Five frames look for the same clip, yet the message comes once, so a bad name does not flood
    // the log.
    EXPECT_EQ(CountLogged("Animator of 'Rex': no animation clip \"Nowhere\" (in \"Clips\" or as a path)"), 1);
    EXPECT_EQ(neck->localPosition().y, 0.0f);
}

TEST_F(Clips, a_blend_that_does_not_fit_refuses_the_graph) {
    struct Case {
        const char* blend;
        const char* field;
    };
    // In turn: a parameter that is not declared, one that is a bool and not a float, a blend with
    // no motions, and two motions at the same threshold, between which no weight could be worked
    // out.
    for (Case c : {Case{R"({"param": "Nope", "motions": [{"clip": "A"}]})", "param"},
                   Case{R"({"param": "Flag", "motions": [{"clip": "A"}]})", "param"},
                   Case{R"({"param": "Vertical", "motions": []})", "motions"},
                   Case{R"({"param": "Vertical", "motions": [{"clip": "A", "threshold": 1}, {"clip": "B", "threshold": 1}]})",
                        "threshold"}}) {
        SCOPED_TRACE(c.blend);
        json j = json::parse(R"({"parameters": [{"name": "Vertical", "type": "float"}, {"name": "Flag", "type": "bool"}],
                                 "states": [{"name": "Move"}]})");
        // The graph around it is the same in each case, so the refusal comes from the blend put in
        // here.
        j["states"][0]["blend"] = json::parse(c.blend);
        AnimatorGraph g;
        try {
            g.FromJson(j);
            ADD_FAILURE() << "accepted";
        } catch (const JsonFieldError& e) {
            EXPECT_EQ(e.key(), c.field) << e.what();
        }
    }
}

}  // namespace
