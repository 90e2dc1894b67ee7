#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "packages/sky/SkyManager.h"

namespace game {

// Shows the rain camera while the sky's weather is a rain: on every change of weather the camera is
// on exactly when the preset's name contains "Rain" (case-sensitive). Without a sky it switches off.
class WeatherController : public engine::Behaviour {
public:
    static constexpr char kRainName[] = "Rain";

    engine::Ref<engine::SceneObject> RainCamera;

    void Start() override;
    void OnDestroy() override;

private:
    void onWeatherChanged(sky::WeatherPreset* preset);
    engine::Ref<sky::SkyManager> sky_;
    int token_ = 0;
};

}  // namespace game
