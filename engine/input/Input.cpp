/*
 * Keeps the state of keys, mouse, axes and touches for a runtime, and offers a static reading side
 * and a static feeding side over it. Fed changes wait in a queue until Poll, run in the input
 * phase, applies them, so what the game reads holds still between polls. Poll first calls the
 * feeders, then keeps the old state as the previous one, and then applies the queue; "went down"
 * and "went up" are the difference between the two states. Mouse buttons are stored among the keys
 * and follow the same rules.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <exception>

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/input/InputSystem.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
// Null when no runtime is current. The reading functions then answer with a neutral value, while
// the setters and InputFeed go through InputSystem::Get().
InputSystem* sys() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? &rt->Service<InputSystem>() : nullptr;
}

bool validKey(int code) { return code >= 0 && code < InputSystem::kMaxKeyCode; }

// Turns button 0 to 2 into its slot among the key codes. `code` is written only on success, so
// callers must test the result before using it.
bool mouseCode(int button, int& code) {
    if (button < 0 || button > 2) {
        Log::Error("Mouse button " + std::to_string(button) + " does not exist (0, 1 or 2)");
        return false;
    }
    code = static_cast<int>(KeyCode::Mouse0) + button;
    return true;
}

template <class T>
T* find(std::vector<T>& touches, int id) {
    for (auto& t : touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// InputSystem

InputSystem::InputSystem() : runtime_(Runtime::Current()) {
    // The hook captures `this`, so the destructor has to remove it.
    hook_ = RuntimeInternal::AddPhaseHook(runtime_, Phase::Input, [this](float) { Poll(); });
}

InputSystem::~InputSystem() { RuntimeInternal::RemovePhaseHook(runtime_, hook_); }

InputSystem& InputSystem::Get() { return Runtime::Current().Service<InputSystem>(); }

// The token identifies the feeder for RemoveFeeder. Tokens count up and are not handed out again.
int InputSystem::AddFeeder(std::function<void(float)> feeder) {
    int token = nextFeeder_++;
    feeders_.push_back({token, std::move(feeder)});
    return token;
}

void InputSystem::RemoveFeeder(int token) {
    std::erase_if(feeders_, [token](const Feeder& f) { return f.token == token; });
}

// The order matters: feeders run first so that their changes land in this frame, and the previous
// state is saved before any change is applied, or no key would ever appear to have just gone down.
void InputSystem::Poll() {
    const float dt = runtime_.time().unscaledDeltaTime;
    auto feeders = feeders_;  // a feeder may remove itself
    for (auto& f : feeders) {
        // The loop walks a copy, so a feeder removed by an earlier one in this same poll has to be
        // looked up in the real list and skipped.
        bool still = std::any_of(feeders_.begin(), feeders_.end(), [&](const Feeder& g) { return g.token == f.token; });
        if (!still) continue;
        Guarded("an input feeder", "the input system", [&] { f.fn(dt); });
    }

    previous_ = held_;
    previousMouse_ = mouse_;
    scroll_ = {};
    // A lifted finger stays in the list for one frame with its Ended phase, so the game can see
    // it, and is dropped at the next poll.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    // A key or finger shows one change per frame: a second change waits for the next poll, and so does
    // everything fed after it for the same key or finger, so the order is kept.
    std::set<int> keysChanged, keysBlocked, fingersChanged, fingersBlocked;
    std::deque<Change> later;
    auto deferFinger = [&](const Change& c) {
        fingersBlocked.insert(c.code);
        later.push_back(c);
    };
    for (auto& c : pending_) {
        switch (c.kind) {
            case Change::Key: {
                if (keysBlocked.contains(c.code)) {
                    later.push_back(c);
                } else if (held_[static_cast<std::size_t>(c.code)] == c.down) {
                    // no change
                } else if (keysChanged.contains(c.code)) {
                    // Down, up and down again fed in one frame take three polls: the first down
                    // applies now, the up is held back and blocks the key, so the last down waits
                    // behind it. A quick tap is thus never lost.
                    keysBlocked.insert(c.code);
                    later.push_back(c);
                } else {
                    held_[static_cast<std::size_t>(c.code)] = c.down;
                    keysChanged.insert(c.code);
                }
                break;
            }
            case Change::MousePosition: mouse_ = c.position; break;
            // Steps fed within a frame add up, whereas for the mouse position the last one counts.
            case Change::MouseScroll: scroll_ += c.position; break;
            case Change::Axis: axes_.insert_or_assign(c.name, c.value); break;
            case Change::ClearAxis: axes_.erase(c.name); break;
            case Change::TouchBegin: {
                if (fingersBlocked.contains(c.code)) {
                    later.push_back(c);
                } else if (find(touches_, c.code)) {
                    // If the finger changed in this same poll, for instance by lifting, the new
                    // touch waits for the next one. Otherwise it is a second start without a lift,
                    // and is dropped.
                    if (fingersChanged.contains(c.code)) deferFinger(c);
                    else Log::Warning("Input: finger " + std::to_string(c.code) + " began while it is already down");
                } else {
                    touches_.push_back({c.code, c.position, {}, TouchPhase::Began});
                    fingersChanged.insert(c.code);
                }
                break;
            }
            case Change::TouchMove:
            case Change::TouchEnd: {
                Touch* t = find(touches_, c.code);
                // Tested before the missing-touch case, because a finger whose start is held back
                // is not in the list yet and would cause a false warning.
                if (fingersBlocked.contains(c.code)) {
                    later.push_back(c);
                } else if (!t) {
                    Log::Warning(std::string("Input: finger ") + std::to_string(c.code) +
                                 (c.kind == Change::TouchMove ? " moved" : " lifted") + " but it is not down");
                } else if (fingersChanged.contains(c.code)) {
                    deferFinger(c);
                } else if (c.kind == Change::TouchMove) {
                    // Moves add up within a frame: from 10 to 15 to 18 leaves a delta of 8. A move
                    // does not mark the finger as changed, so its lift can still follow in the
                    // same poll.
                    t->deltaPosition += c.position - t->position;
                    t->position = c.position;
                    t->phase = TouchPhase::Moved;
                } else {
                    t->phase = TouchPhase::Ended;
                    fingersChanged.insert(c.code);
                }
                break;
            }
        }
    }
    // What was held back goes to the front of the next poll, in the order it was fed.
    pending_ = std::move(later);

    if (cursorLockKey != KeyCode::None && keyDown(static_cast<int>(cursorLockKey)))
        cursorLock = cursorLock == CursorLockMode::Locked ? CursorLockMode::None : CursorLockMode::Locked;
    // Comes after the toggle key, so Escape wins when both go down in the same frame.
    if (keyDown(static_cast<int>(KeyCode::Escape))) cursorLock = CursorLockMode::None;
}

bool InputSystem::key(int code) const { return validKey(code) && held_[static_cast<std::size_t>(code)]; }
bool InputSystem::keyDown(int code) const {
    return validKey(code) && held_[static_cast<std::size_t>(code)] && !previous_[static_cast<std::size_t>(code)];
}
bool InputSystem::keyUp(int code) const {
    return validKey(code) && !held_[static_cast<std::size_t>(code)] && previous_[static_cast<std::size_t>(code)];
}

// A fed value takes precedence over the built-in axes until it is cleared. Otherwise the two
// movement axes come from the keys, where opposite directions cancel to 0, and the mouse axes from
// the pointer's movement since the last poll.
float InputSystem::axis(std::string_view name) {
    if (auto it = axes_.find(name); it != axes_.end()) return it->second;
    auto k = [this](KeyCode a, KeyCode b) { return key(static_cast<int>(a)) || key(static_cast<int>(b)); };
    if (name == "Horizontal")
        return (k(KeyCode::D, KeyCode::RightArrow) ? 1.0f : 0.0f) - (k(KeyCode::A, KeyCode::LeftArrow) ? 1.0f : 0.0f);
    if (name == "Vertical")
        return (k(KeyCode::W, KeyCode::UpArrow) ? 1.0f : 0.0f) - (k(KeyCode::S, KeyCode::DownArrow) ? 1.0f : 0.0f);
    if (name == "Mouse X") return (mouse_.x - previousMouse_.x) * kMouseAxisScale;
    if (name == "Mouse Y") return (mouse_.y - previousMouse_.y) * kMouseAxisScale;
    // The insert succeeds only the first time a name is seen, so an unknown axis read every frame
    // is logged once.
    if (warnedAxes_.insert(std::string(name)).second) Log::Error("Input axis \"" + std::string(name) + "\" is not set up");
    return 0.0f;
}

// ---------------------------------------------------------------------------------------------------
// Input

bool Input::GetKey(KeyCode key) {
    auto* s = sys();
    return s && s->key(static_cast<int>(key));
}
bool Input::GetKeyDown(KeyCode key) {
    auto* s = sys();
    return s && s->keyDown(static_cast<int>(key));
}
bool Input::GetKeyUp(KeyCode key) {
    auto* s = sys();
    return s && s->keyUp(static_cast<int>(key));
}
bool Input::GetMouseButton(int button) {
    int code;
    auto* s = sys();
    // mouseCode runs first and fills `code` before it is read; a bad button is logged even when no
    // runtime is current.
    return mouseCode(button, code) && s && s->key(code);
}
bool Input::GetMouseButtonDown(int button) {
    int code;
    auto* s = sys();
    return mouseCode(button, code) && s && s->keyDown(code);
}
bool Input::GetMouseButtonUp(int button) {
    int code;
    auto* s = sys();
    return mouseCode(button, code) && s && s->keyUp(code);
}
Vector2 Input::mouseScrollDelta() {
    auto* s = sys();
    return s ? s->mouseScrollDelta() : Vector2{};
}

Vector2 Input::mousePosition() {
    auto* s = sys();
    return s ? s->mousePosition() : Vector2{};
}
float Input::GetAxis(std::string_view name) {
    auto* s = sys();
    return s ? s->axis(name) : 0.0f;
}
// Axis values are not smoothed, so the raw one is the same.
float Input::GetAxisRaw(std::string_view name) { return GetAxis(name); }
int Input::touchCount() { return static_cast<int>(touches().size()); }
Touch Input::GetTouch(int index) {
    const auto& all = touches();
    // A bad index is logged and gives a default Touch instead of reading past the list.
    if (index < 0 || index >= static_cast<int>(all.size())) {
        Log::Error("Input.GetTouch(" + std::to_string(index) + "): there are " + std::to_string(all.size()) + " touches");
        return {};
    }
    return all[static_cast<std::size_t>(index)];
}
const std::vector<Touch>& Input::touches() {
    // Static, so the returned reference stays valid when there is no input system.
    static const std::vector<Touch> none;
    auto* s = sys();
    return s ? s->touches() : none;
}
CursorLockMode Input::cursorLockState() {
    auto* s = sys();
    return s ? s->cursorLock : CursorLockMode::None;
}
void Input::setCursorLockState(CursorLockMode mode) { InputSystem::Get().cursorLock = mode; }
KeyCode Input::cursorLockKey() {
    auto* s = sys();
    return s ? s->cursorLockKey : KeyCode::L;
}
void Input::setCursorLockKey(KeyCode key) { InputSystem::Get().cursorLockKey = key; }
bool Input::cursorVisible() {
    auto* s = sys();
    return s ? s->cursorVisible : true;
}
void Input::setCursorVisible(bool visible) { InputSystem::Get().cursorVisible = visible; }

// ---------------------------------------------------------------------------------------------------
// InputFeed

using Change = InputSystem::Change;

void InputFeed::SetKey(KeyCode key, bool down) {
    int code = static_cast<int>(key);
    // Poll indexes the key table with this code without testing it again, so a bad one must be
    // stopped here.
    if (!validKey(code)) {
        Log::Error("Input feed: key code " + std::to_string(code) + " does not exist");
        return;
    }
    InputSystem::Get().Feed({Change::Key, code, down, {}, {}, 0});
}
void InputFeed::SetMouseButton(int button, bool down) {
    int code;
    // Fed as a key change, so a click pressed and released within one frame is also spread over
    // two polls.
    if (mouseCode(button, code)) InputSystem::Get().Feed({Change::Key, code, down, {}, {}, 0});
}
void InputFeed::AddMouseScroll(Vector2 steps) {
    InputSystem::Get().Feed({Change::MouseScroll, 0, false, steps, {}, 0});
}

void InputFeed::SetMousePosition(Vector2 position) {
    InputSystem::Get().Feed({Change::MousePosition, 0, false, position, {}, 0});
}
void InputFeed::SetAxis(std::string_view name, float value) {
    InputSystem::Get().Feed({Change::Axis, 0, false, {}, std::string(name), value});
}
void InputFeed::ClearAxis(std::string_view name) {
    InputSystem::Get().Feed({Change::ClearAxis, 0, false, {}, std::string(name), 0});
}
void InputFeed::BeginTouch(int fingerId, Vector2 position) {
    InputSystem::Get().Feed({Change::TouchBegin, fingerId, true, position, {}, 0});
}
void InputFeed::MoveTouch(int fingerId, Vector2 position) {
    InputSystem::Get().Feed({Change::TouchMove, fingerId, true, position, {}, 0});
}
void InputFeed::EndTouch(int fingerId) { InputSystem::Get().Feed({Change::TouchEnd, fingerId, false, {}, {}, 0}); }

}  // namespace engine
