#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Resources.h"

namespace engine {

// A sound by name and length. Headless builds carry no samples; a backend maps the name to a file.
// JSON: {"type": "AudioClip", "length": seconds}; the name is the file's (or its "name" field).
class AudioClip : public DataAsset {
public:
    AudioClip() = default;
    AudioClip(std::string name, float lengthSeconds);

    // Returns the clip's length in seconds at pitch 1.
    float length() const { return length_; }

    // Reads "length"; a negative or non-finite length is refused (the asset counts as broken).
    void FromJson(const nlohmann::json& json) override;

private:
    float length_ = 0;
};

}  // namespace engine
