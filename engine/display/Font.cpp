/*
 * Reads a TrueType font into memory, measures it through stb_truetype and packs its glyphs into
 * one square coverage texture as they are first asked for. Load keeps the file's bytes, takes the
 * metrics and creates the atlas; LoadDefault tries it on a list of paths. NextCodepoint turns
 * UTF-8 into the code points that glyph takes, and glyph returns a cached entry or rasterises and
 * uploads a new one. When the atlas runs out of rows a flag is set, and BeginFrame empties the
 * cache. The texture work needs a current OpenGL context.
 */
#include "engine/display/Font.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <stb/stb_truetype.h>

namespace engine {
namespace {
// The header's kSolidU and kSolidV divide by this same 2048, so the two must change together.
constexpr int kAtlasSize = 2048;
const char* kFontPlaces[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
}  // namespace

// Needs i < text.size(). At least the lead byte is consumed, so a loop over malformed text still
// ends. "é" is C3 A9: C3 gives extra = 1 and the bits 3, then (3 << 6) | 0x29 = 0xE9.
std::uint32_t NextCodepoint(const std::string& text, std::size_t& i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = b(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) > text.size()) return 0xFFFD;
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed: it may be the start of the next character.
        if ((b(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (b(i++) & 0x3F);
    }
    return cp;
}

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot read the font \"" + file.string() + "\"";
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    // stb_truetype reads from these bytes on later calls instead of copying them, so data_ must
    // stay unchanged as long as info_ is used.
    font->data_.assign(std::istreambuf_iterator<char>(in), {});
    font->info_ = std::make_unique<stbtt_fontinfo>();
    const int offset = stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(font->info_.get(), font->data_.data(), offset)) {
        problem = "\"" + file.string() + "\" is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(font->info_.get(), &font->ascent_, &font->descent_, &font->lineGap_);
    glGenTextures(1, &font->texture_);
    glBindTexture(GL_TEXTURE_2D, font->texture_);
    std::vector<unsigned char> clear(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    // A 5 x 5 block of full coverage. kSolidU and kSolidV point at the corner between texels 1 and
    // 2, so linear filtering blends only full texels there.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) clear[static_cast<std::size_t>(y) * kAtlasSize + static_cast<std::size_t>(x)] = 255;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, clear.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The atlas holds coverage only: sampled as white with the coverage as alpha.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    return font;
}

// On success `problem` may still hold the text of an earlier path that failed, so go by the
// returned pointer.
std::unique_ptr<Font> Font::LoadDefault(std::string& problem) {
    std::vector<std::string> places;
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

// Defined here because the header only forward-declares stbtt_fontinfo, which info_ needs complete
// to be destroyed. A font that failed before its texture was made has texture_ 0.
Font::~Font() {
    if (texture_) glDeleteTextures(1, &texture_);
}

float Font::ascent(int pixelSize) const {
    return static_cast<float>(ascent_) * stbtt_ScaleForPixelHeight(info_.get(), static_cast<float>(pixelSize));
}

// descent_ is negative below the baseline, hence the subtraction. With ascent 1600, descent -400
// and gap 100, size 20 scales by 20 / 2000 = 0.01 and gives a line of 21 pixels.
float Font::lineHeight(int pixelSize) const {
    return static_cast<float>(ascent_ - descent_ + lineGap_) *
           stbtt_ScaleForPixelHeight(info_.get(), static_cast<float>(pixelSize));
}

// Emptying waits for a frame's start because atlas coordinates handed out earlier in a frame must
// keep their texels until it is drawn. References returned by glyph end here too.
void Font::BeginFrame() {
    if (!full_) return;
    glyphs_.clear();
    penX_ = 1;
    penY_ = kFirstRow;
    rowHeight_ = 0;
    full_ = false;
}

const Font::Glyph& Font::glyph(std::uint32_t codepoint, int pixelSize) {
    // The size fills the low 16 bits and the code point the bits above: 'A' (0x41) at size 20 is
    // 0x410014.
    const std::uint64_t key = (static_cast<std::uint64_t>(codepoint) << 16) | static_cast<std::uint64_t>(pixelSize & 0xFFFF);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    const float scale = stbtt_ScaleForPixelHeight(info_.get(), static_cast<float>(pixelSize));
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(info_.get(), static_cast<int>(codepoint), &advance, &bearing);
    g.advance = static_cast<float>(advance) * scale;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(info_.get(), static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // An empty box (a space) or one of 512 texels or more a side skips the atlas and is cached
    // with its advance alone.
    if (w > 0 && h > 0 && w < kAtlasSize / 4 && h < kAtlasSize / 4) {
        // Starts a new row below the tallest glyph of this one, with a texel between neighbours.
        if (penX_ + w + 1 >= kAtlasSize) {
            penX_ = 1;
            penY_ += rowHeight_ + 1;
            rowHeight_ = 0;
        }
        if (penY_ + h + 1 >= kAtlasSize) {
            full_ = true;  // cleared next frame; this glyph is skipped for now
            // Cached with its advance but not drawable, so text keeps its spacing and the glyph is
            // not tried again until the cache is emptied.
            return glyphs_[key] = g;
        }
        std::vector<unsigned char> bitmap(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        stbtt_MakeCodepointBitmap(info_.get(), bitmap.data(), w, h, w, scale, scale, static_cast<int>(codepoint));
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
    return glyphs_[key] = g;
}

}  // namespace engine
