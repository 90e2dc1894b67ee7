#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Resources.h"

namespace sky {

// One kind of weather, named by its asset (name()). JSON: {"type": "WeatherPreset", "name": "Rain",
// "cloudiness": 0.9, "rain": 1, "fog": 0.3}; missing fields keep their defaults, and without a name
// the preset is named after its file.
class WeatherPreset : public engine::DataAsset {
public:
    float cloudiness = 0;  // 0..1
    float rain = 0;        // 0..1
    float fog = 0;         // 0..1

    void FromJson(const nlohmann::json& json) override;
};

// The sky of a scene: the weather in force, chosen from its presets, and the dome that follows the
// player's animal.
class SkyManager : public engine::Behaviour {
public:
    // The sky of the current scene, or absent.
    static inline engine::Ref<SkyManager> Instance;

    std::vector<engine::Ref<WeatherPreset>> weatherPresets;
    // Index of the preset in force when the sky starts (-1: none).
    int startWeatherIndex = 0;
    // The object the sky dome stays centred on (the player's animal).
    engine::Ref<engine::SceneObject> player;

    // Raised with the new preset after the weather changed.
    engine::Event<WeatherPreset*> onWeatherChanged;

    // True once the sky has started and while it is enabled on an active object.
    bool IsAvailable() const;
    // The preset in force, or nullptr.
    WeatherPreset* currentWeatherPreset() const { return current_.get(); }
    // Puts the preset at `index` in force and raises onWeatherChanged; false (logged) for an index out
    // of range. Choosing the preset already in force changes nothing and raises nothing.
    bool SetWeather(int index);
    // Puts the first preset with that name in force; false (logged) when there is none.
    bool SetWeather(std::string_view presetName);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Ref<WeatherPreset> current_;
    bool started_ = false;
};

// Makes "WeatherPreset" data assets loadable.
void RegisterAssetTypes();

}  // namespace sky
