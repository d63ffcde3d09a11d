/*
 * Tests how sprites are cut and tagged, then follows a request through the manager: handler,
 * callback, registration and answer. The manager test resets the shared state first, so nothing
 * registered elsewhere can answer.
 */
#include "engine/assets/SpriteAtlas.h"

#include <gtest/gtest.h>

#include "engine/base/Exceptions.h"
#include "testing/TestPlayer.h"

using namespace Engine;

namespace {

Ref<SpriteAtlas> MakeAtlas(const std::string& tag) {
    auto tex = MakeObject<Texture2D>(tag + "Tex", 8, 8);
    // The empty name makes the atlas take its tag as name. Sprite "b" ends exactly at the corner
    // of the 8 by 8 texture, the furthest a rectangle may reach.
    return SpriteAtlas::Create("", tag, tex, {{"a", Rect(0, 0, 4, 4)}, {"b", Rect(4, 4, 4, 4), {0, 0}, 10}});
}

}  // namespace

TEST(SpriteAtlas, SpritesAreCutFromTheTextureAndTagged) {
    auto atlas = MakeAtlas("Common");
    EXPECT_EQ(atlas->Name(), "Common");
    ASSERT_EQ(atlas->SpriteCount(), 2);
    auto b = atlas->GetSprite("b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Texture(), atlas->Texture());
    EXPECT_EQ(b->AtlasTag(), "Common");
    EXPECT_TRUE(b->Packed());
    EXPECT_EQ(b->PixelsPerUnit(), 10.0f);
    EXPECT_TRUE(atlas->CanBindTo(b));
    // The name matches but the tag does not, which is not enough.
    EXPECT_FALSE(atlas->CanBindTo(MakeAtlas("Other")->GetSprite("b")));
    EXPECT_TRUE(MakeAtlas("Common")->CanBindTo(b));  // another atlas of the same tag holding the name
    EXPECT_FALSE(atlas->CanBindTo(Ref<Sprite>()));
    EXPECT_FALSE(atlas->GetSprite("c"));

    auto tex = atlas->Texture();
    EXPECT_THROW(SpriteAtlas::Create("", "", tex, {}), ArgumentException);
    EXPECT_THROW(SpriteAtlas::Create("", "T", tex, {{"a", Rect(0, 0, 1, 1)}, {"a", Rect(0, 0, 1, 1)}}), ArgumentException);
    // 6 + 4 = 10 lies beyond the 8 pixels of the texture.
    EXPECT_THROW(SpriteAtlas::Create("", "T", tex, {{"a", Rect(6, 6, 4, 4)}}), ArgumentException);
    EXPECT_THROW(SpriteAtlas::Create("", "T", {}, {}), ArgumentNullException);
    EXPECT_THROW(Sprite::Create(tex, Rect(0, 0, 2, 2), {0.5f, 0.5f}, 0), ArgumentException);
}

TEST(SpriteAtlasManager, RequestsReachTheHandlersAndTheCallbackAnswersEveryoneWaiting) {
    Testing::TestPlayer player;
    SpriteAtlasManager::Reset();
    std::vector<std::string> asked;
    // Kept for later, so the handler behaves like a loader that answers after some time.
    SpriteAtlasManager::AtlasCallback pending;
    SpriteAtlasManager::AtlasRequested().Add(
        Delegate<void(const std::string&, const SpriteAtlasManager::AtlasCallback&)>(
            [&](const std::string& tag, const SpriteAtlasManager::AtlasCallback& cb) {
                asked.push_back(tag);
                pending = cb;
            }));
    std::vector<Ref<SpriteAtlas>> got;
    SpriteAtlasManager::RequestAtlas("Common", [&](const Ref<SpriteAtlas>& a) { got.push_back(a); });
    SpriteAtlasManager::RequestAtlas("Common", [&](const Ref<SpriteAtlas>& a) { got.push_back(a); });
    // The second request is announced as well, although the first for the same tag is still open.
    EXPECT_EQ(asked, (std::vector<std::string>{"Common", "Common"}));
    EXPECT_EQ(SpriteAtlasManager::PendingRequestCount(), 2);
    EXPECT_TRUE(got.empty());

    auto atlas = MakeAtlas("Common");
    // A single answer serves both waiting requests, since they are queued by tag.
    pending(atlas);  // the loader answers
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], atlas);
    EXPECT_EQ(SpriteAtlasManager::Find("Common"), atlas);
    EXPECT_EQ(SpriteAtlasManager::PendingRequestCount(), 0);

    // A registered atlas is answered at once, without asking the handlers.
    SpriteAtlasManager::RequestAtlas("Common", [&](const Ref<SpriteAtlas>& a) { got.push_back(a); });
    EXPECT_EQ(got.size(), 3u);
    EXPECT_EQ(asked.size(), 2u);
    // A destroyed atlas no longer counts as registered.
    Object::DestroyImmediate(atlas);
    // The local reference still exists, so this shows that destruction, not the last reference
    // going away, ends the registration.
    EXPECT_FALSE(SpriteAtlasManager::Find("Common"));
    SpriteAtlasManager::RequestAtlas("Common");
    // Even without a callback, a request that finds no live atlas raises the event.
    EXPECT_EQ(asked.size(), 3u);
}
