/*
 * Rasterises glyphs on first use into one shared atlas texture and remembers where each one
 * landed. Load creates the texture with a small white block in its corner; MaskBox then fills the
 * band at the top from left to right, while glyph fills rows below it. When the rows run out,
 * glyph only sets full_, and the next BeginFrame empties the glyph area, so coordinates handed out
 * during a frame stay good until it ends. The calls that touch the texture need the OpenGL context
 * to be current.
 */
#include "engine/display/Font.h"

#include <algorithm>
#include <vector>

#include <stb/stb_truetype.h>

namespace engine {
namespace {
// kSolidU and kSolidV in the header divide by the same 2048, so the two must change together.
constexpr int kAtlasSize = 2048;
}  // namespace

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, std::string& problem) {
    auto metrics = FontMetrics::Load(file, problem);
    if (!metrics) return nullptr;
    std::unique_ptr<Font> font(new Font());
    font->metrics_ = std::move(metrics);
    glGenTextures(1, &font->texture_);
    glBindTexture(GL_TEXTURE_2D, font->texture_);
    std::vector<unsigned char> clear(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    // kSolidU points at the corner between texels 1 and 2, so linear filtering reads only texels
    // inside this 5 x 5 block and gets full coverage.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) clear[static_cast<std::size_t>(y) * kAtlasSize + static_cast<std::size_t>(x)] = 255;
    // Rows are packed without padding; at the default alignment of 4, a row 5 bytes wide would be
    // read as 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, clear.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The atlas holds coverage only: sampled as white with the coverage as alpha.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    return font;
}

std::unique_ptr<Font> Font::LoadDefault(std::string& problem) {
    auto metrics = FontMetrics::LoadDefault(problem);
    return metrics ? Load(metrics->file(), problem) : nullptr;
}

Font::~Font() {
    if (texture_) glDeleteTextures(1, &texture_);
}

// A known key returns its stored box without looking at `alpha`, so a key must keep standing for
// the same picture. On failure `box` is left as it was.
bool Font::MaskBox(const void* key, const std::vector<unsigned char>& alpha, int width, int height, Box& box) {
    if (auto it = masks_.find(key); it != masks_.end()) {
        box = it->second;
        return true;
    }
    if (width <= 0 || height <= 0 || height > kMaskBand || maskX_ + width + 1 >= kAtlasSize ||
        alpha.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, maskX_, 0, width, height, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
    const float inv = 1.0f / kAtlasSize;
    box = {static_cast<float>(maskX_) * inv, 0, static_cast<float>(maskX_ + width) * inv, static_cast<float>(height) * inv};
    masks_[key] = box;
    // The first mask, if 20 wide, covers texels 8 to 27, and the next starts at 30; the gap keeps
    // filtering from mixing neighbours.
    maskX_ += width + 2;
    return true;
}

void Font::BeginFrame() {
    if (!full_) return;
    glyphs_.clear();
    penX_ = 1;
    penY_ = kFirstRow;
    rowHeight_ = 0;
    full_ = false;
}

const Font::Glyph& Font::glyph(std::uint32_t codepoint, int pixelSize) {
    // The size takes the low 16 bits: code point 65 at 16 pixels gives 65 * 65536 + 16 = 4259856.
    const std::uint64_t key = (static_cast<std::uint64_t>(codepoint) << 16) | static_cast<std::uint64_t>(pixelSize & 0xFFFF);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    const float scale = stbtt_ScaleForPixelHeight(&metrics_->info(), static_cast<float>(pixelSize));
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&metrics_->info(), static_cast<int>(codepoint), &advance, &bearing);
    // Set before any atlas work, so a glyph that is not drawable still moves the pen.
    g.advance = static_cast<float>(advance) * scale;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&metrics_->info(), static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0 && w < kAtlasSize / 4 && h < kAtlasSize / 4) {
        if (penX_ + w + 1 >= kAtlasSize) {
            penX_ = 1;
            penY_ += rowHeight_ + 1;
            rowHeight_ = 0;
        }
        if (penY_ + h + 1 >= kAtlasSize) {
            full_ = true;  // cleared next frame; this glyph is skipped for now
            // Stored without a picture, so later calls this frame return at once instead of trying
            // again.
            return glyphs_[key] = g;
        }
        std::vector<unsigned char> bitmap(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        stbtt_MakeCodepointBitmap(&metrics_->info(), bitmap.data(), w, h, w, scale, scale, static_cast<int>(codepoint));
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, w, h, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
        const float inv = 1.0f / kAtlasSize;
        g.u0 = static_cast<float>(penX_) * inv;
        g.v0 = static_cast<float>(penY_) * inv;
        g.u1 = static_cast<float>(penX_ + w) * inv;
        g.v1 = static_cast<float>(penY_ + h) * inv;
        g.width = static_cast<float>(w);
        g.height = static_cast<float>(h);
        g.xOffset = static_cast<float>(x0);
        g.yOffset = static_cast<float>(y0);
        g.drawable = true;
        penX_ += w + 1;
        rowHeight_ = std::max(rowHeight_, h);
    }
    // Inserting into a std::map moves no other entry, so a returned reference holds until
    // BeginFrame clears the map.
    return glyphs_[key] = g;
}

}  // namespace engine
