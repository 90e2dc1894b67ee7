/*
 * Turns a string into characters with their own colour, size and weight, breaks these into lines
 * and measures the result. ParseRichText decodes UTF-8 through NextCodepoint, and BreakLines
 * refers to its output by index, so lines are valid for that character list alone. Widths come
 * through a TextMeasure, which MeasureWith builds on a FontMetrics. Glyphs are measured at whole
 * pixel sizes and divided by the scale again, so results are in unscaled units.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

#include <stb/stb_truetype.h>

#include "engine/ui/Graphic.h"

namespace engine {
namespace {
const char* kFontPlaces[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

bool parseHex(const std::string& hex, Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    float ch[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        char* end = nullptr;
        const std::string byte = hex.substr(i * 2, 2);
        const long v = std::strtol(byte.c_str(), &end, 16);
        // strtol stops at the first character that is not a hex digit; out is left untouched then.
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

bool isWide(std::uint32_t cp) { return cp >= 0x2E80; }  // CJK and beyond: a line may break anywhere
}  // namespace

// Needs i inside the text. Moves i by at least one byte, also on bad input, so a loop over the
// text ends; what cannot be decoded gives 0xFFFD.
std::uint32_t NextCodepoint(const std::string& text, std::size_t& i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = b(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) > text.size()) return 0xFFFD;
    // Keeps the payload bits of the lead byte. E4 BD A0 gives 4, then 0x13D, then 0x4F60.
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so a valid character that starts here still comes
        // out.
        if ((b(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (b(i++) & 0x3F);
    }
    return cp;
}

std::unique_ptr<FontMetrics> FontMetrics::Load(const std::filesystem::path& file, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot read the font \"" + file.string() + "\"";
        return nullptr;
    }
    std::unique_ptr<FontMetrics> font(new FontMetrics());
    font->file_ = file;
    font->data_.assign(std::istreambuf_iterator<char>(in), {});
    font->info_ = std::make_unique<stbtt_fontinfo>();
    // A collection holds several fonts; the first is used. stb_truetype keeps pointing into data_,
    // so data_ must stay unchanged for as long as info_ is used.
    const int offset = font->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(font->info_.get(), font->data_.data(), offset)) {
        problem = "\"" + file.string() + "\" is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(font->info_.get(), &font->ascent_, &font->descent_, &font->lineGap_);
    return font;
}

// problem may hold the failure of an earlier place even when a later one loads, so test the
// pointer for success.
std::unique_ptr<FontMetrics> FontMetrics::LoadDefault(std::string& problem) {
    std::vector<std::string> places;
    // Goes first, ahead of the built-in places; an empty value counts as unset.
    if (const char* own = std::getenv("ANIMALGAME_FONT"); own && *own) places.emplace_back(own);
    for (const char* p : kFontPlaces) places.emplace_back(p);
    std::string looked;
    for (const std::string& p : places) {
        if (!std::filesystem::exists(p)) {
            looked += (looked.empty() ? "" : ", ") + p;
            continue;
        }
        if (auto font = Load(p, problem)) return font;
        looked += (looked.empty() ? "" : ", ") + p + " (" + problem + ")";
    }
    problem = "no usable font (looked for " + looked + ")";
    return nullptr;
}

const FontMetrics* FontMetrics::Default() {
    static std::once_flag once;
    static std::unique_ptr<FontMetrics> font;
    // Runs once for the whole process, also when it fails: later calls then return null without
    // searching again.
    std::call_once(once, [] {
        std::string problem;
        font = LoadDefault(problem);
    });
    return font.get();
}

// Defined here because destroying info_ needs the full stbtt_fontinfo type from the stb header.
FontMetrics::~FontMetrics() = default;

float FontMetrics::advance(std::uint32_t codepoint, int pixelSize) const {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(info_.get(), static_cast<int>(codepoint), &advance, &bearing);
    return static_cast<float>(advance) * stbtt_ScaleForPixelHeight(info_.get(), static_cast<float>(pixelSize));
}

float FontMetrics::ascent(int pixelSize) const {
    return static_cast<float>(ascent_) * stbtt_ScaleForPixelHeight(info_.get(), static_cast<float>(pixelSize));
}

float FontMetrics::lineHeight(int pixelSize) const {
    // descent_ is negative below the baseline, hence the minus. The scale maps ascent to descent
    // onto pixelSize: 800, -200 and a gap of 100 at 20 pixels give 22.
    return static_cast<float>(ascent_ - descent_ + lineGap_) *
           stbtt_ScaleForPixelHeight(info_.get(), static_cast<float>(pixelSize));
}

std::vector<TextChar> ParseRichText(const std::string& s, float baseSize, bool rich) {
    std::vector<TextChar> out;
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        // A tag that is unknown, malformed or not closed by '>' falls through and is kept as plain
        // text.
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
        // The flag before the colour is false outside colour tags, where white is just a filler.
        out.push_back({cp, !colors.empty(), colors.empty() ? Color::white() : colors.back(),
                       sizes.empty() ? baseSize : sizes.back(), bold > 0});
    }
    return out;
}

std::vector<TextLine> BreakLines(const std::vector<TextChar>& chars, float base, float lineWidth, const TextMeasure& m) {
    const float scale = m.scale > 0 ? m.scale : 1;
    // Size 15 at scale 1.5 is measured at 23 pixels, and its advance divided by 1.5.
    auto pixels = [&](float size) { return std::max(1, static_cast<int>(std::lround(size * scale))); };
    auto advanceOf = [&](const TextChar& ch) { return m.advance(ch.cp, pixels(ch.size)) / scale; };
    std::vector<TextLine> lines;
    std::size_t begin = 0, lastSpace = std::string::npos;
    float width = 0;
    // The line holds [begin, end) and the following one starts at next, which skips a newline or
    // the space broken at. Height starts from base, so an empty line still takes space.
    auto closeLine = [&](std::size_t end, std::size_t next) {
        float w = 0, h = base;
        for (std::size_t k = begin; k < end; ++k) {
            w += advanceOf(chars[k]);
            h = std::max(h, chars[k].size);
        }
        lines.push_back({begin, end, w, m.lineHeight(pixels(h)) / scale});
        begin = next;
        lastSpace = std::string::npos;
        width = 0;
    };
    for (std::size_t k = 0; k < chars.size(); ++k) {
        const TextChar& ch = chars[k];
        if (ch.cp == '\n') {
            closeLine(k, k + 1);
            continue;
        }
        const float a = advanceOf(ch);
        // The half unit absorbs rounding. k > begin keeps a character wider than the box from
        // leaving an empty line before it, and a space may hang over the edge.
        if (width + a > lineWidth + 0.5f && k > begin && ch.cp != ' ') {
            if (lastSpace != std::string::npos && !isWide(ch.cp)) {
                const std::size_t space = lastSpace;
                closeLine(space, space + 1);
                // The part of the word already placed moves down with its width. With "aa bbb", 10
                // per character and a width of 50, the last b closes "aa" and the new line starts
                // at 20.
                for (std::size_t j = begin; j < k; ++j) width += advanceOf(chars[j]);
            } else {
                // No space to break at, or a wide character: cut right here and drop nothing.
                closeLine(k, k);
            }
        }
        if (ch.cp == ' ') lastSpace = k;
        width += a;
    }
    // Runs for empty input too, and after a final newline, which gives an empty last line.
    closeLine(chars.size(), chars.size());
    return lines;
}

Vector2 MeasureText(const Text& text, float width, const TextMeasure& m) {
    if (text.text.empty()) return {};
    const float base = static_cast<float>(std::max(1, text.fontSize));
    const auto chars = ParseRichText(text.text, base, text.supportRichText);
    Vector2 size;
    // A cut word does not fit, whatever the lines say.
    const float scale0 = m.scale > 0 ? m.scale : 1;
    float word = 0;
    for (const TextChar& ch : chars) {
        // Only stretches that cannot break count. BreakLines would cut a word that is too long, so
        // its full length is taken here and size.x may exceed width.
        if (ch.cp == ' ' || ch.cp == '\n' || isWide(ch.cp)) {
            word = 0;
            continue;
        }
        word += m.advance(ch.cp, std::max(1, static_cast<int>(std::lround(ch.size * scale0)))) / scale0;
        size.x = std::max(size.x, word);
    }
    for (const TextLine& line : BreakLines(chars, base, width, m)) {
        // Trailing spaces never show.
        float w = line.width;
        const float scale = m.scale > 0 ? m.scale : 1;
        for (std::size_t k = line.end; k > line.begin && chars[k - 1].cp == ' '; --k)
            w -= m.advance(' ', std::max(1, static_cast<int>(std::lround(chars[k - 1].size * scale)))) / scale;
        size.x = std::max(size.x, w);
        size.y += line.height;
    }
    return size;
}

TextMeasure MeasureWith(const FontMetrics& font, float scale) {
    // Captures the font by reference: it must outlive the returned measure.
    return {[&font](std::uint32_t cp, int px) { return font.advance(cp, px); },
            [&font](int px) { return font.lineHeight(px); }, scale};
}

}  // namespace engine
