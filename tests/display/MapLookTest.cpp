// The three maps look like their names: Green Valley green, Dry Plains straw and dust, Misty Lakes
// dark and grey-green. Each map's ground, seen from above the start, differs in mean colour.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Script/PlayerPrefsKey.h"
#include "content/scenes/HerdScene.h"
#include "display/WindowFixture.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

namespace display_test {
namespace {
using namespace engine;

class MapLook : public WindowTest {
protected:
    // The mean colour of the frame's lower third (the ground before the camera).
    Color groundColour(int mapId) { return groundColour("Scenes/Scene_" + std::to_string(mapId) + "/GameScene", "map" + std::to_string(mapId)); }
    Color groundColour(const std::string& scene, const std::string& picture) {
        game::PlayerPrefsKey::_sceneToLoad = scene;
        Scenes::Load("LoadScreen");
        EXPECT_TRUE(PlayUntilScene(game::PlayerPrefsKey::_sceneToLoad));
        Step(90);  // the camera settles behind the animal
        for (auto* c : FindObjectsOfType<Canvas>()) c->setEnabled(false);
        const Texture& frame = Capture();
        if (const char* dir = std::getenv("ANIMALGAME_TEST_PICTURES")) {
            const auto png = frame.EncodePng();
            std::ofstream(std::string(dir) + "/" + picture + ".png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = frame.height() * 2 / 3; y < frame.height(); y += 4)
            for (int x = 0; x < frame.width(); x += 4, ++n) {
                const Color c = PixelAt(frame, {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                r += c.r, g += c.g, b += c.b;
            }
        return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1};
    }
};

float distance(Color a, Color b) { return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)); }

TEST_F(MapLook, the_three_maps_differ_in_their_ground_colour) {
    rt().scenes().Load(Scenes::Names().front());
    Step(2);
    const Color green = groundColour(1), dry = groundColour(2), misty = groundColour(3);
    constexpr float kMargin = 0.05f;  // in 0..1 RGB
    EXPECT_GT(distance(green, dry), kMargin);
    EXPECT_GT(distance(green, misty), kMargin);
    EXPECT_GT(distance(dry, misty), kMargin);
    // And each in its own way: the plains the reddest-yellow, the valley the greenest.
    EXPECT_GT(dry.r - dry.b, green.r - green.b);
    EXPECT_GT(green.g - green.r, dry.g - dry.r);
    // The herd valley, seen from high above, is its own summer yellow-green.
    const Color herd = groundColour(std::string(content::kHerdSceneName), "herd");
    EXPECT_GT(distance(herd, green), kMargin);
}

}  // namespace
}  // namespace display_test
