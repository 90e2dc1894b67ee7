/*
 * Stores mixer levels in one name-to-value map and derives each group's volume from it on demand.
 * Groups hold no level themselves: GroupVolumeDb walks a group's path and looks up a parameter per
 * segment, so a SetFloat on a parent's parameter shows in all its descendants at the next query.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>
#include <stdexcept>

#include "engine/util/JsonFields.h"

namespace engine {
namespace {
std::string lastSegment(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

// The base is initialised first, so lastSegment reads path before it is moved from. The group
// keeps a reference to its mixer, which must outlive it.
AudioMixerGroup::AudioMixerGroup(AudioMixer& mixer, std::string path)
    : Object(lastSegment(path)), mixer_(mixer), path_(std::move(path)) {}

void AudioMixer::AddParameter(const std::string& name, float defaultValue) { parameters_.try_emplace(name, defaultValue); }

AudioMixerGroup& AudioMixer::AddGroup(const std::string& path) {
    for (auto& g : groups_)
        if (g->path() == path) return *g;
    // Held by pointer, so references handed out earlier stay valid when the vector grows.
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
        // Retries the match after each slash: for "Master/Sound/UI" and "Sound", the full path
        // fails, then "Sound/UI" matches. An empty subPath matches every group.
        for (std::size_t slash = path.find('/'); !match && slash != std::string_view::npos;
             slash = path.find('/', slash + 1))
            match = path.substr(slash + 1).starts_with(subPath);
        if (match) out.push_back(g.get());
    }
    return out;
}

void AudioMixer::FromJson(const nlohmann::json& json) {
    JsonFields fields(json);
    const JsonFields parameters = fields.Object("parameters");
    for (const std::string& name : parameters.Keys()) AddParameter(name, parameters.Float(name, 0));
    for (const std::string& path : fields.Strings("groups")) {
        if (path.empty()) fields.Fail("groups", "must not hold an empty group path");
        AddGroup(path);
    }
}

float AudioMixer::GroupVolumeDb(const AudioMixerGroup& group) const {
    float db = 0;
    std::string_view path = group.path();
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        // Decibels add where gains would multiply: MasterVolume -6 and SoundVolume -4 put
        // "Master/Sound" at -10. Segments without a parameter add nothing.
        if (auto it = parameters_.find(std::string(segment) + "Volume"); it != parameters_.end()) db += it->second;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return db;
}

}  // namespace engine
