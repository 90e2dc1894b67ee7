// The pictures on the screens, as the window draws them: the skill slots show their skills' icons, the
// item slots their items', the mini-map its terrain and the map panel's tiles a picture of their maps.
#include <set>
#include <string>
#include <vector>

#include "Script/Skill/UISkillbarSlot.h"
#include "Script/UI/GameSceneUI.h"
#include "Script/UI/SelectMapItem.h"
#include "Script/UI/StartSceneUI.h"
#include "display/WindowFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"

namespace display_test {
namespace {
using engine::Image;
using engine::Vector2;

class IconPictures : public WindowTest {
protected:
    // For each image: how many of the points of a grid over its rectangle change when the image is taken
    // away, and how many different colours the grid shows with it. A picture changes most of its
    // rectangle and shows several colours; a blank square or a missing sprite does not.
    struct Seen {
        std::string name;
        int samples = 0, changed = 0, colours = 0;
    };
    std::vector<Seen> Look(const std::vector<Image*>& images) {
        const std::vector<std::uint8_t> shown = Capture().pixels();
        // Switched off rather than made clear: the views set their images' colours every frame.
        for (auto* image : images) image->setEnabled(false);
        const engine::Texture& hidden = Capture();
        for (auto* image : images) image->setEnabled(true);
        std::vector<Seen> out;
        for (auto* image : images) {
            Seen seen{.name = image->sceneObject().name()};
            std::set<int> colours;
            const auto c = image->rectTransform().GetWorldCorners();
            for (int k = 1; k < 8; ++k)
                for (int j = 1; j < 8; ++j) {
                    const int x = static_cast<int>(c[0].x + (c[2].x - c[0].x) * static_cast<float>(j) / 8);
                    const int y = static_cast<int>(c[0].y + (c[2].y - c[0].y) * static_cast<float>(k) / 8);
                    if (x < 0 || y < 0 || x >= hidden.width() || y >= hidden.height()) continue;
                    const std::size_t at = (static_cast<std::size_t>(hidden.height() - 1 - y) *
                                                static_cast<std::size_t>(hidden.width()) +
                                            static_cast<std::size_t>(x)) * 4;
                    const auto* p = &shown[at];
                    const auto* q = &hidden.pixels()[at];
                    ++seen.samples;
                    if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30) ++seen.changed;
                    colours.insert((p[0] / 32) * 64 + (p[1] / 32) * 8 + p[2] / 32);
                }
            seen.colours = static_cast<int>(colours.size());
            out.push_back(seen);
        }
        return out;
    }
    void ExpectPictures(const std::vector<Image*>& images, const char* what) {
        ASSERT_FALSE(images.empty()) << what;
        for (const Seen& s : Look(images)) {
            EXPECT_GE(s.samples, 40) << what << " " << s.name << " lies on the screen";
            EXPECT_GE(s.changed * 2, s.samples) << what << " " << s.name << ": " << s.changed << " of " << s.samples
                                               << " points are the picture's";
            EXPECT_GE(s.colours, 3) << what << " " << s.name << " shows a picture, not a plain square";
        }
    }
    // The images of the slot views under `root` that show a sprite.
    static std::vector<Image*> SlotIcons(engine::SceneObject& root) {
        std::vector<Image*> out;
        for (auto* view : root.GetComponentsInChildren<game::UISkillbarSlot>())
            if (view->image && view->image->overrideSprite() && view->image->isActiveAndEnabled()) out.push_back(view->image.get());
        return out;
    }
};

TEST_F(IconPictures, the_hud_skill_slots_show_their_skills_icons) {
    PlayIntoGame();
    Advance(2);
    auto* skills = engine::FindObject("CanvasMain/ActionButtons/SkillList");
    ASSERT_NE(skills, nullptr);
    const auto icons = SlotIcons(*skills);
    EXPECT_GE(icons.size(), 4u) << "the wolf's skills on the bar";
    ExpectPictures(icons, "skill slot");
}

TEST_F(IconPictures, the_gear_panel_slots_show_their_items_icons) {
    PlayIntoGame();
    auto* gear = engine::FindObject("GearButton");
    ASSERT_NE(gear, nullptr);
    gear->GetComponent<engine::Button>()->Press();
    Advance(1);
    auto* panel = engine::FindObject("CanvasMain/Panels/GearPanel");
    ASSERT_NE(panel, nullptr);
    ExpectPictures(SlotIcons(*panel), "gear slot");
}

TEST_F(IconPictures, the_mini_map_shows_the_terrain_from_above) {
    PlayIntoGame();
    game::GameSceneUI::Instance->ShowPanel("MiniMapPanel");
    Advance(1);
    auto* image = engine::FindObject("CanvasMain/Panels/MiniMapPanel/MapView/MapContent/MapImage");
    ASSERT_NE(image, nullptr);
    ExpectPictures({image->GetComponent<Image>()}, "mini-map");
}

TEST_F(IconPictures, the_map_tiles_show_pictures_of_their_maps) {
    rt().scenes().Load(engine::Scenes::Names().front());
    Step(2);
    ASSERT_TRUE(game::StartSceneUI::main);
    game::StartSceneUI::main->ShowSelectScenePanel();
    Step(10);
    std::vector<Image*> tiles;
    for (auto* tile : engine::FindObjectsOfType<game::SelectMapItem>())
        if (tile->MapImage && tile->isActiveAndEnabled()) tiles.push_back(tile->MapImage.get());
    EXPECT_EQ(tiles.size(), 4u) << "the three maps and the herd valley";
    // The tiles' own labels and buttons stay: the picture is what lies around them.
    ExpectPictures(tiles, "map tile");
}

}  // namespace
}  // namespace display_test
