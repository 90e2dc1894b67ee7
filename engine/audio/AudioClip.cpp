#include "engine/audio/AudioClip.h"

#include <cmath>
#include <stdexcept>

namespace engine {
namespace {
float checkedLength(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        throw std::invalid_argument("an audio clip's length must be a finite number of seconds >= 0");
    return seconds;
}
}  // namespace

AudioClip::AudioClip(std::string name, float lengthSeconds) : length_(checkedLength(lengthSeconds)) {
    setName(std::move(name));
}

void AudioClip::FromJson(const nlohmann::json& json) {
    if (auto it = json.find("length"); it != json.end()) {
        if (!it->is_number()) throw std::invalid_argument("\"length\" must be a number of seconds");
        length_ = checkedLength(it->get<float>());
    }
}

}  // namespace engine
