// The feedback effects of the spawner: pooled UI effects from "EffectPool" under HUD anchors, and
// plain resource effects at world positions.
#include <cctype>
#include <string>
#include <vector>

#include "Script/AI/SpawnManager.h"
#include "Script/Skill/AudioManager.h"
#include "Script/Skill/XTweenPosition.h"
#include "Script/Skill/XTweenScale.h"
#include "Script/Skill/XTweener.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "engine/util/Random.h"
#include "packages/loc/Localization.h"

namespace game {
namespace {

// Accepts null, so callers can pass the result of FindChild straight in.
void switchOnTweens(engine::SceneObject* obj) {
    if (!obj) return;
    for (auto* tween : obj->GetComponents<XTweener>()) tween->setEnabled(true);
}

// The term's translation, or nothing.
std::string translated(const std::string& term) {
    std::string text;
    return loc::Localization::GetTranslation(term, text) ? text : std::string();
}

// Builds the title shown for a mission from its internal name. "Kill" is looked for first, then
// "Upgrade attributes"; other names are looked up whole. "Kill 10 Wolf" splits into "Kill", "10"
// and "Wolf", giving the translation of "Quest_Kill", the count 10, an optional gap and the
// translation of "Animal_Wolf".
std::string missionTitle(const std::string& name) {
    if (name.find("Kill") != std::string::npos) {
        std::vector<std::string> words;
        // Split at single blanks, keeping empty words between double blanks.
        std::size_t start = 0;
        while (true) {
            auto blank = name.find(' ', start);
            words.push_back(name.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
            if (blank == std::string::npos) break;
            start = blank + 1;
        }
        // A short name ("KillAll") has no count or creature: those parts stay empty.
        std::string count = words.size() > 1 ? words[1] : std::string();
        std::string creature;
        // A creature's name may have several words, so everything from the third word on is joined
        // again with blanks: "Kill 5 Brown Bear" looks up "Animal_Brown Bear".
        for (std::size_t i = 2; i < words.size(); ++i) creature += (i > 2 ? " " : "") + words[i];
        // "Quest_CountGap" parts a count from a name where the language writes blanks.
        const std::string translatedName = translated("Animal_" + creature);
        // The gap is only wanted between two visible parts; with the count or the translated name
        // missing it would leave a stray separator.
        const std::string gap = count.empty() || translatedName.empty() ? std::string() : translated("Quest_CountGap");
        return translated("Quest_Kill") + count + gap + translatedName;
    }
    if (name.find("Upgrade attributes") != std::string::npos) {
        std::string digits;
        // Collects the first run of digits only. The inner loop advances the same index and the
        // break ends the search, so "Upgrade attributes 3 of 5" gives "3".
        for (std::size_t i = 0; i < name.size(); ++i) {
            // The cast matters because std::isdigit is undefined for negative values, which the
            // bytes of non-ASCII text can be where char is signed.
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) continue;
            while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) digits += name[i++];
            break;
        }
        std::string title = translated("Quest_Upgrade Attributes");
        const std::string placeholder = "{[Times]}";
        // Replaces each occurrence and resumes behind the inserted digits, so the inserted text is
        // not searched again. With no digits found the placeholder is simply removed, and the loop
        // still ends because the title gets shorter each time.
        for (auto at = title.find(placeholder); at != std::string::npos; at = title.find(placeholder, at + digits.size()))
            title.replace(at, placeholder.size(), digits);
        return title;
    }
    std::string text;
    // Here a missing translation falls back to the raw name, while the two cases above leave
    // untranslated parts empty.
    return loc::Localization::GetTranslation("Quest_" + name, text) ? text : name;
}

void setShown(engine::SceneObject* root, const char* path, bool shown) {
    if (auto* child = root->FindChild(path)) child->SetActive(shown);
}

}  // namespace

// Common entry for the pooled effects. A missing pool or anchor is logged and gives null; a null
// from Spawn is passed on without a message here, so callers have to test the result.
engine::SceneObject* SpawnManager::takeEffect(const std::string& name, engine::SceneObject* parent) {
    if (!EffectPool) {
        engine::Log::Error("SpawnManager: no pool \"EffectPool\" for the effect '" + name + "'");
        return nullptr;
    }
    if (!parent) {
        engine::Log::Error("SpawnManager: no HUD anchor for the effect '" + name + "'");
        return nullptr;
    }
    engine::Transform* t = EffectPool->Spawn(name, parent);
    return t ? &t->sceneObject() : nullptr;
}

void SpawnManager::SpawnBloodUIEffect(float health, engine::Transform* uiParent, bool isPlayer) {
    // Checks the template up front to leave with an info message. A missing pool passes this test
    // on purpose of the condition and is reported as an error by takeEffect.
    if (EffectPool && !EffectPool->HasTemplate("HealthNum")) {
        engine::Log::Info("Pool No Load HealthNum  ");
        return;
    }
    // The parent may be null at this point. takeEffect refuses that, so once an effect has been
    // returned the parent can be dereferenced further down.
    engine::SceneObject* parent = isPlayer ? OtherUIPos.get() : (uiParent ? &uiParent->sceneObject() : nullptr);
    engine::SceneObject* effect = takeEffect("HealthNum", parent);
    if (!effect) return;
    engine::Transform& t = effect->transform();
    if (isPlayer) {
        t.setLocalScale(engine::Vector3::one());
    } else {
        // The number keeps its size on scaled creatures.
        float rootScale = parent->root().transform().localScale().x;
        // Cancels the scale of the topmost object, taking its x for all axes: a root scaled by 2
        // gives the number a local scale of 0.5. A root scale of 0 keeps scale 1 instead of
        // dividing by zero.
        t.setLocalScale(rootScale != 0 ? engine::Vector3::one() / rootScale : engine::Vector3::one());
    }
    float x = engine::Random::Range(0.0f, 15.0f);
    float y = engine::Random::Range(0.0f, 8.0f);
    t.setLocalPosition({x, y, 0});

    engine::SceneObject* header = effect->FindChild("Header");
    if (!header) {
        engine::Log::Error("SpawnManager: the effect \"HealthNum\" has no child \"Header\"");
        return;
    }
    // The child and its tweens are switched on at each use, since a pooled copy can carry the
    // state its last use left behind.
    header->SetActive(true);
    if (auto* tween = header->GetComponent<XTweenPosition>()) tween->setEnabled(true);
    if (auto* tween = header->GetComponent<XTweenScale>()) tween->setEnabled(true);
    // Only values above 0 are green; 0 itself counts as red. The player's number gets this colour
    // as its fill with a white outline, other creatures get a white fill with this colour as the
    // outline.
    _cStroke = health > 0 ? colorGreen : colorRed;
    auto* text = header->GetComponent<engine::Text>();
    auto* outline = header->GetComponent<engine::Outline>();
    if (text) text->text = engine::FloatToString(health);
    if (isPlayer) {
        if (text) text->color = _cStroke;
        if (outline) outline->effectColor = engine::Color{1, 1, 1, 1};
    } else {
        if (text) text->color = engine::Color::white();
        if (outline) outline->effectColor = _cStroke;
    }
}

void SpawnManager::SpawnXPUIEffect(float xp) {
    engine::SceneObject* effect = takeEffect("XP", OtherUIPos.get());
    if (!effect) return;
    engine::SceneObject* num = effect->FindChild("Num");
    switchOnTweens(num);
    if (auto* text = num ? num->GetComponent<engine::Text>() : nullptr) text->text = "+" + engine::FloatToString(xp) + "XP";
}

void SpawnManager::SpawnMissionTipEffect(int currentValue, int maxValue, const std::string& name,
                                         engine::Sprite* sprite) {
    engine::SceneObject* effect = takeEffect("MissionTips", OtherUIPos.get());
    if (!effect) return;
    if (auto* icon = effect->FindChild("Board/Icon"))
        if (auto* image = icon->GetComponent<engine::Image>()) image->setSprite(sprite);
    if (auto* title = effect->FindChild("Board/Title"))
        if (auto* text = title->GetComponent<engine::Text>()) text->text = missionTitle(name);

    // Overshooting counts as complete too, so 12 of 10 shows the completion mark instead of the
    // bar and the number.
    const bool done = currentValue >= maxValue;
    // All three parts are set each time, not just the ones to show, because a reused copy may
    // still display the previous mission's state.
    setShown(effect, "Board/Complete", done);
    setShown(effect, "Board/Slider", !done);
    setShown(effect, "Board/Num", !done);
    if (!done) {
        if (auto* obj = effect->FindChild("Board/Slider"))
            if (auto* slider = obj->GetComponent<engine::Slider>()) {
                // The maximum goes first so that the value is not set against the range left by an
                // earlier mission.
                slider->setMaxValue(static_cast<float>(maxValue));
                slider->setValue(static_cast<float>(currentValue));
            }
        if (auto* obj = effect->FindChild("Board/Num"))
            if (auto* text = obj->GetComponent<engine::Text>())
                text->text = std::to_string(currentValue) + "/" + std::to_string(maxValue);
    }
    if (AudioManager::main) AudioManager::main->PlaySound(done ? "QuestComplete" : "QuestTips");
    // The tweens start last, when the board already has its final content.
    switchOnTweens(effect->FindChild("Board"));
}

// The name is the template name in the effect pool, so a new tip needs a template of that name
// there with its tweens on a child "Board".
void SpawnManager::SpawnTipsEffect(const std::string& name) {
    engine::SceneObject* effect = takeEffect(name, OtherUIPos.get());
    if (!effect) return;
    switchOnTweens(effect->FindChild("Board"));
}

// Unlike the pooled effects, this makes a new object on each call and keeps no reference to it, so
// the loaded effect has to bring along whatever ends it.
void SpawnManager::SpawnEffect(engine::Vector3 pos, const std::string& path) {
    auto* prefab = engine::Resources::Load<engine::SceneObject>(path);
    if (!prefab) {
        engine::Log::Error("SpawnManager: no effect at \"" + path + "\"");
        return;
    }
    engine::Instantiate(*prefab, pos, engine::Quaternion::identity());
}

}  // namespace game
