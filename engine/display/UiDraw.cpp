/*
 * Turns canvas trees into textured, coloured triangles and draws them with one shader program,
 * either in the world through a camera or flat over the framebuffer. Both public draw methods
 * gather and sort root canvases, call begin, walk each tree and call end. The walk turns each
 * graphic into a local frame and appends its vertices to batch_, which reaches GL only when the
 * texture changes, the clip changes or the pass ends. Any other GL state that affects batched
 * vertices therefore needs a flush before it changes. The clip box, the canvas fade and the
 * screen/world flag are members that the walk reads as it goes down.
 */
#include "engine/display/UiDraw.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/display/Font.h"
#include "engine/display/SceneDraw.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingCanvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRect.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
// The texel multiplies the vertex colour, so a solid white texel yields the plain colour. That
// lets untextured fills share this program with pictures.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 frag;
void main() { frag = vColor * texture(uTex, vUv); }
)";

// The colour at (s, t) of a rectangle whose corners are bottom-left, top-left, top-right, bottom-right.
Color bilinear(const std::array<Color, 4>& c, float s, float t) {
    // Blends along the bottom edge (0 to 3) and the top edge (1 to 2) by s, then between the two
    // by t. With s = 1 and t = 0 the result is c[3], the bottom-right corner.
    return Color::Lerp(Color::Lerp(c[0], c[3], s), Color::Lerp(c[1], c[2], s), t);
}

}  // namespace

// Needs a current GL context. If the program fails to build, program_ stays 0, ok() is false and
// liveRoots returns nothing, so both draw methods leave before touching GL. The texture cache and
// the font are borrowed and must outlive this object; the font may be null.
UiDraw::UiDraw(TextureCache& textures, Font* font) : textures_(textures), font_(font) {
    std::string error;
    program_ = gl::BuildProgram(gl::kColouredVertex, kFragment, error);
    if (!program_) {
        Log::Error("The UI shaders did not build: " + error);
        return;
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // Each attribute pointer records the buffer bound at this moment, so vbo_ has to be bound
    // first. The offsets 0, 3 and 5 floats follow the field order of Vertex and must change with
    // it.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
}

// The GL context must still be current here. The names stay zero after a failed build, hence the
// checks.
UiDraw::~UiDraw() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

// With a font, plain fills sample a solid spot in its atlas and so stay in one batch with the
// text. The coordinates returned fit only the texture selected here, so vertices must be emitted
// before another use call.
void UiDraw::useSolid(float& u, float& v) {
    if (font_) {
        use(font_->texture());
        u = Font::kSolidU;
        v = Font::kSolidV;
    } else {
        use(textures_.white());
        u = v = 0.5f;
    }
}

void UiDraw::use(GLuint texture) {
    if (texture == texture_) return;
    // The waiting vertices belong to the old texture, so they are drawn before texture_ changes.
    flush();
    texture_ = texture;
}

// Relies on begin having bound the program and vertex array. An empty batch costs no draw call, so
// callers may flush freely.
void UiDraw::flush() {
    if (batch_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    ++drawCalls_;
    batch_.clear();
}

// Passing true selects world-space roots and false selects every other render mode. Without a
// runtime or its UiEvents service the list is empty.
std::vector<Canvas*> UiDraw::liveRoots(bool world) {
    std::vector<Canvas*> roots;
    Runtime* rt = Runtime::TryCurrent();
    UiEvents* events = rt ? rt->FindService<UiEvents>() : nullptr;
    if (!ok() || !events) return roots;
    for (Canvas* c : events->canvases())
        if (c->isActiveAndEnabled() && c->isRootCanvas() && (c->renderMode == Canvas::RenderMode::WorldSpace) == world)
            roots.push_back(c);
    return roots;
}

void UiDraw::begin(int width, int height) {
    if (font_) font_->BeginFrame();
    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that framebuffer alpha accumulates as coverage. Alpha 0.5 over
    // an opaque pixel gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 =
    // 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    // Only the tracked name is set; the actual bind happens in flush. The batch is empty here
    // because end flushed the previous pass.
    texture_ = textures_.white();
    // DrawCanvases never sets the fade itself, so without this reset it would inherit the fade of
    // the last world canvas.
    treeAlpha_ = 1;
}

void UiDraw::end() {
    // Must come first, while blending, the vertex array and the caller's depth state still apply
    // to the last batch.
    flush();
    if (clipping_) setClip(false, {});
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void UiDraw::DrawWorldCanvases(const Camera& camera, int width, int height) {
    std::vector<std::pair<float, Canvas*>> seen;
    const Transform& eye = camera.transform();
    const Vector3 forward = eye.forward();
    for (Canvas* c : liveRoots(true)) {
        // A canvas with no camera of its own belongs to the main camera, so each canvas appears in
        // one camera's view only.
        const Camera* own = c->worldCamera ? c->worldCamera : Camera::main();
        if (own != &camera) continue;
        auto* floating = c->sceneObject().GetComponent<FloatingCanvas>();
        if (floating && floating->isActiveAndEnabled() && floating->fade() <= 0) continue;
        // Depth is measured along the view direction, not as straight-line distance, and from the
        // canvas's own position.
        const float depth = Vector3::Dot(c->transform().position() - eye.position(), forward);
        // The whole canvas is dropped when its position is nearer than the near plane. With a
        // positive near plane this also keeps the later division by depth away from zero.
        if (depth < camera.nearClipPlane) continue;
        seen.emplace_back(depth, c);
    }
    if (seen.empty()) return;
    // Far to near, so that nearer boards blend over farther ones; the world's depth hides them behind
    // hills and bodies, and they write none themselves.
    std::stable_sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    begin(width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    const Mat4 vp = Mat4::Perspective(camera.fieldOfView, camera.aspect(), camera.nearClipPlane, camera.farClipPlane) *
                    Mat4::View(eye.position(), eye.rotation());
    glUniformMatrix4fv(glGetUniformLocation(program_, "uMvp"), 1, GL_FALSE, vp.m);
    // Stops drawTree from applying masks, whose boxes are in framebuffer pixels and do not fit a
    // board placed in the world.
    screenCanvas_ = false;
    for (auto& [depth, canvas] : seen) {
        auto* floating = canvas->sceneObject().GetComponent<FloatingCanvas>();
        // The fade is baked into vertex alpha, so it can change between canvases without a flush.
        treeAlpha_ = floating && floating->isActiveAndEnabled() ? floating->fade() : 1;
        // Glyphs are rasterised at the size they cover on screen, so small boards stay sharp.
        const float pixelsPerMetre =
            static_cast<float>(height) / (2 * depth * std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad));
        // With height 1080, a 60 degree field of view and depth 5, a metre covers about 187
        // pixels, so a canvas scaled by 0.01 rasterises at 1.87. At depth 1 the result would be
        // 9.35 and is held at 4.
        const float raster = std::clamp(pixelsPerMetre * canvas->transform().lossyScale().x, 0.05f, 4.0f);
        drawTree(canvas->sceneObject(), raster);
    }
    end();
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
}

// Lower sorting orders draw first and so end up underneath; enable order settles ties. Depth
// testing is off, so draw order alone decides what is on top.
void UiDraw::DrawCanvases(int width, int height) {
    std::vector<Canvas*> roots = liveRoots(false);
    if (roots.empty()) return;
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->enableOrder() < b->enableOrder();
    });
    begin(width, height);
    glDisable(GL_DEPTH_TEST);
    // One unit is one pixel, with the origin at the bottom left and y upwards. The wide depth
    // range keeps elements that are offset or tilted in z from being cut away.
    const Mat4 screen = Mat4::Ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -10000, 10000);
    glUniformMatrix4fv(glGetUniformLocation(program_, "uMvp"), 1, GL_FALSE, screen.m);
    screenCanvas_ = true;
    for (Canvas* canvas : roots) drawTree(canvas->sceneObject(), canvas->scaleFactor());
    end();
}

// An inactive object hides its whole subtree. An object's own graphics are emitted before its
// children, which therefore cover them.
void UiDraw::drawTree(SceneObject& object, float rasterScale) {
    if (!object.activeSelf()) return;
    // A mask on a screen canvas clips what is below it (scissor boxes in framebuffer pixels).
    const bool hadClip = clipping_;
    const Rect before = clip_;
    if (screenCanvas_) {
        // Masks are applied before this object's graphics, so they clip those as well as the
        // children. Nested masks intersect: 0 to 100 and 60 to 160 leave 60 to 100.
        for (auto* mask : object.GetComponents<RectMask2D>()) {
            if (!mask->enabled()) continue;
            const Rect r = mask->screenRect();
            setClip(true, clipping_ ? Rect::Intersection(clip_, r) : r);
        }
    }
    for (auto& c : object.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) drawGraphic(*g, rasterScale);
    for (auto& child : object.children()) drawTree(*child, rasterScale);
    // Siblings must not inherit this object's clip. The comparison avoids a needless setClip,
    // which would flush and split the batch.
    if (clipping_ != hadClip || !(clip_ == before)) setClip(hadClip, before);
}

void UiDraw::setClip(bool on, Rect box) {
    // The scissor box acts at draw time, so vertices batched under the old box have to be drawn
    // before it moves.
    flush();
    clipping_ = on;
    clip_ = box;
    if (!on) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // Rounds outwards so partly covered pixels survive: 10.4 to 20.2 becomes 10 to 21. The sizes
    // below are held at zero or more, since GL rejects negative ones, and a zero box hides
    // everything.
    const auto x0 = static_cast<GLint>(std::floor(box.x)), y0 = static_cast<GLint>(std::floor(box.y));
    const auto x1 = static_cast<GLint>(std::ceil(box.xMax())), y1 = static_cast<GLint>(std::ceil(box.yMax()));
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void UiDraw::drawGraphic(Graphic& graphic, float rasterScale) {
    // Combines the canvas groups' alpha with the fade of the canvas; a graphic with nothing left
    // to show emits no vertices.
    const float alpha = CanvasGroup::EffectiveAlpha(graphic.sceneObject()) * treeAlpha_;
    if (alpha <= 0) return;
    UiRect& rect = graphic.rectTransform();
    const auto c = rect.GetWorldCorners();
    const Rect local = rect.rect();
    if (local.width <= 0 || local.height <= 0) return;
    // Dividing the world edges by the local size gives one local unit as a world vector, rotation
    // and scale included. A rectangle 200 units wide that spans 2 metres gets an ex of length
    // 0.01. The size check above keeps the divisors positive.
    Frame frame{c[0], (c[3] - c[0]) * (1.0f / local.width), (c[1] - c[0]) * (1.0f / local.height), local.width, local.height};
    std::array<Color, 4> corners = graphic.VertexColors();
    for (Color& k : corners) k.a *= alpha;

    auto* image = dynamic_cast<Image*>(&graphic);
    auto* text = dynamic_cast<Text*>(&graphic);
    // Emits the graphic once, shifted by offset in local units. The only argument is passed on to
    // text alone; other kinds take their colour from colours. A graphic of no known kind becomes a
    // plain fill.
    auto emit = [&](const std::array<Color, 4>& colours, Vector2 offset, const Color* only) {
        if (image) {
            emitImage(*image, frame, colours, offset);
        } else if (text) {
            emitText(*text, frame, colours, rasterScale, offset, only);
        } else if (auto* raw = dynamic_cast<RawImage*>(&graphic); raw && raw->texture()) {
            use(textures_.Get(raw->texture()));
            const Rect uv = raw->uvRect;
            // Texture rows run top to bottom: v = 0 is the picture's top.
            emitQuad(frame, 0, 0, frame.width, frame.height, uv.x, 1 - uv.y, uv.x + uv.width, 1 - (uv.y + uv.height),
                     colours, offset);
        } else {
            float u, v;
            useSolid(u, v);
            emitQuad(frame, 0, 0, frame.width, frame.height, u, v, u, v, colours, offset);
        }
    };
    for (auto& comp : graphic.sceneObject().components()) {
        auto* outline = dynamic_cast<Outline*>(comp.get());
        if (!outline || !outline->enabled()) continue;
        Color oc = outline->effectColor;
        if (outline->useGraphicAlpha) oc.a *= graphic.color.a;
        oc.a *= alpha;
        const std::array<Color, 4> flat{oc, oc, oc, oc};
        const Vector2 d = outline->effectDistance;
        // An outline is four copies of the graphic in one flat colour, shifted to the four
        // diagonals. They are emitted before the graphic itself so that it covers their middle.
        for (Vector2 o : {Vector2{d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, d.y}, Vector2{-d.x, -d.y}}) emit(flat, o, &oc);
    }
    emit(corners, {0, 0}, nullptr);
}

void UiDraw::emitQuad(const Frame& f, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                      const std::array<Color, 4>& corners, Vector2 offset) {
    // The colour is taken at the unshifted position, so an offset copy keeps its gradient. It is
    // relative to the whole frame: a quad starting at x = 50 in a frame 100 wide starts halfway
    // through the gradient.
    auto vertex = [&](float x, float y, float u, float v) {
        const Vector3 p = f.at(x + offset.x, y + offset.y);
        const Color c = bilinear(corners, f.width > 0 ? x / f.width : 0, f.height > 0 ? y / f.height : 0);
        batch_.push_back({p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a});
    };
    vertex(x0, y0, u0, v0);
    vertex(x1, y0, u1, v0);
    vertex(x1, y1, u1, v1);
    vertex(x0, y0, u0, v0);
    vertex(x1, y1, u1, v1);
    vertex(x0, y1, u0, v1);
}

// The pixels are scanned on first sight of a texture or when its size changes. Negative answers
// are kept too, so ordinary pictures are not scanned for every image drawn.
bool UiDraw::maskOf(const Texture& texture, Font::Box& box) {
    if (!font_) return false;
    auto [it, fresh] = masks_.try_emplace(&texture);
    MaskState& state = it->second;
    if (!fresh && (state.width != texture.width() || state.height != texture.height())) fresh = true;
    if (fresh) {
        state = {texture.width(), texture.height(), false};
        const auto& px = texture.pixels();
        // The size limits keep the scan and the atlas box small. The length check confirms four
        // bytes per pixel, which the indexing below relies on.
        bool white = texture.height() <= 64 && texture.width() <= 256 &&
                     px.size() == static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height()) * 4;
        for (std::size_t i = 0; white && i < px.size(); i += 4) white = px[i] == 255 && px[i + 1] == 255 && px[i + 2] == 255;
        if (white) {
            // With every colour byte at 255, alpha alone describes the shape, and the vertex
            // colour supplies the tint.
            std::vector<unsigned char> alpha(px.size() / 4);
            for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = px[i * 4 + 3];
            state.white = font_->MaskBox(&texture, alpha, texture.width(), texture.height(), state.box);
        }
    }
    box = state.box;
    return state.white;
}

// Picks the texture, then the coordinates of the sprite within it, then the shape: sliced, whole,
// or partly filled. The texture is selected before any vertex is added, because use may flush.
void UiDraw::emitImage(Image& image, const Frame& frame, const std::array<Color, 4>& corners, Vector2 offset) {
    Sprite* sprite = image.overrideSprite();
    Texture* texture = sprite ? sprite->texture.get() : nullptr;
    const bool pictured = texture && texture->width() > 0 && texture->height() > 0;
    // The sprite's part of its texture; rows run top to bottom, so v grows downwards.
    float su0 = 0, sv0 = 1, su1 = 1, sv1 = 0;  // bottom-left and top-right
    Font::Box mask{};
    const bool masked = pictured && maskOf(*texture, mask);
    if (masked) {
        use(font_->texture());
    } else if (pictured) {
        use(textures_.Get(texture));
    } else {
        // Both corners collapse onto one solid point, so whatever is interpolated between them
        // later still samples that point.
        useSolid(su0, sv0);
        su1 = su0;
        sv1 = sv0;
    }
    if (pictured && sprite->width > 0 && sprite->height > 0) {
        const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
        // A sprite at x = 32, 64 wide, in a texture 128 wide gets su0 = 0.25 and su1 = 0.75.
        su0 = sprite->x / tw;
        su1 = (sprite->x + sprite->width) / tw;
        sv1 = sprite->y / th;
        sv0 = (sprite->y + sprite->height) / th;
    }
    if (masked) {
        // From the texture's 0..1 into its box in the font's atlas.
        su0 = mask.u0 + su0 * (mask.u1 - mask.u0);
        su1 = mask.u0 + su1 * (mask.u1 - mask.u0);
        sv0 = mask.v0 + sv0 * (mask.v1 - mask.v0);
        sv1 = mask.v0 + sv1 * (mask.v1 - mask.v0);
    }
    // Without a picture the border is zero, so the sliced branch is not taken and never
    // dereferences a null sprite.
    const Vector4 b = pictured ? sprite->border : Vector4{};
    if (image.type == Image::Type::Sliced && (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0)) {
        emitSliced(frame, *sprite, {su0, sv0, su1, sv1}, corners, offset);
        return;
    }
    float x0 = 0, y0 = 0, x1 = frame.width, y1 = frame.height;
    if (image.preserveAspect && sprite && sprite->width > 0 && sprite->height > 0) {
        // Fits the sprite inside the frame and centres it. A square sprite in a 200 by 100 frame
        // gets w = 100 and spans x from 50 to 150.
        const float aspect = sprite->width / sprite->height;
        if (frame.width / frame.height > aspect) {
            const float w = frame.height * aspect;
            x0 = (frame.width - w) * 0.5f;
            x1 = x0 + w;
        } else {
            const float h = frame.width / aspect;
            y0 = (frame.height - h) * 0.5f;
            y1 = y0 + h;
        }
    }
    // Maps a position in the fitted rectangle to its texture coordinate, so a partial fill cuts
    // the picture instead of squeezing it.
    auto u = [&](float x) { return su0 + (su1 - su0) * (x - x0) / (x1 - x0); };
    auto v = [&](float y) { return sv0 + (sv1 - sv0) * (y - y0) / (y1 - y0); };
    const float fill = image.fillAmount();
    if (image.type != Image::Type::Filled || fill >= 1) {
        emitQuad(frame, x0, y0, x1, y1, su0, sv0, su1, sv1, corners, offset);
        return;
    }
    if (fill <= 0) return;
    if (image.fillMethod == Image::FillMethod::Horizontal) {
        const float w = (x1 - x0) * fill;
        // Filling from the right keeps the right edge in place: in a width of 100, a fill of 0.25
        // covers 75 to 100 and starts at u(75), three quarters across the sprite.
        if (image.fillOrigin == Image::Right) emitQuad(frame, x1 - w, y0, x1, y1, u(x1 - w), sv0, su1, sv1, corners, offset);
        else emitQuad(frame, x0, y0, x0 + w, y1, su0, sv0, u(x0 + w), sv1, corners, offset);
        return;
    }
    if (image.fillMethod == Image::FillMethod::Vertical) {
        const float h = (y1 - y0) * fill;
        if (image.fillOrigin == Image::Top) emitQuad(frame, x0, y1 - h, x1, y1, su0, v(y1 - h), su1, sv1, corners, offset);
        else emitQuad(frame, x0, y0, x1, y0 + h, su0, sv0, su1, v(y0 + h), corners, offset);
        return;
    }
    // Radial fills: a fan from the centre, swept from the origin side, cut by the rectangle's edges.
    const float turn = image.fillMethod == Image::FillMethod::Radial90    ? 0.25f
                       : image.fillMethod == Image::FillMethod::Radial180 ? 0.5f
                                                                          : 1.0f;
    const float startAngles[] = {-90, 0, 90, 180};  // bottom, right, top, left
    // The clamp keeps the table index valid for any fillOrigin. Angles run counter-clockwise from
    // the positive x axis.
    const float start = startAngles[std::clamp(image.fillOrigin, 0, 3)] * Mathf::Deg2Rad;
    // A negative sweep is clockwise because y points up. Radial90 at a fill of 0.5 sweeps 0.25 *
    // 0.5 of a turn, or 45 degrees.
    const float sweep = turn * fill * Mathf::PI * 2 * (image.fillClockwise ? -1.0f : 1.0f);
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f, hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f;
    // Finds where a ray from the centre leaves the rectangle by taking the nearer of its vertical
    // and horizontal sides. With hw = 100, hh = 50 and 45 degrees, the distances are 141.4 and
    // 70.7, so it meets the top at cx + 50. The large fallback avoids dividing by nearly zero for
    // rays parallel to a side.
    auto edge = [&](float a, float& x, float& y) {
        const float dx = std::cos(a), dy = std::sin(a);
        const float k = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f, std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f);
        x = cx + dx * k;
        y = cy + dy * k;
    };
    // A full turn uses 96 triangles, 3.75 degrees each, and half of one uses 48. Small fills still
    // get two.
    const int steps = std::max(2, static_cast<int>(96 * turn * fill));
    auto vertex = [&](float x, float y) {
        const Vector3 p = frame.at(x + offset.x, y + offset.y);
        const Color c = bilinear(corners, x / frame.width, y / frame.height);
        batch_.push_back({p.x, p.y, p.z, u(x), v(y), c.r, c.g, c.b, c.a});
    };
    float px, py;
    edge(start, px, py);
    for (int i = 1; i <= steps; ++i) {
        float nx, ny;
        edge(start + sweep * static_cast<float>(i) / static_cast<float>(steps), nx, ny);
        vertex(cx, cy);
        vertex(px, py);
        vertex(nx, ny);
        // The next triangle starts from this same edge point, so the fan has no gaps.
        px = nx;
        py = ny;
    }
}

// Splits the frame into a three by three grid, so that stretching affects only the middle row and
// column. The texture must already be selected and uv already mapped to it.
void UiDraw::emitSliced(const Frame& frame, const Sprite& sprite, Vector4 uv, const std::array<Color, 4>& corners,
                        Vector2 offset) {
    // Corners keep the border's size (in canvas units, one per texture pixel), shrunk evenly when the
    // rectangle is smaller than two borders.
    const Vector4 b = sprite.border;
    // The border holds left, bottom, right and top in x, y, z and w. Borders of 20 and 20 in a
    // frame 30 wide give kx = 0.75, so each side shrinks to 15.
    const float kx = b.x + b.z > frame.width ? frame.width / (b.x + b.z) : 1.0f;
    const float ky = b.y + b.w > frame.height ? frame.height / (b.y + b.w) : 1.0f;
    const float xs[4] = {0, b.x * kx, frame.width - b.z * kx, frame.width};
    const float ys[4] = {0, b.y * ky, frame.height - b.w * ky, frame.height};
    // Texture coordinate change per sprite pixel; dv is negative when v grows downwards. Because
    // the steps come from uv itself, they also hold inside an atlas box.
    const float du = (uv.z - uv.x) / sprite.width, dv = (uv.w - uv.y) / sprite.height;
    // The unshrunk border is used here, so a shrunken corner still shows its whole artwork, only
    // smaller.
    const float us[4] = {uv.x, uv.x + b.x * du, uv.z - b.z * du, uv.z};
    const float vs[4] = {uv.y, uv.y + b.y * dv, uv.w - b.w * dv, uv.w};
    // Cells with no width or height are skipped, such as the middle column when the two side
    // borders fill the frame.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                emitQuad(frame, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], corners, offset);
}

}  // namespace engine
