/*
 * Checks what makes two delegates equal and how an event uses that equality to add, remove and
 * call handlers. Most tests have handlers append to a shared log or bump a counter, then compare
 * the result, which proves call order as well as call count. The later event tests change, copy or
 * abort an event around Invoke to pin down its snapshot behaviour.
 */
#include "engine/base/Delegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Engine::Delegate;
using Engine::Event;
using Engine::MakeDelegate;

namespace {

// Several listeners write to one log, so the order of calls across targets is visible. The log is
// not owned and must outlive the listener, and calling OnValue or Other with a null log is not
// allowed.
struct Listener {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void OnValue(int v) { log->push_back(name + ":" + std::to_string(v)); }
    void Other(int v) { log->push_back(name + "/other:" + std::to_string(v)); }
    int Twice(int v) const { return 2 * v; }
};

int FreeDouble(int v) { return 2 * v; }
int FreeTriple(int v) { return 3 * v; }

}  // namespace

TEST(Delegate, EmptyDelegateTestsFalseAndThrowsWhenCalled) {
    Delegate<int(int)> d;
    EXPECT_FALSE(d);
    EXPECT_TRUE(d.IsEmpty());
    EXPECT_TRUE(d == nullptr);
    EXPECT_THROW(d(1), Engine::NullReferenceException);
    int (*none)(int) = nullptr;
    // Without the null check in the constructor this delegate would test as callable and jump to a
    // null address.
    EXPECT_TRUE(Delegate<int(int)>(none).IsEmpty()) << "a null function pointer makes an empty delegate";
}

TEST(Delegate, LambdaIdentityIsItsInstance) {
    int calls = 0;
    auto body = [&calls](int v) { calls += v; };
    Delegate<void(int)> a(body);
    Delegate<void(int)> copy = a;
    // Each construction from the lambda stores a new copy with its own address, while copying a
    // delegate shares the stored one. Both stored lambdas still capture the same counter by
    // reference, hence 5 + 2 = 7 below.
    Delegate<void(int)> b(body);  // same lambda value, separately made
    EXPECT_TRUE(a == copy);
    EXPECT_FALSE(a == b) << "two delegates made from a callable are different subscriptions";
    copy(5);
    a(2);
    EXPECT_EQ(calls, 7);
}

TEST(Delegate, FunctionPointerIdentityIsTheAddress) {
    Delegate<int(int)> a(&FreeDouble), b(&FreeDouble), c(&FreeTriple);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_EQ(a(4), 8);
    EXPECT_EQ(c(4), 12);
    // Target reports only member bindings, so free functions give null.
    EXPECT_EQ(a.Target(), nullptr);
}

TEST(Delegate, MemberBindingIdentityIsTargetAndMethod) {
    std::vector<std::string> log;
    Listener x{&log, "x"}, y{&log, "y"};
    auto a = MakeDelegate(&x, &Listener::OnValue);
    auto b = MakeDelegate(&x, &Listener::OnValue);
    EXPECT_TRUE(a == b) << "same method on the same target must compare equal, so Remove finds it";
    EXPECT_FALSE(a == MakeDelegate(&y, &Listener::OnValue));
    // The target is the same here; only the stored method pointer differs.
    EXPECT_FALSE(a == MakeDelegate(&x, &Listener::Other));
    EXPECT_EQ(a.Target(), static_cast<void*>(&x));
    EXPECT_TRUE(a.IsMemberBinding());
    a(3);
    EXPECT_EQ(log, (std::vector<std::string>{"x:3"}));

    auto twice = MakeDelegate(&x, &Listener::Twice);  // const method
    // The constness of the method goes into the bound object type, not into the delegate's
    // signature, so const and non-const methods yield the same delegate type.
    static_assert(std::is_same_v<decltype(twice), Delegate<int(int)>>);
    EXPECT_EQ(twice(21), 42);
}

TEST(Delegate, SharedTargetIsKeptAliveAndComparesWithRawBinding) {
    std::vector<std::string> log;
    std::weak_ptr<Listener> weak;
    Delegate<void(int)> d;
    {
        // The inner scope ends the local owner's life, leaving the delegate as the only thing that
        // holds the listener.
        auto target = std::make_shared<Listener>(Listener{&log, "s"});
        weak = target;
        d = MakeDelegate(target, &Listener::OnValue);
        // Ownership plays no part in equality: target address and method are compared, the holder
        // is not. A handler added through a shared_ptr can therefore be removed with a raw
        // pointer.
        EXPECT_TRUE(d == MakeDelegate(target.get(), &Listener::OnValue));
    }
    ASSERT_FALSE(weak.expired()) << "a delegate keeps its shared target alive";
    d(1);
    EXPECT_EQ(log, (std::vector<std::string>{"s:1"}));
    // Assigning null replaces the delegate with an empty one and so releases the last reference.
    d = nullptr;
    EXPECT_TRUE(weak.expired());
}

TEST(Delegate, NullTargetIsRejected) {
    Listener* none = nullptr;
    // The failure comes when binding, not later when the delegate is called.
    EXPECT_THROW(MakeDelegate(none, &Listener::OnValue), Engine::ArgumentNullException);
}

TEST(Event, InvokesInSubscriptionOrderAndRemovesByIdentity) {
    std::vector<std::string> log;
    Listener x{&log, "x"}, y{&log, "y"};
    Event<int> e;
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_FALSE(e);
    e.Invoke(0);  // nothing subscribed: nothing happens
    e.Add(MakeDelegate(&x, &Listener::OnValue));
    e.Add(MakeDelegate(&y, &Listener::OnValue));
    e.Add([&log](int v) { log.push_back("lambda:" + std::to_string(v)); });
    // Empty delegates are ignored by Add, so the count stays 3 and Invoke never meets one.
    e.Add(nullptr);
    EXPECT_EQ(e.Count(), 3);
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"x:1", "y:1", "lambda:1"}));

    log.clear();
    EXPECT_TRUE(e.Remove(MakeDelegate(&x, &Listener::OnValue))) << "a fresh binding removes the earlier one";
    EXPECT_FALSE(e.Remove(MakeDelegate(&x, &Listener::OnValue)));
    EXPECT_FALSE(e.Remove([](int) {})) << "an unrelated lambda matches nothing";
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"y:2", "lambda:2"}));
    e.Clear();
    EXPECT_EQ(e.Count(), 0);
}

// The list goes x, y, x and then x, y. Removing the first match instead would leave y, x and log
// y:7 before x:7.
TEST(Event, RemoveTakesTheLastAddedMatch) {
    std::vector<std::string> log;
    Listener x{&log, "x"}, y{&log, "y"};
    Event<int> e;
    auto dx = MakeDelegate(&x, &Listener::OnValue);
    e.Add(dx);
    e.Add(MakeDelegate(&y, &Listener::OnValue));
    e.Add(dx);
    EXPECT_TRUE(e.Remove(dx));
    e.Invoke(7);
    EXPECT_EQ(log, (std::vector<std::string>{"x:7", "y:7"})) << "the later duplicate goes, the first stays in place";
}

TEST(Event, ChangesDuringInvokeApplyToTheNextInvoke) {
    Event<> e;
    std::vector<std::string> log;
    Delegate<void()> second = [&log] { log.push_back("second"); };
    Delegate<void()> late = [&log] { log.push_back("late"); };
    Delegate<void()> first;
    // The lambda must capture the variable by reference: it is still empty at this point, and a
    // captured copy would make Remove find nothing.
    first = [&] {
        log.push_back("first");
        // Invoke still holds the list, so this first change makes the event switch to its own
        // copy. The running loop goes on over the old list and still calls second, while the new
        // list ends up holding just late.
        e.Remove(first);  // removing itself and the next one while running
        e.Remove(second);
        e.Add(late);
    };
    e.Add(first);
    e.Add(second);
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

// Clear drops the event's reference to the list, but Invoke's own reference keeps the handlers
// alive, including the lambda that is running. The second one is still called, giving 2 calls.
TEST(Event, HandlerClearingTheEventDuringInvokeIsSafe) {
    Event<int> e;
    int calls = 0;
    e.Add([&](int) {
        ++calls;
        e.Clear();
    });
    e.Add([&](int) { ++calls; });
    e.Invoke(1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(e.Count(), 0);
}

TEST(Event, CopiesAreIndependent) {
    Event<int> a;
    int hits = 0;
    a.Add([&](int) { ++hits; });
    Event<int> b = a;
    // The copy shares its list with the original until this Add, which gives b a list of its own.
    // Invoking a adds 1, then b adds 1 + 10, for 12 in total.
    b.Add([&](int) { hits += 10; });
    a.Invoke(0);
    EXPECT_EQ(hits, 1);
    b.Invoke(0);
    EXPECT_EQ(hits, 12);
}

TEST(Event, AnExceptionStopsTheInvocation) {
    Event<> e;
    int after = 0;
    e.Add([] { throw Engine::InvalidOperationException(); });
    e.Add([&] { ++after; });
    EXPECT_THROW(e.Invoke(), Engine::InvalidOperationException);
    EXPECT_EQ(after, 0);
}

TEST(Event, ReferenceArgumentsReachHandlers) {
    // Arguments are handed to each handler as lvalues and are not copied, so the second handler
    // sees what the first one appended.
    Event<std::string&> e;
    e.Add([](std::string& s) { s += "a"; });
    e.Add([](std::string& s) { s += "b"; });
    std::string text;
    e.Invoke(text);
    EXPECT_EQ(text, "ab");
}
