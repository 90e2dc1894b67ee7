/*
 * Drives SpawnManager's feedback effects (damage numbers, experience, tips, mission cards, world
 * effects) and checks the objects they leave in the scene. SetUp fills a pool with the content's
 * effect templates and gives the spawner an anchor; a test then calls a Spawn method, finds the
 * newest matching child of the anchor or of the creature's display, and reads its texts, colours
 * and scale. Sounds are read from the audio manager's UI source and failures from the log. The
 * quest panel's caption is compared with the card titles, since both must word a kill quest alike.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Script/AI/SpawnManager.h"
#include "Script/Quest/UIQuestList.h"
#include "Script/Skill/AudioManager.h"
#include "Script/Skill/XTweenScale.h"
#include "content/Content.h"
#include "content/Effects/EffectTemplates.h"
#include "content/FirstSceneServices.h"
#include "engine/core/Runtime.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "packages/loc/LanguageData.h"
#include "packages/loc/LanguageSource.h"
#include "packages/loc/Localization.h"
#include "packages/pool/SpawnPool.h"
#include "support/EngineFixture.h"

using game::SpawnManager;
using namespace engine;

namespace {

// The real effect templates in a pool "EffectPool", a HUD canvas with its anchor, the first scene's
// services (for the sounds) and a creature with its floating display.
class FeedbackEffects : public testing_support::EngineFixture {
protected:
    // The content is registered first because the pool below is filled from templates looked up by
    // path. The services scene is loaded and stepped before the HUD, pool and spawner are made.
    void SetUp() override {
        EngineFixture::SetUp();
        content::RegisterAll();
        Scenes::Register({"EffectsTest", [](Scene&) { content::AddLongLivedServices(); }, {}});
        rt().scenes().Load("EffectsTest");
        Step();

        auto& canvas = SceneObject::Create("HUD");
        canvas.AddComponent<Canvas>();
        anchor = &SceneObject::Create("OtherUIPos", &canvas);
        auto& poolObj = SceneObject::Create("EffectPool");
        effectPool = &poolObj.AddComponent<pool::SpawnPool>();
        effectPool->poolName = "EffectPool";
        // The result of Find is dereferenced unchecked, so each pooled path must name a registered
        // template.
        for (auto& path : content::PooledEffectPaths()) effectPool->AddTemplate(*Templates::Find(path));
        spawner = &SceneObject::Create("SpawnManager").AddComponent<SpawnManager>();
        spawner->OtherUIPos = *anchor;

        creature = &SceneObject::Create("Wolf001");
        // As a child of the creature, the display inherits its scale, which the damage number test
        // relies on.
        display = &SceneObject::Create("AnimalUITran", creature);

        auto data = std::make_unique<loc::LanguageData>();
        data->languages = {{"English", "en", true}};
        data->terms["Animal_Grey Wolf"] = {"Grey Wolf"};
        data->terms["Quest_Find the den"] = {"Find the den"};
        // Resources takes the data over, so `data` is empty after this line; the asset comes back
        // as its base type, hence the cast below.
        auto& asset = Resources::Add("Loc/EffectsTest", std::move(data));
        SceneObject::Create("Terms").AddComponent<loc::LanguageSource>().data =
            Ref<loc::LanguageData>(static_cast<loc::LanguageData*>(&asset));
        // Gives the new components a frame before a test calls them.
        Step();
    }
    // Returns the last active direct child whose name starts with `name`, or null. The loop
    // doesn't stop at the first match, so with several cards under one parent the later child
    // wins; the prefix match allows for a suffix on the name.
    SceneObject* last(const std::string& name, SceneObject* parent) {
        SceneObject* found = nullptr;
        for (auto& c : parent->children())
            if (c->name().rfind(name, 0) == 0 && c->activeSelf()) found = c.get();
        return found;
    }
    std::string textOf(SceneObject* obj, const char* path) {
        SceneObject* c = obj->FindChild(path);
        auto* t = c ? c->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // Clip names of everything the UI source has played so far, in order.
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (auto& p : game::AudioManager::main->uiSource->plays()) out.push_back(p.clipName);
        return out;
    }

    SceneObject* anchor = nullptr;
    SceneObject* creature = nullptr;
    SceneObject* display = nullptr;
    pool::SpawnPool* effectPool = nullptr;
    SpawnManager* spawner = nullptr;
};

// A gain is white with a green outline, a loss red with a white one.
TEST_F(FeedbackEffects, damage_numbers_colour_by_sign_and_keep_their_size_on_scaled_creatures) {
    spawner->SpawnBloodUIEffect(5, &display->transform(), false);
    SceneObject* heal = last("HealthNum", display);
    ASSERT_NE(heal, nullptr);
    auto* text = heal->FindChild("Header")->GetComponent<Text>();
    auto* outline = heal->FindChild("Header")->GetComponent<Outline>();
    EXPECT_EQ(text->text, "5");
    EXPECT_EQ(text->color, Color::white());
    EXPECT_EQ(outline->effectColor, spawner->colorGreen);
    // The offset is checked as a range in the display's local space, not as an exact point.
    Vector3 p = heal->transform().localPosition();
    EXPECT_TRUE(p.x >= 0 && p.x <= 15 && p.y >= 0 && p.y <= 8 && p.z == 0);

    // Without a parent the number goes under the spawner's OtherUIPos, the anchor.
    spawner->SpawnBloodUIEffect(-12, nullptr, true);
    SceneObject* loss = last("HealthNum", anchor);
    ASSERT_NE(loss, nullptr);
    text = loss->FindChild("Header")->GetComponent<Text>();
    EXPECT_EQ(text->text, "-12");
    EXPECT_EQ(text->color, spawner->colorRed);
    EXPECT_EQ(loss->FindChild("Header")->GetComponent<Outline>()->effectColor, (Color{1, 1, 1, 1}));
    EXPECT_EQ(loss->transform().localScale(), Vector3::one());

    // The number's local scale must cancel the creature's: 2 * 0.5 = 1, so it looks as large as on
    // an unscaled creature.
    creature->transform().setLocalScale({2, 2, 2});
    spawner->SpawnBloodUIEffect(-3, &display->transform(), false);
    EXPECT_EQ(last("HealthNum", display)->transform().localScale(), (Vector3{0.5f, 0.5f, 0.5f}));
}

TEST_F(FeedbackEffects, experience_reads_plus_amount_xp_and_tips_pop_their_board) {
    // A whole amount is written without decimals, while 49.5 keeps its fraction.
    spawner->SpawnXPUIEffect(150);
    EXPECT_EQ(textOf(last("XP", anchor), "Num"), "+150XP");
    spawner->SpawnXPUIEffect(49.5f);
    EXPECT_EQ(textOf(last("XP", anchor), "Num"), "+49.5XP");

    spawner->SpawnTipsEffect("LevelUp");
    SceneObject* tip = last("LevelUp", anchor);
    ASSERT_NE(tip, nullptr);
    auto* pop = tip->FindChild("Board")->GetComponent<game::XTweenScale>();
    EXPECT_TRUE(pop->enabled());
    EXPECT_EQ(tip->transform().localScale(), Vector3::one());  // its template's placement kept
}

TEST_F(FeedbackEffects, mission_cards_show_progress_or_the_complete_mark_with_their_sound) {
    spawner->SpawnMissionTipEffect(2, 3, "Kill 3 Grey Wolf", nullptr);
    SceneObject* card = last("MissionTips", anchor);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(textOf(card, "Board/Title"), "Kill 3 Grey Wolf");
    EXPECT_EQ(textOf(card, "Board/Num"), "2/3");
    EXPECT_FALSE(card->FindChild("Board/Complete")->activeSelf());
    EXPECT_TRUE(card->FindChild("Board/Slider")->activeSelf());
    // The slider holds the raw count, 2, and not the fraction 2/3.
    EXPECT_FLOAT_EQ(card->FindChild("Board/Slider")->GetComponent<Slider>()->value(), 2);

    // Progress equal to the target, 3 of 3, switches the card to its complete mark and hides both
    // slider and count.
    spawner->SpawnMissionTipEffect(3, 3, "Upgrade attributes 12 times", nullptr);
    card = last("MissionTips", anchor);
    EXPECT_EQ(textOf(card, "Board/Title"), "Upgrade attributes 12 times");
    EXPECT_TRUE(card->FindChild("Board/Complete")->activeSelf());
    EXPECT_FALSE(card->FindChild("Board/Slider")->activeSelf());
    EXPECT_FALSE(card->FindChild("Board/Num")->activeSelf());
    // One sound per card: the first is for 2/3, the second for 3/3.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"QuestTips", "QuestComplete"}));
}

TEST_F(FeedbackEffects, mission_titles_fall_back_and_short_kill_names_do_not_break) {
    // Only "KillAll" keeps the space after "Kill"; in "Kill 2 Dragon" the untranslated name is
    // dropped together with its separating space, leaving "Kill 2".
    const std::pair<const char*, const char*> table[] = {
        {"Find the den", "Find the den"},   // a term of its own
        {"Swim far", "Swim far"},           // no term: the name itself
        {"KillAll", "Kill "},               // no count, no creature
        {"Kill 2 Dragon", "Kill 2"},        // a creature without a translation adds nothing
    };
    for (auto [name, title] : table) {
        spawner->SpawnMissionTipEffect(0, 1, name, nullptr);
        EXPECT_EQ(textOf(last("MissionTips", anchor), "Board/Title"), title) << name;
    }
}

// A count and a creature's name read apart in English and together in Chinese, on the quest panel's
// captions as on the mission cards ("Kill 2Rabbit" had been shown).
TEST_F(FeedbackEffects, kill_titles_part_the_count_from_the_name_as_the_language_writes) {
    const std::pair<const char*, const char*> table[] = {{"English", "Kill 2 Rabbit"}, {"Chinese", "击杀2兔子"}};
    for (auto [language, title] : table) {
        // The language is set before both calls, so the caption and the card are built under the
        // same one.
        loc::Localization::SetCurrentLanguage(language);
        EXPECT_EQ(game::UIQuestList::Caption("Kill 2 Rabbit"), title) << language;
        spawner->SpawnMissionTipEffect(1, 2, "Kill 2 Rabbit", nullptr);
        EXPECT_EQ(textOf(last("MissionTips", anchor), "Board/Title"), title) << language;
    }
    // The language is set through a static call, so it is put back instead of staying at Chinese,
    // the table's last entry.
    loc::Localization::SetCurrentLanguage("English");
}

TEST_F(FeedbackEffects, missing_templates_are_logged_and_a_world_effect_is_not_pooled) {
    pool::SpawnPool& bare = SceneObject::Create("Bare").AddComponent<pool::SpawnPool>();
    // Replaces the filled pool with one that has no templates, so the pooled effects below can't
    // be found.
    spawner->EffectPool = bare;
    spawner->SpawnBloodUIEffect(-4, nullptr, true);
    EXPECT_TRUE(Logged(LogLevel::Info, "Pool No Load HealthNum  "));
    spawner->SpawnTipsEffect("NoSuchBoard");
    EXPECT_TRUE(LoggedContaining("no template named 'NoSuchBoard'"));

    // This effect still appears with the empty pool in place: it is made from its template path,
    // at the position given.
    spawner->SpawnEffect({5, 6, 7}, "Effect/LevelUpEffect");
    SceneObject* burst = FindObject("LevelUpEffect(Clone)");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->transform().position(), (Vector3{5, 6, 7}));
    // An unknown path is reported in the log, and the call returns normally.
    spawner->SpawnEffect({}, "Effect/Nothing");
    EXPECT_TRUE(LoggedContaining("no effect at \"Effect/Nothing\""));
}

}  // namespace
