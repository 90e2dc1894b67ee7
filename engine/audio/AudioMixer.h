#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"
#include "engine/scene/Resources.h"

namespace engine {

class AudioMixer;

// One group of a mixer, named by the last segment of its path ("Master/Sound" is "Sound"). Sources
// route to a group through their outputAudioMixerGroup.
class AudioMixerGroup : public Object {
public:
    AudioMixerGroup(AudioMixer& mixer, std::string path);
    const std::string& path() const { return path_; }
    AudioMixer& audioMixer() const { return mixer_; }

private:
    AudioMixer& mixer_;
    std::string path_;
};

// A mixer: exposed float parameters (volumes in dB) by name, and groups by path.
// JSON: {"type": "AudioMixer", "parameters": {"MusicVolume": 0, ...}, "groups": ["Master", "Master/Music"]}.
class AudioMixer : public DataAsset {
public:
    AudioMixer() = default;

    // Exposes a parameter with its default; an existing one keeps its current value.
    void AddParameter(const std::string& name, float defaultValue);
    // Adds a group at `path` (segments joined by '/'); returns the existing group for a known path.
    AudioMixerGroup& AddGroup(const std::string& path);

    // Sets an exposed parameter; returns false, changing nothing, when no parameter has that name.
    bool SetFloat(std::string_view name, float value);
    // Reads an exposed parameter into value; returns false, leaving value alone, for an unknown name.
    bool GetFloat(std::string_view name, float& value) const;
    // Returns the groups, in the order they were added, whose path or one of whose path segments
    // begins with subPath ("Sound" finds "Master/Sound"; "Master" finds every group under Master).
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
    const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }
    // Returns the level in dB a group plays at: the sum, over the segments of its path, of the exposed
    // parameter named after the segment with "Volume" appended ("Master/Sound" adds "MasterVolume" and
    // "SoundVolume" where exposed; 0 dB without any).
    float GroupVolumeDb(const AudioMixerGroup& group) const;

    // Reads "parameters" and "groups"; malformed entries are refused (the asset counts as broken).
    void FromJson(const nlohmann::json& json) override;

private:
    std::map<std::string, float, std::less<>> parameters_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
};

}  // namespace engine
