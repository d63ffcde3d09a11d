/*
 * Tests name lookups, address text forms and URI parsing against a system resolver that the
 * program replaces with its own `getaddrinfo`. The replacement answers made-up names as localhost
 * and can park chosen lookups inside the resolver, so a test decides when a "slow" name finishes.
 * The resolver's callers and the test thread meet in one shared state, guarded by a mutex and
 * signalled through a condition variable. The asynchronous tests first bind the main thread, then
 * send lookups, then run frames until the operations report that they are done. Tests with slow
 * names must hold them before sending the first lookup.
 */
#include "engine/net/Dns.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/base/MainThread.h"
#include "engine/net/Uri.h"
#include "testing/net/FrameLoop.h"

using Engine::AddressFamily;
using Engine::Dns;
using Engine::HostLookup;
using Engine::IPAddress;

// The system resolver, interposed for this test program: names under "dns-test" stand for localhost, and
// "slow...dns-test" ones block until the test releases them. Every other name goes to the real resolver.
namespace {

// Shared by the threads inside `getaddrinfo` and the test thread; `lock` guards both values, and
// `changed` signals a change of either one.
struct SlowNames {
    std::mutex lock;
    std::condition_variable changed;
    // How many slow lookups are inside the resolver now; each one adds itself before it waits and
    // takes itself off after.
    int blocked = 0;
    // Starts true, so a slow name passes straight through unless a `SlowNamesHeld` is alive.
    bool released = true;
};
SlowNames& Slow() {
    static SlowNames slow;
    return slow;
}

}  // namespace

// Having the C library's name and signature, this definition takes the calls that would otherwise
// reach the system's resolver.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) {
    using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    // RTLD_NEXT looks for the symbol after this program in the search order; a plain lookup could
    // find this very function and recurse without end. The static is set once, even when several
    // threads arrive together.
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    const std::string_view name = node != nullptr ? node : "";
    // The suffix has 9 characters, so at least one must stand before it: "slow.dns-test" has 13
    // and matches, a bare ".dns-test" does not.
    if (name.size() > 9 && name.substr(name.size() - 9) == ".dns-test") {
        if (name.substr(0, 4) == "slow") {
            SlowNames& slow = Slow();
            std::unique_lock<std::mutex> lock(slow.lock);
            ++slow.blocked;
            // The count is raised before this signal and under the lock, so a test in
            // `WaitForBlocked` can't miss it. Everyone is notified because both kinds of waiter
            // share the condition variable.
            slow.changed.notify_all();
            // Waiting gives up the mutex, so further slow lookups can enter and be counted while
            // this one is parked.
            slow.changed.wait(lock, [&] { return slow.released; });
            --slow.blocked;
        }
        // Only the name is swapped; service, hints and result pointer go on unchanged, so the
        // caller gets a genuine result list.
        node = "localhost";
    }
    return real(node, service, hints, res);
}

namespace {

// Holds the slow names while it lives; they all go on when it ends, so no resolver thread stays blocked.
class SlowNamesHeld {
public:
    SlowNamesHeld() {
        std::lock_guard<std::mutex> guard(Slow().lock);
        Slow().released = false;
    }
    // Also runs when a failed ASSERT leaves the test early. A second release after an explicit one
    // changes nothing.
    ~SlowNamesHeld() { Release(); }
    void Release() {
        {
            std::lock_guard<std::mutex> guard(Slow().lock);
            Slow().released = true;
        }
        Slow().changed.notify_all();
    }
    // Waits (in real time, for a few seconds at most) until `count` slow lookups are inside the resolver.
    bool WaitForBlocked(int count) {
        // Returns false if the count is still too low when the time is up. Lookups that entered
        // before the call count too, since the condition is checked before waiting.
        std::unique_lock<std::mutex> lock(Slow().lock);
        return Slow().changed.wait_for(lock, std::chrono::seconds(10), [&] { return Slow().blocked >= count; });
    }
};

}  // namespace

TEST(Dns, LocalhostResolvesToLoopbackAddressesInCanonicalForm) {
    auto addresses = Dns::GetHostAddresses("localhost");
    ASSERT_FALSE(addresses.empty());
    for (const IPAddress& a : addresses) {
        EXPECT_TRUE(a.IsLoopback()) << a.ToString();
        EXPECT_EQ(IPAddress::Parse(a.ToString()), a) << "the text form must read back as the same address";
        EXPECT_TRUE(a.Family() == AddressFamily::InterNetwork || a.Family() == AddressFamily::InterNetworkV6);
    }
    // Compares each pair once: no address may be listed twice, though a resolver can return one
    // entry per socket type for the same address.
    for (std::size_t i = 0; i < addresses.size(); ++i)
        for (std::size_t j = i + 1; j < addresses.size(); ++j) EXPECT_FALSE(addresses[i] == addresses[j]);
}

TEST(Dns, TheAsynchronousLookupAnswersOnTheMainThreadInTheResolversOrder) {
    Engine::MainThread::BindToCurrentThread();
    // The synchronous answer for the same name serves as the reference for both content and order.
    auto expected = Dns::GetHostAddresses("localhost");
    bool onMain = false;
    int completions = 0;
    auto lookup = Dns::GetHostAddressesAsync("localhost");
    lookup->AddCompleted([&](Engine::AsyncOperation& op) {
        ++completions;
        onMain = Engine::MainThread::IsMainThread();
        EXPECT_TRUE(op.IsDone());
        // The callback receives the operation that was handed out, not a copy or a wrapper.
        EXPECT_EQ(&op, lookup.get());
    });
    EXPECT_FALSE(lookup->IsDone()) << "nothing completes before the main thread drains";
    ASSERT_GT(Testing::RunFramesUntil([&] { return lookup->IsDone(); }), 0);
    // Counted rather than flagged, so a callback that ran twice would be noticed.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(lookup->Error(), nullptr);
    EXPECT_EQ(lookup->Addresses(), expected);
}

TEST(Dns, AddressLiteralsAnswerThemselvesAndUnknownNamesFail) {
    auto v4 = Dns::GetHostAddresses("10.0.0.1");
    ASSERT_EQ(v4.size(), 1u);
    EXPECT_EQ(v4[0].ToString(), "10.0.0.1");
    // Upper-case digits and a partly written run of zeros go in; the canonical form is lower-case
    // with the whole run folded into "::".
    auto v6 = Dns::GetHostAddresses("2001:DB8:0:0::1");
    ASSERT_EQ(v6.size(), 1u);
    EXPECT_EQ(v6[0].ToString(), "2001:db8::1");

    // FAIL returns from the test function, so the asynchronous half below runs only if the
    // synchronous call threw.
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
    // The asynchronous form reports the failure through `Error()` and leaves the address list
    // empty, where the synchronous one throws.
    ASSERT_NE(lookup->Error(), nullptr);
    EXPECT_TRUE(lookup->Addresses().empty());
}

TEST(Dns, ASlowNameHoldsUpNoOtherLookupSentInTheSameFrame) {
    Engine::MainThread::BindToCurrentThread();
    // Must come before the lookups: a slow name sent earlier could pass through the resolver
    // unhindered.
    SlowNamesHeld held;
    auto slow = Dns::GetHostAddressesAsync("slow.dns-test");
    auto fast = Dns::GetHostAddressesAsync("fast.dns-test");
    auto literal = Dns::GetHostAddressesAsync("10.1.2.3");
    // Makes sure the slow lookup really occupies the resolver; otherwise the fast one might simply
    // have finished first and proved nothing.
    ASSERT_TRUE(held.WaitForBlocked(1));
    ASSERT_GT(Testing::RunFramesUntil([&] { return fast->IsDone() && literal->IsDone(); }), 0);
    EXPECT_FALSE(slow->IsDone());
    EXPECT_EQ(fast->Error(), nullptr);
    EXPECT_FALSE(fast->Addresses().empty());
    ASSERT_EQ(literal->Addresses().size(), 1u);
    EXPECT_EQ(literal->Addresses()[0].ToString(), "10.1.2.3");
    held.Release();
    ASSERT_GT(Testing::RunFramesUntil([&] { return slow->IsDone(); }), 0);
    EXPECT_EQ(slow->Error(), nullptr);
}

TEST(Dns, EachWaitingLookupGetsAThreadUpToTheBoundAndLiteralsNeverWait) {
    Engine::MainThread::BindToCurrentThread();
    SlowNamesHeld held;
    std::vector<std::shared_ptr<HostLookup>> slow;
    // Leaves exactly one thread free: with a bound of 4 this sends slow0, slow1 and slow2.
    for (std::size_t i = 0; i + 1 < Dns::kResolverThreads; ++i)
        slow.push_back(Dns::GetHostAddressesAsync("slow" + std::to_string(i) + ".dns-test"));
    auto fast = Dns::GetHostAddressesAsync("fast.dns-test");
    ASSERT_TRUE(held.WaitForBlocked(static_cast<int>(slow.size())));
    ASSERT_GT(Testing::RunFramesUntil([&] { return fast->IsDone(); }), 0) << "the last free thread takes it";

    // Every thread busy: a further name waits, an address literal or an .invalid name does not.
    slow.push_back(Dns::GetHostAddressesAsync("slowlast.dns-test"));
    // Sent after "slowlast", which is expected to take the last thread, so this fast name has to
    // wait although its own lookup would not block.
    auto queued = Dns::GetHostAddressesAsync("fast.dns-test");
    auto literal = Dns::GetHostAddressesAsync("::1");
    auto invalid = Dns::GetHostAddressesAsync("nothing.invalid");
    // `slow` now holds one name per thread, so this wait passes only once the whole bound is in
    // use.
    ASSERT_TRUE(held.WaitForBlocked(static_cast<int>(slow.size())));
    ASSERT_GT(Testing::RunFramesUntil([&] { return literal->IsDone() && invalid->IsDone(); }), 0);
    EXPECT_EQ(literal->Addresses()[0].ToString(), "::1");
    EXPECT_NE(invalid->Error(), nullptr);
    // Gives the queued lookup time to finish wrongly; checking at once would pass even if an extra
    // thread had been started for it.
    Testing::RunFrames(20);
    EXPECT_FALSE(queued->IsDone()) << "the bound holds";

    held.Release();
    // Waits for the queued name too, which shows that threads freed by the release go on to take
    // waiting work.
    ASSERT_GT(Testing::RunFramesUntil([&] {
                  for (const auto& s : slow)
                      if (!s->IsDone()) return false;
                  return queued->IsDone();
              }),
              0);
    for (const auto& s : slow) EXPECT_EQ(s->Error(), nullptr);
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
    // The last case has two runs of zeros: the longer one, three groups, becomes "::", while the
    // single zero group stays written out.
    for (const Case& c : cases) {
        IPAddress a = IPAddress::Parse(c.in);
        EXPECT_EQ(a.ToString(), c.out) << c.in;
        EXPECT_EQ(a.Family(), c.family) << c.in;
    }
    // Covers empty text, a missing part, a part above 255, letters, a bad hex digit, a trailing
    // blank and a scope sign with nothing after it.
    for (const char* bad : {"", "1.2.3", "1.2.3.256", "a.b.c.d", "::g", "1.2.3.4 ", "fe80::1%"}) {
        IPAddress a;
        EXPECT_FALSE(IPAddress::TryParse(bad, a)) << bad;
    }
    EXPECT_THROW(IPAddress::Parse("x"), Engine::FormatException);
}

TEST(Uri, PartsOfAbsoluteAddresses) {
    // Scheme and host are lowered, while the path keeps its spelling; the fragment must not show
    // up in the query.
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
    // ADD_FAILURE does not leave the test, so one text that parses wrongly doesn't hide the
    // remaining cases.
    for (const Bad& b : bad) {
        try {
            Engine::Uri x(b.text);
            ADD_FAILURE() << b.text << " parsed";
        } catch (const Engine::UriFormatException& e) {
            EXPECT_STREQ(e.Message(), b.message) << b.text;
        }
    }
}

// The match is on the whole last label, ignoring case and one trailing dot: "x.invalid." counts,
// "notinvalid" does not.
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
