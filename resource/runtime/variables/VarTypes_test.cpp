/*
 * Checks the typed variables, first through their own conversions and then through the untyped
 * base, and after that a free-list pool driven by a provider that counts its calls. The pool is
 * reached only through static calls on its element type, so it has to be initialised before the
 * first Get. The pool test is one sequence: its expected counts build on the steps before them.
 */
#include "resource/runtime/variables/VarTypes.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "resource/runtime/variables/ObjectPool.h"

namespace Travok::Managers::ResourceManagerV2::Framework::VariableTest {

// ---------------------------------------------------------------------------------------------------------
// Variables

TEST(VariableTest, ConversionsOfTheUpdateStepStore) {
    using namespace Runtime;
    EXPECT_EQ(VarInt::To(VarInt::From(5)), 5);
    EXPECT_EQ(VarLong::To(VarLong::From(-7)), -7);
    EXPECT_TRUE(VarBool::To(VarBool::From(true)));
    EXPECT_EQ(VarString::To(nullptr), std::optional<std::string>("")) << "a missing variable reads as empty";
    // A bare nullptr selects the const char* overload of From, which keeps it as none instead of
    // building a string from it.
    EXPECT_EQ(VarString::To(VarString::From(nullptr)), std::nullopt) << "a none string reads back as none";
    EXPECT_EQ(VarString::To(VarString::From("cdn")), std::optional<std::string>("cdn"));
    EXPECT_THROW(VarInt::To(nullptr), Engine::NullReferenceException);
    VarInt implicitInt = 12;
    int32_t plain = implicitInt;
    EXPECT_EQ(plain, 12);
}

TEST(VariableTest, UntypedAccess) {
    using namespace Runtime;
    VarInt seven(7);
    Variable<>& untyped = seven;
    EXPECT_EQ(untyped.Type(), typeid(int32_t));
    // any_cast needs the exact stored type, so this also proves the value travels as int32_t.
    EXPECT_EQ(std::any_cast<int32_t>(untyped.GetValue()), 7);
    EXPECT_THROW(untyped.SetValue(std::any(std::string("x"))), Engine::InvalidCastException);
    EXPECT_THROW(untyped.SetValue(std::any()), Engine::InvalidCastException) << "an int cannot be none";
    untyped.SetValue(std::any(int32_t{9}));
    EXPECT_EQ(seven.Value(), 9);
    // Reset goes back to the type's zero, not to the 7 given at construction.
    untyped.Reset();
    EXPECT_EQ(seven.Value(), 0);
    EXPECT_EQ(untyped.ToString(), "0");

    VarString none(static_cast<const char*>(nullptr));
    EXPECT_EQ(none.ToString(), "<Null>");
    VarString text("hello");
    Variable<>& untypedText = text;
    // An empty any means none, which the optional inside VarString can hold and a plain int
    // cannot.
    untypedText.SetValue(std::any());
    EXPECT_EQ(text.ToString(), "<Null>") << "text may be set to none";

    EXPECT_EQ(VarBool(true).ToString(), "True");
    EXPECT_EQ(VarFloat(0.5f).ToString(), "0.5");
    EXPECT_EQ(VarVector2(Engine::Vector2(1, 2)).ToString(), Engine::ToText(Engine::Vector2(1, 2)));
    EXPECT_EQ(VarObject().ToString(), "<Null>");
}

// ---------------------------------------------------------------------------------------------------------
// Engine-facing free lists

namespace {
struct Request {
    int uses = 0;
};
// Counts creations and releases here and uses on each object, so the test can tell filling from
// handing out.
struct CountingProvider : Runtime::ObjectPool<Request>::IProvider {
    int32_t Priority() const override { return 0; }
    std::shared_ptr<Request> Create() override {
        ++created;
        return std::make_shared<Request>();
    }
    void Use(const std::shared_ptr<Request>& r) override { ++r->uses; }
    void Release(const std::shared_ptr<Request>&) override { ++released; }
    int created = 0, released = 0;
};
}  // namespace

TEST(RuntimeObjectPoolTest, FillsWithoutUseThenCreatesOnDemand) {
    auto provider = std::make_shared<CountingProvider>();
    Runtime::ObjectPool<Request>::Initialize(provider, 4);
    EXPECT_EQ(provider->created, 4);
    std::vector<std::shared_ptr<Request>> got;
    // Keeping all four in the vector empties the free list, so the next Get must create: 4 + 1 =
    // 5.
    for (int i = 0; i < 4; ++i) got.push_back(Runtime::ObjectPool<Request>::Get());
    for (const auto& r : got) EXPECT_EQ(r->uses, 1) << "Use runs on hand-out, not while filling";
    auto fifth = Runtime::ObjectPool<Request>::Get();
    EXPECT_EQ(provider->created, 5);
    EXPECT_EQ(fifth->uses, 1);
    Runtime::ObjectPool<Request>::Release(fifth);
    // Releasing null never reaches the provider, so the count stays at 1.
    Runtime::ObjectPool<Request>::Release(nullptr);
    EXPECT_EQ(provider->released, 1);
    // The other four are still held, so the released object is the only free one and the order of
    // reuse does not matter.
    EXPECT_EQ(Runtime::ObjectPool<Request>::Get(), fifth) << "the released object is handed out again";
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::VariableTest
