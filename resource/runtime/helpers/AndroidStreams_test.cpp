/*
 * Tests the streams that read packaged game assets on Android, against a Java side built in
 * memory. The fixture defines the fake Java classes, points the streaming-assets path at a package
 * and clears the static state of the code under test before and after each test, as it would
 * otherwise carry over. Tests put bytes into the asset maps, open a path through the file-system
 * helper, and check the kind of stream, the bytes, the messages and the recorded Java calls.
 */
#include "resource/runtime/android/AndroidFileSystemStream.h"
#include "resource/runtime/android/AndroidInputStream.h"
#include "resource/runtime/helpers/DefaultFileSystemHelper.h"
#include "resource/runtime/android/ResourcesAndroidUtility.h"

#include "engine/core/SceneObject.h"
#include "engine/io/File.h"
#include "engine/java/JavaRegistry.h"
#include "engine/player/Application.h"
#include "resource/framework/filesystem/CommonFileSystemStream.h"
#include "resource/framework/filesystem/FileSystem.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "testing/TestPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace Travok::Managers::ResourceManagerV2;
using Engine::JavaException;
using Engine::JavaInstance;
using Engine::JavaRef;
using Engine::JavaRegistry;
using Engine::JavaValue;
using Framework::ResFrameworkException;
using Framework::FileSystem::FileSystemAccess;
using Runtime::AndroidFileSystemStream;
using Runtime::AndroidInputStream;
using Runtime::DefaultFileSystemHelper;
using Runtime::ResourcesAndroidUtility;

namespace {

// What follows "!/assets/" is the asset name handed to Java: kApk + "/res/a.dat" is looked up as
// "res/a.dat", which is also how the asset maps are keyed.
const std::string kApk = "jar:file:///data/app/game/base.apk!/assets";
const std::string kObb = "jar:file:///sdcard/Android/obb/main.1.obb!/assets";

// Turns a throw into a text that can be compared. The fallback text matches no expected message,
// so a call that throws nothing fails its check; exceptions of unrelated types are not caught
// here.
std::string MessageOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const ResFrameworkException& e) {
        return e.Message();
    }
    return "(no ResFrameworkException)";
}

// A repeatable pattern: element i is 13 * i + 1 modulo 256, so Bytes(3) is 1, 14, 27. As 13 is
// odd, values repeat only every 256 bytes, and a read that is off by a few bytes gives a wrong
// value.
std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 13 + 1);
    return v;
}

// The Java side of a device: an input stream over bytes, the activity's asset manager, and the
// resource module's Java class, all over one map of assets.
struct FakeStream {
    std::vector<uint8_t> bytes;
    // Shared by read, readNBytes, skip and available; reset puts it back to 0 however far the
    // stream has moved.
    size_t position = 0;
    bool closed = false;
};

struct FakeAndroid {
    // Looked up when a Java method runs, so a test may add assets after Define has been called.
    std::map<std::string, std::vector<uint8_t>> assets;      // package assets
    std::map<std::string, std::vector<uint8_t>> obbAssets;   // assets of the expansion file
    // Holds opens, skips and whole-file reads in the order they came. Reads from a stream, reset,
    // available and close leave no entry, so expected lists don't mention them.
    std::vector<std::string> calls;

    // Define must have run, as the class is looked up in the registry. Each call makes a new Java
    // object with a position and a copy of the bytes of its own, so two streams over one asset
    // don't disturb each other.
    JavaRef NewStream(std::vector<uint8_t> bytes) {
        JavaRef stream = JavaRegistry::Find("java.io.InputStream")->Construct({});
        stream->SetState(std::make_shared<FakeStream>(FakeStream{std::move(bytes)}));
        return stream;
    }

    // The methods that use the maps or the call log capture this, so they may be called only while
    // this object lives.
    void Define() {
        JavaRegistry::Define("java.io.InputStream")
            .Method("read", [](JavaInstance& self) {
                auto s = self.State<FakeStream>();
                // As in Java, a byte comes back as 0 to 255 and the end as -1; the wider type
                // keeps byte 255 apart from the end.
                return s->position < s->bytes.size() ? int32_t{s->bytes[s->position++]} : int32_t{-1};
            })
            .Method("readNBytes", [](JavaInstance& self, int32_t length) {
                auto s = self.State<FakeStream>();
                // Capped at what is left, so a request for 10 with 6 left gives 6 bytes and one at
                // the end gives an empty array.
                size_t n = std::min(static_cast<size_t>(length), s->bytes.size() - s->position);
                std::vector<uint8_t> out(s->bytes.begin() + static_cast<std::ptrdiff_t>(s->position),
                                         s->bytes.begin() + static_cast<std::ptrdiff_t>(s->position + n));
                s->position += n;
                return out;
            })
            .Method("available", [](JavaInstance& self) {
                auto s = self.State<FakeStream>();
                // Shrinks as the stream is read: after 500 of 2000 bytes it gives 1500. A length
                // taken from it at that point would be too small, which the length check in the
                // seeking test would show.
                return static_cast<int32_t>(s->bytes.size() - s->position);
            })
            .Method("reset", [](JavaInstance& self) { self.State<FakeStream>()->position = 0; })
            .Method("skip", [this](JavaInstance& self, int64_t count) {
                // Logged before the cap is applied, so the log shows what was asked for and not
                // how far the stream moved.
                calls.push_back("skip " + std::to_string(count));
                auto s = self.State<FakeStream>();
                // Skips at most 300 bytes a call, as real streams may skip less than asked.
                int64_t n = std::min<int64_t>({count, 300, static_cast<int64_t>(s->bytes.size() - s->position)});
                // A negative count would win the minimum above; it moves nothing instead of
                // stepping back.
                if (n < 0) n = 0;
                s->position += static_cast<size_t>(n);
                return n;
            })
            .Method("close", [](JavaInstance& self) { self.State<FakeStream>()->closed = true; });
        JavaRegistry::Define("android.content.res.AssetManager").Method("open", [this](JavaInstance&, std::string name) {
            calls.push_back("open " + name);
            auto it = assets.find(name);
            // A missing asset is a Java exception here but a null value from the static methods
            // below, so the code under test meets both ways of failing.
            if (it == assets.end()) throw JavaException("java.io.FileNotFoundException: " + name);
            return NewStream(it->second);
        });
        JavaRegistry::Define(Engine::JavaBridge::kActivityClass)
            .Method("getAssets", [](JavaInstance&) { return JavaRegistry::Find("android.content.res.AssetManager")->Construct({}); })
            .Method("getPackageName", [](JavaInstance&) { return std::string("com.travok.game"); })
            .Method("getPackageManager", [](JavaInstance&) { return JavaRegistry::Find("android.content.pm.PackageManager")->Construct({}); });
        JavaRegistry::Define("android.content.pm.PackageManager")
            .Method("getPackageInfo", [](JavaInstance&, std::string name, int32_t flags) {
                JavaRef info = JavaRegistry::Find("android.content.pm.PackageInfo")->Construct({});
                // 321 is given only for the right package name with flags 0. Any other arguments
                // give -1, so the version check also proves what was asked for.
                info->SetField("versionCode", JavaValue(name == "com.travok.game" && flags == 0 ? 321 : -1));
                return info;
            });
        JavaRegistry::Define("android.content.pm.PackageInfo");
        JavaRegistry::Define(ResourcesAndroidUtility::JavaClassName)
            .StaticMethod("GetStreamingAssetsInputStreamWithObb", [this](std::string name) -> JavaValue {
                auto it = obbAssets.find(name);
                return it == obbAssets.end() ? JavaValue() : JavaValue(NewStream(it->second));
            })
            .StaticMethod("ReadStreamingAssetsAllBytes", [this](std::string name) -> JavaValue {
                // The prefixes "all" and "all obb" let a test see which of the two whole-file
                // methods was used.
                calls.push_back("all " + name);
                auto it = assets.find(name);
                return it == assets.end() ? JavaValue() : JavaValue(it->second);
            })
            .StaticMethod("ReadStreamingAssetsAllBytesWithObb", [this](std::string name) -> JavaValue {
                calls.push_back("all obb " + name);
                auto it = obbAssets.find(name);
                return it == obbAssets.end() ? JavaValue() : JavaValue(it->second);
            });
    }
};

class AndroidStreams : public ::testing::Test {
protected:
    void SetUp() override {
        // The fakes must be registered before a test opens a path, since opening one looks Java
        // classes up.
        android.Define();
        Engine::Application::SetStreamingAssetsPath(kApk);
        ResourcesAndroidUtility::ResetCaches();
        AndroidFileSystemStream::ResetStatics();
    }
    void TearDown() override {
        ResourcesAndroidUtility::ResetCaches();
        AndroidFileSystemStream::ResetStatics();
    }
    // Goes through the helper, so each test also covers the choice of stream class for the path.
    std::unique_ptr<Framework::FileSystem::FileSystemStream> Open(const std::string& path,
                                                                   FileSystemAccess access = FileSystemAccess::Read,
                                                                   bool createNew = false) {
        return helper->CreateFileSystemStream(path, access, createNew);
    }

    // Members are made in this order and destroyed in reverse, so the player exists before the
    // helper's scene object is created and is still there when the helper reference goes.
    Testing::TestPlayer player{Testing::TestPlayerOptions{Engine::RuntimePlatform::Android}};
    FakeAndroid android;
    Engine::Ref<DefaultFileSystemHelper> helper =
        Engine::SceneObject::Create("FileSystem Helper")->AddComponent<DefaultFileSystemHelper>();
};

}  // namespace

TEST_F(AndroidStreams, PackagePathsOpenAssetsAndRefuseAnythingButReading) {
    android.assets["res/a.dat"] = Bytes(10);
    auto stream = Open(kApk + "/res/a.dat");
    ASSERT_NE(dynamic_cast<AndroidFileSystemStream*>(stream.get()), nullptr);
    // The whole list is compared, so opening may cost one Java call and no skip or whole-file
    // read.
    EXPECT_EQ(android.calls, std::vector<std::string>{"open res/a.dat"});
    EXPECT_EQ(stream->ReadByte(), 1);

    // The lambdas capture by reference and run only in the loop below, where the stream opened
    // above is still alive. The path without "!/assets" fails for its missing flag; "../secret"
    // has the flag and fails on the asset name.
    struct Case {
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {[&] { Open(kApk + "/res/a.dat", FileSystemAccess::ReadWrite); }, "'ReadWrite' is not supported in AndroidFileSystemStream."},
        {[&] { Open(kApk + "/res/a.dat", FileSystemAccess::Read, true); }, "Create new is not supported in AndroidFileSystemStream."},
        {[&] { Open("jar:file:///data/app/base.apk/res/a.dat"); }, "Can not find split flag in full path."},
        {[&] { Open(kApk + "/res/none.dat"); }, "Open file '" + kApk + "/res/none.dat' from Android asset manager failure."},
        {[&] { Open(kApk + "/../secret"); }, "Asset name '../secret' is invalid."},
        {[&] { stream->Position(); }, "Get position is not supported in AndroidFileSystemStream."},
        {[&] { stream->SetLength(1); }, "SetLength is not supported in AndroidFileSystemStream."},
        {[&] { stream->WriteByte(1); }, "WriteByte is not supported in AndroidFileSystemStream."},
        {[&] { stream->Flush(); }, "Flush is not supported in AndroidFileSystemStream."},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageOf(c.call), c.message);
}

TEST_F(AndroidStreams, SeekingRewindsAndSkipsAndLengthIsTheWholeAsset) {
    android.assets["big.bin"] = Bytes(2000);
    auto stream = Open(kApk + "/big.bin");
    std::vector<uint8_t> head(500);
    // Moves the stream on first: a length taken from the remaining bytes would be 1500, not 2000.
    EXPECT_EQ(stream->Read(head, 0, 500), 500);
    EXPECT_EQ(stream->Length(), 2000);  // the whole asset, not what is left of it

    // Drops the calls made so far, so that the next list holds the skips alone.
    android.calls.clear();
    stream->SetPosition(1000);  // rewinds, then skips in as many calls as the stream needs
    // The fake moves at most 300 bytes a call: 1000 leaves 700, then 400, then 100, which is moved
    // in full.
    EXPECT_EQ(android.calls, (std::vector<std::string>{"skip 1000", "skip 700", "skip 400", "skip 100"}));
    // 13 * 1000 + 1 is 13001, or 201 modulo 256. Without the rewind the stream would stand at 1500
    // and give another byte.
    EXPECT_EQ(stream->ReadByte(), Bytes(2000)[1000]);

    // Ten before the end of 2000 is position 1990.
    stream->Seek(-10, Engine::SeekOrigin::End);
    EXPECT_EQ(stream->ReadByte(), Bytes(2000)[1990]);
    stream->Seek(5000, Engine::SeekOrigin::Begin);  // past the end: skipping stops at the end
    EXPECT_EQ(stream->ReadByte(), -1);
    std::vector<uint8_t> none(4);
    EXPECT_EQ(stream->Read(none, 0, 4), 0);
}

TEST_F(AndroidStreams, APackInsideThePackageLoadsAndReads) {
    std::string local = player.PathIn("p.dat");
    {
        // The pack is written to disk with the ordinary stream. The block ends its life before the
        // file is read back below and served as a package asset.
        auto pack = Framework::FileSystem::FileSystem::Create(
            local, FileSystemAccess::ReadWrite,
            std::make_unique<Framework::FileSystem::CommonFileSystemStream>(local, FileSystemAccess::ReadWrite, true), 4, 8);
        pack->WriteFile("a", Bytes(5000));
        pack->WriteFile("b", Bytes(3));
    }
    android.assets["packs/p.dat"] = Engine::File::ReadAllBytes(local);
    auto pack = Framework::FileSystem::FileSystem::Load(kApk + "/packs/p.dat", FileSystemAccess::Read, Open(kApk + "/packs/p.dat"));
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->ReadFile("a"), Bytes(5000));
    EXPECT_EQ(pack->ReadFile("b"), Bytes(3));
    const std::vector<uint8_t> a = Bytes(5000);
    // Offset 4000 and length 10 cover the bytes 4000 to 4009, so a segment is read from the middle
    // of a file inside the pack.
    EXPECT_EQ(pack->ReadFileSegment("a", 4000, 10), std::vector<uint8_t>(a.begin() + 4000, a.begin() + 4010));
}

TEST_F(AndroidStreams, ExpansionFileAssetsAreReadWholeIntoMemory) {
    Engine::Application::SetStreamingAssetsPath(kObb);
    android.obbAssets["res/a.dat"] = Bytes(6);
    auto stream = Open(kObb + "/res/a.dat", FileSystemAccess::ReadWrite, true);  // access is not looked at
    ASSERT_NE(dynamic_cast<AndroidInputStream*>(stream.get()), nullptr);
    // One whole-file call and nothing else: the reads and seeks that follow work on the bytes in
    // memory.
    EXPECT_EQ(android.calls, std::vector<std::string>{"all obb res/a.dat"});
    EXPECT_EQ(stream->Length(), 6);
    std::vector<uint8_t> out(10);
    EXPECT_EQ(stream->Read(out, 0, 10), 6);
    // At the end: nothing more to read, and the end is -1, not a zero byte.
    EXPECT_EQ(stream->Read(out, 0, 10), 0);
    EXPECT_EQ(stream->ReadByte(), -1);
    stream->Seek(-2, Engine::SeekOrigin::End);
    // Two before the end of 6 is position 4, whose byte is 4 * 13 + 1 = 53. The read moves on to
    // 5, and the step back by one gives 4 again.
    EXPECT_EQ(stream->ReadByte(), Bytes(6)[4]);
    stream->Seek(-1, Engine::SeekOrigin::Current);
    EXPECT_EQ(stream->Position(), 4);
    EXPECT_THROW(stream->WriteByte(1), Engine::NotSupportedException);
    EXPECT_EQ(MessageOf([&] { AndroidInputStream("jar:file:///x.obb/a"); }), "Can not find split flag in full path.");
    // Here a missing asset raises the engine's file-not-found error, while the package stream
    // reports it as a ResFrameworkException.
    EXPECT_THROW(Open(kObb + "/res/none.dat"), Engine::FileNotFoundException);
}

TEST_F(AndroidStreams, PlainPathsAreOrdinaryFiles) {
    std::string path = player.PathIn("plain.bin");
    EXPECT_THROW(Open(path), Engine::FileNotFoundException);
    auto created = Open(path, FileSystemAccess::ReadWrite, true);
    ASSERT_NE(dynamic_cast<Framework::FileSystem::CommonFileSystemStream*>(created.get()), nullptr);
    created->WriteByte(7);
    // Lets go of the writing stream before the file is opened again for reading.
    created.reset();
    EXPECT_EQ(Open(path)->ReadByte(), 7);
}

TEST_F(AndroidStreams, ReadFileAllBytesTakesTheJavaSideOrTheDisk) {
    android.assets["res/a.dat"] = Bytes(4);
    EXPECT_EQ(ResourcesAndroidUtility::ReadFileAllBytes(kApk + "/res/a.dat"), Bytes(4));
    EXPECT_EQ(android.calls, std::vector<std::string>{"all res/a.dat"});
    std::string path = player.PathIn("f.bin");
    Engine::File::WriteAllBytesAtomic(path, Bytes(3));
    EXPECT_EQ(ResourcesAndroidUtility::ReadFileAllBytes("file://" + path), Bytes(3));
    EXPECT_EQ(ResourcesAndroidUtility::ReadFileAllBytes(path), Bytes(3));
    EXPECT_THROW(ResourcesAndroidUtility::ReadFileAllBytes(kApk + "/res/none.dat"), Engine::FileNotFoundException);
    // A ".." in the middle of the asset name is refused as well, not just one at its start.
    EXPECT_EQ(MessageOf([&] { ResourcesAndroidUtility::ReadFileAllBytes(kApk + "/a/../../b"); }),
              "Asset name 'a/../../b' is invalid.");
    EXPECT_EQ(ResourcesAndroidUtility::BundleVersionCode(), 321);
}

TEST_F(AndroidStreams, WithoutAnActivityOrAssetManagerTheStreamCannotBeUsed) {
    android.assets["a"] = Bytes(1);
    // Kept so that it can be put back below, to show that a later activity makes no difference.
    JavaValue activity = JavaRegistry::Find(Engine::JavaBridge::kPlayerClass)->GetStatic("currentActivity");
    JavaRegistry::Define(Engine::JavaBridge::kPlayerClass).StaticField("currentActivity", JavaValue());
    EXPECT_EQ(MessageOf([&] { Open(kApk + "/a"); }), "Current activity is invalid.");
    // The failed set-up is kept: an activity that turns up later does not help.
    JavaRegistry::Define(Engine::JavaBridge::kPlayerClass).StaticField("currentActivity", activity);
    EXPECT_EQ(MessageOf([&] { Open(kApk + "/a"); }), "Current activity is invalid.");

    // Clears the remembered failure; without this the next open would still report the missing
    // activity.
    AndroidFileSystemStream::ResetStatics();
    JavaRegistry::Define(Engine::JavaBridge::kActivityClass).Method("getAssets", [](JavaInstance&) { return JavaRef(); });
    EXPECT_EQ(MessageOf([&] { Open(kApk + "/a"); }), "Asset manager is invalid.");
}
