/*
 * Opens an SDL window with an OpenGL context and ties it to a runtime through two callbacks: an
 * input feeder that turns SDL events into input changes, and a draw-phase hook that renders the
 * cameras and canvases, swaps the buffers and updates the sound. Both callbacks hold a raw pointer
 * to the window, so the destructor unregisters them before it tears anything down. The drawable
 * size in `width_` and `height_` is shared by the event handling, the drawing and the capture. The
 * windowed place is tracked as the window moves and written out when it closes.
 */
#include "engine/display/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine/app/App.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/display/Font.h"
#include "engine/display/Gl.h"
#include "engine/display/SceneDraw.h"
#include "engine/display/SoundOut.h"
#include "engine/display/UiDraw.h"
#include "engine/display/WindowPlace.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
// Textures whose asset is gone are released this often (frames).
constexpr long long kSweepEvery = 300;

// Letters and digits are cast straight across, which relies on KeyCode using the same numbers as
// SDL for them (SDLK_a is 97). The other keys need the table; None means the key is not passed on.
KeyCode keyOf(SDL_Keycode k) {
    if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return static_cast<KeyCode>(k);
    switch (k) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_F11: return KeyCode::F11;
        default: return KeyCode::None;
    }
}

// SDL numbers the middle button 2 and the right one 3, while the input layer takes right as 1 and
// middle as 2. Other buttons give -1, which handle() drops before the input layer would log them
// as unknown.
int buttonOf(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}
}  // namespace

// Builds in order of dependence: SDL video, window, GL context, the helpers that need the context,
// and the two callbacks last, so neither can reach a half-built window. A failure on the way fills
// `problem` and returns nullptr; missing sound or a missing font is only logged.
std::unique_ptr<Window> Window::Open(Runtime& runtime, const WindowOptions& options, std::string& problem) {
    // Touches stay touches and the mouse stays the mouse: the input layer keeps both.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Without a display server SDL may still find an off-screen or console driver; that is no window
    // a person sees, so it counts as no display (SDL_VIDEODRIVER chooses one on purpose).
    const auto set = [](const char* name) { const char* v = std::getenv(name); return v && *v; };
    // A variable that is set but empty counts as not set.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        problem = "no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        problem = std::string("no display available: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    w->runtime_ = &runtime;
    // SDL applies these attributes when it creates the window and its context, so they come before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The kept place, when it still lies on a display (a monitor may have gone since).
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, width = options.width, height = options.height;
    // With no file named, or when Read returns nothing, the size from the options and the centred
    // position stand.
    if (const auto kept = options.placeFile.empty() ? std::nullopt : WindowPlace::Read(options.placeFile)) {
        const SDL_Rect want{kept->x, kept->y, kept->width, kept->height};
        bool onDisplay = false;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect bounds, overlap;
            // A sliver is not enough: at least 64 x 64 pixels must lie on one display. On a single
            // display 1920 wide, a kept x of 1880 leaves 40 and the window is centred instead.
            if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&want, &bounds, &overlap) &&
                overlap.w >= 64 && overlap.h >= 64)
                onDisplay = true;
        }
        // Never larger than the display it opens on (a smaller monitor may have taken the big one's place).
        SDL_Rect usable{0, 0, kept->width, kept->height};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kept->width, kept->height};
        // A kept width of 2560 with 1920 usable opens at 1920. The lower bound keeps a tiny or odd
        // usable area from pushing the limit under kMinSize.
        width = std::min(kept->width, std::max(WindowPlace::kMinSize, usable.w));
        height = std::min(kept->height, std::max(WindowPlace::kMinSize, usable.h));
        if (onDisplay) {
            x = kept->x;
            y = kept->y;
        } else {
            Log::Warning("The window's kept place is on no display now; it opens in the middle");
        }
    }
    w->placeFile_ = options.placeFile;
    w->window_ = SDL_CreateWindow(options.title.c_str(), x, y, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        problem = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        problem = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // Swapping does not wait for the display's refresh, so draw() by itself sets no limit on the
    // frame rate.
    SDL_GL_SetSwapInterval(0);
    // Records a first place, so there is one to keep even if no move or resize event ever arrives.
    w->rememberPlace();
    if (options.fullscreen) w->SetFullscreen(true);
    // The cache comes first because the scene and UI drawing are both built on a reference to it.
    w->textures_ = std::make_unique<TextureCache>();
    w->scene_ = std::make_unique<SceneDraw>(*w->textures_);
    std::string fontProblem;
    w->font_ = Font::LoadDefault(fontProblem);
    // Not fatal: UiDraw gets a null font and its emitText returns at once.
    if (!w->font_) Log::Error("The window draws no text: " + fontProblem);
    w->ui_ = std::make_unique<UiDraw>(*w->textures_, w->font_.get());
    // The callbacks are not registered yet, so their ids are still 0 and the destructor, which
    // does the cleaning up here, skips them.
    if (!w->scene_->ok() || !w->ui_->ok()) {
        problem = "the shaders did not build (see the log)";
        return nullptr;
    }
    if (options.sound) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("Playing without sound: ") + SDL_GetError());
        } else {
            w->sound_ = std::make_unique<SoundOut>();
            if (w->sound_->ok()) {
                // A shared pointer to an object this window owns; the destructor takes it back
                // before the output is destroyed.
                AudioOutput::setCurrent(w->sound_.get());
            } else {
                Log::Warning("Playing without sound: " + w->sound_->problem());
                w->sound_.reset();
            }
        }
    }
    int dw = 0, dh = 0;
    // With high DPI allowed the drawable can be larger than the window: 1280 x 720 at a display
    // scale of 2 is 2560 x 1440. Rendering needs the drawable size.
    SDL_GL_GetDrawableSize(w->window_, &dw, &dh);
    w->width_ = dw;
    w->height_ = dh;
    Screen::SetResolution(dw, dh);

    // The Window object stays at this address when the unique_ptr is handed to the caller, so the
    // callbacks can keep the raw pointer until the destructor removes them.
    Window* self = w.get();
    w->feeder_ = InputSystem::Get().AddFeeder([self](float) { self->pumpEvents(); });
    w->drawHook_ = RuntimeInternal::AddPhaseHook(runtime, Phase::Draw, [self](float) { self->draw(); });
    Log::Info("Window open: " + std::to_string(dw) + " x " + std::to_string(dh) + " on " + SDL_GetCurrentVideoDriver() + ", " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return w;
}

// Tears down in the reverse order of use: the place is written while the window still exists, the
// callbacks go next, then everything holding GL objects while the context is alive, then the
// context, and the window last.
Window::~Window() {
    if (window_) keepPlace();
    // InputSystem::Get() works on the current runtime, so unregistering makes sense only while
    // that is still the one this window was opened for.
    if (runtime_ && Runtime::TryCurrent() == runtime_) {
        if (drawHook_) RuntimeInternal::RemovePhaseHook(*runtime_, drawHook_);
        if (feeder_) InputSystem::Get().RemoveFeeder(feeder_);
    }
    // Another output may have been made current since; that one is left alone.
    if (sound_ && AudioOutput::current() == sound_.get()) AudioOutput::setCurrent(nullptr);
    sound_.reset();
    // The UI drawing holds the font's raw pointer and, like the scene, a reference to the texture
    // cache, so the users go before what they use.
    ui_.reset();
    scene_.reset();
    font_.reset();
    textures_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Maps SDL's finger id to a small id that stays the same until the finger lifts. A move or lift of
// a finger that was never seen to land gives -1, and the caller ignores it.
int Window::fingerFor(long long sdlFinger, bool begin) {
    if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
    if (!begin) return -1;
    int id = 0;  // the lowest id not in use, as touch screens number fingers
    // With ids 0 and 2 in use, 0 is found taken, 1 is free and the loop breaks before the
    // increment, so the new finger is 1.
    for (bool taken = true; taken; ++id) {
        taken = std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; });
        if (!taken) break;
    }
    fingers_[sdlFinger] = id;
    return id;
}

// Runs as an input feeder, ahead of the point where the poll applies the fed changes. The cursor
// mode is settled first, so the events below are read under the mode the game last asked for.
void Window::pumpEvents() {
    applyCursorLock();
    lockedDx_ = lockedDy_ = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // Written each frame in relative mode, even when the motion is 0: a fed axis keeps its value
    // until it is fed again or cleared, so the view would otherwise go on turning after the mouse
    // stopped.
    if (relative_) {
        InputFeed::SetAxis("Mouse X", lockedDx_ * InputSystem::kMouseAxisScale);
        InputFeed::SetAxis("Mouse Y", lockedDy_ * InputSystem::kMouseAxisScale);
    }
}

// Compares what the input layer wants with what was last applied, and calls SDL only for the
// differences.
void Window::applyCursorLock() {
    const bool show = Input::cursorVisible();
    // `appliedCursor_` starts at -1, which matches neither 0 nor 1, so the first call sets the
    // pointer's visibility in any case.
    if (static_cast<int>(show) != appliedCursor_) {
        appliedCursor_ = show ? 1 : 0;
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
    const int want = static_cast<int>(Input::cursorLockState());
    const bool locked = want == static_cast<int>(CursorLockMode::Locked);
    // A hidden pointer is turning the view: it stays where it was and the mouse's motion still reaches
    // the axes, however far it goes (relative mode); it comes back there when it shows again.
    const bool holding = !show && !locked;
    // Taken once, on the way into holding. The input layer's y runs upwards, so it is turned back
    // into SDL's downward y for the later warp.
    if (holding && !holding_) {
        const Vector2 at = Input::mousePosition();
        heldX_ = static_cast<int>(at.x);
        heldY_ = height_ - static_cast<int>(at.y);
    }
    const bool relative = locked || holding;
    if (relative != relative_) {
        SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
        // A fed value hides the pointer-based one in InputSystem::axis, so both axes have to be
        // cleared on leaving relative mode.
        if (!relative) {
            // Back to the axes from the pointer's own movement.
            InputFeed::ClearAxis("Mouse X");
            InputFeed::ClearAxis("Mouse Y");
        }
    }
    // Needs the old `holding_` next to the new one, so the member is updated after this line.
    if (holding_ && !holding) SDL_WarpMouseInWindow(window_, heldX_, heldY_);
    relative_ = relative;
    holding_ = holding;
    // Relative mode has to be handled above this return, because hiding the pointer changes it
    // without changing the lock mode.
    if (want == appliedLock_) return;
    appliedLock_ = want;
    // The grab serves Confined alone; Locked works through relative mode.
    SDL_SetWindowGrab(window_, want == static_cast<int>(CursorLockMode::Confined) ? SDL_TRUE : SDL_FALSE);
}

void Window::handle(const SDL_Event& e) {
    const float h = static_cast<float>(height_);
    switch (e.type) {
        case SDL_QUIT: App::Quit(); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Without this, holding F11 down would flip fullscreen back and forth with every
            // repeat.
            if (e.key.repeat) break;
            // F11 is also passed on below, so the game still sees the key.
            if (e.key.keysym.sym == SDLK_F11 && e.type == SDL_KEYDOWN) SetFullscreen(!fullscreen_);
            const KeyCode k = keyOf(e.key.keysym.sym);
            if (k != KeyCode::None) InputFeed::SetKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // One frame can bring several motion events, so they add up: 3 and then 5 gives 8. The
            // y part is subtracted because SDL counts downwards as positive.
            lockedDx_ += static_cast<float>(e.motion.xrel);
            lockedDy_ -= static_cast<float>(e.motion.yrel);
            // While the pointer is held, the position the game reads stays where it was and the
            // motion counts only towards the axes.
            if (!holding_) InputFeed::SetMousePosition({static_cast<float>(e.motion.x), h - static_cast<float>(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int b = buttonOf(e.button.button);
            if (b < 0) break;
            // Fed before the button, so the press is not seen with an older pointer position.
            if (!holding_) InputFeed::SetMousePosition({static_cast<float>(e.button.x), h - static_cast<float>(e.button.y)});
            InputFeed::SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports the opposite sign; multiplying by -1 gives both kinds of
            // device the same direction.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            InputFeed::AddMouseScroll({static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives touches as fractions of the window from the top left. On a drawable 800
            // high, a y of 0.25 becomes 600 from the bottom.
            const Vector2 p{e.tfinger.x * static_cast<float>(width_), (1.0f - e.tfinger.y) * h};
            const int id = fingerFor(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN) InputFeed::BeginTouch(id, p);
            else if (e.type == SDL_FINGERMOTION) InputFeed::MoveTouch(id, p);
            else {
                InputFeed::EndTouch(id);
                // Frees the id at once. If another finger lands and gets it in the same frame,
                // InputSystem::Poll holds that new touch back until the lift has been shown.
                fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
            }
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    int dw = 0, dh = 0;
                    SDL_GL_GetDrawableSize(window_, &dw, &dh);
                    // A size of zero is ignored and the last usable one stays, so nothing
                    // downstream sees an empty screen.
                    if (dw > 0 && dh > 0 && (dw != width_ || dh != height_)) {
                        width_ = dw;
                        height_ = dh;
                        Screen::SetResolution(dw, dh);
                    }
                    rememberPlace();
                    break;
                }
                case SDL_WINDOWEVENT_MOVED: rememberPlace(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: runtime_->onFocus.Invoke(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: runtime_->onFocus.Invoke(false); break;
                case SDL_WINDOWEVENT_MINIMIZED: runtime_->onPause.Invoke(true); break;
                case SDL_WINDOWEVENT_RESTORED: runtime_->onPause.Invoke(false); break;
                default: break;
            }
            break;
        default: break;
    }
}

// Draws one frame: cameras in order of depth, each followed by its world canvases, then the screen
// canvases on top, then the optional capture, the swap and the sound update.
void Window::draw() {
    scene_->ResetDrawCalls();
    ui_->ResetDrawCalls();
    stats_.Reset();
    scene_->SetStats(&stats_);
    auto finish = [] { glFinish(); };
    std::vector<Camera*> cameras;
    if (RenderSystem* rs = RenderSystem::Find()) cameras = rs->cameras();
    // Sorts a copy, so the render system's own list keeps its order. Being stable, it leaves
    // cameras of equal depth in that order too.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // With no camera, the back buffer is cleared here, so old contents do not show behind the
    // screen canvases.
    if (cameras.empty()) {
        glViewport(0, 0, width_, height_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        scene_->DrawCamera(*cameras[i], width_, height_, i == 0);
        // The UI's counter runs on through the whole frame, so a pass is charged the difference:
        // 12 before and 15 after makes 3.
        const int before = ui_->drawCalls();
        PassTimer timer(&stats_, FrameStats::WorldUi, finish);
        ui_->DrawWorldCanvases(*cameras[i], width_, height_);
        stats_.Count(FrameStats::WorldUi, ui_->drawCalls() - before, 0, 0);
    }
    {
        const int before = ui_->drawCalls();
        PassTimer timer(&stats_, FrameStats::ScreenUi, finish);
        ui_->DrawCanvases(width_, height_);
        stats_.Count(FrameStats::ScreenUi, ui_->drawCalls() - before, 0, 0);
    }
    drawCalls_ = scene_->drawCalls() + ui_->drawCalls();
    // Read before the swap, because the back buffer's contents are undefined afterwards.
    if (captureNext_) {
        captureNext_ = false;
        auto shot = std::make_unique<Texture>(width_, height_);
        // The casts come before the multiplication, so the byte count is not worked out in int.
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        // OpenGL reads bottom row first; textures keep the top row first.
        const std::size_t stride = static_cast<std::size_t>(width_) * 4;
        // With a height of 3, picture row 0 is taken from row 2 as read, row 1 from row 1 and row
        // 2 from row 0.
        for (int y = 0; y < height_; ++y)
            std::copy_n(rows.data() + static_cast<std::size_t>(height_ - 1 - y) * stride, stride,
                        shot->pixels().data() + static_cast<std::size_t>(y) * stride);
        // Every fourth byte is alpha. Blending can leave any value there, and the saved picture
        // should not be see-through.
        for (std::size_t i = 3; i < shot->pixels().size(); i += 4) shot->pixels()[i] = 255;
        captured_ = std::move(shot);
    }
    {
        PassTimer timer(&stats_, FrameStats::Swap, finish);
        SDL_GL_SwapWindow(window_);
    }
    if (sound_) sound_->Update();
    // Counted up before the test, so the first sweep comes at frame 300 and not at the very first
    // frame.
    if (++frames_ % kSweepEvery == 0) textures_->Sweep();
}

bool Window::SaveCaptured(const std::filesystem::path& file) const {
    if (!captured_) {
        Log::Error("No frame was captured to write to " + file.string());
        return false;
    }
    const auto png = captured_->EncodePng();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!png.empty() && out) out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A failed encoding, a file that did not open and a failed write all end here.
    if (png.empty() || !out) {
        Log::Error("Cannot write the screenshot " + file.string());
        return false;
    }
    return true;
}

void Window::Resize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

void Window::SetFullscreen(bool on) {
    if (on == fullscreen_) return;
    // Has to come before the switch, since rememberPlace ignores a fullscreen window.
    if (on) rememberPlace();
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("The window cannot switch ") + (on ? "to" : "from") + " fullscreen: " + SDL_GetError());
        // `fullscreen_` is left as it was, so a later call with the same value tries again.
        return;
    }
    fullscreen_ = on;
    // A width of 0 means no windowed place was ever recorded, and SDL's own choice stands.
    if (!on && placeW_ > 0) {
        SDL_SetWindowSize(window_, placeW_, placeH_);
        SDL_SetWindowPosition(window_, placeX_, placeY_);
    }
}

// A maximised or minimised window is passed over as well, so the next run opens at the last normal
// size. Both values are in SDL's window coordinates, the ones SDL_CreateWindow takes, not drawable
// pixels.
void Window::rememberPlace() {
    // Fullscreen covers the display: what is kept is the window the player will come back to.
    if (fullscreen_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)))
        return;
    SDL_GetWindowPosition(window_, &placeX_, &placeY_);
    SDL_GetWindowSize(window_, &placeW_, &placeH_);
}

void Window::keepPlace() const {
    if (placeFile_.empty() || placeW_ <= 0 || placeH_ <= 0) return;
    WindowPlace place{placeX_, placeY_, placeW_, placeH_};
    // Read refuses sizes outside these bounds, so a window 200 wide is written as 320 rather than
    // lost at the next start.
    place.width = std::clamp(place.width, WindowPlace::kMinSize, WindowPlace::kMaxSize);
    place.height = std::clamp(place.height, WindowPlace::kMinSize, WindowPlace::kMaxSize);
    place.Write(placeFile_);
}

}  // namespace engine
