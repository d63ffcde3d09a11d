/*
 * Turns a sprite into the mesh of a UI image: one stretched quad, a nine-part frame, repeated
 * tiles or a partial fill. Setters store a changed value and mark the graphic dirty; the later
 * rebuild calls OnPopulateMesh, which picks a generator by type. The generators take the rectangle
 * from GetPixelAdjustedRect, directly or through GetDrawingDimensions, and texture coordinates
 * from UVsOf, and write into the mesh builder passed in. Sprite pixels become local units by
 * dividing by a pixels-per-unit ratio, which the preferred and native sizes use too. VisitFields
 * reads and writes the stored fields directly, without going through the setters.
 */
#include "engine/ui/graphics/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Saturate.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/UiFields.h"

namespace Engine {

namespace {

// Both vectors hold left, bottom, right, top as fractions of the texture. The outer one bounds the
// sprite, the inner one the part within its borders; the defaults cover the whole texture.
struct SpriteUV {
    Vector4 outer{0, 0, 1, 1};
    Vector4 inner{0, 0, 1, 1};
};

SpriteUV UVsOf(const Sprite* s) {
    SpriteUV uv;
    if (!s) return uv;
    const Ref<Texture2D> t = s->Texture();
    // An empty texture would lead to a division by zero below, so the full 0..1 range is returned
    // instead.
    if (!t || t->Width() <= 0 || t->Height() <= 0) return uv;
    const float w = static_cast<float>(t->Width()), h = static_cast<float>(t->Height());
    const Rect r = s->Rect();
    const Vector4 b = s->Border();
    uv.outer = {r.XMin() / w, r.YMin() / h, r.XMax() / w, r.YMax() / h};
    // The border is also ordered left, bottom, right, top. A sprite at 0..32 with borders of 8 in
    // a 64 pixel texture gives outer 0..0.5 and inner 0.125..0.375.
    uv.inner = {(r.XMin() + b.x) / w, (r.YMin() + b.y) / h, (r.XMax() - b.z) / w, (r.YMax() - b.w) / h};
    return uv;
}

void AddQuad(VertexHelper& vh, Vector2 posMin, Vector2 posMax, Color32 c, Vector2 uvMin, Vector2 uvMax) {
    // Indices count from the vertices already present, so quads can be appended one after another
    // to the same builder.
    const int32_t start = vh.currentVertCount();
    vh.AddVert({posMin.x, posMin.y, 0}, c, {uvMin.x, uvMin.y});
    vh.AddVert({posMin.x, posMax.y, 0}, c, {uvMin.x, uvMax.y});
    vh.AddVert({posMax.x, posMax.y, 0}, c, {uvMax.x, uvMax.y});
    vh.AddVert({posMax.x, posMin.y, 0}, c, {uvMax.x, uvMin.y});
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}

// Borders shrink together when the rectangle is smaller than both of them.
Vector4 AdjustedBorders(Vector4 border, const Rect& r) {
    float b[4] = {border.x, border.y, border.z, border.w};
    const float size[2] = {r.width, r.height};
    for (int axis = 0; axis < 2; ++axis) {
        // Entries two apart are opposite sides: left and right for axis 0, bottom and top for axis
        // 1.
        const float combined = b[axis] + b[axis + 2];
        if (size[axis] < combined && combined != 0) {
            // Borders of 30 and 10 in a width of 20 get the ratio 0.5 and become 15 and 5. They
            // then meet exactly, with no room left for the centre.
            const float ratio = size[axis] / combined;
            b[axis] *= ratio;
            b[axis + 2] *= ratio;
        }
    }
    return {b[0], b[1], b[2], b[3]};
}

// Number of tiles needed to cover a span, counting a cut last one. An empty span needs none, and a
// tile without size counts as one. The negated comparisons also catch NaN.
int64_t TileCount(float span, float tile) {
    if (!(span > 0)) return 0;
    if (!(tile > 0)) return 1;
    // The small allowance keeps rounding noise from adding a sliver: 30.0001 / 10 still gives 3
    // tiles, not 4.
    const double n = std::ceil(static_cast<double>(span) / tile - 1e-4);
    // The cap keeps the caller's 64-bit sums in range: 1e9 * 1e9 tiles times 4 vertices is about
    // 4e18, below the limit of about 9.2e18.
    return n < 1 ? 1 : (n > 1e9 ? 1000000000 : static_cast<int64_t>(n));
}

}  // namespace

Image::Image() = default;

void Image::SetSprite(Ref<Sprite> s) {
    if (m_Sprite == s) return;
    m_Sprite = std::move(s);
    // The sprite decides texture, preferred size and texture coordinates, so material, layout and
    // vertices all have to be redone.
    SetAllDirty();
}

void Image::SetOverrideSprite(Ref<Sprite> s) {
    if (m_OverrideSprite == s) return;
    m_OverrideSprite = std::move(s);
    SetAllDirty();
}

void Image::SetType(Type t) {
    if (m_Type == t) return;
    m_Type = t;
    SetVerticesDirty();
}
void Image::SetPreserveAspect(bool on) {
    if (m_PreserveAspect == on) return;
    m_PreserveAspect = on;
    SetVerticesDirty();
}
void Image::SetFillCenter(bool on) {
    if (m_FillCenter == on) return;
    m_FillCenter = on;
    SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod m) {
    if (m_FillMethod == m) return;
    m_FillMethod = m;
    // An origin number means a different edge or corner under each method, so the old one is
    // dropped. Callers that want an origin other than 0 must set it after the method.
    m_FillOrigin = 0;
    SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
    // NaN would pass through the clamp and never compare equal to the stored value, so it is
    // turned into 0 first. Infinities are clamped like other numbers.
    const float a = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    if (m_FillAmount == a) return;
    m_FillAmount = a;
    SetVerticesDirty();
}
void Image::SetFillClockwise(bool on) {
    if (m_FillClockwise == on) return;
    m_FillClockwise = on;
    SetVerticesDirty();
}
// The number is stored unchecked. The linear fills compare it with one edge and treat any other
// value as the opposite edge; the radial fills use only its lowest two bits.
void Image::SetFillOrigin(int32_t origin) {
    if (m_FillOrigin == origin) return;
    m_FillOrigin = origin;
    SetVerticesDirty();
}
void Image::SetPixelsPerUnitMultiplier(float m) {
    // NaN and infinities become 1; finite values below 0.01 are raised to it, so -3 is stored as
    // 0.01.
    const float v = std::isfinite(m) ? std::max(0.01f, m) : 1.0f;
    if (m_PixelsPerUnitMultiplier == v) return;
    m_PixelsPerUnitMultiplier = v;
    SetVerticesDirty();
}

// Sprite pixels per canvas unit. A sprite at 200 on a canvas with reference 100 gives 2, so 64
// sprite pixels take 32 units. Without sprite and canvas both sides are 100 and the ratio is 1.
float Image::pixelsPerUnit() const {
    float spritePPU = 100.0f;
    if (const Ref<Sprite> s = activeSprite()) spritePPU = s->PixelsPerUnit();
    float reference = 100.0f;
    if (const Canvas* c = canvas()) reference = c->ReferencePixelsPerUnit();
    // Zero, negative and NaN references are replaced, since the value is a divisor.
    if (!(reference > 0)) reference = 100.0f;
    return spritePPU / reference;
}

bool Image::hasBorder() const {
    const Ref<Sprite> s = activeSprite();
    if (!s) return false;
    const Vector4 b = s->Border();
    return b.SqrMagnitude() > 0;
}

Ref<Texture2D> Image::mainTexture() const {
    // A sprite without a texture falls through to the base class, just like no sprite at all.
    if (const Ref<Sprite> s = activeSprite())
        if (Ref<Texture2D> t = s->Texture()) return t;
    return MaskableGraphic::mainTexture();
}

void Image::SetNativeSize() {
    const Ref<Sprite> s = activeSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    const float ppu = pixelsPerUnit();
    // With both anchors at the same point the size delta is the size itself; with stretched
    // anchors it would be added to a share of the parent's size.
    rt->SetAnchorMax(rt->AnchorMin());
    rt->SetSizeDelta({s->Rect().width / ppu, s->Rect().height / ppu});
    SetAllDirty();
}

float Image::PreferredWidth() const {
    const Ref<Sprite> s = activeSprite();
    if (!s) return 0;
    // The middle of a sliced or tiled image can shrink to nothing, so only the two borders are
    // asked for: 10 + 10 pixels at a ratio of 2 give 10 units.
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
        return (s->Border().x + s->Border().z) / multipliedPixelsPerUnit();
    return s->Rect().width / pixelsPerUnit();
}

float Image::PreferredHeight() const {
    const Ref<Sprite> s = activeSprite();
    if (!s) return 0;
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
        return (s->Border().y + s->Border().w) / multipliedPixelsPerUnit();
    return s->Rect().height / pixelsPerUnit();
}

// Returns the drawn area as left, bottom, right, top in local units. Preserving the aspect only
// ever shrinks the rectangle along one axis, and the pivot decides where the spare room goes.
Vector4 Image::GetDrawingDimensions(bool shouldPreserveAspect) const {
    const Ref<Sprite> s = activeSprite();
    Rect r = GetPixelAdjustedRect();
    // The height checks guard the two divisions below; a rectangle without height is returned as
    // it is.
    if (shouldPreserveAspect && s && s->Rect().width > 0 && s->Rect().height > 0 && r.height > 0) {
        const float spriteRatio = s->Rect().width / s->Rect().height;
        const float rectRatio = r.width / r.height;
        const Vector2 pivot = rectTransform() ? rectTransform()->Pivot() : Vector2(0.5f, 0.5f);
        // A 200 x 100 sprite in a 100 x 100 rectangle has ratio 2 against 1, so the height drops
        // to 50. With a pivot of 0.5 the bottom edge moves up by 25, which centres it.
        if (spriteRatio > rectRatio) {
            const float old = r.height;
            r.height = r.width / spriteRatio;
            r.y += (old - r.height) * pivot.y;
        } else {
            const float old = r.width;
            r.width = r.height * spriteRatio;
            r.x += (old - r.width) * pivot.x;
        }
    }
    return {r.XMin(), r.YMin(), r.XMax(), r.YMax()};
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    // Without a sprite the base class fills the mesh whatever the type, so the generators below
    // can rely on having one.
    if (!activeSprite()) {
        MaskableGraphic::OnPopulateMesh(vh);
        return;
    }
    switch (m_Type) {
        case Type::Simple: GenerateSimpleSprite(vh, m_PreserveAspect); break;
        case Type::Sliced: GenerateSlicedSprite(vh); break;
        case Type::Tiled: GenerateTiledSprite(vh); break;
        case Type::Filled: GenerateFilledSprite(vh, m_PreserveAspect); break;
    }
}

void Image::GenerateSimpleSprite(VertexHelper& vh, bool preserve) {
    const Vector4 v = GetDrawingDimensions(preserve);
    const SpriteUV uv = UVsOf(activeSprite().Get());
    // The builder may be the one shared by all graphics, so each generator empties it before
    // adding its own quads.
    vh.Clear();
    AddQuad(vh, {v.x, v.y}, {v.z, v.w}, Color32(m_Color), {uv.outer.x, uv.outer.y}, {uv.outer.z, uv.outer.w});
}

void Image::GenerateSlicedSprite(VertexHelper& vh) {
    // Without borders the eight outer parts would have no size, so one quad shows the same
    // picture.
    if (!hasBorder()) {
        GenerateSimpleSprite(vh, false);
        return;
    }
    const Ref<Sprite> s = activeSprite();
    const SpriteUV uv = UVsOf(s.Get());
    const Rect r = GetPixelAdjustedRect();
    const float ppu = multipliedPixelsPerUnit();
    // Borders are converted to local units first, because they are compared with the rectangle's
    // size.
    const Vector4 b = AdjustedBorders(s->Border() / ppu, r);
    // The four points hold the cut lines of both axes: x of one entry pairs with y of any other to
    // form a 4 x 4 grid. A rectangle from -50 to 50 with borders of 10 is cut at -50, -40, 40 and
    // 50.
    const Vector2 pos[4] = {{r.XMin(), r.YMin()},
                            {r.XMin() + b.x, r.YMin() + b.y},
                            {r.XMax() - b.z, r.YMax() - b.w},
                            {r.XMax(), r.YMax()}};
    // The texture is cut at the sprite's full borders even if the drawn ones were shrunk, so a
    // small image squeezes its border art instead of cropping it.
    const Vector2 tex[4] = {{uv.outer.x, uv.outer.y}, {uv.inner.x, uv.inner.y}, {uv.inner.z, uv.inner.w},
                            {uv.outer.z, uv.outer.w}};
    const Color32 c(m_Color);
    vh.Clear();
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            // Leaving out the centre gives a hollow frame of 8 quads, or 32 vertices.
            if (!m_FillCenter && x == 1 && y == 1) continue;
            AddQuad(vh, {pos[x].x, pos[y].y}, {pos[x + 1].x, pos[y + 1].y}, c, {tex[x].x, tex[y].y},
                    {tex[x + 1].x, tex[y + 1].y});
        }
    }
}

void Image::GenerateTiledSprite(VertexHelper& vh) {
    const Ref<Sprite> s = activeSprite();
    const SpriteUV uv = UVsOf(s.Get());
    const Rect r = GetPixelAdjustedRect();
    const float ppu = multipliedPixelsPerUnit();
    const Vector4 rawBorder = s->Border();
    // Only the part between the borders repeats: a 32 pixel sprite with borders of 4 on both sides
    // has tiles of 24 units at a ratio of 1.
    float tileW = (s->Rect().width - rawBorder.x - rawBorder.z) / ppu;
    float tileH = (s->Rect().height - rawBorder.y - rawBorder.w) / ppu;
    const Vector4 b = AdjustedBorders(rawBorder / ppu, r);
    const bool border = hasBorder();
    // These are offsets from the rectangle's bottom-left corner, not positions; ox and oy are
    // added when a quad is written.
    const float xMin = b.x, xMax = r.width - b.z, yMin = b.y, yMax = r.height - b.w;
    // If the borders leave nothing of the sprite to repeat, one tile is stretched over the whole
    // inner area.
    if (!(tileW > 0)) tileW = xMax - xMin;
    if (!(tileH > 0)) tileH = yMax - yMin;
    const Vector2 uvMin{uv.inner.x, uv.inner.y}, uvMax{uv.inner.z, uv.inner.w};

    // Enlarge the tiles evenly until the quads fit the vertex budget.
    int64_t nW = 0, nH = 0;
    for (int guard = 0; guard < 64; ++guard) {
        nW = TileCount(xMax - xMin, tileW);
        nH = TileCount(yMax - yMin, tileH);
        // This must match the quads written below: the centre tiles, a row or column along each of
        // the four edges, and four corners.
        int64_t quads = (m_FillCenter ? nW * nH : 0) + (border ? 2 * nW + 2 * nH + 4 : 0);
        if (quads * 4 <= kMaxTiledVertices) break;
        // Scaling both sides by f divides the number of centre tiles by about f squared, hence the
        // root. At four times the budget f is 2.02. Counts are rounded up, so one pass may not be
        // enough; the guard bounds the passes.
        const double f = std::sqrt(static_cast<double>(quads) * 4.0 / kMaxTiledVertices) * 1.01;
        tileW = static_cast<float>(tileW * f);
        tileH = static_cast<float>(tileH * f);
    }

    const Color32 c(m_Color);
    const float ox = r.XMin(), oy = r.YMin();
    vh.Clear();
    // One tile cut at the far edges; its coordinates are cut by the same share.
    auto tile = [&](float x1, float y1, float x2, float y2, float fullW, float fullH, Vector2 t0, Vector2 t1) {
        // A side without full size has no share to compute and counts as uncut, which avoids
        // dividing by zero.
        const float fx = fullW > 0 ? (x2 - x1) / fullW : 1.0f, fy = fullH > 0 ? (y2 - y1) / fullH : 1.0f;
        const Vector2 tEnd{t0.x + (t1.x - t0.x) * fx, t0.y + (t1.y - t0.y) * fy};
        AddQuad(vh, {ox + x1, oy + y1}, {ox + x2, oy + y2}, c, t0, tEnd);
    };
    if (m_FillCenter) {
        for (int64_t j = 0; j < nH; ++j) {
            const float y1 = yMin + static_cast<float>(j) * tileH, y2 = std::min(y1 + tileH, yMax);
            for (int64_t i = 0; i < nW; ++i) {
                // An inner width of 60 with tiles of 24 gives three: 0..24, 24..48 and 48..60. The
                // last is half a tile, so it shows half of the texture range. Multiplying by the
                // index avoids adding up rounding errors.
                const float x1 = xMin + static_cast<float>(i) * tileW, x2 = std::min(x1 + tileW, xMax);
                tile(x1, y1, x2, y2, tileW, tileH, uvMin, uvMax);
            }
        }
    }
    if (border) {
        const Vector2 o0{uv.outer.x, uv.outer.y}, o1{uv.outer.z, uv.outer.w};
        for (int64_t j = 0; j < nH; ++j) {
            const float y1 = yMin + static_cast<float>(j) * tileH, y2 = std::min(y1 + tileH, yMax);
            // The left and right edges repeat only upwards. Across, the full width passed is the
            // border's own width, so that direction is never cut.
            tile(0, y1, xMin, y2, xMin, tileH, {o0.x, uvMin.y}, {uvMin.x, uvMax.y});
            tile(xMax, y1, r.width, y2, r.width - xMax, tileH, {uvMax.x, uvMin.y}, {o1.x, uvMax.y});
        }
        for (int64_t i = 0; i < nW; ++i) {
            const float x1 = xMin + static_cast<float>(i) * tileW, x2 = std::min(x1 + tileW, xMax);
            // The bottom and top edges repeat sideways in the same columns as the centre tiles,
            // which keeps the pattern aligned.
            tile(x1, 0, x2, yMin, tileW, yMin, {uvMin.x, o0.y}, {uvMax.x, uvMin.y});
            tile(x1, yMax, x2, r.height, tileW, r.height - yMax, {uvMin.x, uvMax.y}, {uvMax.x, o1.y});
        }
        // The four corners are drawn once each, neither repeated nor cut.
        AddQuad(vh, {ox, oy}, {ox + xMin, oy + yMin}, c, o0, uvMin);
        AddQuad(vh, {ox + xMax, oy}, {ox + r.width, oy + yMin}, c, {uvMax.x, o0.y}, {o1.x, uvMin.y});
        AddQuad(vh, {ox, oy + yMax}, {ox + xMin, oy + r.height}, c, {o0.x, uvMax.y}, {uvMin.x, o1.y});
        AddQuad(vh, {ox + xMax, oy + yMax}, {ox + r.width, oy + r.height}, c, uvMax, o1);
    }
}

void Image::GenerateFilledSprite(VertexHelper& vh, bool preserve) {
    vh.Clear();
    // The builder is already empty here, so a fill this small draws nothing.
    if (m_FillAmount < 0.001f) return;
    Vector4 v = GetDrawingDimensions(preserve);
    const SpriteUV uv = UVsOf(activeSprite().Get());
    float tx0 = uv.outer.x, ty0 = uv.outer.y, tx1 = uv.outer.z, ty1 = uv.outer.w;
    const float a = m_FillAmount;
    if (m_FillMethod == FillMethod::Horizontal) {
        const float fill = (tx1 - tx0) * a;
        if (m_FillOrigin == static_cast<int32_t>(OriginHorizontal::Right)) {
            // Position and texture are cut by the same share, so the sprite is revealed, not
            // squashed. In a rectangle from 0 to 100, a quarter fill from the right starts at 75
            // and at three quarters of the texture range.
            v.x = v.z - (v.z - v.x) * a;
            tx0 = tx1 - fill;
        } else {
            v.z = v.x + (v.z - v.x) * a;
            tx1 = tx0 + fill;
        }
    } else if (m_FillMethod == FillMethod::Vertical) {
        const float fill = (ty1 - ty0) * a;
        if (m_FillOrigin == static_cast<int32_t>(OriginVertical::Top)) {
            v.y = v.w - (v.w - v.y) * a;
            ty0 = ty1 - fill;
        } else {
            v.w = v.y + (v.w - v.y) * a;
            ty1 = ty0 + fill;
        }
    } else if (a < 1.0f) {
        // Radial fills: the swept share of the full turn (a quarter, half or whole) drawn as a fan of
        // triangles from the centre of rotation.
        const int kind = m_FillMethod == FillMethod::Radial90 ? 1 : (m_FillMethod == FillMethod::Radial180 ? 2 : 4);
        // Degrees covered by the fill: a half-full Radial180 sweeps 0.5 * 2 * 90 = 90.
        const float sweep = a * static_cast<float>(kind) * 90.0f;
        // centre and starting angle by origin
        float cx = (v.x + v.z) * 0.5f, cy = (v.y + v.w) * 0.5f, start = -90.0f;
        if (kind == 1) {
            // The mask maps any stored number, even a negative one, to 0..3. In that order the
            // centre is the bottom-left, top-left, top-right and bottom-right corner.
            const int o = m_FillOrigin & 3;
            cx = (o == 2 || o == 3) ? v.z : v.x;
            cy = (o == 1 || o == 2) ? v.w : v.y;
            start = 90.0f * static_cast<float>((o + (m_FillClockwise ? 1 : 0)) % 4);
        } else if (kind == 2) {
            const int o = m_FillOrigin & 3;
            if (o == 0) cy = v.y;
            else if (o == 1) cx = v.x;
            else if (o == 2) cy = v.w;
            else cx = v.z;
            start = 180.0f + 90.0f * static_cast<float>(o) - 90.0f;
            if (!m_FillClockwise) start += 180.0f;
        } else {
            start = -90.0f + 90.0f * static_cast<float>(-(m_FillOrigin & 3));
        }
        // Angles grow anticlockwise from the positive x axis, so a clockwise fill counts down.
        const float dir = m_FillClockwise ? -1.0f : 1.0f;
        const Color32 c(m_Color);
        // One step for every started 5 degrees and at least one: a sweep of 90 gives 18 triangles
        // from 20 vertices.
        const int steps = std::max(1, CeilToInt(sweep / 5.0f));
        auto pointAt = [&](float deg) {
            // the ray from the centre to the rectangle's edge
            const double rad = deg * 3.14159265358979323846 / 180.0;
            const double dx = std::cos(rad), dy = std::sin(rad);
            double t = 1e30;
            // Each test measures the distance to the edge the ray faces, and the smallest wins.
            // From the centre of a 100 x 40 rectangle at 45 degrees the side is 70.7 away and the
            // top 28.3, so the point is 20 right and 20 up. Directions almost parallel to an edge
            // are skipped to avoid dividing by nearly zero.
            if (dx > 1e-9) t = std::min(t, (v.z - cx) / dx);
            if (dx < -1e-9) t = std::min(t, (v.x - cx) / dx);
            if (dy > 1e-9) t = std::min(t, (v.w - cy) / dy);
            if (dy < -1e-9) t = std::min(t, (v.y - cy) / dy);
            if (t > 1e29) t = 0;
            return Vector2(static_cast<float>(cx + dx * t), static_cast<float>(cy + dy * t));
        };
        // Maps a point to the texture by its relative place in the drawn area, so the picture
        // stays still while the fill grows. An area without width or height uses the lower
        // coordinate.
        auto uvAt = [&](Vector2 p) {
            const float w = v.z - v.x, h = v.w - v.y;
            return Vector2(tx0 + (tx1 - tx0) * (w != 0 ? (p.x - v.x) / w : 0),
                           ty0 + (ty1 - ty0) * (h != 0 ? (p.y - v.y) / h : 0));
        };
        const int32_t centre = vh.currentVertCount();
        vh.AddVert({cx, cy, 0}, c, uvAt({cx, cy}));
        for (int i = 0; i <= steps; ++i) {
            const Vector2 p = pointAt(start + dir * sweep * static_cast<float>(i) / static_cast<float>(steps));
            vh.AddVert({p.x, p.y, 0}, c, uvAt(p));
            // The first rim point only opens the fan. Rim point i has index centre + i + 1, so
            // each triangle joins the centre, the previous point and the new one.
            if (i > 0) vh.AddTriangle(centre, centre + i, centre + i + 1);
        }
        return;
    }
    // Reached by linear fills with their shortened edges, and by full radial fills, for which the
    // plain quad is enough.
    AddQuad(vh, {v.x, v.y}, {v.z, v.w}, Color32(m_Color), {tx0, ty0}, {tx1, ty1});
}

void Image::VisitFields(FieldVisitor& v) {
    MaskableGraphic::VisitFields(v);
    v.Field("m_Sprite", m_Sprite);
    // The last two arguments are the first and last enumerators. A type added at the end needs
    // this bound moved, a case in OnPopulateMesh and a row in the registration below.
    UiFields::EnumField(v, *this, "m_Type", m_Type, Type::Simple, Type::Filled);
    v.Field("m_PreserveAspect", m_PreserveAspect);
    v.Field("m_FillCenter", m_FillCenter);
    UiFields::EnumField(v, *this, "m_FillMethod", m_FillMethod, FillMethod::Horizontal, FillMethod::Radial360);
    UiFields::Checked(
        v, *this, "m_FillAmount", m_FillAmount, [](float x) { return std::isfinite(x); }, "is not finite");
    // The check above only concerns finite values, so the range is enforced here: 1.5 becomes 1,
    // as in the setter.
    m_FillAmount = std::clamp(m_FillAmount, 0.0f, 1.0f);
    v.Field("m_FillClockwise", m_FillClockwise);
    v.Field("m_FillOrigin", m_FillOrigin);
    UiFields::Checked(
        v, *this, "m_PixelsPerUnitMultiplier", m_PixelsPerUnitMultiplier,
        [](float x) { return std::isfinite(x) && x > 0; }, "is not a positive number");
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::Image, "Engine.UI.Image", "Engine.UI").Base<Engine::MaskableGraphic>();
ENGINE_REGISTER_TYPE(Engine::Image::Type, "Engine.UI.Image+Type", "Engine.UI")
    .Value("Simple", Engine::Image::Type::Simple)
    .Value("Sliced", Engine::Image::Type::Sliced)
    .Value("Tiled", Engine::Image::Type::Tiled)
    .Value("Filled", Engine::Image::Type::Filled);
// The names here and the bounds in VisitFields describe the same enum and have to be changed
// together.
ENGINE_REGISTER_TYPE(Engine::Image::FillMethod, "Engine.UI.Image+FillMethod", "Engine.UI")
    .Value("Horizontal", Engine::Image::FillMethod::Horizontal)
    .Value("Vertical", Engine::Image::FillMethod::Vertical)
    .Value("Radial90", Engine::Image::FillMethod::Radial90)
    .Value("Radial180", Engine::Image::FillMethod::Radial180)
    .Value("Radial360", Engine::Image::FillMethod::Radial360);
