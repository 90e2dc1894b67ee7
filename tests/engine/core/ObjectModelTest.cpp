/*
 * Pins down the life cycle of scene objects and their behaviours: callback order, destruction,
 * activation, parenting, lookups and scene loads. Recorder components write their callbacks
 * through g_calls into the running test's `calls`, and a test compares that list with the order it
 * expects. Step() runs frames, which matters because Destroy and scene loads take effect during a
 * frame and not at the call.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scenes.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Points at the running fixture's list and does not own it; null outside a test, when callbacks go
// unrecorded.
std::vector<std::string>* g_calls = nullptr;

// Records every callback it receives as "<tag>.<callback>".
class Recorder : public Behaviour {
public:
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
    void Awake() override { rec("Awake"); }
    void OnEnable() override { rec("OnEnable"); }
    void Start() override { rec("Start"); }
    void FixedUpdate() override { rec("FixedUpdate"); }
    void Update() override { rec("Update"); }
    void LateUpdate() override { rec("LateUpdate"); }
    void OnDisable() override { rec("OnDisable"); }
    void OnDestroy() override { rec("OnDestroy"); }

private:
    void rec(const char* what) {
        if (g_calls) g_calls->push_back(tag_ + "." + what);
    }
    std::string tag_;
};

class ObjectModel : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_calls = &calls;
    }
    void TearDown() override {
        // The base goes first, while `calls` is still there to take callbacks fired during
        // teardown. The pointer is cleared afterwards, before the list dies with the fixture.
        EngineFixture::TearDown();
        g_calls = nullptr;
    }
    std::vector<std::string> calls;
};

TEST_F(ObjectModel, creation_runs_awake_then_enable_per_component_in_hierarchy_order) {
    ObjectTemplate t("Thing", [](SceneObject& root) {
        root.AddComponent<Recorder>("root1");
        root.AddComponent<Recorder>("root2");
        SceneObject::Create("child", &root).AddComponent<Recorder>("child");
    });
    Instantiate(t);
    // A component gets both Awake and OnEnable before the next one's Awake, so root1 cannot count
    // on root2 or the child being awake yet.
    EXPECT_EQ(calls, (std::vector<std::string>{"root1.Awake", "root1.OnEnable", "root2.Awake", "root2.OnEnable",
                                               "child.Awake", "child.OnEnable"}));
}

TEST_F(ObjectModel, one_frame_runs_start_fixed_update_late_in_order) {
    // With this step a frame holds exactly one FixedUpdate, which the exact lists below rely on.
    // Restart follows so that the runtime picks it up.
    options.frameStep = 0.02f;
    Restart();
    SceneObject::Create("a").AddComponent<Recorder>("a");
    // Drops the Awake and OnEnable recorded at creation.
    calls.clear();
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    calls.clear();
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(ObjectModel, nothing_but_disable_and_destroy_runs_after_destroy) {
    auto& obj = SceneObject::Create("a");
    obj.AddComponent<Recorder>("a");
    Step();
    calls.clear();
    Ref<SceneObject> ref(obj);
    Destroy(obj);
    EXPECT_TRUE(ref);  // carried out at the end of the frame
    Step();
    // No Update or LateUpdate appears, although the object still existed when this frame began.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(ref);
    calls.clear();
    Step(3);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ObjectModel, delayed_destroy_keeps_running_until_due) {
    auto& obj = SceneObject::Create("a");
    obj.AddComponent<Recorder>("a");
    Ref<SceneObject> ref(obj);
    // Due at 0.5 s: still there after 0.4 s, gone after 0.6 s.
    Destroy(obj, 0.5f);
    Advance(0.4f);
    EXPECT_TRUE(ref);
    Advance(0.2f);
    EXPECT_FALSE(ref);
}

// The first to wake takes Instance and is kept across loads; a later one destroys its own object.
// Destroy does not remove it at once, so the return is what stops it from taking over Instance.
class Singleton : public Behaviour {
public:
    // Static, so it outlasts a single test; the test using it resets it before and after.
    static inline Ref<Singleton> Instance;
    void Awake() override {
        if (Instance) {
            Destroy(sceneObject());
            return;
        }
        Instance = this;
        KeepAcrossLoads(sceneObject());
    }
};

TEST_F(ObjectModel, static_ref_reads_absent_after_its_target_is_destroyed) {
    Singleton::Instance.reset();
    auto& first = SceneObject::Create("first");
    first.AddComponent<Singleton>();
    auto& second = SceneObject::Create("second");
    second.AddComponent<Singleton>();
    Ref<SceneObject> secondRef(second);
    Step();
    EXPECT_EQ(Singleton::Instance.get(), first.GetComponent<Singleton>());
    EXPECT_FALSE(secondRef);
    Destroy(first);
    Step();
    // Nothing has cleared Instance here: the Ref itself reads as absent once its target is gone.
    EXPECT_FALSE(Singleton::Instance);
    Singleton::Instance.reset();
}

TEST_F(ObjectModel, deactivation_disables_children_and_reactivation_enables_them) {
    auto& parent = SceneObject::Create("p");
    auto& child = SceneObject::Create("c", &parent);
    child.AddComponent<Recorder>("c");
    calls.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    parent.SetActive(true);
    // Awake is missing from the list because a component wakes once, and later activations just
    // enable it.
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

// The flag every pass reads follows each way an object's place or an ancestor's switch changes:
// deep below a switched object, across a move under an inactive or active parent, out to the root,
// and for copies made under an inactive parent.
TEST_F(ObjectModel, active_in_hierarchy_follows_switches_and_moves_at_any_depth) {
    auto& top = SceneObject::Create("top");
    auto& mid = SceneObject::Create("mid", &top);
    auto& deep = SceneObject::Create("deep", &mid);
    auto& off = SceneObject::Create("off");
    off.SetActive(false);
    top.SetActive(false);
    EXPECT_FALSE(deep.activeInHierarchy());
    mid.SetActive(false);
    top.SetActive(true);
    EXPECT_FALSE(deep.activeInHierarchy());  // mid is still off itself
    mid.SetActive(true);
    EXPECT_TRUE(deep.activeInHierarchy());
    mid.SetParent(&off);
    EXPECT_FALSE(mid.activeInHierarchy());
    EXPECT_FALSE(deep.activeInHierarchy());
    // Out at the root, no ancestor is off, and mid and deep kept their own switches on throughout,
    // so both are active again without a SetActive call.
    mid.SetParent(nullptr);
    EXPECT_TRUE(deep.activeInHierarchy());
    deep.SetParent(&off);
    off.SetActive(true);
    EXPECT_TRUE(deep.activeInHierarchy());
    off.SetActive(false);
    const auto& tpl = Templates::Register("Tests/ActiveTree", [](SceneObject& root) { SceneObject::Create("leaf", &root); });
    auto& copy = Instantiate(tpl, &off);
    EXPECT_FALSE(copy.activeInHierarchy());
    EXPECT_FALSE(copy.child(0).activeInHierarchy());
    // The copy's own switch was on from the start; it read inactive because of `off`. Moving it
    // under the active top must reach its leaf too.
    copy.SetParent(&top);
    EXPECT_TRUE(copy.child(0).activeInHierarchy());
}

TEST_F(ObjectModel, inactive_object_wakes_on_first_activation) {
    auto& obj = SceneObject::Create("a");
    obj.SetActive(false);
    obj.AddComponent<Recorder>("a");
    EXPECT_TRUE(calls.empty());
    obj.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

class Thrower : public Behaviour {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(ObjectModel, exception_in_a_callback_is_logged_with_the_object_name_and_the_frame_goes_on) {
    SceneObject::Create("bad").AddComponent<Thrower>();
    SceneObject::Create("good").AddComponent<Recorder>("good");
    Step();
    EXPECT_TRUE(LoggedContaining("Exception in Update of 'bad': boom"));
    // "good" is created after "bad", and LateUpdate follows Update, so this entry shows that the
    // throw ended neither the Update pass nor the frame.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "good.LateUpdate"), calls.end());
}

TEST_F(ObjectModel, lookups_find_children_by_path_and_components_by_type) {
    auto& root = SceneObject::Create("- Extras -");
    auto& board = SceneObject::Create("Board", &root);
    SceneObject::Create("Icon", &board).AddComponent<Recorder>("icon");
    board.setTag("Respawn");
    EXPECT_NE(root.FindChild("Board/Icon"), nullptr);
    EXPECT_EQ(root.FindChild("Board/Nope"), nullptr);
    // The path starts at a root object's name, while FindChild's path above starts below the
    // object it is called on.
    EXPECT_NE(FindObject("- Extras -/Board/Icon"), nullptr);
    EXPECT_EQ(FindWithTag("Respawn"), &board);
    EXPECT_NE(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Recorder>(), nullptr);
    board.SetActive(false);
    // Switching the board off hides the Recorder on its child as well; passing true includes
    // inactive objects.
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Recorder>(true), nullptr);
}

TEST_F(ObjectModel, reparenting_keeps_world_position) {
    auto& a = SceneObject::Create("a");
    a.transform().setPosition({10, 0, 0});
    a.transform().setLocalScale({2, 2, 2});
    auto& b = SceneObject::Create("b");
    b.transform().setPosition({12, 4, 0});
    b.SetParent(&a);
    EXPECT_NEAR(b.transform().position().x, 12, 1e-5);
    EXPECT_NEAR(b.transform().position().y, 4, 1e-5);
    // World x 12 under a parent at 10 with scale 2 becomes (12 - 10) / 2 = 1.
    EXPECT_NEAR(b.transform().localPosition().x, 1, 1e-5);
}

TEST_F(ObjectModel, kept_objects_survive_a_scene_load_and_the_rest_does_not) {
    Scenes::Register({"Other", [](Scene&) { SceneObject::Create("fresh"); }, {}});
    auto& kept = SceneObject::Create("kept");
    KeepAcrossLoads(kept);
    Ref<SceneObject> keptRef(kept);
    Ref<SceneObject> gone(SceneObject::Create("gone"));
    ASSERT_TRUE(Scenes::Load("Other"));
    // Load accepts the request, and the checks wait for a frame to have carried out the switch.
    Step();
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(gone);
    EXPECT_NE(FindObject("fresh"), nullptr);
    EXPECT_EQ(Scenes::ActiveSceneName(), "Other");
}

TEST_F(ObjectModel, unknown_scene_name_is_a_logged_error) {
    EXPECT_FALSE(Scenes::Load("NoSuchScene"));
    auto load = Scenes::LoadAsync("NoSuchScene");
    // An unknown name still yields a load object, finished but not ok, so code waiting for isDone
    // does not hang.
    EXPECT_FALSE(load->ok());
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(LoggedContaining("NoSuchScene"));
    Step();
}

}  // namespace
