/*
 * Checks small scene components one by one: the quality switch, the rain camera, the layer
 * triggers, the turning sky, the spray and the camera values. The helpers build just the scene a
 * component needs, and Step runs the frames in which start code and trigger contacts happen.
 * Quality and render settings are global to the engine, so they carry over from one call to the
 * next within a test, and some expected values depend on the order of the calls.
 */
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "Script/ActiveTrigger.h"
#include "Script/CameraValue.h"
#include "Script/DropTrigger.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/QualitySet.h"
#include "Script/SkyRoatate.h"
#include "Script/SprayWaterEffect.h"
#include "Script/UI/StartSceneUI.h"
#include "Script/WeatherController.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Settings.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Slider.h"
#include "packages/animal/Pickables.h"
#include "packages/quest/MessageSystem.h"
#include "packages/quest/QuestMessageEvents.h"
#include "packages/sky/SkyManager.h"
#include "support/EngineFixture.h"

using namespace engine;
using water::WaterQuality;

namespace {

class SceneHelpersTest : public testing_support::EngineFixture {
protected:
    // A quality switch over a lake and the effects of two cameras.
    game::QualitySet& makeQuality() {
        auto& obj = SceneObject::Create("Quality");
        auto& q = obj.AddComponent<game::QualitySet>();
        q.WaterSet = SceneObject::Create("Lake").AddComponent<water::Water>();
        // A mixed mask, so that the test can tell it was handed on unchanged: the high preset
        // gives the water exactly this value, the others give it 0.
        q.ReflectLayers = 0b1011;
        auto& cam1 = SceneObject::Create("Camera1");
        auto& cam2 = SceneObject::Create("Camera2");
        q.BloomSet = cam1.AddComponent<water::Bloom>();
        q.AntiSet = cam1.AddComponent<water::Antialiasing>();
        q.ColorSet = cam1.AddComponent<water::ColorCorrection>();
        q.BloomSet2 = cam2.AddComponent<water::Bloom>();
        q.AntiSet2 = cam2.AddComponent<water::Antialiasing>();
        q.ColorSet2 = cam2.AddComponent<water::ColorCorrection>();
        return q;
    }
    // A kinematic sphere on `layer` that can walk into triggers.
    SceneObject& visitor(int layer) {
        auto& v = SceneObject::Create("Visitor");
        v.setLayer(layer);
        // Starts far outside a zone, whose box reaches only 5 units from the origin.
        v.transform().setPosition({50, 0, 0});
        v.AddComponent<SphereCollider>();
        // A kinematic body goes where the test puts it and is not moved by gravity or contacts.
        v.AddComponent<Rigidbody>().setIsKinematic(true);
        return v;
    }
    // A trigger box of 10 units a side around the origin. As a trigger it reports who enters and
    // leaves without blocking them.
    SceneObject& zone() {
        auto& z = SceneObject::Create("Zone");
        auto& box = z.AddComponent<BoxCollider>();
        box.setSize({10, 10, 10});
        box.setIsTrigger(true);
        return z;
    }
    // Sets the position directly and then runs three frames, so that the physics has noticed the
    // entry or exit before the test looks.
    void moveTo(SceneObject& o, Vector3 p) {
        o.transform().setPosition(p);
        Step(3);
    }
};

TEST_F(SceneHelpersTest, each_quality_preset_sets_shadows_water_and_both_cameras_effects) {
    // The order of the cases matters. The low preset does not set a shadow distance, so its 40 is
    // what the medium preset before it left behind. bloomAnti stands for bloom and antialiasing of
    // both cameras, color for both color corrections.
    struct Case {
        int value;
        ShadowQuality shadows;
        float distance;
        WaterQuality water;
        int reflect;
        bool edge, bloomAnti, color;
    } cases[] = {
        {2, ShadowQuality::All, 80, WaterQuality::High, 0b1011, true, true, true},
        {1, ShadowQuality::All, 40, WaterQuality::Medium, 0, false, false, true},
        {0, ShadowQuality::Disable, 40, WaterQuality::Low, 0, false, false, false},  // distance left as it was
    };
    auto& q = makeQuality();
    for (const auto& c : cases) {
        q.SetQuality(c.value);
        EXPECT_EQ(QualitySettings::shadows(), c.shadows) << c.value;
        EXPECT_EQ(QualitySettings::shadowDistance(), c.distance) << c.value;
        EXPECT_EQ(q.WaterSet->waterQuality, c.water) << c.value;
        EXPECT_EQ(q.WaterSet->reflectLayers, c.reflect) << c.value;
        EXPECT_EQ(q.WaterSet->edgeBlend, c.edge) << c.value;
        // Bloom and antialiasing are different types, so they are cast to their common Behaviour
        // to fit into one list.
        for (Behaviour* b : {static_cast<Behaviour*>(q.BloomSet.get()), static_cast<Behaviour*>(q.AntiSet.get()),
                             static_cast<Behaviour*>(q.BloomSet2.get()), static_cast<Behaviour*>(q.AntiSet2.get())})
            EXPECT_EQ(b->enabled(), c.bloomAnti) << c.value;
        EXPECT_EQ(q.ColorSet->enabled(), c.color) << c.value;
        EXPECT_EQ(q.ColorSet2->enabled(), c.color) << c.value;
    }
}

TEST_F(SceneHelpersTest, a_quality_without_a_preset_changes_nothing_and_high_to_low_keeps_the_distance) {
    auto& q = makeQuality();
    q.SetQuality(2);
    // Both values lie just outside the presets 0 to 2. The high settings made before must survive
    // them.
    for (int value : {3, -1}) {
        q.SetQuality(value);
        EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::All) << value;
        EXPECT_EQ(q.WaterSet->waterQuality, WaterQuality::High) << value;
        EXPECT_TRUE(q.BloomSet->enabled()) << value;
    }
    // Going straight from high to low keeps 80, where the medium preset in between would have left
    // 40. That shows the low preset really leaves the distance alone.
    q.SetQuality(0);
    EXPECT_EQ(QualitySettings::shadowDistance(), 80);
    q.SetQuality(1);
    EXPECT_EQ(QualitySettings::shadowDistance(), 40);

    // A switch over no water and one camera only sets what it has.
    auto& bare = SceneObject::Create("Bare").AddComponent<game::QualitySet>();
    bare.BloomSet = SceneObject::Create("Cam").AddComponent<water::Bloom>();
    bare.SetQuality(0);
    EXPECT_FALSE(bare.BloomSet->enabled());
}

TEST_F(SceneHelpersTest, the_saved_quality_is_applied_when_the_switch_first_runs) {
    // Saved before the first frame, because that is when the switch reads it. Building the switch
    // does not apply a level yet.
    game::PlayerPrefsKey::SetGameQuality(0);
    auto& q = makeQuality();
    Step();
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable);
    EXPECT_EQ(q.WaterSet->waterQuality, WaterQuality::Low);
}

// The settings screen's quality slider goes through the scene's quality switch, at once and when the
// screen restores its settings.
TEST_F(SceneHelpersTest, the_settings_quality_slider_applies_its_level_through_the_quality_switch) {
    auto& q = makeQuality();
    game::PlayerPrefsKey::SetGameQuality(0);
    auto& menu = SceneObject::Create("StartSceneUI");
    auto& slider = SceneObject::Create("Quality Slider", &menu).AddComponent<Slider>();
    // The range comes first, since a slider keeps its value within its limits and level 2 has to
    // fit.
    slider.setMaxValue(2);
    auto& ui = menu.AddComponent<game::StartSceneUI>();
    ui.qualitySlider = slider;
    // In these frames the screen restores the saved level 0, which turns the shadows off.
    Step(2);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable);
    slider.setValue(2);
    // The handler both saves the level and applies it at once: no frame runs between this call and
    // the checks.
    ui.OnQualityValueChange();
    EXPECT_EQ(game::PlayerPrefsKey::GameQuality(), 2);
    EXPECT_EQ(QualitySettings::shadowDistance(), 80);
    EXPECT_EQ(q.WaterSet->waterQuality, WaterQuality::High);
}

// The rain camera is on exactly while the preset's name contains "Rain", in that case.
TEST_F(SceneHelpersTest, the_rain_camera_follows_the_weather_by_name) {
    auto& skyObj = SceneObject::Create("Sky");
    auto& sky = skyObj.AddComponent<sky::SkyManager>();
    // The sky's list only points to the presets, so this vector has to keep them alive for as long
    // as the weather is switched.
    std::vector<std::unique_ptr<sky::WeatherPreset>> owned;
    for (const char* name : {"Sunny", "HeavyRain", "rainy", "Rain"}) {
        owned.push_back(std::make_unique<sky::WeatherPreset>());
        owned.back()->setName(name);
        sky.weatherPresets.emplace_back(owned.back().get());
    }
    auto& rain = SceneObject::Create("RainCamera");
    auto& controller = SceneObject::Create("Weather").AddComponent<game::WeatherController>();
    controller.RainCamera = rain;
    // Gives the controller time to start and to begin listening to the sky before the weather
    // changes.
    Step(2);
    // The expected states alternate, so each case needs a real switch. "rainy" comes right after
    // "Rain": a comparison that ignored case would leave the camera on.
    struct Case {
        const char* preset;
        bool on;
    } cases[] = {{"HeavyRain", true}, {"Sunny", false}, {"Rain", true}, {"rainy", false}};
    for (const auto& c : cases) {
        sky.SetWeather(c.preset);
        EXPECT_EQ(rain.activeSelf(), c.on) << c.preset;
    }
    // Gone, it hears no more weather.
    DestroyImmediate(controller.sceneObject());
    sky.SetWeather("Rain");
    EXPECT_FALSE(rain.activeSelf());
}

TEST_F(SceneHelpersTest, without_a_sky_the_weather_switch_turns_itself_off) {
    auto& controller = SceneObject::Create("Weather").AddComponent<game::WeatherController>();
    // No sky manager exists in this scene. The component starts, finds nothing to follow and
    // disables itself.
    Step(2);
    EXPECT_FALSE(controller.enabled());
}

// Shows its object while a collider of the watched layer is inside: once per entry, and never for
// another layer.
TEST_F(SceneHelpersTest, a_trigger_shows_its_object_for_the_right_layer_only) {
    // Counts how often the sign is switched on, which tells one showing per entry from one
    // repeated in each frame.
    struct Counter : Behaviour {
        int shown = 0;
        void OnEnable() override { ++shown; }
    };
    auto& z = zone();
    auto& shown = SceneObject::Create("Sign");
    auto& counter = shown.AddComponent<Counter>();
    shown.SetActive(false);
    // The counter was added while the sign was active, which can already have counted once, so it
    // starts over after the sign is hidden.
    counter.shown = 0;
    auto& trigger = z.AddComponent<game::ActiveTrigger>();
    trigger.activeObj = shown;
    // A layer mask with bit 11 set: the visitor on layer 11 matches it, the one on layer 0 does
    // not.
    trigger.tiggerLayer = 1 << 11;
    auto& other = visitor(0);
    auto& player = visitor(11);
    Step(2);
    moveTo(other, {0, 0, 0});
    EXPECT_FALSE(shown.activeSelf());
    moveTo(player, {0, 0, 0});
    // Staying inside for twenty frames must not show the sign again.
    Step(20);
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_EQ(counter.shown, 1);
    // The other visitor leaves while the player is still inside; its exit must not hide the sign.
    moveTo(other, {50, 0, 0});
    EXPECT_TRUE(shown.activeSelf());
    moveTo(player, {50, 0, 0});
    EXPECT_FALSE(shown.activeSelf());
}

TEST_F(SceneHelpersTest, a_drop_zone_sends_its_messages_when_enabled_and_makes_the_carrier_drop) {
    int sent = 0;
    quest::MessageSystem::AddListener(this, "Reach", "Den", [&](const quest::MessageArgs&) { ++sent; });
    auto& carrier = visitor(11);
    auto& picker = carrier.AddComponent<animal::Picker>();
    // Touching must not pick anything up here, so the bone is carried only through the explicit
    // PickUp below.
    picker.pickOnTouch = false;
    auto& bone = SceneObject::Create("Bone");
    auto& item = bone.AddComponent<animal::Pickable>();
    auto& z = zone();
    z.AddComponent<quest::QuestMessageEvents>().messages = {{"Reach", "Den", {}}};
    auto& drop = z.AddComponent<game::DropTrigger>();
    drop.pickable = item;
    drop.tiggerLayer = 1 << 11;
    Step(2);
    EXPECT_EQ(sent, 0);  // enabled before the bone was carried
    ASSERT_TRUE(picker.PickUp(item));
    // The zone looks at the bone in the moment it is enabled. Switching it off and on lets it look
    // again, now that the bone is carried, and the message goes out once.
    drop.setEnabled(false);
    drop.setEnabled(true);
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(LoggedContaining("---------------wwwwwwwwwww-------"));
    // The carrier is on the watched layer, so entering the zone makes it drop the bone.
    moveTo(carrier, {0, 0, 0});
    EXPECT_FALSE(item.IsPicked());
    quest::MessageSystem::RemoveAllListeners(this);
}

TEST_F(SceneHelpersTest, the_sky_turns_by_a_fixed_step_each_frame_and_the_spray_takes_its_rate) {
    auto& skyMaterial = Material::Create("Sky");
    RenderSettings::setSkybox(&skyMaterial);
    SceneObject::Create("Sky").AddComponent<game::SkyRoatate>();
    auto& jet = SceneObject::Create("Hydrant");
    auto& particles = jet.AddComponent<ParticleSystem>();
    auto& spray = jet.AddComponent<game::SprayWaterEffect>();
    Step(10);
    // The step is 0.02 per frame, whatever the frame time: ten frames turn the sky by 0.2.
    EXPECT_NEAR(skyMaterial.GetFloat("_Rotation"), 10 * 0.02f, 1e-5f);
    spray.SetEmissionRateOverTime(35);
    EXPECT_EQ(particles.emission.rateOverTime, 35);
    // The skybox is a global setting, so it is taken out again at the end of the test.
    RenderSettings::setSkybox(nullptr);
}

TEST_F(SceneHelpersTest, camera_values_read_their_three_vectors) {
    game::CameraValue value;
    value.FromJson(nlohmann::json::parse(R"({"cameraRigPos": [1, 2, 3], "pivotRot": [10, 0, 0]})"));
    EXPECT_EQ(value.CameraRigPos(), (Vector3{1, 2, 3}));
    // A vector missing from the JSON reads as zero; one of the wrong type, like the text below,
    // throws an error.
    EXPECT_EQ(value.CameraRigRot(), Vector3{});
    EXPECT_EQ(value.PivotRot(), (Vector3{10, 0, 0}));
    EXPECT_THROW(value.FromJson(nlohmann::json::parse(R"({"pivotRot": "up"})")), JsonFieldError);
}

}  // namespace
