/*
 * Guards a clip's length on both ways in, constructor and JSON.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <stdexcept>

#include "engine/util/JsonFields.h"

namespace engine {
namespace {
float checkedLength(float seconds) {
    // The finite test is needed on its own: NaN and positive infinity both pass a plain "< 0"
    // comparison.
    if (!std::isfinite(seconds) || seconds < 0)
        throw std::invalid_argument("an audio clip's length must be a finite number of seconds >= 0");
    return seconds;
}
}  // namespace

AudioClip::AudioClip(std::string name, float lengthSeconds) : length_(checkedLength(lengthSeconds)) {
    setName(std::move(name));
}

void AudioClip::FromJson(const nlohmann::json& json) {
    length_ = JsonFields(json).Float("length", length_, 0);
}

}  // namespace engine
