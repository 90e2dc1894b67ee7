#pragma once
#include <string>
#include <vector>

namespace engine {

class FontMetrics;

// What the layout check found wrong with one screen.
struct LayoutFinding {
    enum class Kind { Overlap, Covered, TextOverflow, OutsideScreen, State };
    Kind kind;
    std::string message;  // names the objects by their paths and gives the sizes
};

// Checks what the screen canvases show now, as a player sees it:
// - two interactive controls that overlap, unless one is inside the other (a badge on its button), and
//   a control whose middle is covered by another control (a control hidden by a dimmer or a panel
//   that takes the pointer is behind it by design and not checked);
// - a control partly drawn over by an opaque picture that lets the pointer through (hidden, yet it
//   still takes the taps there), unless the picture lies inside it (its decoration);
// - a text whose size, measured with `font` at its canvas's scale the way the window draws it,
//   overflows its rectangle, or whose letters are drawn over by such a picture or run into another
//   text's;
// - a visible graphic that reaches outside the screen's safe area (a background that covers all of
//   it is not one);
// - a control that does not show its state: a toggle with no graphic for "on", a slider whose fill
//   or handle is not where its value puts them, a long bar that fills round its centre.
// Inactive objects, graphics faded to nothing and whatever a mask clips away are not seen. Without a
// font, texts are not measured.
std::vector<LayoutFinding> CheckLayout(const FontMetrics* font);

// "StartCanvas/MainPanel/GoButton": an object's path from its root.
std::string UiPath(const class SceneObject& object);

}  // namespace engine
