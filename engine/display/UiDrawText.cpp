#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/display/Font.h"
#include "engine/display/UiDraw.h"
#include "engine/ui/Graphic.h"

// The text part of the UI drawing: rich-text tags, line breaks and glyph quads.
namespace engine {
namespace {
bool parseHex(const std::string& hex, Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    float ch[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        char* end = nullptr;
        const std::string byte = hex.substr(i * 2, 2);
        const long v = std::strtol(byte.c_str(), &end, 16);
        if (*end) return false;
        ch[i] = static_cast<float>(v) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

bool namedColor(const std::string& name, Color& out) {
    static const std::pair<const char*, Color> kNames[] = {
        {"red", {1, 0, 0, 1}},       {"green", {0, 0.5f, 0, 1}}, {"blue", {0, 0, 1, 1}},  {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},     {"yellow", {1, 1, 0, 1}},   {"orange", {1, 0.65f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"cyan", {0, 1, 1, 1}}, {"lime", {0, 1, 0, 1}}};
    for (auto& [n, c] : kNames)
        if (name == n) {
            out = c;
            return true;
        }
    return false;
}

// One character of a text after its rich-text tags were read.
struct Char {
    std::uint32_t cp;
    bool hasColor;
    Color color;
    float size;  // in the text's own units
    bool bold;
};

// Reads the tags the text model keeps as written: <color=#rrggbb[aa]> or a colour name, <size=N>, <b>,
// <i> and their closing tags. Anything else is shown as it stands.
std::vector<Char> parseRichText(const std::string& s, float baseSize, bool rich) {
    std::vector<Char> out;
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        if (rich && s[i] == '<') {
            const std::size_t close = s.find('>', i);
            if (close != std::string::npos) {
                const std::string tag = s.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag.rfind("color=", 0) == 0) {
                    std::string v = tag.substr(6);
                    if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
                    Color c;
                    if ((v.size() > 1 && v[0] == '#' && parseHex(v.substr(1), c)) || namedColor(v, c)) colors.push_back(c);
                    else known = false;
                } else if (tag == "/color") {
                    if (!colors.empty()) colors.pop_back();
                } else if (tag.rfind("size=", 0) == 0) {
                    char* end = nullptr;
                    const float v = std::strtof(tag.c_str() + 5, &end);
                    if (*end == 0 && v > 0 && v < 1000) sizes.push_back(v);
                    else known = false;
                } else if (tag == "/size") {
                    if (!sizes.empty()) sizes.pop_back();
                } else if (tag == "b") {
                    ++bold;
                } else if (tag == "/b") {
                    bold = std::max(0, bold - 1);
                } else if (tag != "i" && tag != "/i") {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        const std::uint32_t cp = NextCodepoint(s, i);
        out.push_back({cp, !colors.empty(), colors.empty() ? Color::white() : colors.back(),
                       sizes.empty() ? baseSize : sizes.back(), bold > 0});
    }
    return out;
}

bool isWide(std::uint32_t cp) { return cp >= 0x2E80; }  // CJK and beyond: a line may break anywhere
}  // namespace

void UiDraw::emitText(Text& text, const Frame& frame, const std::array<Color, 4>& corners, float rasterScale,
                      Vector2 offset, const Color* only) {
    if (!font_ || text.text.empty()) return;
    use(font_->texture());
    const float base = static_cast<float>(std::max(1, text.fontSize));
    const std::vector<Char> chars = parseRichText(text.text, base, text.supportRichText);
    const float scale = rasterScale > 0 ? rasterScale : 1;
    auto pixels = [&](float size) { return std::max(1, static_cast<int>(std::lround(size * scale))); };
    auto advanceOf = [&](const Char& ch) { return font_->glyph(ch.cp, pixels(ch.size)).advance / scale; };

    // Lines: breaks at '\n', wraps at the rectangle's width (at the last space, or anywhere in CJK text).
    struct Line {
        std::size_t begin, end;
        float width;
        float height;
    };
    std::vector<Line> lines;
    std::size_t begin = 0, lastSpace = std::string::npos;
    float width = 0, lineSize = 0;
    auto closeLine = [&](std::size_t end, std::size_t next) {
        float w = 0, h = base;
        for (std::size_t k = begin; k < end; ++k) {
            w += advanceOf(chars[k]);
            h = std::max(h, chars[k].size);
        }
        lines.push_back({begin, end, w, font_->lineHeight(pixels(h)) / scale});
        begin = next;
        lastSpace = std::string::npos;
        width = 0;
        lineSize = 0;
    };
    for (std::size_t k = 0; k < chars.size(); ++k) {
        const Char& ch = chars[k];
        if (ch.cp == '\n') {
            closeLine(k, k + 1);
            continue;
        }
        const float a = advanceOf(ch);
        if (width + a > frame.width + 0.5f && k > begin && ch.cp != ' ') {
            if (lastSpace != std::string::npos && !isWide(ch.cp)) {
                const std::size_t space = lastSpace;
                closeLine(space, space + 1);
                for (std::size_t j = begin; j < k; ++j) width += advanceOf(chars[j]);
            } else {
                closeLine(k, k);
            }
        }
        if (ch.cp == ' ') lastSpace = k;
        width += a;
        lineSize = std::max(lineSize, ch.size);
    }
    closeLine(chars.size(), chars.size());

    float total = 0;
    for (const Line& l : lines) total += l.height;
    const int anchor = static_cast<int>(text.alignment);
    const int column = anchor % 3, row = anchor / 3;  // 0 upper/left, 1 middle/centre, 2 lower/right
    float top = row == 0 ? frame.height : row == 1 ? (frame.height + total) * 0.5f : total;
    for (const Line& l : lines) {
        const float lineAscent = l.height * font_->ascent(100) / font_->lineHeight(100);
        float x = column == 0 ? 0 : column == 1 ? (frame.width - l.width) * 0.5f : frame.width - l.width;
        const float baseline = top - lineAscent;
        for (std::size_t k = l.begin; k < l.end; ++k) {
            const Char& ch = chars[k];
            const Font::Glyph& g = font_->glyph(ch.cp, pixels(ch.size));
            if (g.drawable) {
                const float gx0 = x + g.xOffset / scale, gy1 = baseline - g.yOffset / scale;
                const float gx1 = gx0 + g.width / scale, gy0 = gy1 - g.height / scale;
                std::array<Color, 4> colours = corners;
                if (ch.hasColor && !only) {
                    for (Color& c : colours) c = {ch.color.r, ch.color.g, ch.color.b, ch.color.a * c.a};
                }
                emitQuad(frame, gx0, gy0, gx1, gy1, g.u0, g.v1, g.u1, g.v0, colours, offset);
                // Bold: the same glyph again, a hair to the right.
                if (ch.bold) emitQuad(frame, gx0 + 0.6f, gy0, gx1 + 0.6f, gy1, g.u0, g.v1, g.u1, g.v0, colours, offset);
            }
            x += g.advance / scale;
        }
        top -= l.height;
    }
}

}  // namespace engine
