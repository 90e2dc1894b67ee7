/*
 * Drives a small animation graph frame by frame and checks which state an Animator is in, how far
 * it has got and when it blends. The fixture restarts the engine at 0.05 s a frame, stores the
 * parsed graph among the resources and hands it to an Animator on the object Rex. Tests then set
 * parameters or call Play, advance with Step and read the state info back, so an expected time is
 * frames times 0.05 divided by the state's length. The last two tests feed broken graphs instead,
 * one straight to the parser and one through a resource file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Idle <-> Walk on Speed; Idle -> Jump on a trigger while OnGround (0.12 s blend); Jump -> Land at its
// end; Land -> Idle at 0.48 of Land; any state -> Die when State is 5. Frames are 0.05 s; the times are
// chosen so that no step lands exactly on a boundary.
const char* kGraph = R"({
  "type": "AnimatorGraph",
  "parameters": [
    {"name": "Speed", "type": "float"}, {"name": "Jump", "type": "trigger"},
    {"name": "OnGround", "type": "bool", "default": true}, {"name": "State", "type": "int", "default": 0}],
  "states": [
    {"name": "Rex|Idle", "length": 1, "loop": true}, {"name": "Rex|Walk", "length": 2, "loop": true},
    {"name": "Rex|Jump", "length": 0.52}, {"name": "Rex|Land", "length": 1}, {"name": "Rex|Die", "length": 1.5}],
  "defaultState": "Rex|Idle",
  "transitions": [
    {"from": "Rex|Idle", "to": "Rex|Walk", "conditions": [{"param": "Speed", "mode": "Greater", "threshold": 0.1}]},
    {"from": "Rex|Walk", "to": "Rex|Idle", "conditions": [{"param": "Speed", "mode": "Less", "threshold": 0.1}]},
    {"from": "Rex|Idle", "to": "Rex|Jump", "duration": 0.12,
     "conditions": [{"param": "Jump", "mode": "If"}, {"param": "OnGround", "mode": "If"}]},
    {"from": "Rex|Jump", "to": "Rex|Land", "hasExitTime": true, "exitTime": 1},
    {"from": "Rex|Land", "to": "Rex|Idle", "hasExitTime": true, "exitTime": 0.48}],
  "anyStateTransitions": [
    {"to": "Rex|Die", "conditions": [{"param": "State", "mode": "Equals", "threshold": 5}]}]
})";

class AnimatorRun : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The frame step must be set before Restart, and the graph and Rex made after it, because
        // Restart ends the running engine together with its scenes.
        options.frameStep = 0.05f;  // round frame times keep the expected times exact
        Restart();
        auto graph = std::make_unique<AnimatorGraph>();
        graph->FromJson(nlohmann::json::parse(kGraph));
        // Ownership of the graph moves to Resources here, so from now on the test may only reach
        // it through the returned reference. The cast is needed because Add does not return the
        // concrete graph type.
        AnimatorGraph& g = static_cast<AnimatorGraph&>(Resources::Add("Anim/Rex", std::move(graph)));
        animator = &SceneObject::Create("Rex").AddComponent<Animator>();
        animator->setRuntimeAnimatorController(&g);
    }
    // Reads layer 0. During a blend the current state is still the one being left, so this stays
    // true for the old state until the blend is over.
    bool In(const char* state) const { return animator->GetCurrentAnimatorStateInfo(0).IsName(state); }
    // Measured in lengths of the state, not in seconds: 0.5 s into the 2 s Walk gives 0.25. It is
    // not cut off at 1, neither for a looping state nor for one that has ended.
    float Time() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }

    Animator* animator = nullptr;
};

TEST_F(AnimatorRun, starts_in_the_default_state_and_reports_normalised_time) {
    EXPECT_TRUE(In("Rex|Idle"));
    // A state answers to its bare name and to the name with the layer in front; HasState below
    // takes the hash of the longer form too.
    EXPECT_TRUE(In("Base Layer.Rex|Idle"));
    EXPECT_FALSE(In("Rex|Walk"));
    animator->SetFloat("Speed", 1);
    // This transition has no duration, so the switch is complete within one frame and Walk begins
    // at time 0.
    Step();  // takes Idle -> Walk
    ASSERT_TRUE(In("Rex|Walk"));
    Step(10);  // 0.5 s of a 2 s state
    EXPECT_NEAR(Time(), 0.25f, 1e-4);
    // Speed scales the state's clock: ten frames are 0.5 s, which now count as 1 s, or half of
    // Walk's length, taking the time from 0.25 to 0.75.
    animator->speed = 2;
    Step(10);
    EXPECT_NEAR(Time(), 0.75f, 1e-4);
    Step(10);  // looping: the whole part counts the loops
    EXPECT_NEAR(Time(), 1.25f, 1e-4);
    auto info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_FLOAT_EQ(info.length, 2);
    EXPECT_TRUE(info.loop);
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Rex|Walk"));
    EXPECT_TRUE(animator->HasState(0, Animator::StringToHash("Base Layer.Rex|Land")));
    EXPECT_FALSE(animator->HasState(0, Animator::StringToHash("Rex|Swim")));

    animator->SetFloat("Speed", 0);
    Step();
    EXPECT_TRUE(In("Rex|Idle"));
}

TEST_F(AnimatorRun, a_trigger_is_consumed_by_the_transition_that_uses_it_and_exit_times_follow) {
    animator->SetTrigger("Jump");
    // The frame that accepts the trigger only opens the blend, with its clock at 0. Idle remains
    // the current state and Jump is the next one until 0.12 s have passed.
    Step();
    EXPECT_TRUE(In("Rex|Idle"));
    ASSERT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Rex|Jump"));
    Step();  // 0.05 s into the 0.12 s blend
    EXPECT_NEAR(animator->GetAnimatorTransitionInfo(0).normalizedTime, 0.05f / 0.12f, 1e-4);
    EXPECT_NEAR(animator->GetNextAnimatorStateInfo(0).normalizedTime, 0.05f / 0.52f, 1e-4);
    // Two more frames bring the blend to 0.15 s, beyond its 0.12 s, so Jump becomes the current
    // state and there is no next state any more.
    Step(2);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(In("Rex|Jump"));
    EXPECT_NEAR(Time(), 0.15f / 0.52f, 1e-4);  // the blend time counts as Jump's own
    EXPECT_FALSE(animator->GetNextAnimatorStateInfo(0).IsName("Rex|Jump"));

    Step(7);  // 0.50 s of 0.52
    EXPECT_TRUE(In("Rex|Jump"));
    // At 0.55 s Jump has passed its 0.52 s, which meets the exit time of 1. That transition has no
    // conditions, so the end of the state alone triggers it.
    Step();
    EXPECT_TRUE(In("Rex|Land"));
    Step(9);  // 0.45 of Land
    EXPECT_TRUE(In("Rex|Land"));
    // Exit times are fractions of the state's length. Land is 1 s long, so 0.48 lies between the
    // 0.45 s checked above and the 0.50 s reached here.
    Step();
    EXPECT_TRUE(In("Rex|Idle"));
    Step(40);  // the trigger was used up: no second jump
    EXPECT_TRUE(In("Rex|Idle"));
    EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimatorRun, a_trigger_waits_while_its_other_conditions_fail_and_reset_clears_it) {
    animator->SetBool("OnGround", false);
    animator->SetTrigger("Jump");
    // A trigger is used up only when the whole transition fires. With OnGround false it stays set
    // through these five frames, then fires in the first frame after OnGround turns true, without
    // a second SetTrigger.
    Step(5);
    EXPECT_FALSE(animator->IsInTransition(0));
    animator->SetBool("OnGround", true);
    Step();
    EXPECT_TRUE(animator->IsInTransition(0));

    // Back to Idle, the only state with a transition on Jump, so that the missing blend below can
    // be put down to ResetTrigger and not to the state.
    animator->Play("Rex|Idle", 0, 0);
    animator->SetTrigger("Jump");
    animator->ResetTrigger("Jump");
    Step(3);
    EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimatorRun, any_state_transition_interrupts_and_does_not_restart_its_own_target) {
    animator->SetFloat("Speed", 1);
    Step(3);
    ASSERT_TRUE(In("Rex|Walk"));
    // State keeps the value 5 after the switch, so the condition for Die holds in the later frames
    // as well. If an any-state transition could enter the state it is already in, Die would start
    // again each frame and its time would never get past 0.
    animator->SetInteger("State", 5);
    Step();
    EXPECT_TRUE(In("Rex|Die"));
    Step(40);  // 2 s of a 1.5 s state: held on, not restarted
    EXPECT_TRUE(In("Rex|Die"));
    // Die does not loop, yet its time goes on counting: 40 frames are 2 s, and 2 / 1.5 is about
    // 1.33.
    EXPECT_NEAR(Time(), 2.0f / 1.5f, 1e-3);
}

TEST_F(AnimatorRun, play_switches_at_once_and_keeps_the_time_of_the_current_state_by_default) {
    animator->Play("Rex|Land", 0, 0.25f);
    EXPECT_TRUE(In("Rex|Land"));
    EXPECT_NEAR(Time(), 0.25f, 1e-6);
    Step(2);
    // Without a time argument, playing the current state leaves its clock alone: 0.25 plus two
    // frames of a 1 s state is 0.35. Passing an explicit 0, as below, is what restarts it.
    animator->Play("Rex|Land");
    EXPECT_NEAR(Time(), 0.35f, 1e-4);
    animator->Play("Rex|Land", -1, 0);
    EXPECT_NEAR(Time(), 0, 1e-6);

    // An unknown name is logged and otherwise ignored, so the state that was playing stays.
    animator->Play("swim");
    EXPECT_TRUE(In("Rex|Land"));
    EXPECT_TRUE(LoggedContaining("state \"swim\" is not in the graph"));
}

TEST_F(AnimatorRun, parameter_faults_are_logged_once_and_read_as_zero) {
    animator->SetFloat("Turn", 3);
    // The second call repeats the same fault on purpose: the count of 1 below shows that a fault
    // repeated from frame to frame does not fill the log.
    animator->SetFloat("Turn", 4);
    // The type has to match as well. The int is not converted for the float parameter, so Speed
    // still reads 0 afterwards.
    animator->SetInteger("Speed", 1);
    EXPECT_EQ(animator->GetFloat("Turn"), 0);
    EXPECT_EQ(animator->GetFloat("Speed"), 0);
    EXPECT_EQ(CountLogged("Animator of 'Rex': SetFloat(\"Turn\"): the graph 'Rex' has no such parameter"), 1);
    EXPECT_TRUE(LoggedContaining("the parameter is a float, not a int"));
    EXPECT_TRUE(animator->GetBool("OnGround"));  // its default
}

TEST_F(AnimatorRun, disabling_starts_it_over_and_cull_completely_holds_it_while_unseen) {
    animator->SetFloat("Speed", 1);
    Step(3);
    animator->setEnabled(false);
    Step(3);
    // Both the state and the parameters go back to their defaults. If Speed had kept its 1, Rex
    // would walk off again in the next frame and the culling check below would not start from Idle
    // at 0.
    animator->setEnabled(true);
    EXPECT_TRUE(In("Rex|Idle"));
    EXPECT_EQ(animator->GetFloat("Speed"), 0);

    auto& body = SceneObject::Create("Body", &animator->sceneObject());
    // The animator needs a renderer beneath it, since whether it is seen is judged by what its
    // hierarchy draws.
    body.AddComponent<MeshFilter>().setSharedMesh(&Mesh::Primitive(PrimitiveType::Cube));
    auto& r = body.AddComponent<MeshRenderer>();
    animator->cullingMode = AnimatorCullingMode::CullCompletely;
    Step(4);  // no camera sees it
    EXPECT_EQ(Time(), 0);
    auto& cam = SceneObject::Create("Camera");
    cam.transform().setPosition({0, 0, -10});
    cam.AddComponent<Camera>();
    // Visibility is found out while drawing, after the first frame's animation has been held back.
    // Four of the five frames therefore count: 4 * 0.05 = 0.2 of the 1 s Idle.
    Step(5);  // visible from the first pass on; animation follows a frame later
    EXPECT_TRUE(r.isVisible());
    EXPECT_NEAR(Time(), 0.2f, 1e-4);
}

TEST_F(AnimatorRun, a_state_with_a_negative_speed_holds_still) {
    AnimatorGraph g;
    g.FromJson(nlohmann::json::parse(R"({"states": [{"name": "Back", "length": 1, "speed": -1}]})"));
    animator->setRuntimeAnimatorController(&g);
    animator->Play("Back", 0, 0.5f);
    // Played backwards, four frames would take the time from 0.5 down to 0.3; it has to stay at
    // 0.5 instead.
    Step(4);
    EXPECT_NEAR(Time(), 0.5f, 1e-4);
}

// Feeds the parser one faulty graph at a time and looks for a piece of the message that names the
// fault, so the wording in the table is tied to the parser's messages.
TEST(AnimatorGraphAsset, broken_graphs_are_refused_with_the_fault_named) {
    struct Case {
        const char* json;
        const char* fault;
    };
    const Case cases[] = {
        {R"({"states": []})", "\"states\" must list at least one state"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "state \"A\": \"name\" is defined twice"},
        {R"({"states": [{"name": "A", "length": 0}]})", "\"length\" must be above 0"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "\"defaultState\" names \"B\""},
        {R"({"parameters": [{"name": "P", "type": "vector"}], "states": [{"name": "A"}]})", "\"type\" must be one of float, int, bool, trigger"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "hasExitTime": true}]})",
         "\"to\" state \"C\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "needs conditions or an exit time"},
        {R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "F", "mode": "Equals"}]}]})",
         "does not fit parameter \"F\""},
        {R"({"states": [{"name": "A"}], "anyStateTransitions": [{"to": "A", "conditions": [{"param": "X", "mode": "If"}]}]})",
         "parameter \"X\", which is not defined"},
        {R"({"parameters": [{"name": "T", "type": "trigger"}], "states": [{"name": "A"}],
            "anyStateTransitions": [{"to": "A", "hasExitTime": true, "conditions": [{"param": "T", "mode": "If"}]}]})",
         "cannot have an exit time"},
        {R"({"parameters": [{"name": "N", "type": "int", "default": 1e30}], "states": [{"name": "A"}]})",
         "out of the int range"},
    };
    for (const auto& c : cases) {
        AnimatorGraph g;
        try {
            // Only std::runtime_error is caught below. An exception of the JSON library is not
            // one, so a fault that slips past the graph's own checks and fails inside the library
            // also fails the test.
            g.FromJson(nlohmann::json::parse(c.json));
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
}

TEST_F(AnimatorRun, a_broken_graph_file_is_a_logged_error_and_the_animator_stays_idle) {
    options.contentDir = dataDir / "content";
    std::filesystem::create_directories(options.contentDir / "Resources" / "Anim");
    // Restart makes the engine take up the new content folder. It also ends the engine in which
    // SetUp made Rex, so the test creates an object of its own further down.
    Restart();
    RegisterAnimationAssetTypes();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before Load reads it.
    std::ofstream(options.contentDir / "Resources" / "Anim" / "Bad.json") << R"({"type": "AnimatorGraph", "states": 3})";
    auto* graph = Resources::Load<AnimatorGraph>("Anim/Bad");
    EXPECT_EQ(graph, nullptr);
    EXPECT_TRUE(LoggedContaining("\"states\" must be a list"));
    auto& a = SceneObject::Create("Fish").AddComponent<Animator>();
    // The failed load gave null, and null is a valid controller: triggers, frames and state
    // queries must still work and simply report no state and no transition.
    a.setRuntimeAnimatorController(graph);
    a.SetTrigger("Death");
    Step();
    EXPECT_FALSE(a.GetCurrentAnimatorStateInfo(0).IsName("swim"));
    EXPECT_FALSE(a.IsInTransition(0));
}

}  // namespace
