#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct stbtt_fontinfo;

namespace engine {

class Text;

// The metrics of one TrueType font (a .ttf, or the first face of a .ttc), without drawing anything:
// the window's text drawing and the headless layout check measure with the same numbers.
class FontMetrics {
public:
    // Reads the font file; nullptr with `problem` set when it cannot be read or is not a font.
    static std::unique_ptr<FontMetrics> Load(const std::filesystem::path& file, std::string& problem);
    // The first font found in the usual places (the ANIMALGAME_FONT variable, then Debian's CJK font
    // packages); nullptr with `problem` naming where it looked.
    static std::unique_ptr<FontMetrics> LoadDefault(std::string& problem);
    // The default font's metrics, read once per process (nullptr when there is no font).
    static const FontMetrics* Default();
    ~FontMetrics();

    float advance(std::uint32_t codepoint, int pixelSize) const;
    // Distance from the baseline up to the top of the tallest letters, and from line to line, in pixels.
    float ascent(int pixelSize) const;
    float lineHeight(int pixelSize) const;
    const stbtt_fontinfo& info() const { return *info_; }
    const std::filesystem::path& file() const { return file_; }

private:
    FontMetrics() = default;
    std::filesystem::path file_;
    std::vector<unsigned char> data_;
    std::unique_ptr<stbtt_fontinfo> info_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

// Decodes the next UTF-8 code point at `i` (advancing it); malformed bytes read as U+FFFD.
std::uint32_t NextCodepoint(const std::string& text, std::size_t& i);

// One character of a text after its rich-text tags were read.
struct TextChar {
    std::uint32_t cp;
    bool hasColor;
    Color color;
    float size;  // in the text's own units
    bool bold;
};
// Reads the tags the text model keeps as written: <color=#rrggbb[aa]> or a colour name, <size=N>, <b>,
// <i> and their closing tags. Anything else is shown as it stands.
std::vector<TextChar> ParseRichText(const std::string& s, float baseSize, bool rich);

struct TextLine {
    std::size_t begin, end;  // characters [begin, end)
    float width, height;     // in the text's own units
};
// How a text is drawn at a pixel scale: glyph advances and line heights in pixels for a pixel size.
struct TextMeasure {
    std::function<float(std::uint32_t cp, int pixelSize)> advance;
    std::function<float(int pixelSize)> lineHeight;
    float scale = 1;  // pixels per text unit (the canvas's scale factor)
};
// Breaks characters into lines: at '\n', and where a line grows wider than `width` (at the last space,
// or anywhere in CJK text). A word wider than the whole width is cut where it reaches the edge.
std::vector<TextLine> BreakLines(const std::vector<TextChar>& chars, float baseSize, float width, const TextMeasure& m);

// The size the text takes drawn into its own rectangle's width: its widest line (or its widest word,
// when a word is wider than the width and had to be cut) and its lines' height.
Vector2 MeasureText(const Text& text, float width, const TextMeasure& m);
// The measure of a font at a scale.
TextMeasure MeasureWith(const FontMetrics& font, float scale);

}  // namespace engine
