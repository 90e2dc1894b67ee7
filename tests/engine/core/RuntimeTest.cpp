// The runtime's own rules: which behaviours each frame callback reaches and in what order when the
// lists change under it, services per runtime, the one shape of a caught exception, and the marker that
// tells engine components from game scripts.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scenes.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string>* g_updates = nullptr;

// Records its Update; `onUpdate` runs inside it, to change the lists while the pass runs.
class Updater : public Behaviour {
public:
    explicit Updater(std::string tag) : tag(std::move(tag)) {}
    void Update() override {
        if (g_updates) g_updates->push_back(tag);
        if (onUpdate) {
            auto once = std::move(onUpdate);
            onUpdate = nullptr;
            once();
        }
    }
    std::string tag;
    std::function<void()> onUpdate;
};

class LateOnly : public Behaviour {
public:
    void LateUpdate() override { ++lates; }
    int lates = 0;
};

class Runtime_ : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_updates = &updates;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        g_updates = nullptr;
    }
    Updater& make(const std::string& tag) { return SceneObject::Create(tag).AddComponent<Updater>(tag); }
    std::vector<std::string> frame() {
        updates.clear();
        Step();
        return updates;
    }
    std::vector<std::string> updates;
};

TEST_F(Runtime_, update_keeps_enable_order_while_behaviours_change_during_the_pass) {
    auto& a = make("a");
    auto& b = make("b");
    auto& c = make("c");
    Step();
    Updater* d = nullptr;
    // Disabling b and destroying c inside a's Update: neither runs this pass; a new one waits for its Start.
    a.onUpdate = [&] {
        b.setEnabled(false);
        Destroy(c.sceneObject());
        d = &make("d");
    };
    EXPECT_EQ(frame(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(frame(), (std::vector<std::string>{"a", "d"}));
    // Enabled again, b goes to the end of the order, and runs from the next pass on.
    d->onUpdate = [&] { b.setEnabled(true); };
    EXPECT_EQ(frame(), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(frame(), (std::vector<std::string>{"a", "d", "b"}));
    // A behaviour disabled and enabled again within one pass runs once, at the end, from the next pass.
    a.onUpdate = [&] {
        d->setEnabled(false);
        d->setEnabled(true);
    };
    EXPECT_EQ(frame(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(frame(), (std::vector<std::string>{"a", "b", "d"}));
}

TEST_F(Runtime_, a_behaviour_reaches_the_callbacks_it_overrides_through_any_base) {
    class Middle : public LateOnly {};
    auto& plain = SceneObject::Create("plain").AddComponent<LateOnly>();
    auto& derived = SceneObject::Create("derived").AddComponent<Middle>();
    Step(3);
    EXPECT_EQ(plain.lates, 3);
    EXPECT_EQ(derived.lates, 3);
    static_assert(Behaviour::Overrides<Middle, Behaviour::kLateUpdate>());
    static_assert(!Behaviour::Overrides<Middle, Behaviour::kUpdate>());
    static_assert(!Behaviour::Overrides<Middle, Behaviour::kFixedUpdate>());
}

struct Counted {
    static inline int made = 0;
    static inline int alive = 0;
    Counted() { ++made, ++alive; }
    ~Counted() { --alive; }
};

// Reads the service in its destroy callback: services outlive the scenes.
class ServiceUser : public Behaviour {
public:
    void OnDestroy() override { sawService = Runtime::Current().FindService<Counted>() != nullptr; }
    static inline bool sawService = false;
};

TEST_F(Runtime_, a_service_is_made_once_per_runtime_and_outlives_the_scenes) {
    Counted::made = Counted::alive = 0;
    ServiceUser::sawService = false;
    EXPECT_EQ(rt().FindService<Counted>(), nullptr);
    Counted& first = rt().Service<Counted>();
    EXPECT_EQ(&rt().Service<Counted>(), &first);
    EXPECT_EQ(rt().FindService<Counted>(), &first);
    SceneObject::Create("user").AddComponent<ServiceUser>();
    Restart();
    EXPECT_TRUE(ServiceUser::sawService);
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(rt().FindService<Counted>(), nullptr);
    rt().Service<Counted>();
    EXPECT_EQ(Counted::made, 2);
    ServiceUser::sawService = false;
}

class Thrower : public Behaviour {
public:
    void Update() override { throw std::runtime_error("boom"); }
    Routine Fails() {
        co_await NextFrame();
        throw std::runtime_error("late boom");
    }
};

TEST_F(Runtime_, every_caught_exception_is_logged_in_one_shape) {
    auto& t = SceneObject::Create("thrower").AddComponent<Thrower>();
    t.StartRoutine(t.Fails());
    Scenes::Register({"Broken", [](Scene&) { throw 7; }, {}});
    ObjectTemplate broken("BrokenTemplate", [](SceneObject&) { throw std::logic_error("bad build"); });
    Instantiate(broken);
    Step(2);
    ASSERT_TRUE(Scenes::Load("Broken"));
    Step();
    for (const char* line : {"Exception in Update of 'thrower': boom", "Exception in a routine of 'thrower': late boom",
                             "Exception in building the template of 'BrokenTemplate': bad build",
                             "Unknown exception in building the scene of 'Broken'"})
        EXPECT_TRUE(Logged(LogLevel::Error, line)) << line;
    EXPECT_EQ(Scenes::ActiveSceneName(), "Broken");
}

// An engine class marks itself; a game class derived from it is a script again.
class EngineThing : public Behaviour {
public:
    using EngineComponent = EngineThing;
};
class GameThing : public EngineThing {};

TEST_F(Runtime_, engine_components_are_told_from_game_scripts_by_their_own_marker) {
    auto& obj = SceneObject::Create("mixed");
    EXPECT_TRUE(obj.AddComponent<EngineThing>().isEngineComponent());
    EXPECT_FALSE(obj.AddComponent<GameThing>().isEngineComponent());
    EXPECT_FALSE(obj.AddComponent<Updater>("u").isEngineComponent());
}

}  // namespace
