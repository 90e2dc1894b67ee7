/*
 * Checks small helpers of the skill code: duration texts, duplicate search, listener replacement,
 * pointer and key queries, and the localising component. The first three tests are plain calls
 * without a scene, while the UtilsScene tests use the engine fixture for objects, input and
 * frames. Fed input is followed by a Step before it is queried.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Script/Skill/Extensions.h"
#include "Script/Skill/Utils.h"
#include "Script/Skill/XLocalize.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"
#include "support/EngineFixture.h"

using namespace engine;
using game::Utils;

namespace {

TEST(UtilsPrettySeconds, gives_compact_duration_texts) {
    struct Case {
        float seconds;
        const char* text;
    };
    // 90061 is 86400 + 3600 + 60 + 1, so all four units appear, while 86400 alone prints no zero
    // parts. A text that does not begin with days starts with a space. 59.96 gives 59.9, so tenths
    // are cut and never round up to 60. 0.0004 counts as zero but 0.0005 does not; negative and
    // NaN input give "0s".
    const Case cases[] = {
        {0, "0s"},          {59.96f, " 59.9s"},  {0.0004f, "0s"},      {86400, "1d"},
        {90, " 1m 30s"},    {2.25f, " 2.2s"},     {0.05f, " 0.0s"},     {3600, " 1h"},
        {90061, "1d 1h 1m 1s"}, {0.0005f, " 0.0s"}, {-5, "0s"},        {NAN, "0s"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::PrettySeconds(c.seconds), c.text) << "for " << c.seconds;
}

TEST(UtilsExtensions, find_duplicates_keeps_first_occurrence_order) {
    // A occurs three times and B twice, yet each is reported once; C occurs once and is left out.
    std::vector<std::string> names{"A", "B", "A", "C", "B", "A"};
    auto same = [](const std::string& s) { return s; };
    EXPECT_EQ(game::Extensions::FindDuplicates(names, same), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(game::Extensions::FindDuplicates(std::vector<std::string>{"A", "B", "C"}, same).empty());
}

TEST(UtilsExtensions, set_listener_leaves_one_listener) {
    Event<> onClick;
    int a = 0, b = 0;
    onClick.AddListener([&] { ++a; });
    // Replaces the plain listener too, so a stays 0; the second call replaces the first, so b ends
    // at 1 and not 2.
    game::Extensions::SetListener(onClick, [&] { ++b; });
    game::Extensions::SetListener(onClick, [&] { ++b; });
    onClick.Invoke();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(onClick.ListenerCount(), 1);
}

using UtilsScene = testing_support::EngineFixture;

TEST_F(UtilsScene, cursor_over_interface_looks_at_the_mouse_and_every_touch) {
    auto& canvas = SceneObject::Create("Canvas").AddComponent<Canvas>();
    auto& button = SceneObject::Create("Button", &canvas.sceneObject());
    button.AddComponent<UiRect>().setSizeDelta({100, 100});
    button.AddComponent<Image>();
    InputFeed::SetMousePosition({10, 10});
    Step();
    EXPECT_FALSE(Utils::IsCursorOverUserInterface());
    // The mouse stays at (10, 10), off the button, so only this touch can turn the answer to true.
    InputFeed::BeginTouch(4, {960, 540});
    Step();
    EXPECT_TRUE(Utils::IsCursorOverUserInterface());
    InputFeed::SetKey(KeyCode::RightShift, true);
    Step();
    EXPECT_TRUE(Utils::AnyKeyPressed({KeyCode::LeftShift, KeyCode::RightShift}));
    EXPECT_FALSE(Utils::AnyKeyPressed({KeyCode::LeftShift}));
}

TEST_F(UtilsScene, xlocalize_shows_its_key_and_keeps_the_template_picture_when_none_is_found) {
    auto& label = SceneObject::Create("Label");
    label.SetActive(false);
    auto& text = label.AddComponent<Text>();
    label.AddComponent<game::XLocalize>().Key = "Skill_Title";
    // Switched on after Key is set; the text is expected at once, without a Step.
    label.SetActive(true);
    EXPECT_EQ(text.text, "Skill_Title");
    EXPECT_TRUE(Logged(LogLevel::Warning, "[Localization] Localization hasn't been loaded yet."));

    auto& icon = SceneObject::Create("Icon");
    icon.SetActive(false);
    auto& image = icon.AddComponent<Image>();
    auto sprite = Sprite::Create(std::make_shared<Texture>(2, 2));
    // The image gets a raw pointer, so the local `sprite` has to stay alive until the checks
    // below.
    image.setSprite(sprite.get());
    icon.AddComponent<game::XLocalize>().Key = "Flag";
    icon.SetActive(true);
    EXPECT_EQ(image.sprite(), sprite.get());
    EXPECT_TRUE(LoggedContaining("XLocalize: no picture at 'FilePathFlag'"));
}

}  // namespace
