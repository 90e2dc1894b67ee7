/*
 * Turns a text's string into glyph quads: it is parsed into characters, broken into lines at the
 * frame's width, and each line is placed by the alignment and walked with a pen that moves right.
 * Layout works in UI units while glyphs are rasterised in pixels, so every glyph measure is
 * divided by the scale before it is used.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/display/Font.h"
#include "engine/display/UiDraw.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

// The text part of the UI drawing: the shared rich-text reading and line breaking
// (engine/ui/TextLayout), and glyph quads.
namespace engine {

void UiDraw::emitText(Text& text, const Frame& frame, const std::array<Color, 4>& corners, float rasterScale,
                      Vector2 offset, const Color* only) {
    if (!font_ || text.text.empty()) return;
    use(font_->texture());
    const float base = static_cast<float>(std::max(1, text.fontSize));
    const std::vector<TextChar> chars = ParseRichText(text.text, base, text.supportRichText);
    const float scale = rasterScale > 0 ? rasterScale : 1;
    // Size 14 at scale 1.5 is rasterised at 21 pixels; an advance of 12 pixels then counts as 8
    // units.
    auto pixels = [&](float size) { return std::max(1, static_cast<int>(std::lround(size * scale))); };
    const TextMeasure measure{[this](std::uint32_t cp, int px) { return font_->glyph(cp, px).advance; },
                              [this](int px) { return font_->lineHeight(px); }, scale};
    const std::vector<TextLine> lines = BreakLines(chars, base, frame.width, measure);

    float total = 0;
    for (const TextLine& l : lines) total += l.height;
    const int anchor = static_cast<int>(text.alignment);
    const int column = anchor % 3, row = anchor / 3;  // 0 upper/left, 1 middle/centre, 2 lower/right
    // Here y grows upwards and `top` is the first line's upper edge: a middle block 40 high in a
    // frame of 100 starts at 70 and ends at 30.
    float top = row == 0 ? frame.height : row == 1 ? (frame.height + total) * 0.5f : total;
    for (const TextLine& l : lines) {
        const float lineAscent = l.height * font_->ascent(100) / font_->lineHeight(100);
        float x = column == 0 ? 0 : column == 1 ? (frame.width - l.width) * 0.5f : frame.width - l.width;
        const float baseline = top - lineAscent;
        for (std::size_t k = l.begin; k < l.end; ++k) {
            const TextChar& ch = chars[k];
            const Font::Glyph& g = font_->glyph(ch.cp, pixels(ch.size));
            if (g.drawable) {
                const float gx0 = x + g.xOffset / scale, gy1 = baseline - g.yOffset / scale;
                const float gx1 = gx0 + g.width / scale, gy0 = gy1 - g.height / scale;
                std::array<Color, 4> colours = corners;
                if (ch.hasColor && !only) {
                    // The character's own colour replaces the corner's, but the alphas multiply:
                    // 0.5 and 0.5 give 0.25.
                    for (Color& c : colours) c = {ch.color.r, ch.color.g, ch.color.b, ch.color.a * c.a};
                }
                emitQuad(frame, gx0, gy0, gx1, gy1, g.u0, g.v1, g.u1, g.v0, colours, offset);
                // Bold: the same glyph again, a hair to the right.
                if (ch.bold) emitQuad(frame, gx0 + 0.6f, gy0, gx1 + 0.6f, gy1, g.u0, g.v1, g.u1, g.v0, colours, offset);
            }
            // Also for glyphs with nothing to draw, so they still leave their gap.
            x += g.advance / scale;
        }
        top -= l.height;
    }
}

}  // namespace engine
