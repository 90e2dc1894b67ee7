/*
 * Builds the objects that carry the first scene's long-lived services, and starts a scene's music
 * on one of them. AddLongLivedServices hangs three audio sources under one object and hands them,
 * the mixer and the clips to the AudioManager; the skin service then borrows two of the same
 * clips. The static AudioManager::main links the two functions: the first reads it to tell whether
 * an audio service exists already, and PlaySceneMusic needs it set before it can play.
 */
#include "content/FirstSceneServices.h"

#include <string>

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/Items/GameSystemManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/AudioManager.h"
#include "Script/Skin/SkinManager.h"
#include "content/Ads/AdServices.h"
#include "engine/core/SceneObject.h"
#include "engine/util/Log.h"
#include "packages/animal/ScriptableVariables.h"

namespace content {
namespace {
template <class T>
engine::Ref<T> load(const std::string& path) {
    // A missing asset is logged and comes back as an empty reference, so the build goes on; code
    // that uses the result at once has to test it, as addSource does with the mixer.
    T* asset = engine::Resources::Load<T>(path);
    if (!asset) engine::Log::Error("FirstSceneServices: missing content \"" + path + "\"");
    return engine::Ref<T>(asset);
}

engine::AudioSource& addSource(engine::SceneObject& parent, const char* name, engine::AudioMixer* mixer,
                               const char* group) {
    auto& source = engine::SceneObject::Create(name, &parent).AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    // Without a mixer or a matching group the source is still returned, with its output group left
    // as it was.
    if (mixer) {
        auto groups = mixer->FindMatchingGroups(group);
        if (!groups.empty()) source.outputAudioMixerGroup = groups.front();
    }
    return source;
}
}  // namespace

void AddLongLivedServices() {
    auto& prefs = engine::SceneObject::Create("PlayerPrefsKey").AddComponent<game::PlayerPrefsKey>();
    prefs.DefaultHealthVar = load<animal::IntVar>("Variables/DefaultHealth");
    prefs.DefaultAttackVar = load<animal::FloatVar>("Variables/DefaultAttack");

    auto& audioObject = engine::SceneObject::Create("AudioManager");
    auto mixer = load<engine::AudioMixer>("Audio/MainMixer");
    auto& background = addSource(audioObject, "BackgroundSource", mixer.get(), "Music");
    background.loop = true;
    // The first copy starts the start menu's music as it wakes; later start menus restart it themselves.
    background.clip = load<engine::AudioClip>("Audio/Music/StartMenu");
    // Read before this copy's own AudioManager is added below, so a set pointer means an earlier
    // copy: the source then stays quiet as it wakes and does not double the music.
    background.playOnAwake = !game::AudioManager::main;
    auto& ui = addSource(audioObject, "UISource", mixer.get(), "Sound");
    auto& button = addSource(audioObject, "ButtonSource", mixer.get(), "Sound");
    auto& audio = audioObject.AddComponent<game::AudioManager>();
    audio.backgroundSource = background;
    audio.uiSource = ui;
    audio.buttonSource = button;
    audio.audioMixer = mixer;
    audio.musicMixerParameter = "MusicVolume";
    audio.soundMixerParameter = "SoundVolume";
    audio.Gold = load<engine::AudioClip>("Audio/Gold");
    audio.QuestTips = load<engine::AudioClip>("Audio/QuestTips");
    audio.QuestComplete = load<engine::AudioClip>("Audio/QuestComplete");
    audio.PlayerLevelUp = load<engine::AudioClip>("Audio/PlayerLevelUp");
    audio.ButtonClick = load<engine::AudioClip>("Audio/ButtonClick");
    audio.PanelShow = load<engine::AudioClip>("Audio/PanelShow");
    audio.PanelHide = load<engine::AudioClip>("Audio/PanelHide");
    button.clip = audio.ButtonClick;

    engine::SceneObject::Create("AnalyticsManager").AddComponent<game::AnalyticsManager>();
    // Finds or creates the five item systems as its children, in their fixed order.
    engine::SceneObject::Create("GameSystemManager").AddComponent<game::GameSystemManager>();

    auto& skins = engine::SceneObject::Create("SkinManager").AddComponent<game::SkinManager>();
    skins.skinUnlockSound = audio.QuestComplete;
    skins.skinSelectSound = audio.ButtonClick;

    AddAdServices();
}

void PlaySceneMusic(const std::string& clipPath) {
    // Loaded before the service is checked, so a missing clip is logged even when the service is
    // missing too.
    auto clip = load<engine::AudioClip>(clipPath);
    if (!game::AudioManager::main) {
        engine::Log::Error("PlaySceneMusic: no audio service for \"" + clipPath + "\"");
        return;
    }
    if (clip) game::AudioManager::main->PlayBackGroundMusic(clip);
}

}  // namespace content
