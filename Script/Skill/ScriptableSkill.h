#pragma once
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Script/Skill/LevelBased.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"

namespace engine {
class ObjectTemplate;
class SceneObject;
}  // namespace engine

namespace game {

// Raised by the lookup of a data asset by a name that no asset has.
class KeyNotFoundError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// One skill's data: its level-based numbers, icon, tooltip template and cast sound. Each kind of skill
// is a subclass that says what a finished cast does (Apply). Assets live under the resource folder
// "Skills" and are found by their name.
class ScriptableSkill : public engine::DataAsset {
public:
    // The resource folder every skill asset is loaded from.
    static constexpr std::string_view ResourceFolder = "Skills";

    // Tooltip template with placeholders ("{NAME}", "{LEVEL}", "{COOLDOWN}" ...).
    std::string toolTip;
    engine::Ref<engine::Sprite> image;
    // The skill starts at level 1 instead of 0.
    bool learnDefault = false;
    // Carried data; no rule reads them.
    bool showCastBar = false;
    bool requiresWeapon = false;
    // The name of the skill that must be learned to predecessorLevel before this one can be upgraded
    // (empty: none).
    std::string predecessor;
    int predecessorLevel = 1;
    // Player level needed per skill level.
    LevelBasedInt requiredLevel;
    // Shown in the tooltip only.
    LevelBasedLong requiredSkillExperience;
    int maxLevel = 1;
    // Shown in the tooltip only; casting spends no mana.
    LevelBasedInt manaCosts;
    // Seconds.
    LevelBasedFloat castTime;
    LevelBasedFloat cooldown;
    // World units.
    LevelBasedFloat castRange;
    // Seconds.
    LevelBasedFloat releaseTime;
    engine::Ref<engine::AudioClip> castSound;

    // Returns the name-to-asset dictionary of every skill asset, built on first use; after a failed build
    // (duplicate names, each logged) it is empty and the next call tries again.
    static const std::map<std::string, ScriptableSkill*, std::less<>>& dict();
    // Returns the asset with this name; throws KeyNotFoundError when there is none.
    static ScriptableSkill& Get(std::string_view name);
    // Returns the asset with this name, or nullptr.
    static ScriptableSkill* Find(std::string_view name);

    // True in every kind.
    virtual bool CanCast(engine::SceneObject& caster, int level) const;
    // Plays the cast sound once on the caster's audio source (when both exist).
    virtual void OnCastStarted(engine::SceneObject& caster) const;
    virtual void OnCastFinished(engine::SceneObject& caster) const;
    // What a finished cast does.
    virtual void Apply(engine::SceneObject& caster, int level, engine::Vector3 lookAt) = 0;
    // Returns the tooltip at `level` with its placeholders filled (and the requirement lines when asked),
    // in the current language: the term "Skill_<name>_Tip" replaces the template where it has a text.
    virtual std::string ToolTip(int level, bool showRequirements) const;
    // The skill's name as players read it: the term "Skill_<name>", else the asset name.
    std::string DisplayName() const;

    void FromJson(const nlohmann::json& j) override;

protected:
    // Logs that the kind's template is missing ("<name><what>") and returns nullptr; else the template.
    const engine::ObjectTemplate* RequireTemplate(const std::string& path, std::string_view what) const;
    // True when the caster's Player has health above 0.
    static bool CasterAlive(const engine::SceneObject& caster);
    // Sends a design event without value through the analytics service (when it exists).
    static void DesignEvent(std::string_view eventName);
};

// Replaces every occurrence of `from` in `text` with `to`.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

// Registers the skill kinds as data asset types (their "type" is the class name).
void RegisterSkillAssetTypes();

}  // namespace game
