/*
 * Decode fills just the DecodedAsset members that belong to the entry's kind, and Materialise
 * switches on the same kind to turn them into objects, so a new kind needs a case in both. Atlas
 * JSON is checked in Decode, but a template stays plain text until Materialise parses it, so its
 * errors appear only then. An atlas also needs its texture from the resolver at that point. The
 * order of the returned objects matters to callers, who take the first one as the main asset.
 */
#include "engine/assets/AssetDecoder.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/base/Exceptions.h"
#include "engine/core/SceneObject.h"
#include "engine/serial/Document.h"

namespace Engine {

namespace {

// A missing key gives the default, but a key that is present with another type, null included,
// raises an error and is not replaced by the default.
float Number(const nlohmann::json& obj, const char* key, float def) {
    auto it = obj.find(key);
    if (it == obj.end()) return def;
    if (!it->is_number()) throw FormatException(std::string("The atlas member '") + key + "' is not a number.");
    const double v = it->get<double>();
    if (!std::isfinite(v)) throw FormatException(std::string("The atlas member '") + key + "' is not finite.");
    return static_cast<float>(v);
}

// The static empty object lets a missing member be returned by reference. Number then finds no
// keys in it and answers its defaults, so a sprite without "pivot" gets (0.5, 0.5).
const nlohmann::json& Member(const nlohmann::json& obj, const char* key) {
    static const nlohmann::json empty = nlohmann::json::object();
    auto it = obj.find(key);
    if (it == obj.end()) return empty;
    if (!it->is_object()) throw FormatException(std::string("The atlas member '") + key + "' is not an object.");
    return *it;
}

void DecodeAtlas(DecodedAsset& d, std::span<const uint8_t> bytes) {
    // The final false turns parser exceptions off; broken JSON comes back as a discarded value and
    // is reported as a FormatException that names the atlas.
    nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw FormatException("The sprite atlas '" + d.name + "' is not a JSON object.");
    auto tag = j.find("tag");
    auto texture = j.find("texture");
    if (tag == j.end() || !tag->is_string() || tag->get<std::string>().empty())
        throw FormatException("The sprite atlas '" + d.name + "' has no tag.");
    if (texture == j.end() || !texture->is_string() || texture->get<std::string>().empty())
        throw FormatException("The sprite atlas '" + d.name + "' names no texture.");
    d.atlasTag = tag->get<std::string>();
    d.atlasTexture = texture->get<std::string>();
    auto sprites = j.find("sprites");
    // An atlas without a "sprites" member is valid and has no sprites; only a member that is not
    // an array is an error.
    if (sprites == j.end()) return;
    if (!sprites->is_array()) throw FormatException("The sprite atlas '" + d.name + "' has no sprite list.");
    for (const auto& s : *sprites) {
        // contains has to come first, since reading a missing key from a const JSON object with []
        // is undefined.
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
            throw FormatException("The sprite atlas '" + d.name + "' has a sprite without a name.");
        PackedSpriteInfo info;
        info.name = s["name"].get<std::string>();
        const auto& rect = Member(s, "rect");
        info.rect = Rect(Number(rect, "x", 0), Number(rect, "y", 0), Number(rect, "width", 0), Number(rect, "height", 0));
        const auto& pivot = Member(s, "pivot");
        info.pivot = Vector2(Number(pivot, "x", 0.5f), Number(pivot, "y", 0.5f));
        const auto& border = Member(s, "border");
        info.border = Vector4(Number(border, "x", 0), Number(border, "y", 0), Number(border, "z", 0), Number(border, "w", 0));
        // Read from the sprite itself, not from a nested member like the values above.
        info.pixelsPerUnit = Number(s, "pixelsPerUnit", Sprite::kDefaultPixelsPerUnit);
        d.atlasSprites.push_back(std::move(info));
    }
}

}  // namespace

// The folder part is cut off first, so a dot in a folder name is not taken for an extension. Only
// the last extension goes: "Assets/a.b.png" gives "a.b". A leading dot is kept, so ".cfg" stays
// ".cfg".
std::string AssetDecoder::ObjectNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.find_last_of('.');
    if (dot != std::string::npos && dot > 0) file.resize(dot);
    return file;
}

DecodedAsset AssetDecoder::Decode(BundleEntryKind kind, const std::string& path, std::span<const uint8_t> bytes) {
    DecodedAsset d;
    d.kind = kind;
    d.name = ObjectNameOf(path);
    switch (kind) {
        case BundleEntryKind::Binary: d.bytes.assign(bytes.begin(), bytes.end()); break;
        // These three kinds are copied without any check, so a broken template still passes
        // Decode.
        case BundleEntryKind::Text:
        case BundleEntryKind::Template:
        case BundleEntryKind::Scene: d.text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size()); break;
        case BundleEntryKind::Texture: d.image = PngCodec::Decode(bytes); break;
        case BundleEntryKind::Atlas: DecodeAtlas(d, bytes); break;
    }
    return d;
}

// Takes the decoded asset by value so that large buffers, such as pixels and bytes, can be moved
// into the objects instead of copied.
std::vector<Ref<Object>> AssetDecoder::Materialise(DecodedAsset d, const AssetResolver& resolve) {
    std::vector<Ref<Object>> out;
    switch (d.kind) {
        case BundleEntryKind::Binary: out.push_back(MakeObject<BinaryAsset>(d.name, std::move(d.bytes))); break;
        case BundleEntryKind::Text: out.push_back(MakeObject<TextAsset>(d.name, std::move(d.text))); break;
        case BundleEntryKind::Texture: {
            auto tex = MakeObject<Texture2D>(d.name, d.image.width, d.image.height, std::move(d.image.rgba));
            auto sprite = Sprite::Create(tex, Rect(0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())));
            // The texture goes before the sprite because an untyped load answers the first object.
            out.push_back(tex);
            out.push_back(sprite);
            break;
        }
        case BundleEntryKind::Atlas: {
            Ref<Texture2D> tex;
            // Calling an empty std::function would throw bad_function_call, so without a resolver
            // the atlas fails with the error below, just as when the texture is not found or has
            // another type.
            if (resolve) tex = resolve(d.atlasTexture, &typeid(Texture2D)).As<Texture2D>();
            if (!tex)
                throw FormatException("The sprite atlas '" + d.name + "' cannot find its texture '" + d.atlasTexture + "'.");
            auto atlas = SpriteAtlas::Create(d.name, d.atlasTag, tex, d.atlasSprites);
            out.push_back(atlas);
            for (const auto& s : atlas->GetSprites()) out.push_back(s);
            break;
        }
        case BundleEntryKind::Template: {
            Document doc = Document::Parse(d.text);
            std::vector<Ref<SceneObject>> roots = doc.CreateDetached();
            if (roots.empty()) throw FormatException("The template '" + d.name + "' has no objects.");
            // Extra roots are only warned about, and the first one becomes the asset.
            if (roots.size() > 1)
                Log::Warning("The template '" + d.name + "' has " + std::to_string(roots.size()) +
                             " root objects; only the first is used.");
            // The file name replaces the root name written in the document, in line with the other
            // kinds.
            roots[0]->SetName(d.name);
            out.push_back(roots[0]);
            break;
        }
        // Decode accepts scenes and keeps their text, but no asset object exists for them, so
        // reaching this point is a wrong call and not bad data.
        case BundleEntryKind::Scene:
            throw InvalidOperationException("The scene '" + d.name + "' is loaded through the scene manager, not as an asset.");
    }
    return out;
}

}  // namespace Engine
