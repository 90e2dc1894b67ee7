#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/display/FrameStats.h"
#include "engine/render/Texture.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Font;
class Runtime;
class SceneDraw;
class SoundOut;
class TextureCache;
class UiDraw;

struct WindowOptions {
    int width = 1280;  // pixels
    int height = 720;
    std::string title = "Animal Game";
    bool sound = true;  // open an audio device (a failure only warns)
    // Start as a borderless window covering the display at the desktop's resolution (F11 switches).
    bool fullscreen = false;
    // Where the window's size and place are kept between runs (empty: not kept). A kept place that
    // is on no display any more is not used.
    std::filesystem::path placeFile;
};

// The desktop backend: an SDL window with an OpenGL 3.3 core context that draws what the rendering
// model and the UI toolkit hold at the end of every frame (Phase::Draw), feeds the input layer from
// the window's keyboard, mouse, wheel and touch events at the start of every frame, keeps `Screen`
// at the window's size, raises the runtime's focus and pause events, and plays the audio model's
// sources through SoundOut. F11 switches between the window and borderless fullscreen; the pointer
// follows the input layer's lock and visibility. The game and content know none of this: they see only the engine's
// rendering, input and audio model.
class Window {
public:
    // Opens the window for `runtime` (its current runtime); nullptr with `problem` set when no display
    // is available or OpenGL 3.3 cannot be had.
    static std::unique_ptr<Window> Open(Runtime& runtime, const WindowOptions& options, std::string& problem);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Draw calls of the last drawn frame (scene passes and UI batches).
    int drawCalls() const { return drawCalls_; }
    // The last drawn frame's cost pass by pass; `finishEachPass` makes the next frames wait for each
    // pass to be rasterised before timing it (for measuring only: it slows the frame).
    const FrameStats& frameStats() const { return stats_; }
    void SetFinishEachPass(bool on) { stats_.finishEachPass = on; }
    // Keeps the next drawn frame in memory (read back before it is shown).
    void CaptureNextFrame() { captureNext_ = true; }
    // The last captured frame (rows top to bottom), or nullptr before the first.
    const Texture* captured() const { return captured_.get(); }
    // Writes the last captured frame as a PNG; false (logged) when there is none or it cannot be written.
    bool SaveCaptured(const std::filesystem::path& file) const;
    // Asks the window system for a new size; Screen follows when the window reports it.
    void Resize(int width, int height);
    // Borderless fullscreen at the desktop's resolution, or back to the window's own size and place.
    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    SDL_Window* handle() const { return window_; }
    // The sound output, or nullptr when no audio device could be opened.
    SoundOut* sound() const { return sound_.get(); }

private:
    Window() = default;
    void pumpEvents();
    void handle(const SDL_Event& e);
    void applyCursorLock();
    void rememberPlace();
    void keepPlace() const;
    void draw();
    int fingerFor(long long sdlFinger, bool begin);

    Runtime* runtime_ = nullptr;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<Font> font_;
    std::unique_ptr<SceneDraw> scene_;
    std::unique_ptr<UiDraw> ui_;
    std::unique_ptr<SoundOut> sound_;
    std::unique_ptr<Texture> captured_;
    bool captureNext_ = false;
    int feeder_ = 0, drawHook_ = 0;
    int drawCalls_ = 0;
    FrameStats stats_;
    int width_ = 0, height_ = 0;
    long long frames_ = 0;
    int appliedLock_ = 0;  // the CursorLockMode applied to the window
    int appliedCursor_ = -1;  // whether the pointer is shown (-1: not set yet)
    bool relative_ = false;   // the mouse reports motion only (locked, or a hidden pointer turning the view)
    bool holding_ = false;    // a hidden pointer held at (heldX_, heldY_) while it turns the view
    int heldX_ = 0, heldY_ = 0;
    bool fullscreen_ = false;
    std::filesystem::path placeFile_;
    int placeX_ = 0, placeY_ = 0, placeW_ = 0, placeH_ = 0;  // the last windowed size and place
    float lockedDx_ = 0, lockedDy_ = 0;  // relative motion this frame
    std::map<long long, int> fingers_;  // SDL finger id -> the input layer's finger id
};

}  // namespace engine
