#pragma once
// AssetDecoder: turns one stored file (a bundle entry or a built-in resource) into engine objects, in two
// steps so that asynchronous loads do the heavy part off the main thread:
//   Decode       pure data work (PNG pixels, atlas description), safe on any thread; raises FormatException
//   Materialise  makes the engine objects, on the main thread; the first object is the main asset
// Objects per kind: text -> TextAsset; binary -> BinaryAsset; texture -> Texture2D, then a full-size Sprite;
// atlas -> SpriteAtlas, then its sprites; template -> the document's root scene object, outside every scene.
// Every object is named after the file name without extension.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/assets/BundleFormat.h"
#include "engine/assets/PngCodec.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Object.h"

namespace Engine {

struct DecodedAsset {
    BundleEntryKind kind = BundleEntryKind::Binary;
    std::string name;           // object name (file name without extension)
    std::string text;           // text, template and scene documents
    std::vector<uint8_t> bytes; // binary
    DecodedImage image;         // texture
    // atlas
    std::string atlasTag;
    std::string atlasTexture;   // asset path of the packed texture
    std::vector<PackedSpriteInfo> atlasSprites;
};

// Finds another asset by path (an atlas's texture); none when there is none.
using AssetResolver = std::function<Ref<Object>(const std::string& path, const std::type_info* type)>;

class AssetDecoder {
public:
    // "Assets/UI/a.png" -> "a".
    static std::string ObjectNameOf(const std::string& path);
    static DecodedAsset Decode(BundleEntryKind kind, const std::string& path, std::span<const uint8_t> bytes);
    // Raises FormatException or ArgumentException for content that cannot be made into objects.
    static std::vector<Ref<Object>> Materialise(DecodedAsset decoded, const AssetResolver& resolve);
};

}  // namespace Engine
