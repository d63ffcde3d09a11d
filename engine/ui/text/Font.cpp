/*
 * Turns characters into cached glyph boxes and atlas coordinates, from a FreeType face or from
 * simple metric rules. GetCharacterInfo is the centre: it looks in the ASCII array, then in the
 * glyph map, and on a miss renders the glyph, places it on a shelf of the atlas and stores it.
 * Growing the atlas changes the divisor of all coordinates, so Place recomputes the cached ones
 * and GetCharacterInfo then raises textureRebuilt for holders of copies. Texture turns the
 * coverage bytes into a texture only when asked after a change. One FreeType library and one
 * default font are shared by the whole process.
 */
#include "engine/ui/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <unordered_map>

#include "engine/base/Exceptions.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/base/Utf16.h"
#include "engine/io/File.h"
#include "engine/log/Log.h"

#ifndef TRAVOK_UI_BUILTIN_DIR
#define TRAVOK_UI_BUILTIN_DIR ""
#endif

namespace Engine {

namespace {

// Builds the table by including FreeType's error list with the macros below. Its include guard is
// undefined first, or a list already pulled in by another header would expand to nothing here. The
// last entry has a null text, which the loop tests before comparing codes.
const char* FreeTypeErrorText(FT_Error code) {
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
    static const struct {
        int code;
        const char* text;
    } kErrors[] =
#include FT_ERRORS_H
    for (const auto& e : kErrors)
        if (e.text && e.code == code) return e.text;
    return "unknown error";
}

// Started on first use; if starting throws, the next call tries again. The library is not shut
// down here, so a font destroyed late, such as the static default font, can still release its
// face.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) throw InvalidOperationException("FreeType cannot be started.");
        return l;
    }();
    return lib;
}

constexpr int32_t kStartSide = 256;
constexpr int32_t kMaxSide = 4096;
constexpr int32_t kPad = 1;

// Packs the three parts without overlap: a code point needs 21 bits, and a size up to 4096 needs
// 13, filling bits 21 to 33, so style starts at bit 34. 'A' at size 16 in bold is 65 + (16 << 21)
// + (1 << 34). Raising kMaxSize past 8191 would run sizes into the style bits.
inline uint64_t GlyphKey(char32_t c, int32_t size, int32_t style) {
    return static_cast<uint64_t>(c) | (static_cast<uint64_t>(size) << 21) | (static_cast<uint64_t>(style) << 34);
}

struct Glyph {
    CharacterInfo info;  // coordinates kept for the current atlas size
    int32_t x = 0, y = 0, w = 0, h = 0;  // atlas pixels, rows bottom up; w < 0: the metric solid block
};

int32_t ClampSize(int32_t size) { return std::clamp(size, 1, Font::kMaxSize); }

}  // namespace

struct Font::Impl {
    bool metric = true;
    // FreeType reads the face from this buffer without copying it, so the bytes must stay
    // unchanged and in place as long as the face lives.
    std::vector<uint8_t> fontBytes;
    FT_Face face = nullptr;
    int32_t faceSize = 0;
    std::unordered_map<char32_t, float> metricAdvance;

    // atlas
    int32_t side = kStartSide;
    std::vector<uint8_t> alpha;
    int32_t shelfX = kPad + 1, shelfY = kPad + 1, shelfH = 0;  // texel (0, 0) is never used
    std::unordered_map<uint64_t, Glyph> glyphs;
    // ASCII glyphs of the last size and style asked for, straight from an array
    int32_t fastSize = -1, fastStyle = -1;
    // Points into the glyph map. Map nodes keep their address when the map grows but not when it
    // is cleared, so every glyphs.clear() must come with ClearFast.
    const Glyph* fast[128] = {};
    Ref<Texture2D> texture;
    bool textureDirty = true;
    int32_t rebuilds = 0;
    // metric glyphs share one solid block
    int32_t solidX = 0, solidY = 0;

    ~Impl() {
        // Runs before the members are destroyed, so fontBytes is still there while the face
        // closes.
        if (face) FT_Done_Face(face);
    }

    // Empties the atlas at its current side and forgets the glyphs, since their pixels are gone.
    // The shelf must be reset before the solid block is placed, and metric must already hold its
    // final value, as it decides whether there is a block.
    void ResetAtlas() {
        alpha.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        shelfX = kPad + 1;
        shelfY = kPad + 1;
        shelfH = 0;
        glyphs.clear();
        ClearFast();
        textureDirty = true;
        if (metric) {
            // An 8 x 8 solid block; glyph coordinates use its inner 4 x 4, so filtering stays solid.
            int32_t x = 0, y = 0;
            Place(8, 8, x, y);
            for (int32_t j = 0; j < 8; ++j)
                for (int32_t i = 0; i < 8; ++i) alpha[static_cast<size_t>(y + j) * side + (x + i)] = 255;
            // In a fresh atlas the block lands at (2, 2), so the inner part runs from 4 to 8 on
            // both axes.
            solidX = x + 2;
            solidY = y + 2;
        }
    }

    // Finds room for a w x h block; false when the atlas is full.
    bool TryPlace(int32_t w, int32_t h, int32_t& x, int32_t& y) {
        // Rejects what no shelf could hold: at side 256 the widest block is 253, which starts at
        // texel 2 and leaves one texel of padding at the far edge.
        if (w + 2 * kPad > side - 1 || h + 2 * kPad > side - 1) return false;
        // Closes the shelf and opens the next above its tallest block. Blocks of height 8 and 12
        // on a shelf at y = 2 put the next one at 2 + 12 + 1 = 15.
        if (shelfX + w + kPad > side) {
            shelfY += shelfH + kPad;
            shelfX = kPad + 1;
            shelfH = 0;
        }
        if (shelfY + h + kPad > side) return false;
        x = shelfX;
        y = shelfY;
        shelfX += w + kPad;
        shelfH = std::max(shelfH, h);
        return true;
    }

    // Grows the atlas by doubling (pixels keep their places) until the block fits; at the largest side the
    // atlas starts over. Returns whether the atlas was rebuilt.
    bool Place(int32_t w, int32_t h, int32_t& x, int32_t& y) {
        bool rebuilt = false;
        while (!TryPlace(w, h, x, y)) {
            if (side >= kMaxSide) {
                // This drops every cached glyph, so references into the map do not survive a call
                // to Place.
                ResetAtlas();
                rebuilt = true;
                if (!TryPlace(w, h, x, y)) throw ArgumentException("A glyph is larger than the font atlas.");
                break;
            }
            const int32_t old = side;
            side *= 2;
            std::vector<uint8_t> grown(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
            // Copied row by row because the row length doubles; a single copy of the whole buffer
            // would shear the picture.
            for (int32_t row = 0; row < old; ++row)
                std::memcpy(&grown[static_cast<size_t>(row) * side], &alpha[static_cast<size_t>(row) * old],
                            static_cast<size_t>(old));
            alpha.swap(grown);
            rebuilt = true;
            // Pixels stay put but the divisor doubles: a glyph at x = 64 goes from 64 / 256 = 0.25
            // to 64 / 512 = 0.125. A glyph still being made is not in the map yet and gets its
            // coordinates from the caller.
            for (auto& [key, g] : glyphs) SetCoordinates(g);
        }
        textureDirty = true;
        return rebuilt;
    }

    void ClearFast() {
        // Real sizes start at 1, so -1 matches no request.
        fastSize = -1;
        fastStyle = -1;
        std::fill(std::begin(fast), std::end(fast), nullptr);
    }

    // Derives coordinates from atlas pixels and the current side, so it must run again whenever
    // side changes. A glyph with w = 0, such as a space from a FreeType face, keeps its zeroed
    // coordinates.
    void SetCoordinates(Glyph& g) const {
        CharacterInfo& info = g.info;
        const float s = static_cast<float>(side);
        if (g.w < 0) {
            const Vector2 bl{static_cast<float>(solidX) / s, static_cast<float>(solidY) / s};
            const Vector2 tr{static_cast<float>(solidX + 4) / s, static_cast<float>(solidY + 4) / s};
            info.uvBottomLeft = bl;
            info.uvTopRight = tr;
            info.uvBottomRight = {tr.x, bl.y};
            info.uvTopLeft = {bl.x, tr.y};
        } else if (g.w > 0) {
            const Vector2 bl{static_cast<float>(g.x) / s, static_cast<float>(g.y) / s};
            const Vector2 tr{static_cast<float>(g.x + g.w) / s, static_cast<float>(g.y + g.h) / s};
            info.uvBottomLeft = bl;
            info.uvTopRight = tr;
            info.uvBottomRight = {tr.x, bl.y};
            info.uvTopLeft = {bl.x, tr.y};
        }
    }

    void SetFaceSize(int32_t size) {
        // A face holds one size at a time, and line metrics and rendering share it, so each user
        // sets the size just before reading the face.
        if (faceSize == size) return;
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        faceSize = size;
    }

    // The override table comes first and can even give a control character a width. Otherwise, at
    // size 16, a Latin letter advances 8, a wide character 16 and a control character 0.
    float MetricAdvance(char32_t c, int32_t size) const {
        auto it = metricAdvance.find(c);
        if (it != metricAdvance.end()) return it->second * static_cast<float>(size);
        if (c < 0x20 || c == 0x7F) return 0.0f;
        return (Font::IsWide(c) ? 1.0f : 0.5f) * static_cast<float>(size);
    }
};

namespace {
std::string g_BuiltinFolder;
bool g_MetricDefault = false;
Ref<Font> g_Default;
// Decides only whether a metric glyph has a box; the advance is separate. The ideographic space
// 0x3000 therefore advances a full size yet draws nothing.
bool IsBlank(char32_t c) {
    return c == ' ' || c == 0x3000 || c == 0xA0 || c < 0x20 || c == 0x7F || (c >= 0x2000 && c <= 0x200B);
}
}  // namespace

Font::Font() : m_Impl(std::make_unique<Impl>()) {
    m_Impl->metric = true;
    // Allocates the coverage buffer, so even a new font has a readable atlas.
    m_Impl->ResetAtlas();
}

Font::~Font() = default;

Ref<Font> Font::CreateMetric(std::string name) {
    Ref<Font> f = MakeObject<Font>();
    f->SetName(std::move(name));
    return f;
}

Ref<Font> Font::CreateFromBytes(std::string name, std::span<const uint8_t> bytes) {
    Ref<Font> f = MakeObject<Font>();
    f->SetName(name);
    Impl& impl = *f->m_Impl;
    impl.fontBytes.assign(bytes.begin(), bytes.end());
    FT_Face face = nullptr;
    const FT_Error err = FT_New_Memory_Face(Library(), impl.fontBytes.data(),
                                            static_cast<FT_Long>(impl.fontBytes.size()), 0, &face);
    if (err != 0) {
        throw FormatException("Font '" + name + "' cannot be read: FreeType error " + std::to_string(err) + " (" +
                              FreeTypeErrorText(err) + ")");
    }
    impl.face = face;
    // The constructor left a metric atlas with its solid block. Clearing the flag before the reset
    // gives the face an atlas without one.
    impl.metric = false;
    impl.ResetAtlas();
    return f;
}

Ref<Font> Font::LoadFromFile(const std::string& path) {
    std::vector<uint8_t> bytes = File::ReadAllBytes(path);
    std::string name = path;
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // A name that starts with its only dot is kept whole; "fonts/Foo.bold.ttf" becomes "Foo.bold".
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return CreateFromBytes(name, bytes);
}

std::string Font::BuiltinFolder() {
    return g_BuiltinFolder.empty() ? std::string(TRAVOK_UI_BUILTIN_DIR) : g_BuiltinFolder;
}
// A default font already made stays in use; the new folder counts from the next time GetDefault
// has to load.
void Font::SetBuiltinFolder(std::string folder) { g_BuiltinFolder = std::move(folder); }
void Font::SetMetricDefault(bool on) {
    // Only a real change drops the default font, so repeating the same setting keeps the font that
    // callers share.
    if (g_MetricDefault != on) g_Default = nullptr;
    g_MetricDefault = on;
}
bool Font::MetricDefault() noexcept { return g_MetricDefault; }
void Font::ResetDefault() {
    g_Default = nullptr;
    g_MetricDefault = false;
    g_BuiltinFolder.clear();
}
ENGINE_PROCESS_RESET_HOOK(&Font::ResetDefault);

Ref<Font> Font::GetDefault() {
    if (g_Default) return g_Default;
    if (g_MetricDefault) {
        g_Default = CreateMetric("Metric");
        return g_Default;
    }
    const std::string folder = BuiltinFolder();
    try {
        Ref<Font> main = LoadFromFile(folder + "/" + kDefaultFontFile);
        main->SetName("DejaVuSans");
        // Caught on its own, so a failed fallback costs only the fallback and the main font is
        // still used.
        try {
            main->SetFallbacks({LoadFromFile(folder + "/" + kFallbackFontFile)});
        } catch (const std::exception& e) {
            Log::Warning(std::string("The fallback font cannot be loaded: ") + e.what());
        }
        g_Default = main;
    } catch (const std::exception& e) {
        Log::Warning(std::string("The default font cannot be loaded, metric glyphs stand in: ") + e.what());
        // Kept like a loaded font, so later calls neither try the files again nor repeat the
        // warning until the default is dropped.
        g_Default = CreateMetric("Metric");
    }
    return g_Default;
}

Event<Ref<Font>>& Font::textureRebuilt() {
    // One event serves all fonts; listeners tell them apart by the font passed along.
    static Event<Ref<Font>> e;
    return e;
}

bool Font::IsMetric() const noexcept { return m_Impl->metric; }
void Font::SetFallbacks(std::vector<Ref<Font>> fallbacks) { m_Fallbacks = std::move(fallbacks); }

void Font::SetMetricAdvance(char32_t c, float ratioOfSize) {
    // Written as a negated test so that NaN also removes the override.
    if (!(ratioOfSize > 0.0f) || !std::isfinite(ratioOfSize))
        m_Impl->metricAdvance.erase(c);
    else
        m_Impl->metricAdvance[c] = ratioOfSize;
    // Cached glyphs carry the old advance and must be measured again. The atlas pixels can stay,
    // since metric glyphs share the solid block.
    m_Impl->glyphs.clear();
    m_Impl->ClearFast();
}

bool Font::HasCharacter(char32_t c) const {
    if (m_Impl->metric) return true;
    if (m_Impl->face && FT_Get_Char_Index(m_Impl->face, c) != 0) return true;
    for (const Ref<Font>& f : m_Fallbacks)
        if (f && f->HasCharacter(c)) return true;
    return false;
}

void Font::RequestCharactersInTexture(std::string_view characters, int32_t size, FontStyle style) {
    CharacterInfo info;
    // The loop has no step of its own and relies on Decode to move pos forward.
    for (size_t pos = 0; pos < characters.size();) GetCharacterInfo(Utf8::Decode(characters, pos), info, size, style);
}

void Font::RequestCharactersInTexture(std::u16string_view characters, int32_t size, FontStyle style) {
    CharacterInfo info;
    for (size_t i = 0; i < characters.size(); ++i) {
        char32_t c = characters[i];
        // Joins a surrogate pair into one code point: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. A surrogate without its partner is requested as it stands.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < characters.size() && characters[i + 1] >= 0xDC00 &&
            characters[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (characters[i + 1] - 0xDC00);
            ++i;
        }
        GetCharacterInfo(c, info, size, style);
    }
}

namespace {
// A rendered glyph before it enters an atlas.
struct RenderedGlyph {
    float advance = 0;
    int32_t left = 0, top = 0, w = 0, h = 0;
    std::vector<uint8_t> rows;  // top row first
    bool missing = false;
};

bool RenderWith(FT_Face face, FT_UInt gi, int32_t style, RenderedGlyph& out) {
    // Embedded bitmaps are skipped so that slant and weight work on an outline. Both must be
    // applied before rendering, which turns the outline into pixels.
    if (FT_Load_Glyph(face, gi, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (style & 2) FT_GlyphSlot_Oblique(slot);
    if (style & 1) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bm = slot->bitmap;
    // FreeType counts in 1/64 pixel: 640 is an advance of 10 pixels. It is read after emboldening,
    // which can widen it.
    out.advance = static_cast<float>(slot->advance.x) / 64.0f;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.w = static_cast<int32_t>(bm.width);
    out.h = static_cast<int32_t>(bm.rows);
    out.rows.assign(static_cast<size_t>(out.w) * static_cast<size_t>(out.h), 0);
    for (int32_t r = 0; r < out.h; ++r) {
        // Source rows are pitch bytes apart, which can differ from the width, so each is copied
        // alone into the tightly packed rows.
        const uint8_t* src = bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch;
        std::memcpy(&out.rows[static_cast<size_t>(r) * out.w], src, static_cast<size_t>(out.w));
    }
    return true;
}
}  // namespace

bool Font::GetCharacterInfo(char32_t c, CharacterInfo& info, int32_t size, FontStyle style) {
    if (size < 1) return false;
    // Sizes above 4096 share the glyphs of 4096, which also keeps the size within its bits of the
    // key.
    size = ClampSize(size);
    Impl& impl = *m_Impl;
    const int32_t st = static_cast<int32_t>(style) & 3;
    if (c < 128 && impl.fastSize == size && impl.fastStyle == st && impl.fast[c]) {
        info = impl.fast[c]->info;
        return true;
    }
    const uint64_t key = GlyphKey(c, size, st);
    auto it = impl.glyphs.find(key);
    bool rebuilt = false;
    if (it == impl.glyphs.end()) {
        Glyph g;
        g.info.index = c;
        g.info.size = size;
        g.info.style = static_cast<FontStyle>(st);
        if (impl.metric) {
            g.info.advance = impl.MetricAdvance(c, size);
            if (!IsBlank(c)) {
                g.info.minX = 0;
                g.info.maxX = g.info.advance;
                g.info.minY = -0.2f * static_cast<float>(size);
                g.info.maxY = 0.8f * static_cast<float>(size);
            }
            g.w = -1;  // the solid block
        } else {
            RenderedGlyph r;
            FT_Face face = nullptr;
            FT_UInt gi = 0;
            // The owner's face draws the glyph, but the pixels and the cache entry go to this
            // font, so text with fallback characters needs one texture.
            Font* owner = this;
            auto tryFont = [&](Font* f) {
                if (!f || f->m_Impl->metric || !f->m_Impl->face) return false;
                FT_UInt idx = FT_Get_Char_Index(f->m_Impl->face, c);
                if (idx == 0) return false;
                face = f->m_Impl->face;
                gi = idx;
                owner = f;
                return true;
            };
            bool found = tryFont(this);
            for (size_t i = 0; !found && i < m_Fallbacks.size(); ++i) found = tryFont(m_Fallbacks[i].Get());
            if (!found) {
                // Glyph 0 is the face's own missing-glyph picture. It is cached under the
                // character like any other, so the fonts are not searched again.
                face = impl.face;
                gi = 0;
                owner = this;
                g.info.missing = true;
            }
            owner->m_Impl->SetFaceSize(size);
            // If rendering fails, the entry is stored with no advance and no box, and later
            // requests return it without another try.
            if (face && RenderWith(face, gi, st, r)) {
                g.info.advance = r.advance;
                if (r.w > 0 && r.h > 0) {
                    int32_t x = 0, y = 0;
                    // Must come before the copy below: it can change side and swap the buffer, and
                    // the row offsets use both.
                    rebuilt = impl.Place(r.w, r.h, x, y);
                    for (int32_t row = 0; row < r.h; ++row) {
                        // atlas rows go bottom up: the glyph's top row lands highest
                        const int32_t ay = y + (r.h - 1 - row);
                        std::memcpy(&impl.alpha[static_cast<size_t>(ay) * impl.side + x],
                                    &r.rows[static_cast<size_t>(row) * r.w], static_cast<size_t>(r.w));
                    }
                    g.x = x;
                    g.y = y;
                    g.w = r.w;
                    g.h = r.h;
                    g.info.minX = static_cast<float>(r.left);
                    g.info.maxX = static_cast<float>(r.left + r.w);
                    g.info.maxY = static_cast<float>(r.top);
                    g.info.minY = static_cast<float>(r.top - r.h);
                }
            }
        }
        // Done after placing, so the division uses the side the atlas ended up with.
        impl.SetCoordinates(g);
        it = impl.glyphs.emplace(key, g).first;
    }
    const Glyph& g = it->second;
    // Copied out before the event below, since a listener that requests more glyphs could empty
    // the map.
    info = g.info;
    if (c < 128) {
        // The array serves one size and style at a time. Going from 16 to 24 empties it, and the
        // next ASCII glyphs come from the map once each.
        if (impl.fastSize != size || impl.fastStyle != st) {
            impl.ClearFast();
            impl.fastSize = size;
            impl.fastStyle = st;
        }
        impl.fast[c] = &g;
    }
    if (rebuilt) {
        // Counts once per request, even when the atlas doubled more than once: a glyph 600 pixels
        // wide takes an empty atlas from 256 through 512 to 1024.
        ++impl.rebuilds;
        // Coordinates of the glyph just read are already those of the new atlas.
        Ref<Font> self(this);
        textureRebuilt().Invoke(self);
    }
    return true;
}

float Font::LineHeight(int32_t size) const {
    // A size of 0 or less is measured as 1 here, while GetCharacterInfo refuses it.
    size = ClampSize(size);
    if (m_Impl->metric || !m_Impl->face) return static_cast<float>(size);
    m_Impl->SetFaceSize(size);
    return static_cast<float>(m_Impl->face->size->metrics.height) / 64.0f;
}

float Font::Ascent(int32_t size) const {
    size = ClampSize(size);
    if (m_Impl->metric || !m_Impl->face) return 0.8f * static_cast<float>(size);
    m_Impl->SetFaceSize(size);
    return static_cast<float>(m_Impl->face->size->metrics.ascender) / 64.0f;
}

float Font::Descent(int32_t size) const {
    size = ClampSize(size);
    if (m_Impl->metric || !m_Impl->face) return 0.2f * static_cast<float>(size);
    m_Impl->SetFaceSize(size);
    // FreeType gives the descender as negative below the baseline; the sign is turned so that -256
    // becomes 4 pixels. Ascent and descent can then be added, and for a metric font they sum to
    // the size.
    return -static_cast<float>(m_Impl->face->size->metrics.descender) / 64.0f;
}

Ref<Texture2D> Font::Texture() {
    Impl& impl = *m_Impl;
    // Requests only mark the texture as out of date, so a batch of new glyphs costs one
    // conversion. Each conversion makes a new texture object, so ask again after requests instead
    // of keeping an old one.
    if (impl.textureDirty || !impl.texture) {
        std::vector<uint8_t> rgba(impl.alpha.size() * 4);
        for (size_t i = 0; i < impl.alpha.size(); ++i) {
            rgba[i * 4 + 0] = 255;
            rgba[i * 4 + 1] = 255;
            rgba[i * 4 + 2] = 255;
            rgba[i * 4 + 3] = impl.alpha[i];
        }
        impl.texture = MakeObject<Texture2D>("Font Texture", impl.side, impl.side, std::move(rgba));
        impl.textureDirty = false;
    }
    return impl.texture;
}

Vector2Int Font::TextureSize() const noexcept { return {m_Impl->side, m_Impl->side}; }

uint8_t Font::AtlasAlpha(int32_t x, int32_t y) const noexcept {
    const Impl& impl = *m_Impl;
    // The range check comes first because a negative index would turn into a huge one in the
    // unsigned sum below.
    if (x < 0 || y < 0 || x >= impl.side || y >= impl.side) return 0;
    return impl.alpha[static_cast<size_t>(y) * impl.side + x];
}

int32_t Font::RebuildCount() const noexcept { return m_Impl->rebuilds; }

// Sets the metric advance in MetricAdvance, so changing a range shifts the layout of metric text.
// Both ends of each range are included.
bool Font::IsWide(char32_t c) noexcept {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace Engine
