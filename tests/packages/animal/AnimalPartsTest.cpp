/*
 * Checks the parts an animal works with besides its movement: step sounds, voice calls, items,
 * one-time interactions and the camera that follows it. Each test first calls Wolf(), which loads
 * the world and spawns the animal, because Ball() and the other helpers need the loaded terrain.
 * The wolf is then driven by fed input, by direct calls on its controller or by plain waiting.
 * Results are read from what the components keep: the plays an audio source recorded, who holds an
 * item, the listeners' captures, the camera's transform.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/util/JsonFields.h"
#include "packages/animal/Animal.h"
#include "packages/animal/AnimalWorld.h"
#include "packages/animal/AnimalVoice.h"
#include "packages/animal/Footsteps.h"
#include "packages/animal/FreeLookCamera.h"
#include "packages/animal/Interactable.h"
#include "packages/animal/Pickables.h"

using namespace engine;

namespace {

class AnimalParts : public animal_test::AnimalWorld {
protected:
    // Opens the world with the wolf at (20, 32), walking east (+x) while `walk` is true.
    SceneObject& Wolf(bool services = true) {
        Open({.services = services});
        // The wolf starts 4 units west of (24, 32), where the item tests put their trigger ball,
        // so walking east along z = 32 runs straight into it.
        SceneObject& wolf = Spawn("GameScene/Animal0", 20, 32);
        Step(2);
        return wolf;
    }
    // Clears the axis before returning, so the wolf gets no walking input while the caller makes
    // its checks.
    void WalkEast(float seconds) {
        InputFeed::SetAxis("Horizontal", 1);
        Advance(seconds);
        InputFeed::ClearAxis("Horizontal");
    }
    // A trigger ball at (x, z) on the ground.
    SceneObject& Ball(const char* name, float x, float z) {
        auto& o = SceneObject::Create(name);
        // The centre is 0.5 above the ground and the radius is 0.6, so the ball reaches 0.1 below
        // the surface and an animal walking on the ground can't pass under it.
        o.transform().setPosition({x, Ground(x, z) + 0.5f, z});
        auto& sphere = o.AddComponent<SphereCollider>();
        sphere.setIsTrigger(true);
        sphere.setRadius(0.6f);
        return o;
    }
};

// (That the steps go through the game's sound group is the game's wiring: tests/e2e/AnimalWiringTest.)
TEST_F(AnimalParts, footsteps_play_while_walking_and_not_while_standing_still) {
    SceneObject& wolf = Wolf();
    auto* steps = wolf.GetComponent<animal::Footsteps>();
    ASSERT_NE(steps, nullptr);
    ASSERT_FALSE(steps->clips.empty());
    Advance(1);
    // The silent second gives a baseline of zero plays, so the three or more counted below all
    // come from walking.
    EXPECT_TRUE(steps->source->plays().empty()) << "standing still";
    WalkEast(4);
    EXPECT_GE(steps->source->plays().size(), 3u);
}

TEST_F(AnimalParts, footsteps_take_the_step_sounds_of_the_ground_the_map_installs) {
    // Static, because the wolf still refers to the clip when the test body returns and is torn
    // down only later.
    static AudioClip gravel("Gravel", 0.25f);
    // The provider is static state shared by all Footsteps, so it is installed before the wolf is
    // spawned and cleared straight after. Left in place, it would hand gravel to the animals of
    // later tests. The wolf keeps the clips it already took.
    animal::Footsteps::SetGroundProvider([] { return animal::Footsteps::Clips{Ref<AudioClip>(&gravel)}; });
    SceneObject& wolf = Wolf();
    animal::Footsteps::SetGroundProvider({});
    auto* steps = wolf.GetComponent<animal::Footsteps>();
    ASSERT_EQ(steps->clips.size(), 1u);
    EXPECT_FALSE(steps->waterClips.empty()) << "wading has sounds of its own";
    WalkEast(3);
    ASSERT_FALSE(steps->source->plays().empty());
    EXPECT_EQ(steps->source->plays().back().clipName, "Gravel");
}

TEST_F(AnimalParts, the_voice_calls_with_an_attack_with_the_action_and_at_death_and_idles_on_its_own_time) {
    SceneObject& wolf = Wolf();
    auto& mouth = SceneObject::Create("Voice", &wolf);
    mouth.AddComponent<AudioSource>();
    auto& voice = mouth.AddComponent<animal::AnimalVoice>();
    // Static for the same reason as any clip here: the voice holds on to them until teardown,
    // after the locals are gone.
    static AudioClip growl("Growl", 0.9f), bite("Bite", 0.3f), howl("Howl", 2), fall("Fall", 0.6f), bark("Bark", 0.5f);
    voice.attackCall = &growl;
    voice.attackSound = &bite;
    voice.actionCall = &howl;
    voice.deathCall = &fall;
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& p : voice.source->plays()) out.push_back(p.clipName);
        return out;
    };
    auto* controller = wolf.GetComponent<animal::Animal>();
    ASSERT_TRUE(controller->Mode_Activate(animal::ModeID::Attack1, 1));
    // No frame is stepped after the activation, so both sounds must start within the call itself,
    // the growl before the bite.
    EXPECT_EQ(names(), (std::vector<std::string>{"Growl", "Bite"}));
    Advance(1.5f);
    ASSERT_TRUE(controller->Mode_Activate(animal::ModeID::Action, 20));
    EXPECT_EQ(names().back(), "Howl");
    Advance(1.6f);
    voice.idleCalls = {Ref<AudioClip>(&bark)};
    // Equal limits take the chance out of the interval, but a wait that was drawn earlier still
    // runs to its end.
    voice.idleIntervalMin = voice.idleIntervalMax = 0.5f;
    Advance(25);  // the first idle call falls at its old draw (within 20 s), the next ones every 0.5 s
    const auto heard = names();
    // Even if the first bark comes only after 20 s, 5 s remain, enough for about ten more at 0.5
    // s. Asking for two proves the call repeats without depending on the draw.
    EXPECT_GE(std::count(heard.begin(), heard.end(), "Bark"), 2);
    controller->State_Force(animal::StateID::Death);
    EXPECT_EQ(names().back(), "Fall");
    // Idle calls are still set to every 0.5 s, so the 2 s that follow would add about four barks
    // if death did not stop them.
    const std::size_t atDeath = names().size();
    Advance(2);
    EXPECT_EQ(names().size(), atDeath) << "the dead keep quiet";
}

TEST_F(AnimalParts, a_call_fades_with_the_listeners_distance_and_goes_unheard_beyond_hearing) {
    SceneObject& wolf = Wolf();
    auto& mouth = SceneObject::Create("Voice", &wolf);
    mouth.AddComponent<AudioSource>();
    auto& voice = mouth.AddComponent<animal::AnimalVoice>();
    static AudioClip growl("Growl", 0.9f);
    auto& ear = SceneObject::Create("Listener");
    ear.setTag("MainCamera");
    ear.AddComponent<Camera>();
    // BuildWorld has already made a camera tagged MainCamera. With every other camera disabled,
    // the ear is the only one left to listen from, and its distance is the one set in the loop.
    for (auto* other : FindObjectsOfType<Camera>())
        if (other != ear.GetComponent<Camera>()) other->setEnabled(false);
    struct Case {
        float metres;
        bool heard;
    };
    for (Case c : {Case{0, true}, Case{voice.hearingDistance * 0.5f, true}, Case{voice.hearingDistance + 1, false}}) {
        ear.transform().setPosition(wolf.transform().position() + Vector3{c.metres, 0, 0});
        const std::size_t before = voice.source->plays().size();
        voice.Call(Ref<AudioClip>(&growl));
        ASSERT_EQ(voice.source->plays().size() > before, c.heard) << c.metres << " m";
        // Volume falls with the square of the remaining share of the hearing distance: full at 0
        // m, and (1 - 0.5)^2 = 0.25 of it halfway. Past the limit the square would turn positive
        // again, so the silence checked in the last case can't come from this formula alone.
        if (c.heard) EXPECT_NEAR(voice.source->plays().back().volume, voice.volume * std::pow(1 - c.metres / voice.hearingDistance, 2.0f), 1e-3f);
    }
}

TEST_F(AnimalParts, walking_into_an_item_picks_it_up_and_dropping_leaves_it_in_the_world) {
    SceneObject& wolf = Wolf(false);
    SceneObject& item = Ball("Bone", 24, 32);
    auto& pickable = item.AddComponent<animal::Pickable>();
    SceneObject* pickedBy = nullptr;
    pickable.OnPicked.AddListener([&](SceneObject* by) { pickedBy = by; });
    WalkEast(3);
    EXPECT_TRUE(pickable.IsPicked());
    EXPECT_EQ(pickedBy, &wolf);
    EXPECT_TRUE(item.IsChildOf(wolf));
    auto* picker = wolf.GetComponent<animal::Picker>();
    ASSERT_EQ(picker->Item(), &pickable);
    picker->DropItem();
    EXPECT_FALSE(pickable.IsPicked());
    // A dropped item becomes a root object again, so it no longer moves with the wolf.
    EXPECT_EQ(item.parent(), nullptr);
    EXPECT_EQ(picker->Item(), nullptr);
}

TEST_F(AnimalParts, walking_into_an_interactable_raises_its_event_once) {
    SceneObject& wolf = Wolf(false);
    auto& coin = Ball("Coin", 24, 32).AddComponent<animal::Interactable>();
    std::vector<SceneObject*> by;
    coin.OnInteraction.AddListener([&](SceneObject* o) { by.push_back(o); });
    WalkEast(3);
    // The vector keeps every call, so a second raise while the wolf walks on through the ball
    // would show up as a size of 2.
    ASSERT_EQ(by.size(), 1u);
    EXPECT_EQ(by[0], &wolf);
    EXPECT_FALSE(coin.Interact(&wolf)) << "used up";
}

TEST_F(AnimalParts, the_free_look_camera_follows_its_target_and_takes_states) {
    SceneObject& wolf = Wolf(false);
    auto& rig = SceneObject::Create("CameraRig");
    auto& camObject = SceneObject::Create("Cam", &rig);
    auto& cam = camObject.AddComponent<Camera>();
    auto& look = rig.AddComponent<animal::FreeLookCamera>();
    look.SetTarget(&wolf);
    animal::CameraState state;
    state.FromJson(nlohmann::json::parse(R"({"pivotPos": [0, 2, 0], "camPos": [0, 1, -8], "camFOV": 50})"));
    look.Set_State(&state);
    // Read before any frame is stepped: the field of view applies at once, while the position gets
    // two seconds to settle.
    EXPECT_FLOAT_EQ(cam.fieldOfView, 50);
    Advance(2);
    EXPECT_LT(Vector3::Distance(rig.transform().position(), wolf.transform().position()), 0.1f);
    const Vector3 pivot = wolf.transform().position() + Vector3{0, 2, 0};
    // The offset (0, 1, -8) has length sqrt(0 + 1 + 64) = sqrt(65), about 8.06. Turning the rig
    // does not change this length, so the check holds at any yaw.
    EXPECT_NEAR(Vector3::Distance(cam.transform().position(), pivot), std::sqrt(65.0f), 0.1f);
    EXPECT_GT(Vector3::Dot(cam.transform().forward(), (pivot - cam.transform().position()).normalized()), 0.99f);
    look.Set_State(nullptr);
    EXPECT_TRUE(Logged(LogLevel::Error, "FreeLookCamera: no camera state given"));
    // Refused as the shared readers refuse them: a number beyond the float range is not infinity.
    for (const char* json : {R"({"camFOV": "wide"})", R"({"camFOV": 180})", R"({"camPos": [0, 1e39, -8]})",
                             R"({"pivotPos": [0, 2]})"}) {
        animal::CameraState broken;
        EXPECT_THROW(broken.FromJson(nlohmann::json::parse(json)), engine::JsonFieldError) << json;
        // A refused document must leave the default offset whole, also when camPos itself is at
        // fault: its first number is valid, but must not be stored before the second one fails.
        EXPECT_EQ(broken.CamPos, (Vector3{0, 0, -6})) << json;
    }
}

}  // namespace
