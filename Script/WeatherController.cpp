#include "Script/WeatherController.h"

#include <string_view>

namespace game {

void WeatherController::Start() {
    sky::SkyManager* sky = sky::SkyManager::Instance.get();
    if (!sky || !sky->IsAvailable()) {
        setEnabled(false);
        return;
    }
    sky_ = sky;
    token_ = sky->onWeatherChanged.AddListener(engine::Ref<engine::Object>(this),
                                               [this](sky::WeatherPreset* preset) { onWeatherChanged(preset); });
}

void WeatherController::onWeatherChanged(sky::WeatherPreset*) {
    sky::WeatherPreset* current = sky_ ? sky_->currentWeatherPreset() : nullptr;
    if (!current || !RainCamera) return;
    RainCamera->SetActive(std::string_view(current->name()).find(kRainName) != std::string_view::npos);
}

void WeatherController::OnDestroy() {
    // The sky may outlive this component (it can be kept across scenes): never leave a listener behind.
    if (sky_ && token_) sky_->onWeatherChanged.RemoveListener(token_);
}

}  // namespace game
