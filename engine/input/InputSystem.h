#pragma once
#include <bitset>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

class Runtime;

// The input state of one runtime behind Input and InputFeed: current and previous keys, mouse, axes
// and touches, and the changes fed since the last poll. It polls in Phase::Input: first its feeders
// (input scripts) run with the real frame time, then the fed changes are applied.
// A system that reads input inside Phase::Input must call Get() before adding its own hook, so that
// the poll comes first.
class InputSystem {
public:
    InputSystem();
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The current runtime's input, made on first use.
    static InputSystem& Get();

    // Adds something that feeds input at the start of every poll with the real seconds since the last
    // one; returns a token for RemoveFeeder.
    int AddFeeder(std::function<void(float)> feeder);
    void RemoveFeeder(int token);

    // Applies the fed changes: called by the frame hook.
    void Poll();

    // Reads (see Input).
    bool key(int code) const;
    bool keyDown(int code) const;
    bool keyUp(int code) const;
    Vector2 mousePosition() const { return mouse_; }
    Vector2 mouseScrollDelta() const { return scroll_; }
    float axis(std::string_view name);
    const std::vector<Touch>& touches() const { return touches_; }
    CursorLockMode cursorLock = CursorLockMode::None;
    KeyCode cursorLockKey = KeyCode::L;
    bool cursorVisible = true;

    // Feed (see InputFeed).
    struct Change {
        enum Kind { Key, MousePosition, MouseScroll, Axis, ClearAxis, TouchBegin, TouchMove, TouchEnd } kind;
        int code = 0;  // key code or finger id
        bool down = false;
        Vector2 position;
        std::string name;
        float value = 0;
    };
    void Feed(Change change) { pending_.push_back(std::move(change)); }

    static constexpr int kMaxKeyCode = 512;
    static constexpr float kMouseAxisScale = 0.1f;

private:
    Runtime& runtime_;
    int hook_ = 0;
    struct Feeder {
        int token;
        std::function<void(float)> fn;
    };
    std::vector<Feeder> feeders_;
    int nextFeeder_ = 1;

    std::deque<Change> pending_;
    std::bitset<kMaxKeyCode> held_, previous_;
    Vector2 mouse_, previousMouse_;
    Vector2 scroll_;  // wheel steps fed since the last poll
    std::map<std::string, float, std::less<>> axes_;
    std::vector<Touch> touches_;
    std::set<std::string, std::less<>> warnedAxes_;
};

}  // namespace engine
