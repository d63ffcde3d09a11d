#include "resource/framework/core/ResFrameworkEntry.h"

#include <gtest/gtest.h>

#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/ResFrameworkEventArgs.h"
#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/framework/core/Version.h"
#include "testing/ResFrameworkTestSupport.h"

namespace Travok::Managers::ResourceManagerV2::Framework::EntryTest {

std::vector<std::string>& Journal() {
    static std::vector<std::string> s_Journal;
    return s_Journal;
}

class IAlphaManager {
public:
    virtual ~IAlphaManager() = default;
    virtual void Touch() = 0;
};
class IBetaManager {
public:
    virtual ~IBetaManager() = default;
    virtual void Touch() = 0;
};
class IGammaManager {
public:
    virtual ~IGammaManager() = default;
    virtual void Touch() = 0;
};
class IZeroOneManager {
public:
    virtual ~IZeroOneManager() = default;
    virtual void Touch() = 0;
};
class IZeroTwoManager {
public:
    virtual ~IZeroTwoManager() = default;
    virtual void Touch() = 0;
};
class IUnimplementedManager {
public:
    virtual ~IUnimplementedManager() = default;
    virtual void Touch() = 0;
};
class IBrokenManager {
public:
    virtual ~IBrokenManager() = default;
    virtual void Touch() = 0;
};

template <int P, const char* Name>
class Recording : public ResFrameworkModule {
public:
    int32_t Priority() const override { return P; }
    void Update(float, float) override { Journal().push_back(std::string("update ") + Name); }
    void Shutdown() override { Journal().push_back(std::string("shutdown ") + Name); }
};

inline constexpr char kAlpha[] = "alpha80";
inline constexpr char kBeta[] = "beta70";
inline constexpr char kGamma[] = "gamma90";
inline constexpr char kZeroOne[] = "zero1";
inline constexpr char kZeroTwo[] = "zero2";

class AlphaManager : public Recording<80, kAlpha>, public IAlphaManager {
    void Touch() override {}
};
class BetaManager : public Recording<70, kBeta>, public IBetaManager {
    void Touch() override {}
};
class GammaManager : public Recording<90, kGamma>, public IGammaManager {
    void Touch() override {}
};
class ZeroOneManager : public Recording<0, kZeroOne>, public IZeroOneManager {
    void Touch() override {}
};
class ZeroTwoManager : public Recording<0, kZeroTwo>, public IZeroTwoManager {
    void Touch() override {}
};

TRAVOK_RES_FRAMEWORK_MODULE(AlphaManager, "Travok.Managers.ResourceManagerV2.Framework.EntryTest.AlphaManager");
TRAVOK_RES_FRAMEWORK_MODULE(BetaManager, "Travok.Managers.ResourceManagerV2.Framework.EntryTest.BetaManager");
TRAVOK_RES_FRAMEWORK_MODULE(GammaManager, "Travok.Managers.ResourceManagerV2.Framework.EntryTest.GammaManager");
TRAVOK_RES_FRAMEWORK_MODULE(ZeroOneManager, "Travok.Managers.ResourceManagerV2.Framework.EntryTest.ZeroOneManager");
TRAVOK_RES_FRAMEWORK_MODULE(ZeroTwoManager, "Travok.Managers.ResourceManagerV2.Framework.EntryTest.ZeroTwoManager");

namespace {
struct Registered {
    Registered() {
        // A factory that makes nothing stands for a type that cannot be constructed.
        ResFrameworkEntry::RegisterModuleType("Travok.Managers.ResourceManagerV2.Framework.EntryTest.BrokenManager",
                                              typeid(void), [] { return std::shared_ptr<ResFrameworkModule>(); });
    }
} s_Registered;

using TestSupport::MessageOf;

struct Record : ResFrameworkEventArgs {
    void Clear() override {}
};

class FakeLogHelper : public ResFrameworkLog::ILogHelper {
public:
    void Log(ResFrameworkLogLevel level, const std::string& message) override {
        lines.push_back(std::to_string(static_cast<int>(level)) + ":" + message);
    }
    void SetResLogEnabled(bool enabled) override { enabledCalls.push_back(enabled); }
    std::vector<std::string> lines;
    std::vector<bool> enabledCalls;
};

}  // namespace

class ResFrameworkEntryTest : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    void TearDown() override { ResFrameworkEntry::Shutdown(); }
};

TEST_F(ResFrameworkEntryTest, ModulesRunByPriorityAndShutDownInReverse) {
    ResFrameworkEntry::GetModule<IAlphaManager>();  // 80
    ResFrameworkEntry::GetModule<IBetaManager>();   // 70
    ResFrameworkEntry::GetModule<IGammaManager>();  // 90
    ResFrameworkEntry::Update(0.1f, 0.1f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"update gamma90", "update alpha80", "update beta70"}));
    Journal().clear();
    ResFrameworkEntry::Shutdown();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"shutdown beta70", "shutdown alpha80", "shutdown gamma90"}));
    EXPECT_TRUE(ResFrameworkEntry::GetAllModules().empty());
}

TEST_F(ResFrameworkEntryTest, EqualPrioritiesKeepRequestOrderAndRequestsAreIdempotent) {
    auto two = ResFrameworkEntry::GetModule<IZeroTwoManager>();
    ResFrameworkEntry::GetModule<IZeroOneManager>();
    EXPECT_EQ(ResFrameworkEntry::GetModule<IZeroTwoManager>(), two) << "a second request returns the same module";
    ResFrameworkEntry::GetModule<IAlphaManager>();
    ResFrameworkEntry::Update(0, 0);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"update alpha80", "update zero2", "update zero1"}));
    EXPECT_EQ(ResFrameworkEntry::GetAllModules().size(), 3u);
}

TEST_F(ResFrameworkEntryTest, RefusalsNameTheTypeAndCreateNothing) {
    EXPECT_EQ(MessageOf([] { ResFrameworkEntry::GetModule<AlphaManager>(); }),
              "You must get module by interface, but "
              "'Travok.Managers.ResourceManagerV2.Framework.EntryTest.AlphaManager' is not.");
    EXPECT_EQ(MessageOf([] { ResFrameworkEntry::GetModule<std::exception>(); }),
              "You must get module by interface, but 'std.exception' is not.");
    EXPECT_EQ(MessageOf([] { ResFrameworkEntry::GetModule<IUnimplementedManager>(); }),
              "Can not find ResourceManagerV2 module type "
              "'Travok.Managers.ResourceManagerV2.Framework.EntryTest.UnimplementedManager'.");
    EXPECT_EQ(MessageOf([] { ResFrameworkEntry::GetModule<IBrokenManager>(); }),
              "Can not create module 'Travok.Managers.ResourceManagerV2.Framework.EntryTest.BrokenManager'.");
    EXPECT_TRUE(ResFrameworkEntry::GetAllModules().empty());
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::EntryTest

// An interface outside the framework's namespace.
namespace Elsewhere {
class IOtherManager {
public:
    virtual ~IOtherManager() = default;
    virtual void F() = 0;
};
}  // namespace Elsewhere

namespace Travok::Managers::ResourceManagerV2::Framework::EntryTest {

TEST_F(ResFrameworkEntryTest, InterfaceOfAnotherNamespaceIsRefused) {
    EXPECT_EQ(MessageOf([] { ResFrameworkEntry::GetModule<Elsewhere::IOtherManager>(); }),
              "You must get a ResourceManagerV2 module, but 'Elsewhere.IOtherManager' is not.");
    EXPECT_TRUE(ResFrameworkEntry::GetAllModules().empty());
}

TEST_F(ResFrameworkEntryTest, ShutdownReleasesStaticState) {
    auto helper = std::make_shared<FakeLogHelper>();
    ResFrameworkLog::SetLogHelper(helper, true);
    EXPECT_EQ(helper->enabledCalls, std::vector<bool>{true});
    ReferencePool::Release(ReferencePool::Acquire<Record>());
    Utility::Marshal::EnsureCachedHGlobalSize(10);
    ASSERT_GT(ReferencePool::Count(), 0);

    ResFrameworkEntry::Shutdown();
    EXPECT_EQ(ResFrameworkLog::LogHelper(), nullptr);
    EXPECT_EQ(ReferencePool::Count(), 0);
    EXPECT_TRUE(ReferencePool::GetAllReferencePoolInfos().empty());
    EXPECT_EQ(Utility::Marshal::CachedHGlobalPtr(), nullptr);
}

TEST(ResFrameworkLogTest, HelperReceivesLevelsAndFormatsOnlyWhenInstalled) {
    ResFrameworkLog::SetLogHelper(nullptr, false);
    ResFrameworkLog::SetResLogEnabled(true);  // nothing to remember it
    // Without a helper a broken format is never evaluated.
    EXPECT_NO_THROW(ResFrameworkLog::Error("{5}", 1));

    auto helper = std::make_shared<FakeLogHelper>();
    ResFrameworkLog::SetLogHelper(helper, false);
    EXPECT_EQ(helper->enabledCalls, std::vector<bool>{false}) << "the earlier switch was not remembered";
    ResFrameworkLog::Debug("plain {0}");
    ResFrameworkLog::Info("{0}+{1}", 1, 2);
    ResFrameworkLog::Warning(std::string("w"));
    ResFrameworkLog::Error("{0}{1}{2}", "a", "b", "c");
    ResFrameworkLog::Fatal("{0:x4}", 255);
    EXPECT_EQ(helper->lines, (std::vector<std::string>{"0:plain {0}", "1:1+2", "2:w", "3:abc", "4:00ff"}));
    EXPECT_THROW(ResFrameworkLog::Info("{3}", 1), Engine::FormatException);
    ResFrameworkLog::SetResLogEnabled(true);
    EXPECT_EQ(helper->enabledCalls, (std::vector<bool>{false, true}));
    ResFrameworkLog::SetLogHelper(nullptr, false);
}

TEST(VersionTest, DefaultsWithoutHelper) {
    EXPECT_EQ(Version::ResFrameworkVersion(), "2020.07.30");
    EXPECT_EQ(Version::GameVersion(), "");
    EXPECT_EQ(Version::InternalGameVersion(), 0);
    struct Helper : Version::IVersionHelper {
        std::string GameVersion() const override { return "1.2.3"; }
        int32_t InternalGameVersion() const override { return 7; }
    };
    Version::SetVersionHelper(std::make_shared<Helper>());
    ResFrameworkEntry::Shutdown();
    EXPECT_EQ(Version::GameVersion(), "1.2.3") << "the version helper survives a shutdown";
    EXPECT_EQ(Version::InternalGameVersion(), 7);
    Version::SetVersionHelper(nullptr);
}

TEST(ResFrameworkExceptionTest, MessagesAndInnerException) {
    EXPECT_STREQ(ResFrameworkException().Message(),
                 "Exception of type 'Travok.Managers.ResourceManagerV2.Framework.ResFrameworkException' was thrown.");
    ResFrameworkException plain("Range is invalid.");
    EXPECT_STREQ(plain.Message(), "Range is invalid.");
    EXPECT_STREQ(plain.TypeName(), "ResFrameworkException");
    EXPECT_EQ(plain.InnerException(), nullptr);
    ResFrameworkException wrapped("outer", std::make_exception_ptr(Engine::IOException("disk")));
    try {
        std::rethrow_exception(wrapped.InnerException());
    } catch (const Engine::IOException& e) {
        EXPECT_STREQ(e.Message(), "disk");
    }
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::EntryTest
