#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

class Camera;
class Canvas;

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
    // Places every enabled floating canvas (the engine runs it once a frame).
    static void PlaceAll();

    void OnEnable() override;
    void OnDisable() override;

private:
    float fade_ = 1;
};

}  // namespace engine
