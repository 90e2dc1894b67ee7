#include "engine/audio/AudioMixer.h"

#include <cmath>
#include <stdexcept>

namespace engine {
namespace {
std::string lastSegment(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

AudioMixerGroup::AudioMixerGroup(AudioMixer& mixer, std::string path)
    : Object(lastSegment(path)), mixer_(mixer), path_(std::move(path)) {}

void AudioMixer::AddParameter(const std::string& name, float defaultValue) { parameters_.try_emplace(name, defaultValue); }

AudioMixerGroup& AudioMixer::AddGroup(const std::string& path) {
    for (auto& g : groups_)
        if (g->path() == path) return *g;
    groups_.push_back(std::make_unique<AudioMixerGroup>(*this, path));
    return *groups_.back();
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    it->second = value;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    value = it->second;
    return true;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroup*> out;
    for (auto& g : groups_) {
        std::string_view path = g->path();
        bool match = path.starts_with(subPath);
        for (std::size_t slash = path.find('/'); !match && slash != std::string_view::npos;
             slash = path.find('/', slash + 1))
            match = path.substr(slash + 1).starts_with(subPath);
        if (match) out.push_back(g.get());
    }
    return out;
}

void AudioMixer::FromJson(const nlohmann::json& json) {
    if (auto it = json.find("parameters"); it != json.end()) {
        if (!it->is_object()) throw std::invalid_argument("\"parameters\" must map names to dB values");
        for (auto& [name, value] : it->items()) {
            if (!value.is_number() || !std::isfinite(value.get<double>()))
                throw std::invalid_argument("mixer parameter \"" + name + "\" must be a number of dB");
            AddParameter(name, value.get<float>());
        }
    }
    if (auto it = json.find("groups"); it != json.end()) {
        if (!it->is_array()) throw std::invalid_argument("\"groups\" must be a list of group paths");
        for (auto& path : *it) {
            if (!path.is_string() || path.get<std::string>().empty())
                throw std::invalid_argument("a mixer group path must be a non-empty text");
            AddGroup(path.get<std::string>());
        }
    }
}

}  // namespace engine
