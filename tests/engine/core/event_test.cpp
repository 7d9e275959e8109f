#include "engine/core/event.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/world.hpp"

namespace vt {
namespace {

// Records each call as "<name>:<argument>" into a shared trace.
struct Listener {
    std::string name;
    std::string* trace;
    void OnEvent(int v) { *trace += name + ":" + std::to_string(v) + " "; }
    void Other(int v) { *trace += name + "-other:" + std::to_string(v) + " "; }
};

std::string* freeTrace = nullptr;
void FreeHandler(int v) {
    *freeTrace += "free:" + std::to_string(v) + " ";
}

TEST(Event, CallsHandlersInSubscriptionOrderAndRaisingEmptyDoesNothing) {
    Event<void(int)> e;
    e.Raise(1);
    std::string trace;
    freeTrace = &trace;
    Listener a{"a", &trace}, b{"b", &trace};
    e.Add(&b, &Listener::OnEvent);
    e.Add(FreeHandler);
    e.Add(&a, &Listener::OnEvent);
    e.Raise(7);
    EXPECT_EQ(trace, "b:7 free:7 a:7 ");
    EXPECT_EQ(e.count(), 3);
}

TEST(Event, TwiceSubscribedIsCalledTwiceAndOneRemovalLeavesOne) {
    Event<void(int)> e;
    std::string trace;
    Listener a{"a", &trace}, b{"b", &trace};
    e.Add(&a, &Listener::OnEvent);
    e.Add(&b, &Listener::OnEvent);
    e.Add(&a, &Listener::OnEvent);
    e.Raise(1);
    EXPECT_EQ(trace, "a:1 b:1 a:1 ");
    // The most recently added equal handler goes: a stays in front of b.
    e.Remove(&a, &Listener::OnEvent);
    trace.clear();
    e.Raise(2);
    EXPECT_EQ(trace, "a:2 b:2 ");
}

TEST(Event, RemovingWhatIsNotThereChangesNothing) {
    Event<void(int)> e;
    std::string trace;
    freeTrace = &trace;
    Listener a{"a", &trace}, b{"b", &trace};
    e.Add(&a, &Listener::OnEvent);
    e.Remove(&b, &Listener::OnEvent); // other receiver
    e.Remove(&a, &Listener::Other);   // same receiver, other operation
    e.Remove(FreeHandler);            // never added
    e.Raise(3);
    EXPECT_EQ(trace, "a:3 ");
    EXPECT_EQ(e.count(), 1);
}

// A handler that changes the subscriptions of the event it is called from.
struct Mutator {
    Event<void(int)>* event;
    std::string* trace;
    Listener* target = nullptr;
    Listener* extra = nullptr;
    bool removeSelf = false;
    void OnEvent(int v) {
        *trace += "m:" + std::to_string(v) + " ";
        if (target) event->Remove(target, &Listener::OnEvent);
        if (extra) event->Add(extra, &Listener::OnEvent);
        if (removeSelf) event->Remove(this, &Mutator::OnEvent);
    }
};

TEST(Event, ChangesDuringARaiseFollowTheSnapshotRule) {
    struct Case {
        const char* what;
        bool removeSelf, removeLater, removeEarlier, addNew;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        // Removing itself: the others still run this time; it is gone next time.
        {"self", true, false, false, false, "a:1 m:1 b:1 ", "a:2 b:2 "},
        // Removing a later handler before its turn: not called now, nobody else skipped.
        {"later", false, true, false, false, "a:1 m:1 ", "a:2 m:2 "},
        // Removing an earlier one that already ran: the rest of this raise is unaffected.
        {"earlier", false, false, true, false, "a:1 m:1 b:1 ", "m:2 b:2 "},
        // Adding during a raise: the new handler starts with the next raise.
        {"add", false, false, false, true, "a:1 m:1 b:1 ", "a:2 m:2 b:2 c:2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Event<void(int)> e;
        std::string trace;
        Listener a{"a", &trace}, b{"b", &trace}, cc{"c", &trace};
        Mutator m{&e, &trace};
        m.removeSelf = c.removeSelf;
        if (c.removeLater) m.target = &b;
        if (c.removeEarlier) m.target = &a;
        if (c.addNew) m.extra = &cc;
        e.Add(&a, &Listener::OnEvent);
        e.Add(&m, &Mutator::OnEvent);
        e.Add(&b, &Listener::OnEvent);
        e.Raise(1);
        EXPECT_EQ(trace, c.first);
        m.target = nullptr;
        m.extra = nullptr;
        m.removeSelf = false;
        trace.clear();
        e.Raise(2);
        EXPECT_EQ(trace, c.second);
    }
}

// A handler that raises the same event again from inside (once).
struct Reraiser {
    Event<void(int)>* event;
    std::string* trace;
    void OnEvent(int v) {
        *trace += "r:" + std::to_string(v) + " ";
        if (v == 1) event->Raise(2);
    }
};

TEST(Event, NestedRaiseCallsEveryHandlerOncePerRaise) {
    Event<void(int)> e;
    std::string trace;
    Listener a{"a", &trace}, b{"b", &trace};
    Reraiser r{&e, &trace};
    e.Add(&a, &Listener::OnEvent);
    e.Add(&r, &Reraiser::OnEvent);
    e.Add(&b, &Listener::OnEvent);
    e.Raise(1);
    EXPECT_EQ(trace, "a:1 r:1 a:2 r:2 b:2 b:1 ");
}

struct ProbeComponent : Component {
    std::string* trace = nullptr;
    void OnEvent(int v) { *trace += "probe:" + std::to_string(v) + " "; }
};

TEST(Event, HandlerOfADestroyedComponentIsSkipped) {
    World world;
    std::string trace;
    Listener a{"a", &trace};
    auto* probe = world.CreateObject("P")->AddComponent<ProbeComponent>();
    probe->trace = &trace;
    Event<void(int)> e;
    e.Add(probe, &ProbeComponent::OnEvent);
    e.Add(&a, &Listener::OnEvent);
    e.Raise(1);
    world.Destroy(probe);
    world.Step(0.1f); // frees the component's memory
    e.Raise(2);
    EXPECT_EQ(trace, "probe:1 a:1 a:2 ");
    EXPECT_EQ(e.count(), 1);
}

} // namespace
} // namespace vt
