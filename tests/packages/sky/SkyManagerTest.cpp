/*
 * Steps a sky component through frames in the engine fixture and checks what comes out: the order
 * of weather events, its position, and the fields of a preset read from JSON. The first two tests
 * build their objects, call Step() and then look, because the component becomes available only
 * with that first step. The last one points the options at a content folder of its own and
 * restarts the runtime before it loads anything.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/scene/Resources.h"
#include "packages/sky/SkyManager.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class SkyManagerTest : public testing_support::EngineFixture {
protected:
    // Ownership moves into Resources, so p is empty afterwards and tests must use the returned
    // reference. The downcast holds because the object just added is a WeatherPreset.
    sky::WeatherPreset& preset(const std::string& name) {
        auto p = std::make_unique<sky::WeatherPreset>();
        p->setName(name);
        return static_cast<sky::WeatherPreset&>(Resources::Add("Weather/" + name, std::move(p)));
    }
};

TEST_F(SkyManagerTest, weather_changes_raise_the_event_once_per_change_and_bad_choices_are_refused) {
    auto& obj = SceneObject::Create("Sky");
    auto& sky = obj.AddComponent<sky::SkyManager>();
    sky.weatherPresets = {preset("Sunny"), preset("HeavyRain")};
    std::vector<std::string> seen;
    // Attached before the first Step(), so the starting weather is recorded as well as later
    // changes.
    sky.onWeatherChanged.AddListener([&](sky::WeatherPreset* p) { seen.push_back(p->name()); });
    EXPECT_FALSE(sky.IsAvailable());
    Step();
    EXPECT_TRUE(sky.IsAvailable());
    EXPECT_EQ(sky.currentWeatherPreset()->name(), "Sunny");

    EXPECT_TRUE(sky.SetWeather("HeavyRain"));
    EXPECT_TRUE(sky.SetWeather(1));  // already in force: no second event
    EXPECT_FALSE(sky.SetWeather(5));
    EXPECT_FALSE(sky.SetWeather("Snow"));
    // "Sunny" comes from the first step and "HeavyRain" from the call by name. The repeat by index
    // 1 and the two refused choices add nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"Sunny", "HeavyRain"}));
    EXPECT_TRUE(LoggedContaining("no weather preset named 'Snow'"));

    sky.setEnabled(false);
    EXPECT_FALSE(sky.IsAvailable());
}

TEST_F(SkyManagerTest, the_sky_follows_its_player) {
    auto& sky = SceneObject::Create("Sky").AddComponent<sky::SkyManager>();
    auto& player = SceneObject::Create("Player");
    sky.player = player;
    player.transform().setPosition({100, 20, 300});
    Step();
    EXPECT_EQ(sky.transform().position(), (Vector3{100, 20, 300}));
    EXPECT_EQ(sky::SkyManager::Instance.get(), &sky);
}

TEST_F(SkyManagerTest, presets_load_from_json_with_defaults) {
    auto dir = dataDir / "content" / "Resources" / "Weather";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Storm.json") << R"({"type": "WeatherPreset", "rain": 1, "fog": 0.5})";
    options.contentDir = dataDir / "content";
    // The content folder has to be set before the restart, and the asset types registered before
    // the load that names one of them.
    Restart();
    sky::RegisterAssetTypes();
    auto* p = Resources::Load<sky::WeatherPreset>("Weather/Storm");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name(), "Storm");
    EXPECT_FLOAT_EQ(p->rain, 1.0f);
    EXPECT_FLOAT_EQ(p->fog, 0.5f);
    // The JSON has no cloudiness, so the field keeps its default.
    EXPECT_FLOAT_EQ(p->cloudiness, 0.0f);
}

}  // namespace
