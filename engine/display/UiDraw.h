#pragma once
#include <array>
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/display/Font.h"
#include "engine/display/Gl.h"
#include "engine/display/Mat4.h"
#include "engine/render/Geometry.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;
class Image;
class SceneObject;
class Sprite;
class Text;
class Texture;
class TextureCache;

// Draws the UI toolkit's canvases. World canvases draw with their camera's view of the world, far to
// near, tested against the world's depth (a hill hides them) and faded by their floating-display
// distance; then the screen canvases draw over everything: root canvases in sorting order (then the
// order they were enabled), each tree depth first so children and later siblings draw on top. Images (with
// their fills and preserved aspect), raw images, plain fills, outlines, the mesh effects' corner
// colours (gradients) and text with its rich-text colour, size and bold tags, in any script the
// font covers. Canvas groups fade what is under them. Quads are batched until the texture changes.
class UiDraw {
public:
    UiDraw(TextureCache& textures, Font* font);
    ~UiDraw();
    UiDraw(const UiDraw&) = delete;
    UiDraw& operator=(const UiDraw&) = delete;
    bool ok() const { return program_ != 0; }

    // Draws the world canvases seen through `camera` into its view just drawn (its depth still in
    // the framebuffer), on a width x height framebuffer.
    void DrawWorldCanvases(const Camera& camera, int width, int height);
    // Draws every live screen canvas onto a width x height framebuffer.
    void DrawCanvases(int width, int height);
    int drawCalls() const { return drawCalls_; }
    void ResetDrawCalls() { drawCalls_ = 0; }

private:
    struct Vertex {
        float x, y, z, u, v, r, g, b, a;
    };
    // A graphic's rectangle as its lower-left corner and the world vectors of one local unit along x and y.
    struct Frame {
        Vector3 origin, ex, ey;
        float width = 0, height = 0;
        Vector3 at(float x, float y) const { return origin + ex * x + ey * y; }
    };

    std::vector<Canvas*> liveRoots(bool world);
    void begin(int width, int height);
    void end();
    void drawTree(SceneObject& object, float rasterScale);
    void drawGraphic(Graphic& graphic, float rasterScale);
    void emitImage(Image& image, const Frame& frame, const std::array<Color, 4>& corners, Vector2 offset);
    // A nine-sliced sprite: `uv` holds its bottom-left and top-right texture coordinates.
    void emitSliced(const Frame& frame, const Sprite& sprite, Vector4 uv, const std::array<Color, 4>& corners, Vector2 offset);
    void emitQuad(const Frame& frame, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                  const std::array<Color, 4>& corners, Vector2 offset);
    void emitText(Text& text, const Frame& frame, const std::array<Color, 4>& corners, float rasterScale,
                  Vector2 offset, const Color* only);
    void use(GLuint texture);
    // A small all-white picture (a shape made of alpha alone) draws from the font's atlas, in the same
    // batches as the text: its box there, or false for any other picture.
    bool maskOf(const Texture& texture, Font::Box& box);
    // Uses the texture plain fills draw with and gives the texture coordinate of its solid part.
    void useSolid(float& u, float& v);
    void flush();
    // Turns the scissor box on (a mask's screen box) or off, drawing what was batched first.
    void setClip(bool on, Rect box);

    TextureCache& textures_;
    Font* font_;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLuint texture_ = 0;
    std::vector<Vertex> batch_;
    int drawCalls_ = 0;
    bool screenCanvas_ = true;
    bool clipping_ = false;
    struct MaskState {
        int width = 0, height = 0;
        bool white = false;
        Font::Box box{};
    };
    std::map<const Texture*, MaskState> masks_;
    Rect clip_;
    float treeAlpha_ = 1;  // the fade of the canvas being drawn
};

}  // namespace engine
