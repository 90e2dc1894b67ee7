#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Script/Items/DailyRewardSystem.h"
#include "Script/Items/ItemManager.h"
#include "Script/Skill/ScriptableItem.h"
#include "Script/Skill/ScriptableSkill.h"
#include "Script/Skin/SkinItemUI.h"
#include "Script/Skin/SkinManager.h"
#include "Script/UI/GameSceneUI.h"
#include "Script/UI/StartSceneUI.h"
#include "content/Animals/AnimalTemplates.h"
#include "e2e/GameFlowFixture.h"
#include "engine/app/App.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "packages/loc/LanguageData.h"
#include "packages/loc/Localization.h"

using game::GameSceneUI;
using game::StartSceneUI;

namespace {

// One UTF-8 code point at `i` (advancing it); malformed bytes count as one point each.
char32_t NextCodePoint(const std::string& s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    ++i;
    for (; extra > 0 && i < s.size(); --extra, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp;
}

bool IsCjk(char32_t cp) {
    return (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

bool HasCjk(const std::string& s) {
    for (std::size_t i = 0; i < s.size();)
        if (IsCjk(NextCodePoint(s, i))) return true;
    return false;
}

// The text without its rich-text tags ("<color=red>Iron Ore</color>" -> "Iron Ore").
std::string WithoutTags(const std::string& s) {
    std::string out;
    bool inTag = false;
    for (char c : s) {
        if (c == '<') inTag = true;
        else if (c == '>' && inTag) inTag = false;
        else if (!inTag) out += c;
    }
    return out;
}

// The runs of two or more Latin letters in a text, tags left out ("Lv. 3 Wolf" -> "Lv", "Wolf").
std::vector<std::string> LatinWords(const std::string& text) {
    const std::string s = WithoutTags(text);
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (word.size() >= 2) words.push_back(word);
        word.clear();
    };
    for (char c : s) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) word += c;
        else flush();
    }
    flush();
    return words;
}

// Every text a player can see right now: enabled texts on active objects of every loaded scene (the
// player's own typing in input fields left out).
std::vector<const engine::Text*> VisibleTexts() {
    std::vector<const engine::Text*> out;
    for (auto* root : engine::Runtime::Current().AllRoots())
        for (auto* text : root->GetComponentsInChildren<engine::Text>()) {
            if (!text->isActiveAndEnabled() || text->text.empty()) continue;
            if (text->sceneObject().GetComponentInParent<engine::InputField>()) continue;
            out.push_back(text);
        }
    return out;
}

std::string PathOf(const engine::SceneObject& obj) {
    std::string path = obj.name();
    for (auto* p = obj.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// The first object of that name in any loaded scene, active or not.
engine::SceneObject* FindAnywhere(const engine::SceneObject& from, const std::string& name) {
    if (from.name() == name) return const_cast<engine::SceneObject*>(&from);
    for (auto& child : from.children())
        if (auto* hit = FindAnywhere(*child, name)) return hit;
    return nullptr;
}
engine::SceneObject* FindAnywhere(const std::string& name) {
    for (auto* root : engine::Runtime::Current().AllRoots())
        if (auto* hit = FindAnywhere(*root, name)) return hit;
    return nullptr;
}

// Opens what a player opens with the named control: presses a button, switches a tab on, unfolds a
// dropdown; any other object is shown.
void Open(const std::string& name) {
    auto* obj = FindAnywhere(name);
    ASSERT_NE(obj, nullptr) << name;
    if (auto* button = obj->GetComponent<engine::Button>(); button && button->isActiveAndEnabled()) button->Press();
    else if (auto* toggle = obj->GetComponent<engine::Toggle>()) toggle->setIsOn(true);
    else if (auto* dropdown = obj->GetComponent<engine::Dropdown>()) dropdown->Show();
    else obj->SetActive(true);
}

// Words that read the same in both languages (abbreviations players know from other games).
const std::set<std::string> kSharedWords = {"Lv", "HP", "EXP"};

class ScreenLanguage : public e2e::GameFlow {
protected:
    std::vector<std::string> findings;
    std::set<std::string> seen;
    std::string screen;

    // The English texts of every term that has its own Chinese text.
    std::set<std::string> EnglishTerms() {
        std::set<std::string> out;
        for (auto* data : loc::Localization::GameData()) {
            int en = data->GetLanguageIndex("English"), zh = data->GetLanguageIndex("Chinese");
            if (en < 0 || zh < 0) continue;
            for (const auto& [term, texts] : data->terms)
                if (static_cast<int>(texts.size()) > std::max(en, zh) && !texts[en].empty() && !texts[zh].empty() &&
                    texts[en] != texts[zh])
                    out.insert(texts[en]);
        }
        return out;
    }

    // Checks what is on screen now against the language's rule.
    void Check(const std::string& language) {
        Step(3);
        static const std::set<std::string> english = EnglishTerms();
        for (const auto* text : VisibleTexts()) {
            const std::string what = PathOf(text->sceneObject()) + " \"" + text->text + "\"";
            if (!seen.insert(what).second) continue;
            const std::string where = screen + ": " + what;
            if (language == "English") {
                if (HasCjk(text->text)) findings.push_back(where);
                continue;
            }
            if (english.count(text->text)) {
                findings.push_back(where + " (an English term)");
                continue;
            }
            for (const auto& word : LatinWords(text->text))
                if (!kSharedWords.count(word)) {
                    findings.push_back(where + " (\"" + word + "\")");
                    break;
                }
        }
    }

    void Walk(const std::string& language) {
        loc::Localization::SetCurrentLanguage(language);
        rt().scenes().Load("StartScene");
        Step(2);
        ASSERT_TRUE(StartSceneUI::main);
        screen = "title";
        Check(language);
        // The start menu, tab by tab, with the sub-panels each opens.
        const char* menu[] = {"PlayButton",  "CharacterTab",   "SkinButton",   "SkinShopButton", "PurchaseConfirm",
                              "AttributesTab", "SkillsTab",    "QuestTab",     "SettingTab",     "LanguageDropdown",
                              "MoreGameTab", "RatePanelButton", "FeedbackPanelButton", "VideoPanel",   "SignInButton",
                              "BagButton",   "ShopButton",     "GoButton",     "UnlockButton"};
        for (const char* name : menu) {
            screen = std::string("start menu after ") + name;
            Open(name);
            Check(language);
        }
        // Through the loading scene into the game.
        GoToGame();
        ASSERT_TRUE(PlayUntilScene("LoadScreen"));
        screen = "loading";
        Check(language);
        ASSERT_TRUE(PlayUntilScene("GameScene"));
        Step(30);
        ASSERT_TRUE(GameSceneUI::Instance);
        screen = "HUD";
        Check(language);
        for (auto name : GameSceneUI::kPanelNames) {
            screen = "HUD panel " + std::string(name);
            GameSceneUI::Instance->ShowPanel(std::string(name));
            Check(language);
        }
        const char* hud[] = {"SkillsButton", "AttributesButton", "MapButton", "GearButton", "SignInButton",
                             "BagButton", "ShopButton", "MissionButton", "ExitButton", "RevivePanel",
                             "GameOverPanel", "VideoPanel"};
        for (const char* name : hud) {
            screen = std::string("HUD after ") + name;
            Open(name);
            Check(language);
        }
    }
};

// English shows no Chinese character on any screen, and Chinese shows no English word (only the
// shared abbreviations) wherever a Chinese text exists: the start menu with each tab and panel, the
// loading scene, the HUD and each of its panels.
TEST_F(ScreenLanguage, every_screen_reads_in_the_chosen_language) {
    for (const char* language : {"English", "Chinese"}) {
        SCOPED_TRACE(language);
        findings.clear();
        seen.clear();
        Walk(language);
        std::string all;
        for (const auto& f : findings) all += "\n  " + f;
        EXPECT_TRUE(findings.empty()) << findings.size() << " texts in the wrong language:" << all;
        rt().scenes().Load("StartScene");
        Step(2);
    }
}

// Every name and description of the game's data reads in both languages: the Chinese text holds
// Chinese characters and the English text none.
TEST_F(ScreenLanguage, every_name_and_description_exists_in_both_languages) {
    rt().scenes().Load("StartScene");
    Step(2);
    auto texts = [](const std::string& term) {
        std::pair<std::string, std::string> out;
        for (auto* data : loc::Localization::GameData()) {
            const auto it = data->terms.find(term);
            const int en = data->GetLanguageIndex("English"), zh = data->GetLanguageIndex("Chinese");
            if (it == data->terms.end() || en < 0 || zh < 0) continue;
            if (static_cast<int>(it->second.size()) > en) out.first = it->second[static_cast<std::size_t>(en)];
            if (static_cast<int>(it->second.size()) > zh) out.second = it->second[static_cast<std::size_t>(zh)];
            return out;
        }
        return out;
    };
    std::vector<std::string> terms;
    const std::string product = engine::App::productName();
    for (int animal = 0; animal < 4; ++animal) {
        terms.push_back(product + std::to_string(animal));
        terms.push_back(product + std::to_string(animal) + "_Des");
    }
    for (const auto& creature : content::CreatureNames()) terms.push_back("Animal_" + creature);
    // The lake's fish and the scene animals.
    for (const char* creature : {"Perch", "Carp", "Goat", "Goose"}) terms.push_back(std::string("Animal_") + creature);
    for (const auto& row : game::ItemManager::BuiltInItems()) {
        terms.push_back("Item_" + std::to_string(row.id));
        terms.push_back("Item_" + std::to_string(row.id) + "_Desc");
    }
    ASSERT_TRUE(game::DailyRewardSystem::Instance);
    for (const auto& reward : game::DailyRewardSystem::Instance->weeklyRewards) terms.push_back("Daily_" + std::to_string(reward.day));
    for (const auto& [name, skill] : game::ScriptableSkill::dict()) terms.push_back("Skill_" + name);
    for (const auto& [name, item] : game::ScriptableItem::dict()) terms.push_back("Inventory_" + name);
    ASSERT_TRUE(game::SkinManager::Instance());
    const auto& datas = game::SkinManager::Instance()->characterSkinDatas;
    for (const auto& data : datas) {
        if (!data) continue;
        terms.push_back("Animal_" + data->characterName);
        for (const auto& skin : data->skins) {
            terms.push_back(game::SkinNameTerm(data->characterIndex, skin.skinId));
            terms.push_back(game::SkinDescriptionTerm(data->characterIndex, skin.skinId));
        }
    }
    EXPECT_GE(terms.size(), 100u);
    for (const auto& term : terms) {
        const auto [english, chinese] = texts(term);
        EXPECT_FALSE(english.empty() || HasCjk(english)) << term << ": English \"" << english << "\"";
        EXPECT_TRUE(HasCjk(chinese)) << term << ": Chinese \"" << chinese << "\"";
    }
    // The skills' tooltips have Chinese texts of their own (English reads the skill data's template).
    for (const auto& [name, skill] : game::ScriptableSkill::dict())
        EXPECT_TRUE(HasCjk(texts("Skill_" + name + "_Tip").second)) << name;
    for (const auto& [name, item] : game::ScriptableItem::dict())
        EXPECT_TRUE(HasCjk(texts("Inventory_" + name + "_Tip").second)) << name;
}

}  // namespace
