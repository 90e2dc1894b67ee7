#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Key codes (printable keys use their lower-case character: 'a', '1', ' ').
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow,
    F11 = 292,
    RightShift = 303, LeftShift = 304,
    RightControl = 305, LeftControl = 306,
    Mouse0 = 323, Mouse1, Mouse2,
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class CursorLockMode { None, Locked, Confined };

// The input of the current frame: keys held and pressed or released this frame, mouse buttons and
// position, the named axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y"), touches, the cursor lock
// and whether the pointer shows. The player's own lock: cursorLockKey toggles a locked cursor and
// Escape frees it (at the poll, so the frame that reads the key already sees the new state).
// Fed by a backend through InputFeed; polled once at the start of each frame (Phase::Input).
// Mouse buttons are also the keys Mouse0..Mouse2. Positions are screen pixels from the bottom left.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Button 0 is the primary (left) button, 1 the right, 2 the middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    // The wheel movement of this frame in steps (y positive away from the user; x sideways).
    static Vector2 mouseScrollDelta();
    // An axis value. "Horizontal" and "Vertical" are -1..1 from the arrow keys and WASD unless a feed set
    // them; "Mouse X" and "Mouse Y" are the mouse movement of this frame in pixels x 0.1 unless set.
    // There is no smoothing: GetAxis and GetAxisRaw agree. An unknown name is logged once and reads 0.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static int touchCount();
    // The touch at `index` in the order the fingers went down; out of range it is logged and a
    // default touch is returned.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static CursorLockMode cursorLockState();
    static void setCursorLockState(CursorLockMode mode);
    // The key that locks and frees the cursor (None: only code locks it). L by default.
    static KeyCode cursorLockKey();
    static void setCursorLockKey(KeyCode key);
    // Whether the window shows the pointer (a locked cursor never shows). True by default.
    static bool cursorVisible();
    static void setCursorVisible(bool visible);
};

// What a backend (window, test, input script) tells the input layer. Every change takes effect at the
// next poll, in the order given; a key, button or finger that changes twice before a poll shows each
// change on its own frame (a press and release fed together give a down frame, then an up frame).
class InputFeed {
public:
    static void SetKey(KeyCode key, bool down);
    static void SetMouseButton(int button, bool down);
    static void SetMousePosition(Vector2 position);
    // Adds wheel steps to this frame's scroll delta.
    static void AddMouseScroll(Vector2 steps);
    // Holds an axis at a value until ClearAxis; while held it overrides the keys or the mouse.
    static void SetAxis(std::string_view name, float value);
    static void ClearAxis(std::string_view name);
    // A finger goes down (phase Began); beginning a finger that is already down is logged and ignored.
    static void BeginTouch(int fingerId, Vector2 position);
    // A finger moves (phase Moved, with the delta); a finger that is not down is logged and ignored.
    static void MoveTouch(int fingerId, Vector2 position);
    // A finger lifts (phase Ended for one frame, then the touch is gone).
    static void EndTouch(int fingerId);
};

}  // namespace engine
