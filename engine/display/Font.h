#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Gl.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// One TrueType font (a .ttf, or the first face of a .ttc) rasterised on demand into a single-channel
// glyph atlas texture. Glyphs are cached by code point and pixel size; when the atlas is full it is
// cleared at the start of the next frame and refilled with what that frame needs.
class Font {
public:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates
        float width = 0, height = 0;           // bitmap size in pixels
        float xOffset = 0, yOffset = 0;        // from the pen on the baseline to the bitmap's top left (y down)
        float advance = 0;                     // pixels
        bool drawable = false;                 // false for spaces and glyphs that did not fit
    };

    // Loads the font file; nullptr with `problem` set when it cannot be read or is not a font.
    static std::unique_ptr<Font> Load(const std::filesystem::path& file, std::string& problem);
    // The first font found in the usual places (the ANIMALGAME_FONT variable, then Debian's CJK font
    // packages); nullptr with `problem` naming where it looked.
    static std::unique_ptr<Font> LoadDefault(std::string& problem);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The glyph of a code point at a pixel size (uploading it to the atlas when new).
    const Glyph& glyph(std::uint32_t codepoint, int pixelSize);
    // Distance from the baseline up to the top of the tallest letters, and from line to line, in pixels.
    float ascent(int pixelSize) const { return metrics_->ascent(pixelSize); }
    float lineHeight(int pixelSize) const { return metrics_->lineHeight(pixelSize); }
    // The metrics the glyphs are made with (the layout check measures with the same).
    const FontMetrics& metrics() const { return *metrics_; }
    GLuint texture() const { return texture_; }
    // Atlas coordinates of a block of full coverage, so plain fills can share the atlas with text.
    static constexpr float kSolidU = 2.0f / 2048.0f, kSolidV = 2.0f / 2048.0f;
    // Called at the start of a frame: empties a full atlas.
    void BeginFrame();
    // An atlas box holding a white picture's alpha (rows top to bottom), placed once per `key` in the
    // band above the glyphs that is never emptied, so that such pictures (the UI's rounded shapes)
    // draw in the same batches as text. False when the picture is too large or the band is full.
    struct Box {
        float u0, v0, u1, v1;
    };
    bool MaskBox(const void* key, const std::vector<unsigned char>& alpha, int width, int height, Box& box);

private:
    Font() = default;
    std::unique_ptr<FontMetrics> metrics_;
    GLuint texture_ = 0;
    // Glyphs start below the band of the solid block (in the atlas's top-left corner) and the masks.
    static constexpr int kMaskBand = 66;
    static constexpr int kFirstRow = kMaskBand + 2;
    int penX_ = 1, penY_ = kFirstRow, rowHeight_ = 0;
    bool full_ = false;
    std::map<std::uint64_t, Glyph> glyphs_;
    std::map<const void*, Box> masks_;
    int maskX_ = 8;
};

}  // namespace engine
