#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

class SceneObject;
class InputScriptRun;

// A headless input script: one command a line, run in order as real time passes.
//   # a comment            (blank lines are skipped too)
//   wait 1.5               do nothing for 1.5 s
//   key w down / key w up  press or release a key (letters, digits, space, return, escape, tab,
//                          backspace, up, down, left, right, leftshift, rightshift, leftcontrol,
//                          rightcontrol)
//   hold w 2.0             press a key, release it 2 s later
//   move 0 1 2.0           hold the axes Horizontal = 0 and Vertical = 1 for 2 s (values -1..1)
//   mouse 100 200          move the mouse to a point of the 1920 x 1080 reference screen
//   click 100 200          move there and click the left button (down one frame, up the next)
//   tap Canvas/PlayButton  tap the middle of an active object found by name or path
// hold, move and wait take their time before the next line runs; the others take none. Mouse and
// click points are scaled from the reference screen to the screen's size when they run, so a script
// clicks the same place in any window.
class InputScript {
public:
    static constexpr float kReferenceWidth = 1920, kReferenceHeight = 1080;

    struct Step {
        enum Kind { Wait, Key, Hold, Move, Mouse, Click, Tap } kind = Wait;
        int line = 0;
        KeyCode key = KeyCode::None;
        bool down = false;
        float seconds = 0;
        Vector2 point;       // mouse and click reference-screen points, or the move's (Horizontal, Vertical)
        std::string target;  // tap: object name or path
    };
    struct Error {
        int line = 0;      // 1-based; 0 when the file could not be read
        std::string text;  // the line as written (or the file path)
        std::string reason;
        // "Input script line 3: <reason>: <text>"
        std::string message() const;
    };
    struct Parsed {
        std::vector<Step> steps;  // empty when there is an error
        std::optional<Error> error;
        bool ok() const { return !error.has_value(); }
    };
    // Maps a tap target to the screen pixel to tap, or nullopt when it has none.
    using TargetResolver = std::function<std::optional<Vector2>(const SceneObject&)>;

    // The largest script file read, in bytes (exclusive).
    static constexpr std::uintmax_t kMaxFileBytes = 16u * 1024 * 1024;

    // Reads a whole script (a UTF-8 byte-order mark is skipped); the first line that does not parse
    // gives the error and no steps.
    static Parsed Parse(std::string_view text);
    // Reads a script file: a regular file under kMaxFileBytes, else an error naming the file.
    static Parsed ParseFile(const std::filesystem::path& file);
    // Starts feeding the steps into the current runtime's input from its next poll on; returns the run,
    // which the runtime keeps going even if the caller drops it.
    static std::shared_ptr<InputScriptRun> Run(std::vector<Step> steps);

    // Sets the resolver taps ask first (the UI supplies its rectangles); when it answers nullopt or
    // none is set, the object's world position through Camera::main is used. An empty function
    // removes it.
    static void SetTargetResolver(TargetResolver resolver);
    // The screen pixel a tap on `target` goes to, or nullopt.
    static std::optional<Vector2> ScreenPointOf(const SceneObject& target);
};

// The progress of one running script.
class InputScriptRun {
public:
    explicit InputScriptRun(std::vector<InputScript::Step> steps) : steps_(std::move(steps)) {}
    // True once every step ran (or the run was stopped).
    bool finished() const { return finished_; }
    // The line of the step running now (0 when finished).
    int currentLine() const;
    // Ends the run at the next poll, releasing a held key or axis.
    void Stop() { stopRequested_ = true; }

    // Called by the input poll with the real seconds since the last one.
    void Feed(float dt);

private:
    void begin(const InputScript::Step& s);
    void end(const InputScript::Step& s);
    void tap(const InputScript::Step& s);
    // A reference-screen point on the screen as it is now.
    static Vector2 onScreen(Vector2 reference);

    std::vector<InputScript::Step> steps_;
    std::size_t index_ = 0;
    bool started_ = false;
    float stepTime_ = 0;
    bool finished_ = false;
    bool stopRequested_ = false;
};

}  // namespace engine
