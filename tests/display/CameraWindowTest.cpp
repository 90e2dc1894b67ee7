// Turning the camera with the window's mouse and keys, and the window's own conventions: F11's
// borderless fullscreen and the size and place kept between runs.
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <string>
#include <fstream>

#include "display/WindowFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Selectable.h"
#include "packages/animal/FreeLookCamera.h"

namespace display_test {
namespace {
using engine::SceneObject;
using engine::Vector2;

// SDL copies the event into its queue, so a local one is enough. Events pushed together wait there
// in order until the window is next stepped.
void Push(SDL_Event e) { SDL_PushEvent(&e); }

// SDL counts y from the top.
int SdlY(float y) { return static_cast<int>(static_cast<float>(engine::Screen::height()) - y); }

// Position and movement are given with y upwards and both are flipped for SDL: on a screen 720
// high, y 300 becomes 420 and a movement of -40 becomes 40. The two are independent, so a movement
// can be reported while the position stays the same.
void Motion(Vector2 at, Vector2 by, Uint32 buttons) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(at.x);
    e.motion.y = SdlY(at.y);
    e.motion.xrel = static_cast<int>(by.x);
    e.motion.yrel = static_cast<int>(-by.y);
    e.motion.state = buttons;
    Push(e);
}

void Button(Uint8 button, Vector2 at, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(at.x);
    e.button.y = SdlY(at.y);
    Push(e);
}

// Only the key symbol is filled in; the scancode stays zero, so these presses can be recognised by
// symbol alone.
void Key(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    Push(e);
}
}  // namespace

// The rows are one continuous session, not separate cases: a held button, the cursor lock and the
// pointer's place carry over from each row to the next. Moving, adding or removing a row changes
// what the later ones start from.
TEST_F(WindowTest, the_camera_turns_only_while_the_right_button_drags_off_the_ui_or_the_cursor_is_locked) {
    PlayIntoGame();
    Advance(2);
    auto* look = engine::FindObjectOfType<animal::FreeLookCamera>();
    ASSERT_TRUE(look);
    SceneObject* bag = engine::FindObject("BagButton");
    ASSERT_TRUE(bag);
    int clicks = 0;
    bag->GetComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
    const Vector2 open{400, 300};  // open view: no UI there
    const Vector2 onBag = CentreOf(*bag);

    struct Row {
        const char* what;
        std::function<void()> act;
        bool turns;
    };
    Vector2 at = open;
    // Keeps `at` in step with the pointer. Rows that call Motion directly leave `at` alone, and
    // the check after the release depends on that.
    auto moveBy = [&](Vector2 by, Uint32 buttons) {
        at += by;
        Motion(at, by, buttons);
    };
    const Row rows[] = {
        {"motion with no button", [&] { moveBy({60, -40}, 0); }, false},
        {"a right-button press, with the motion before it", [&] {
             // The button mask is still empty here, so this movement belongs to no drag even
             // though the press follows in the same batch.
             moveBy({30, 0}, 0);
             Button(SDL_BUTTON_RIGHT, at, true);
         }, false},
        {"a right-button drag", [&] { moveBy({60, 30}, SDL_BUTTON_RMASK); }, true},
        {"releasing the right button", [&] {
             // The release is queued before the movement, so by the time the pointer moves the
             // drag is over.
             Button(SDL_BUTTON_RIGHT, at, false);
             moveBy({-80, 0}, 0);
         }, false},
        {"a right-button press", [&] { Button(SDL_BUTTON_RIGHT, at, true); }, false},
        // The pointer stays put while it turns the view: motion beyond the window's edge still turns.
        {"a held drag's motion at the window's edge", [&] { Motion({1279, at.y}, {40, 0}, SDL_BUTTON_RMASK); }, true},
        {"more motion at the edge", [&] { Motion({1279, at.y}, {40, 0}, SDL_BUTTON_RMASK); }, true},
        {"the release", [&] { Button(SDL_BUTTON_RIGHT, {1279, at.y}, false); }, false},
        {"a click on a HUD button", [&] {
             // Jumps to the button with no relative movement, then presses and releases in one
             // place, which makes exactly one click for the count at the end.
             at = onBag;
             Motion(at, {0, 0}, 0);
             Button(SDL_BUTTON_LEFT, at, true);
             Button(SDL_BUTTON_LEFT, at, false);
         }, false},
        {"a right-button drag that starts on a HUD button", [&] {
             // Where the press lands decides: the drag soon leaves the button for the open view,
             // yet the camera must stay still. The right button is left held and is let go in the
             // next row.
             Button(SDL_BUTTON_RIGHT, at, true);
             moveBy({-300, -200}, SDL_BUTTON_RMASK);
             moveBy({-50, 0}, SDL_BUTTON_RMASK);
         }, false},
        {"the lock key, then motion", [&] {
             Button(SDL_BUTTON_RIGHT, at, false);
             Key(SDLK_l, true);
             Key(SDLK_l, false);
             // A movement of zero, so this row sets the lock without turning the view; the next
             // row supplies the real movement.
             moveBy({0, 0}, 0);
         }, false},
        {"motion with the cursor locked", [&] { Motion(at, {70, 20}, 0); }, true},
        {"Escape, then motion", [&] {
             // Only the key is pressed here. The movement comes in the next row, when this one's
             // steps have already handled Escape.
             Key(SDLK_ESCAPE, true);
             Key(SDLK_ESCAPE, false);
         }, false},
        {"motion after Escape", [&] { moveBy({70, 20}, 0); }, false},
    };
    for (const Row& row : rows) {
        const float yaw = look->yaw(), pitch = look->pitch();
        row.act();
        Step(3);
        // An exact comparison: a row that must not turn fails on any turning still left over from
        // the row before.
        EXPECT_EQ(look->yaw() != yaw || look->pitch() != pitch, row.turns) << row.what;
        // Found by its text, so renaming that row would silently skip these checks. By then `at`
        // is (470, 290), where the drag began: x runs 400, 460, 490, 550, 470. The drag's own
        // events reported x 1279, so a pointer left at the edge would fail.
        if (std::string(row.what) == "the release") {
            EXPECT_TRUE(engine::Input::cursorVisible());
            EXPECT_NEAR(engine::Input::mousePosition().x, at.x, 1) << "the pointer shows again where the drag began";
            EXPECT_NEAR(engine::Input::mousePosition().y, at.y, 1);
        }
    }
    // Exactly one: the later right-button press on the same HUD button must not count as a click.
    EXPECT_EQ(clicks, 1) << "the HUD button took its click";
    EXPECT_EQ(engine::Input::cursorLockState(), engine::CursorLockMode::None);
    EXPECT_TRUE(engine::Input::cursorVisible());
}

TEST_F(WindowTest, f11_switches_borderless_fullscreen_and_the_window_keeps_its_size_and_place) {
    // Closed first, because assigning straight from Open would create the new window while the old
    // one still existed.
    window_.reset();
    const std::filesystem::path place = options.dataDir / "window.json";
    std::string problem;
    window_ = engine::Window::Open(rt(), {.placeFile = place}, problem);
    ASSERT_TRUE(window_) << problem;
    rt().scenes().Load(engine::Scenes::Names().front());
    Step();
    window_->Resize(900, 600);
    // A size and place unlike the display's 1280 by 720, so that the checks after reopening can
    // tell a kept place from a default one.
    SDL_SetWindowPosition(window_->handle(), 120, 40);
    ASSERT_TRUE(StepUntil([] { return engine::Screen::width() == 900; }, 200));

    Key(SDLK_F11, true);
    Key(SDLK_F11, false);
    // Waits for the change instead of checking at once, since the new size may reach Screen only
    // after some steps.
    ASSERT_TRUE(StepUntil([] { return engine::Screen::width() == 1280; }, 200)) << "the display's own size";
    EXPECT_EQ(engine::Screen::height(), 720);
    EXPECT_TRUE(window_->fullscreen());
    Key(SDLK_F11, true);
    Key(SDLK_F11, false);
    ASSERT_TRUE(StepUntil([] { return engine::Screen::width() == 900; }, 200)) << "back to the window";
    EXPECT_EQ(engine::Screen::height(), 600);

    window_.reset();  // closing keeps the place
    ASSERT_TRUE(std::filesystem::exists(place));
    // Nothing sets a size or position after this, so the 900 by 600 at (120, 40) checked below can
    // only come from the file.
    window_ = engine::Window::Open(rt(), {.placeFile = place}, problem);
    ASSERT_TRUE(window_) << problem;
    EXPECT_EQ(engine::Screen::width(), 900);
    EXPECT_EQ(engine::Screen::height(), 600);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_->handle(), &x, &y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 40);

    // A place kept on a larger monitor, or on one that is gone: on this display, at most its size.
    window_.reset();
    // The window is closed before this write because closing saves to the same file. The temporary
    // stream closes at the end of the statement, so the text is on disk before Open reads it.
    std::ofstream(place) << R"({"x": 3000, "y": -2000, "width": 4000, "height": 3000})";
    window_ = engine::Window::Open(rt(), {.placeFile = place}, problem);
    ASSERT_TRUE(window_) << problem;
    EXPECT_LE(engine::Screen::width(), 1280);
    EXPECT_LE(engine::Screen::height(), 720);
    EXPECT_TRUE(LoggedContaining("is on no display now"));

    // A kept place that cannot be used is named and the default window opens.
    window_.reset();
    // Three ways to be unusable: well-formed but with a width of 10, not JSON at all, and a
    // position of the wrong type with the other values absent.
    for (const char* bad : {"{\"x\": 1, \"y\": 2, \"width\": 10, \"height\": 600}", "not json", "{\"x\": \"left\"}"}) {
        std::ofstream(place) << bad;
        window_ = engine::Window::Open(rt(), {.placeFile = place}, problem);
        ASSERT_TRUE(window_) << problem;
        EXPECT_EQ(engine::Screen::width(), 1280) << bad;
        EXPECT_TRUE(LoggedContaining("The window's kept place " + place.string() + " is not used")) << bad;
        // Closing comes before removing, since closing can write the file again and the next case
        // should start without one.
        window_.reset();
        std::filesystem::remove(place);
    }
    // The loop leaves window_ empty. One without a place file is opened so that the test ends
    // holding a window, as it began.
    window_ = engine::Window::Open(rt(), {}, problem);
}

}  // namespace display_test
