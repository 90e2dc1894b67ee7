// The window backend on the real game: what it draws, where the pointer's clicks go, how the window's
// size reaches Screen, and what it plays. Each test opens the game in a 1280 x 720 window on Xvfb.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/AudioManager.h"
#include "Script/Skill/ButtonSound.h"
#include "display/WindowFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/display/SoundOut.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Resources.h"
#include "engine/audio/AudioMixer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRect.h"

namespace display_test {
namespace {
using engine::Color;
using engine::SceneObject;
using engine::Vector2;

// While it lives, every picture takes the pointer and no text does: the hit test runs in drawing
// order, so it then finds what is drawn on top of a point (shades and overlays usually let the
// pointer through), labels aside.
class EveryPictureHit {
public:
    EveryPictureHit() {
        for (auto* g : engine::FindObjectsOfType<engine::Graphic>()) {
            saved_.emplace_back(g, g->raycastTarget);
            g->raycastTarget = dynamic_cast<engine::Text*>(g) == nullptr;
        }
    }
    ~EveryPictureHit() {
        for (auto& [g, target] : saved_) g->raycastTarget = target;
    }

private:
    std::vector<std::pair<engine::Graphic*, bool>> saved_;
};

// Every active button with a plain (sprite-less or rounded) image that is drawn on top at its own centre.
std::vector<engine::Image*> VisibleButtons() {
    EveryPictureHit all;
    std::vector<engine::Image*> out;
    for (auto* button : engine::FindObjectsOfType<engine::Button>()) {
        auto* image = button->sceneObject().GetComponent<engine::Image>();
        // The game's rounded shape is white inside: its middle shows the image's colour.
        const bool plain = !image || !image->overrideSprite() || image->type == engine::Image::Type::Sliced;
        if (!image || !plain || !button->sceneObject().activeInHierarchy()) continue;
        const auto hits = engine::UiEvents::RaycastAll(WindowTest::CentreOf(button->sceneObject()));
        if (!hits.empty() && hits.front().gameObject.get() == &button->sceneObject()) out.push_back(image);
    }
    return out;
}

// Takes the labels off the buttons, so their centres show the buttons' own colour.
void HideLabels(const std::vector<engine::Image*>& images) {
    for (auto* image : images)
        for (auto* text : image->sceneObject().GetComponentsInChildren<engine::Text>()) text->setEnabled(false);
}

// The buttons' centres show the colours their images hold (after canvas-group alpha over whatever is behind,
// which is why only opaque, ungrouped images are compared).
void ExpectButtonsShowTheirColours(const engine::Texture& frame, const std::vector<engine::Image*>& images) {
    for (auto* image : images) {
        const Color want = image->VertexColors()[0];
        if (want.a < 0.999f || engine::CanvasGroup::EffectiveAlpha(image->sceneObject()) < 0.999f) continue;
        const Color got = WindowTest::PixelAt(frame, WindowTest::CentreOf(image->sceneObject()));
        EXPECT_TRUE(SameColour(got, want)) << image->sceneObject().name() << ": drawn " << got.r << " " << got.g << " "
                                           << got.b << ", its colour " << want.r << " " << want.g << " " << want.b;
    }
}
}  // namespace

TEST_F(WindowTest, the_start_scene_draws_a_frame_the_size_of_the_window) {
    rt().scenes().Load(engine::Scenes::Names().front());
    Step(3);
    const auto buttons = VisibleButtons();
    HideLabels(buttons);
    const engine::Texture& frame = Capture();
    EXPECT_EQ(frame.width(), 1280);
    EXPECT_EQ(frame.height(), 720);
    ExpectButtonsShowTheirColours(frame, buttons);
}

TEST_F(WindowTest, the_game_scene_shows_its_buttons_in_their_colours_over_the_terrain) {
    PlayIntoGame();
    Advance(3);  // the camera settles behind the player
    const auto buttons = VisibleButtons();
    ASSERT_FALSE(buttons.empty()) << "the game scene has buttons to compare";
    HideLabels(buttons);
    const engine::Texture& frame = Capture();
    ExpectButtonsShowTheirColours(frame, buttons);

    // The lower third of the view, where no UI is drawn over it, is ground: green, not the sky or the
    // camera's background.
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_TRUE(camera);
    EveryPictureHit all;
    int ground = 0, samples = 0;
    for (int y = 20; y < 240; y += 40)
        for (int x = 20; x < 1280; x += 80) {
            const Vector2 at{static_cast<float>(x), static_cast<float>(y)};
            if (!engine::UiEvents::RaycastAll(at).empty()) continue;
            const Color c = PixelAt(frame, at);
            ++samples;
            if (c.g > c.r && c.g > c.b && !SameColour(c, camera->backgroundColor, 0.05f)) ++ground;
        }
    EXPECT_GE(samples, 48) << "most of the lower third is open view";
    EXPECT_GE(ground, samples * 9 / 10) << ground << " of " << samples << " samples are ground";
}

TEST_F(WindowTest, a_chinese_label_draws_its_characters) {
    PlayIntoGame();
    auto& canvasObject = SceneObject::Create("LabelCanvas");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.sortingOrder = 100;
    auto& labelObject = SceneObject::Create("Label", &canvasObject);
    auto& rect = labelObject.AddComponent<engine::UiRect>();
    rect.setSizeDelta({400, 100});
    auto& label = labelObject.AddComponent<engine::Text>();
    label.fontSize = 60;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.color = Color::white();
    Step(2);
    const std::vector<std::uint8_t> before = Capture().pixels();
    label.text = "动物游戏";
    const engine::Texture& after = Capture();

    const auto c = rect.GetWorldCorners();
    int changed = 0;
    for (int y = static_cast<int>(c[0].y); y < static_cast<int>(c[2].y); y += 2)
        for (int x = static_cast<int>(c[0].x); x < static_cast<int>(c[2].x); x += 2) {
            const std::size_t i = (static_cast<std::size_t>(after.height() - 1 - y) * static_cast<std::size_t>(after.width()) +
                                   static_cast<std::size_t>(x)) * 4;
            if (std::abs(before[i] - after.pixels()[i]) + std::abs(before[i + 1] - after.pixels()[i + 1]) > 40) ++changed;
        }
    EXPECT_GT(changed, 300) << "pixels of the label's rectangle that its characters changed";
}

// A press and a release at the centre of a named button, from the window's mouse or touch screen.
void Press(SDL_Window* window, bool touch, Vector2 at, bool down) {
    SDL_Event e{};
    const float x = at.x, y = static_cast<float>(engine::Screen::height()) - at.y;  // SDL counts from the top
    if (touch) {
        e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 77;
        e.tfinger.x = x / static_cast<float>(engine::Screen::width());
        e.tfinger.y = y / static_cast<float>(engine::Screen::height());
        e.tfinger.pressure = down ? 1.0f : 0.0f;
        e.tfinger.windowID = SDL_GetWindowID(window);
    } else {
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(x);
        e.button.y = static_cast<int>(y);
    }
    SDL_PushEvent(&e);
}

class WindowPointerTest : public WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WindowPointerTest, a_press_and_release_from_the_window_click_the_button_under_it) {
    const bool touch = GetParam();
    PlayIntoGame();
    Step(3);
    SceneObject* bag = engine::FindObject("BagButton");
    ASSERT_TRUE(bag);
    int clicks = 0;
    bag->GetComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
    Press(window_->handle(), touch, CentreOf(*bag), true);
    Step();
    EXPECT_EQ(clicks, 0) << "a press alone is no click";
    if (touch) EXPECT_EQ(engine::Input::touchCount(), 1);
    Press(window_->handle(), touch, CentreOf(*bag), false);
    Step();
    EXPECT_EQ(clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(MouseAndTouch, WindowPointerTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "touch" : "mouse"; });

TEST_F(WindowTest, keys_the_wheel_and_locked_cursor_motion_from_the_window_reach_the_input_layer) {
    rt().scenes().Load(engine::Scenes::Names().front());
    Step();
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_w;
    push(key);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    push(wheel);
    Step();
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::W));
    EXPECT_EQ(engine::Input::GetAxis("Vertical"), 1);
    EXPECT_EQ(engine::Input::mouseScrollDelta(), (Vector2{0, 2}));
    key.type = SDL_KEYUP;
    key.key.state = SDL_RELEASED;
    push(key);
    Step();
    EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::W));
    EXPECT_EQ(engine::Input::mouseScrollDelta(), (Vector2{0, 0}));

    // A locked cursor stays put; its motion still turns the view through the mouse axes.
    engine::Input::setCursorLockState(engine::CursorLockMode::Locked);
    Step();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 640;
    motion.motion.y = 360;
    motion.motion.xrel = 30;
    motion.motion.yrel = -20;  // up the screen
    push(motion);
    Step();
    EXPECT_FLOAT_EQ(engine::Input::GetAxis("Mouse X"), 3);
    EXPECT_FLOAT_EQ(engine::Input::GetAxis("Mouse Y"), 2);
    Step();
    EXPECT_FLOAT_EQ(engine::Input::GetAxis("Mouse X"), 0) << "no motion, no turn";
    engine::Input::setCursorLockState(engine::CursorLockMode::None);
    Step(2);
    EXPECT_FLOAT_EQ(engine::Input::GetAxis("Mouse X"), 0);
}

TEST_F(WindowTest, resizing_the_window_resizes_the_screen_and_its_safe_area) {
    rt().scenes().Load(engine::Scenes::Names().front());
    Step();
    std::vector<std::pair<int, int>> raised;
    engine::Screen::resized().AddListener([&](int w, int h) { raised.emplace_back(w, h); });
    window_->Resize(800, 600);
    ASSERT_TRUE(StepUntil([] { return engine::Screen::width() == 800; }, 200));
    EXPECT_EQ(engine::Screen::height(), 600);
    EXPECT_EQ(engine::Screen::safeArea(), (engine::Rect{0, 0, 800, 600}));
    EXPECT_EQ(raised, (std::vector<std::pair<int, int>>{{800, 600}}));
    EXPECT_EQ(Capture().width(), 800);
}

// The button's click sound, through SDL's file-writing audio driver: heard from the click on, and not
// at all when the sound group's level is at the bottom of the volume slider. The driver writes each
// buffer as soon as it is mixed, so the file's size when the click is played marks the click's place
// in the sound, whatever the machine's load did to the timing.
class WindowSoundTest : public WindowTest, public ::testing::WithParamInterface<float> {};

TEST_P(WindowSoundTest, a_button_click_sounds_from_the_click_on_unless_its_group_is_muted) {
    const float soundDb = GetParam();
    // The start menu's music is silenced (its saved level and the mixer before anything plays), so
    // that only the click can be heard.
    game::PlayerPrefsKey::SetMusicValue(0);
    if (auto* mixer = engine::Resources::Load<engine::AudioMixer>("Audio/MainMixer")) mixer->SetFloat("MusicVolume", -80);
    rt().scenes().Load(engine::Scenes::Names().front());
    Step(2);
    ASSERT_TRUE(window_->sound()) << "the disk audio driver opened";
    ASSERT_TRUE(game::AudioManager::main);
    game::AudioManager::main->audioMixer->SetFloat("SoundVolume", soundDb);
    auto playFor = [&](std::chrono::milliseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            Step();
        }
    };
    playFor(std::chrono::milliseconds(400));  // quiet first
    const std::uintmax_t bytesAtClick = std::filesystem::file_size(soundFile_);
    auto& sound = SceneObject::Create("ClickSound").AddComponent<game::ButtonSound>();
    sound.OnClick();
    playFor(std::chrono::milliseconds(600));
    CloseWindow();

    std::ifstream in(soundFile_, std::ios::binary);
    std::vector<float> samples;
    float s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    constexpr std::size_t kBuffer = 1024 * 2 * sizeof(float);  // one device buffer: 1024 stereo frames
    ASSERT_GT(samples.size() * sizeof(float), bytesAtClick + 2 * kBuffer) << "the driver went on after the click";
    std::size_t first = samples.size();
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > 1e-4f) {
            first = i;
            break;
        }
    if (soundDb <= -80) {
        EXPECT_EQ(first, samples.size()) << "a muted group plays nothing";
        return;
    }
    ASSERT_LT(first, samples.size()) << "the click was heard";
    const std::size_t heardAt = first * sizeof(float);
    // Not before the click, and in the first buffers mixed after it (one may have been on its way out).
    EXPECT_GE(heardAt + kBuffer / 2, bytesAtClick);
    EXPECT_LT(heardAt, bytesAtClick + 3 * kBuffer);
}

INSTANTIATE_TEST_SUITE_P(Levels, WindowSoundTest, ::testing::Values(0.0f, -80.0f));

}  // namespace display_test
