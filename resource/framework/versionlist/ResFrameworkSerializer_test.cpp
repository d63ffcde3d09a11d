/*
 * Checks the shared serializer through its read-write variant: header check, choice of callback by
 * version, bytes written and refusal of empty callbacks. A one-byte body stands in for a real
 * list, so that expected streams can be spelled out in full. Each test registers its own callbacks
 * on a fresh serializer.
 */
#include "resource/framework/base/ResFrameworkSerializer.h"

#include "engine/io/MemoryStream.h"
#include "resource/framework/versionlist/ReadWriteVersionListSerializer.h"

#include <gtest/gtest.h>

using Engine::MemoryStream;
using namespace Travok::Managers::ResourceManagerV2::Framework;
using Resource::LocalVersionList;
using Resource::ReadWriteVersionListSerializer;

namespace {

// Returns a fixed text when nothing is thrown, so a missing exception fails the comparison; other
// exception types pass through.
std::string MessageOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const ResFrameworkException& e) {
        return e.Message();
    }
    return "(no ResFrameworkException)";
}

// A body writer that stores one byte: the list's ready flag.
bool WriteFlag(Engine::Stream& s, const LocalVersionList& list) {
    // Declines before writing, so a refused list adds no body byte.
    if (!list.IsValid()) return false;
    s.WriteByte(list.IsReady ? 1 : 0);
    return true;
}

// Any byte but 1, the end of the stream included, reads as not ready.
LocalVersionList ReadFlag(Engine::Stream& s) {
    LocalVersionList list("v", {}, {}, s.ReadByte() == 1);
    return list;
}

}  // namespace

TEST(ResFrameworkSerializer, HeaderMismatchShowsTheBytesReadWithTheEndAsFF) {
    ReadWriteVersionListSerializer serializer;
    serializer.RegisterDeserializeCallback(0, ReadFlag);
    // Expected texts are UTF-8, so byte 0xE9 appears as C3 A9. That literal is split before "FW"
    // because F would otherwise count as another hex digit of the escape.
    struct Case {
        std::vector<uint8_t> bytes;
        std::string shown;
    } cases[] = {
        {{}, "\xC3\xBF\xC3\xBF\xC3\xBF"},                  // an empty stream: three U+00FF
        {{'G'}, "G\xC3\xBF\xC3\xBF"},                       // one byte, then the end
        {{'G', 'F', 'P', 0}, "GFP"},                        // another list kind
        {{0xE9, 'F', 'W'}, "\xC3\xA9" "FW"},                // a high byte shows as that character
    };
    for (const auto& c : cases) {
        MemoryStream s(c.bytes);
        EXPECT_EQ(MessageOf([&] { serializer.Deserialize(s); }),
                  "Header is invalid, need 'GFW', current '" + c.shown + "'.");
    }
}

TEST(ResFrameworkSerializer, UnknownVersionsFailToReadAndGiveNoHeader) {
    ReadWriteVersionListSerializer serializer;
    serializer.RegisterDeserializeCallback(0, ReadFlag);
    // Magic, then version 4, then the flag byte; only version 0 has a reader.
    std::vector<uint8_t> v4{'G', 'F', 'W', 4, 1};
    MemoryStream a(v4);
    EXPECT_EQ(MessageOf([&] { serializer.Deserialize(a); }), "Deserialize callback '4' is not exist.");
    // A second stream over the same bytes, because the failed read has already advanced the first.
    MemoryStream b(v4);
    // Starts out as a filled record, so that the reset is visible.
    LocalVersionList header("x", {}, {}, true);
    EXPECT_FALSE(serializer.TryGetHeader(b, header));
    EXPECT_FALSE(header.IsValid());  // reset to the empty record
    MemoryStream c(std::vector<uint8_t>{'G', 'F', 'P', 0});
    EXPECT_FALSE(serializer.TryGetHeader(c, header));  // another kind: false, no error
}

TEST(ResFrameworkSerializer, WritesMagicAndVersionThenTheBody) {
    ReadWriteVersionListSerializer serializer;
    LocalVersionList list("v", {}, {}, true);
    MemoryStream none;
    EXPECT_EQ(MessageOf([&] { serializer.Serialize(none, list); }), "No serialize callback registered.");
    // The missing callback is noticed before the magic goes out.
    EXPECT_EQ(none.Length(), 0);

    // Registered in descending order to show that the latest version is the highest number, not
    // the last one added.
    serializer.RegisterSerializeCallback(2, WriteFlag);
    serializer.RegisterSerializeCallback(1, WriteFlag);
    EXPECT_EQ(serializer.LatestSerializeCallbackVersion(), 2);
    MemoryStream out;
    // With no version given, the latest is used: 'G', 'F', 'W', then 2, then flag 1.
    EXPECT_TRUE(serializer.Serialize(out, list));
    EXPECT_EQ(out.ToArray(), (std::vector<uint8_t>{'G', 'F', 'W', 2, 1}));

    // An invalid list: the writer declines, but the magic and version are already out.
    MemoryStream invalid;
    // The writer's false becomes the result of Serialize.
    EXPECT_FALSE(serializer.Serialize(invalid, LocalVersionList()));
    EXPECT_EQ(invalid.ToArray(), (std::vector<uint8_t>{'G', 'F', 'W', 2}));

    MemoryStream missing;
    EXPECT_EQ(MessageOf([&] { serializer.Serialize(missing, list, 7); }), "Serialize callback '7' is not exist.");

    // Reading picks its callback by the version byte in the stream, so version 2 needs its own
    // reader.
    serializer.RegisterDeserializeCallback(2, ReadFlag);
    MemoryStream back(out.ToArray());
    EXPECT_TRUE(serializer.Deserialize(back).IsReady);
}

// An empty callback is refused on registration, not at first use.
TEST(ResFrameworkSerializer, RefusesEmptyCallbacks) {
    ReadWriteVersionListSerializer serializer;
    EXPECT_EQ(MessageOf([&] { serializer.RegisterSerializeCallback(0, nullptr); }), "Serialize callback is invalid.");
    EXPECT_EQ(MessageOf([&] { serializer.RegisterDeserializeCallback(0, nullptr); }), "Deserialize callback is invalid.");
    EXPECT_EQ(MessageOf([&] { serializer.RegisterTryGetHeaderCallback(0, nullptr); }),
              "Try get header callback is invalid.");
}
