#include "engine/net/Dns.h"

#include <gtest/gtest.h>

#include "engine/base/MainThread.h"
#include "engine/net/Uri.h"
#include "testing/net/FrameLoop.h"

using Engine::AddressFamily;
using Engine::Dns;
using Engine::HostLookup;
using Engine::IPAddress;

TEST(Dns, LocalhostResolvesToLoopbackAddressesInCanonicalForm) {
    auto addresses = Dns::GetHostAddresses("localhost");
    ASSERT_FALSE(addresses.empty());
    for (const IPAddress& a : addresses) {
        EXPECT_TRUE(a.IsLoopback()) << a.ToString();
        EXPECT_EQ(IPAddress::Parse(a.ToString()), a) << "the text form must read back as the same address";
        EXPECT_TRUE(a.Family() == AddressFamily::InterNetwork || a.Family() == AddressFamily::InterNetworkV6);
    }
    for (std::size_t i = 0; i < addresses.size(); ++i)
        for (std::size_t j = i + 1; j < addresses.size(); ++j) EXPECT_FALSE(addresses[i] == addresses[j]);
}

TEST(Dns, TheAsynchronousLookupAnswersOnTheMainThreadInTheResolversOrder) {
    Engine::MainThread::BindToCurrentThread();
    auto expected = Dns::GetHostAddresses("localhost");
    bool onMain = false;
    int completions = 0;
    auto lookup = Dns::GetHostAddressesAsync("localhost");
    lookup->AddCompleted([&](Engine::AsyncOperation& op) {
        ++completions;
        onMain = Engine::MainThread::IsMainThread();
        EXPECT_TRUE(op.IsDone());
        EXPECT_EQ(&op, lookup.get());
    });
    EXPECT_FALSE(lookup->IsDone()) << "nothing completes before the main thread drains";
    ASSERT_GT(Testing::RunFramesUntil([&] { return lookup->IsDone(); }), 0);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(lookup->Error(), nullptr);
    EXPECT_EQ(lookup->Addresses(), expected);
}

TEST(Dns, AddressLiteralsAnswerThemselvesAndUnknownNamesFail) {
    auto v4 = Dns::GetHostAddresses("10.0.0.1");
    ASSERT_EQ(v4.size(), 1u);
    EXPECT_EQ(v4[0].ToString(), "10.0.0.1");
    auto v6 = Dns::GetHostAddresses("2001:DB8:0:0::1");
    ASSERT_EQ(v6.size(), 1u);
    EXPECT_EQ(v6[0].ToString(), "2001:db8::1");

    try {
        Dns::GetHostAddresses("no-such-host.invalid");
        FAIL() << "an .invalid name must not resolve";
    } catch (const Engine::SocketException& e) {
        EXPECT_STREQ(e.TypeName(), "SocketException");
        EXPECT_NE(std::string(e.Message()), "");
    }
    Engine::MainThread::BindToCurrentThread();
    auto lookup = Dns::GetHostAddressesAsync("no-such-host.invalid");
    ASSERT_GT(Testing::RunFramesUntil([&] { return lookup->IsDone(); }, 20000), 0);
    ASSERT_NE(lookup->Error(), nullptr);
    EXPECT_TRUE(lookup->Addresses().empty());
}

TEST(IPAddress, TextFormsAreCanonical) {
    struct Case {
        const char* in;
        const char* out;
        AddressFamily family;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1", AddressFamily::InterNetwork},
        {"0.0.0.0", "0.0.0.0", AddressFamily::InterNetwork},
        {"::1", "::1", AddressFamily::InterNetworkV6},
        {"2001:0db8:0000:0000:0000:0000:0000:0001", "2001:db8::1", AddressFamily::InterNetworkV6},
        {"FE80::1%3", "fe80::1%3", AddressFamily::InterNetworkV6},
        {"::ffff:192.0.2.1", "::ffff:192.0.2.1", AddressFamily::InterNetworkV6},
        {"2001:db8:0:1:0:0:0:1", "2001:db8:0:1::1", AddressFamily::InterNetworkV6},
    };
    for (const Case& c : cases) {
        IPAddress a = IPAddress::Parse(c.in);
        EXPECT_EQ(a.ToString(), c.out) << c.in;
        EXPECT_EQ(a.Family(), c.family) << c.in;
    }
    for (const char* bad : {"", "1.2.3", "1.2.3.256", "a.b.c.d", "::g", "1.2.3.4 ", "fe80::1%"}) {
        IPAddress a;
        EXPECT_FALSE(IPAddress::TryParse(bad, a)) << bad;
    }
    EXPECT_THROW(IPAddress::Parse("x"), Engine::FormatException);
}

TEST(Uri, PartsOfAbsoluteAddresses) {
    Engine::Uri u(" HTTP://Example.COM:8080/a/b.json?x=1#frag ");
    EXPECT_EQ(u.Scheme(), "http");
    EXPECT_EQ(u.Host(), "example.com");
    EXPECT_EQ(u.Port(), 8080);
    EXPECT_FALSE(u.IsDefaultPort());
    EXPECT_EQ(u.AbsolutePath(), "/a/b.json");
    EXPECT_EQ(u.Query(), "?x=1");

    Engine::Uri v6("https://[::1]/");
    EXPECT_EQ(v6.Host(), "[::1]");
    EXPECT_EQ(v6.DnsSafeHost(), "::1");
    EXPECT_EQ(v6.Port(), 443);
    EXPECT_TRUE(v6.IsDefaultPort());

    Engine::Uri file("file:///tmp/x.bin");
    EXPECT_TRUE(file.IsFile());
    EXPECT_EQ(file.Host(), "");
    EXPECT_EQ(file.AbsolutePath(), "/tmp/x.bin");

    struct Bad {
        const char* text;
        const char* message;
    } bad[] = {
        {"", "Invalid URI: The URI is empty."},
        {"/relative/path", "Invalid URI: The format of the URI could not be determined."},
        {"http:no-slashes", "Invalid URI: The format of the URI could not be determined."},
        {"http://", "Invalid URI: The hostname could not be parsed."},
        {"http://bad host/", "Invalid URI: The hostname could not be parsed."},
        {"http://[zz]/", "Invalid URI: The hostname could not be parsed."},
        {"http://h:99999/", "Invalid URI: Invalid port specified."},
        {"http://h:x/", "Invalid URI: Invalid port specified."},
    };
    for (const Bad& b : bad) {
        try {
            Engine::Uri x(b.text);
            ADD_FAILURE() << b.text << " parsed";
        } catch (const Engine::UriFormatException& e) {
            EXPECT_STREQ(e.Message(), b.message) << b.text;
        }
    }
}

TEST(Dns, OnlyNamesUnderTheInvalidDomainAreAnsweredWithoutTheResolver) {
    struct Case {
        const char* host;
        bool reserved;
    } cases[] = {
        {"invalid", true},         {"no-such-host.invalid", true}, {"a.b.INVALID", true},
        {"x.invalid.", true},      {"notinvalid", false},          {"invalid.example", false},
        {"localhost", false},      {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Dns::IsReservedInvalidName(c.host), c.reserved) << c.host;
}
