#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Camera;
class Canvas;
class Transform;
struct Plane;

// Marks the world canvas on its object as a floating display (a name and health board over a
// creature, a damage number): every frame, after the cameras moved, the canvas turns to face its
// camera (the canvas's worldCamera, else the main one), so it always reads from the front and never
// mirrored; it is `width` metres wide (times its parent's scale); and it fades out between
// `fadeDistance` - `fadeLength` and `fadeDistance` metres from the camera. The window draws these
// canvases with the world, hidden by what stands in front of them, and before every screen canvas.
class FloatingCanvas : public Behaviour {
public:
    using EngineComponent = FloatingCanvas;  // an engine component, not a game script
    // Metres across the canvas's rectangle, before the parent's scale; 0 keeps the object's scale.
    float width = 1;
    // Fully shown up to fadeDistance - fadeLength, gone from fadeDistance on; 0: never fades.
    float fadeDistance = 0;
    float fadeLength = 5;

    // How much of the canvas shows after the distance fade (0..1), as of the last placing.
    float fade() const { return fade_; }
    // Turns, sizes and fades the canvas for `camera` (nullptr: the canvas's camera, else the main one).
    void Place(const Camera* camera = nullptr);
    // Places every enabled floating canvas that can show this frame (the engine runs it once a frame):
    // one past its fade distance only gets its fade, one outside its camera's view is left as it was;
    // either is placed again the frame it can show.
    static void PlaceAll();

    void OnEnable() override;
    void OnDisable() override;

private:
    // Takes entry `i` out of the runtime's list of live boards.
    static void RemoveAt(std::vector<Ref<FloatingCanvas>>& live, std::size_t i);
    Canvas* canvas();
    float scaleFor(Canvas* canvas) const;
    float fadeAt(float distance) const;
    // Fades the board for a camera at `eye` turned by `eyeRotation`, and turns and sizes it when it can
    // show inside `planes` (the camera's view volume); true when it was placed.
    bool PlaceIfShown(Vector3 eye, Quaternion eyeRotation, const std::array<Plane, 6>& planes);

    float fade_ = 1;
    Ref<Canvas> canvas_;
    std::size_t slot_ = 0;  // where it stands in the runtime's list of live boards
};

}  // namespace engine
