/*
 * Switches between weather presets, raising an event on each change, and moves its own object to
 * the player's position in LateUpdate. Awake publishes the manager as Instance; Start marks it as
 * started and applies the start preset. Choosing by name ends in the choice by index, which does
 * the checks.
 */
#include "packages/sky/SkyManager.h"

#include "engine/util/JsonFields.h"
#include "engine/util/Log.h"

namespace sky {

void WeatherPreset::FromJson(const nlohmann::json& json) {
    engine::JsonFields fields(json);
    cloudiness = fields.Float("cloudiness", cloudiness, 0, 1);
    rain = fields.Float("rain", rain, 0, 1);
    fog = fields.Float("fog", fog, 0, 1);
}

void RegisterAssetTypes() { engine::Resources::RegisterType<WeatherPreset>("WeatherPreset"); }

bool SkyManager::IsAvailable() const { return started_ && isActiveAndEnabled(); }

bool SkyManager::SetWeather(int index) {
    // An empty entry in the list is refused like an index out of range.
    if (index < 0 || index >= static_cast<int>(weatherPresets.size()) || !weatherPresets[index]) {
        engine::Log::Error("Sky: no weather preset at index " + std::to_string(index));
        return false;
    }
    if (current_ == weatherPresets[index]) return true;
    current_ = weatherPresets[index];
    // Raised after current_ is set, so listeners asking for the current preset get the new one.
    onWeatherChanged.Invoke(current_.get());
    return true;
}

bool SkyManager::SetWeather(std::string_view presetName) {
    for (std::size_t i = 0; i < weatherPresets.size(); ++i)
        if (weatherPresets[i] && weatherPresets[i]->name() == presetName) return SetWeather(static_cast<int>(i));
    engine::Log::Error("Sky: no weather preset named '" + std::string(presetName) + "'");
    return false;
}

void SkyManager::Awake() { Instance = this; }

void SkyManager::Start() {
    started_ = true;
    // Weather chosen before Start stays in force.
    if (startWeatherIndex >= 0 && !current_ && !weatherPresets.empty()) SetWeather(startWeatherIndex);
}

void SkyManager::LateUpdate() {
    if (player) transform().setPosition(player->transform().position());
}

void SkyManager::OnDestroy() {
    // Another sky may have taken over Instance in its Awake; that entry must stay.
    if (Instance.get() == this) Instance.reset();
}

}  // namespace sky
