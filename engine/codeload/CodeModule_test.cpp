#include "engine/codeload/CodeModule.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/codeload/MetadataImage.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scenes/SceneManager.h"
#include "engine/serial/Document.h"
#include "testing/TestPlayer.h"

using namespace Engine;

namespace {
std::vector<std::string> g_Recorded;
}

// The hook the test modules' initialisers fill; exported from this program as the player exports its own.
extern "C" void CodeloadTestRecord(const char* text) { g_Recorded.emplace_back(text); }

namespace {

std::vector<uint8_t> ReadModule(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The payload scramble the launcher undoes: byte i XOR the low eight bits of (i + K).
void Scramble(std::vector<uint8_t>& bytes) {
    constexpr uint8_t K = 0x5C;
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= static_cast<uint8_t>(i + K);
}

template <class E>
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "(nothing raised)";
}

}  // namespace

// Runs first so that module A is not loaded yet when the whole program runs in one process.
TEST(CodeModules, AModuleThatDependsOnAnEarlierOneLoadsOnlyAfterIt) {
    const auto a = ReadModule(CODELOAD_ModuleA);
    const auto b = ReadModule(CODELOAD_ModuleB);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    if (CodeModules::Find("HotUpdate.A") == nullptr) {
        // Immediate binding reports A's missing symbols now, not later in the middle of a frame.
        std::string why = MessageOf<BadImageFormatException>([&] { CodeModules::Load(b, "HotUpdate.B"); });
        EXPECT_NE(why.find("undefined symbol"), std::string::npos) << why;
        EXPECT_EQ(CodeModules::Find("HotUpdate.B"), nullptr);
    }
    CodeModules::Load(a, "HotUpdate.A");
    CodeModules::Load(b, "HotUpdate.B");
    EXPECT_EQ(g_Recorded.back(), "B initialised with 42");
    const TypeInfo* booster = TypeOf("CodeloadTest.Booster");
    ASSERT_NE(booster, nullptr);
    EXPECT_EQ(booster->BaseType(), TypeOf("CodeloadTest.Spinner"));
    EXPECT_EQ(CodeModules::LoadedNames(), (std::vector<std::string>{"HotUpdate.A", "HotUpdate.B"}));
}

TEST(CodeModules, ScrambledModuleLoadedFromMemoryRegistersAComponentThatDocumentsUse) {
    Testing::TestPlayer player;
    std::vector<uint8_t> bytes = ReadModule(CODELOAD_ModuleA);
    const std::string hash = CodeModules::Sha256Hex(bytes);
    Scramble(bytes);
    EXPECT_NE(MessageOf<BadImageFormatException>([&] { CodeModules::Load(bytes, "Scrambled"); }).find("not an ELF"),
              std::string::npos);
    Scramble(bytes);  // the same operation restores it

    g_Recorded.clear();
    const CodeModule& module = CodeModules::Load(bytes, "HotUpdate.A", hash);
    EXPECT_EQ(module.sha256, hash);
    if (CodeModules::LoadedNames().size() == 1) {
        EXPECT_EQ(g_Recorded, std::vector<std::string>{"A initialised"});
    }
    // Loading the same bytes again answers the loaded module and runs nothing twice, under any name.
    const std::vector<std::string> names = CodeModules::LoadedNames();
    const std::vector<std::string> recorded = g_Recorded;
    EXPECT_EQ(&CodeModules::Load(bytes, "HotUpdate.A"), &module);
    EXPECT_EQ(&CodeModules::Load(bytes, "HotUpdate.Copy", hash), &module);
    EXPECT_EQ(module.name, "HotUpdate.A");
    EXPECT_EQ(g_Recorded, recorded) << "no second copy, so no initialiser runs again";
    EXPECT_EQ(CodeModules::LoadedNames(), names);
    EXPECT_EQ(CodeModules::Find("HotUpdate.Copy"), nullptr);
    ASSERT_NE(TypeOf("CodeloadTest.Spinner"), nullptr);

    Scene scene = SceneManager::CreateScene("Game");
    auto roots = Document::Parse(R"({"objects": [{"id": 1, "name": "Wheel", "components": [
        {"id": 2, "type": "CodeloadTest.Spinner", "fields": {"m_Speed": 7}}]}]})")
                     .LoadInto(scene);
    ASSERT_EQ(roots.size(), 1u);
    auto speedOf = reinterpret_cast<int (*)(const Component*)>(CodeModules::Symbol(module, "CodeloadTestSpinnerSpeed"));
    ASSERT_NE(speedOf, nullptr);
    int speed = -1;
    for (const auto& c : roots[0]->Components()) speed = std::max(speed, speedOf(c.get()));
    EXPECT_EQ(speed, 7);
    EXPECT_EQ(player.Log().Messages(LogType::Error), std::vector<std::string>{});
}

TEST(CodeModules, BadBytesAreRefusedWithAReasonAndLoadNothing) {
    const auto good = ReadModule(CODELOAD_ModuleA);
    auto withMachine = good;
    withMachine[18] ^= 0x01;  // e_machine
    auto executable = good;
    executable[16] = 2;  // e_type ET_EXEC
    auto narrow = good;
    narrow[4] = 1;  // 32-bit class
    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {{}, "too short"},
        {std::vector<uint8_t>(100, 'x'), "not an ELF"},
        {std::vector<uint8_t>(good.begin(), good.begin() + 64), "program headers"},
        {std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)), "outside the bytes"},
        {withMachine, "another machine"},
        {executable, "not a shared object"},
        {narrow, "not a 64-bit"},
    };
    const size_t before = CodeModules::LoadedNames().size();
    for (const auto& c : cases) {
        std::string why = MessageOf<BadImageFormatException>([&] { CodeModules::Load(c.bytes, "Bad"); });
        EXPECT_NE(why.find(c.reason), std::string::npos) << "wanted '" << c.reason << "' in: " << why;
        EXPECT_NE(why.find("'Bad'"), std::string::npos) << why;
    }
    EXPECT_EQ(CodeModules::LoadedNames().size(), before);
}

TEST(CodeModules, HashesAndTheTrustListDecideWhichBytesMayLoad) {
    const auto a = ReadModule(CODELOAD_ModuleA);
    const std::string hash = CodeModules::Sha256Hex(a);
    EXPECT_EQ(hash.size(), 64u);
    std::string why = MessageOf<BadImageFormatException>([&] { CodeModules::Load(a, "HotUpdate.A", std::string(64, '0')); });
    EXPECT_NE(why.find("do not match the expected SHA-256"), std::string::npos) << why;

    CodeModules::SetRequireTrusted(true);
    why = MessageOf<BadImageFormatException>([&] { CodeModules::Load(a, "HotUpdate.A"); });
    EXPECT_NE(why.find("not on the trust list"), std::string::npos) << why;
    std::string upper = hash;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    CodeModules::Trust(upper);  // hex case does not matter
    EXPECT_NO_THROW(CodeModules::Load(a, "HotUpdate.A", upper));
    CodeModules::SetRequireTrusted(false);

    // A name stays bound to the bytes it was first loaded from.
    const auto other = ReadModule(CODELOAD_ModuleThrows);
    EXPECT_NE(MessageOf<InvalidOperationException>([&] { CodeModules::Load(other, "HotUpdate.A"); }).find("already loaded"),
              std::string::npos);
}

TEST(CodeModules, AnInitialiserThatRaisesIsReportedAndEveryLaterLoadOfItsBytesFailsTheSame) {
    struct Case {
        const char* path;
        const char* name;
        const char* reason;
    } cases[] = {
        {CODELOAD_ModuleThrows, "Thrower", "no hooks today"},
        {CODELOAD_ModuleThrowsOddly, "OddThrower", "UnknownException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = ReadModule(c.path);
        const size_t loaded = CodeModules::LoadedNames().size();
        std::string why = MessageOf<InvalidOperationException>([&] { CodeModules::Load(bytes, c.name); });
        EXPECT_NE(why.find("failed to initialise"), std::string::npos) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_NE(CodeModules::Find(c.name), nullptr) << "the module stays loaded";
        // A launcher that retries learns again that its hooks were never filled, under any name.
        EXPECT_EQ(MessageOf<InvalidOperationException>([&] { CodeModules::Load(bytes, c.name); }), why);
        EXPECT_EQ(MessageOf<InvalidOperationException>([&] { CodeModules::Load(bytes, std::string(c.name) + "2"); }),
                  why);
        EXPECT_EQ(CodeModules::LoadedNames().size(), loaded + 1);
    }
}

TEST(MetadataImages, ResultCodesForEachModeAndForDamagedImages) {
    MetadataImages::Reset();
    auto image = MetadataImages::Build("Game.Logic", {"Game.Logic.Hero", "Game.Logic.Map"});
    EXPECT_EQ(MetadataImages::Load(image, MetadataMode::Consistent), MetadataLoadResult::ModuleNotFound);
    EXPECT_EQ(MetadataImages::Load(image, MetadataMode::SuperSet), MetadataLoadResult::OK);
    EXPECT_EQ(MetadataImages::Load(image, MetadataMode::SuperSet), MetadataLoadResult::AlreadyLoaded);
    EXPECT_TRUE(MetadataImages::IsLoaded("Game.Logic"));
    EXPECT_EQ(MetadataImages::TypesOf("Game.Logic").size(), 2u);

    const std::string core(TypeRegistry::kCoreModule);
    EXPECT_EQ(MetadataImages::Load(MetadataImages::Build(core, {"Engine.Object"}), MetadataMode::Consistent),
              MetadataLoadResult::OK);
    EXPECT_EQ(MetadataImages::Load(MetadataImages::Build(core + "2", {}), MetadataMode::Consistent),
              MetadataLoadResult::ModuleNotFound);
    MetadataImages::Reset();
    EXPECT_EQ(MetadataImages::Load(MetadataImages::Build(core, {"Engine.NoSuchType"}), MetadataMode::Consistent),
              MetadataLoadResult::TypeNotFound);
    EXPECT_EQ(MetadataImages::Load(image, static_cast<MetadataMode>(7)), MetadataLoadResult::UnknownMode);

    for (size_t n = 0; n < image.size(); ++n) {
        std::vector<uint8_t> cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(MetadataImages::Load(cut, MetadataMode::SuperSet), MetadataLoadResult::BadImageFormat) << n;
    }
    auto trailing = image;
    trailing.push_back(0);
    EXPECT_EQ(MetadataImages::Load(trailing, MetadataMode::SuperSet), MetadataLoadResult::BadImageFormat);
    EXPECT_EQ(MetadataModeName(MetadataMode::SuperSet), "SuperSet");
    EXPECT_EQ(MetadataLoadResultName(MetadataLoadResult::OK), "OK");
    EXPECT_EQ(MetadataLoadResultName(static_cast<MetadataLoadResult>(99)), "99");
}
