// Multicast events and the raising helpers: order, snapshots, duplicates, dead targets.

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "foundation/Event.h"
#include "foundation/EventUtilities.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using velmorra::Event;
namespace EventUtilities = velmorra::EventUtilities;

struct Log {
  std::string text;
  void Add(const std::string& entry) { text += text.empty() ? entry : " " + entry; }
};

// A plain listener; `onHandle` lets a handler change the event while it is being raised.
struct Listener {
  Listener(Log& log, std::string label) : log(log), label(std::move(label)) {}
  Log& log;
  std::string label;
  std::function<void()> onHandle;
  void Handle(int value) {
    log.Add(label + std::to_string(value));
    if (onHandle) onHandle();
  }
  void Other(int value) { log.Add(label + "other" + std::to_string(value)); }
};

struct EventTest : ::testing::Test {
  Log log;
  Event<int> changed;
  Listener a{log, "a"};
  Listener b{log, "b"};
  Listener c{log, "c"};
};

TEST_F(EventTest, HandlersRunInOrderOfAdding) {
  changed.Add(&b, &Listener::Handle);
  changed.Add(&a, &Listener::Handle);
  changed.Add(&c, &Listener::Handle);
  changed.Raise(1);
  EXPECT_EQ(log.text, "b1 a1 c1");
}

TEST_F(EventTest, AddingTwiceRunsTwiceAndRemovalTakesOneAway) {
  changed.Add(&a, &Listener::Handle);
  changed.Add(&b, &Listener::Handle);
  changed.Add(&a, &Listener::Handle);
  changed.Raise(1);
  EXPECT_EQ(log.text, "a1 b1 a1");

  log.text.clear();
  changed.Remove(&a, &Listener::Handle);  // the most recent registration goes
  changed.Raise(2);
  EXPECT_EQ(log.text, "a2 b2");
}

TEST_F(EventTest, RemovalMatchesTargetAndMethodOnly) {
  changed.Add(&a, &Listener::Handle);
  changed.Add(&a, &Listener::Other);
  changed.Remove(&b, &Listener::Handle);  // unknown target: nothing
  changed.Remove(&a, &Listener::Other);
  changed.Remove(&a, &Listener::Other);  // no longer registered: nothing
  changed.Raise(1);
  EXPECT_EQ(log.text, "a1");
}

TEST_F(EventTest, HandlerRemovingItselfStillRunsInThisRaiseNotTheNext) {
  changed.Add(&a, &Listener::Handle);
  changed.Add(&b, &Listener::Handle);
  a.onHandle = [&] { changed.Remove(&a, &Listener::Handle); };
  changed.Raise(1);
  changed.Raise(2);
  EXPECT_EQ(log.text, "a1 b1 b2");
}

TEST_F(EventTest, HandlerRemovingALaterHandlerDoesNotStopItInThisRaise) {
  changed.Add(&a, &Listener::Handle);
  changed.Add(&b, &Listener::Handle);
  a.onHandle = [&] { changed.Remove(&b, &Listener::Handle); };
  changed.Raise(1);
  changed.Raise(2);
  EXPECT_EQ(log.text, "a1 b1 a2");
}

TEST_F(EventTest, HandlerAddedDuringARaiseRunsFromTheNext) {
  changed.Add(&a, &Listener::Handle);
  a.onHandle = [&] {
    a.onHandle = nullptr;
    changed.Add(&c, &Listener::Handle);
  };
  changed.Raise(1);
  changed.Raise(2);
  EXPECT_EQ(log.text, "a1 a2 c2");
}

TEST_F(EventTest, NestedRaiseSeesTheListAsChangedSoFar) {
  changed.Add(&a, &Listener::Handle);
  changed.Add(&b, &Listener::Handle);
  a.onHandle = [&] {
    a.onHandle = nullptr;
    changed.Add(&c, &Listener::Handle);
    changed.Raise(2);  // a new raise takes a new snapshot
  };
  changed.Raise(1);
  EXPECT_EQ(log.text, "a1 a2 b2 c2 b1");
}

TEST_F(EventTest, CopyingAnEventNeverCopiesItsListeners) {
  changed.Add(&a, &Listener::Handle);
  Event<int> copy = changed;
  EXPECT_FALSE(copy.HasHandlers());
  copy.Raise(1);
  EXPECT_EQ(log.text, "");
}

// An event nobody ever listened to (its list is made on the first registration) takes every
// call: removals, raises and counts; its first listener then runs as usual.
TEST_F(EventTest, AnEventNeverListenedToTakesEveryCall) {
  changed.Remove(&a, &Listener::Handle);
  changed.RemoveAll(&a);
  changed.Raise(1);
  EXPECT_FALSE(changed.HasHandlers());
  EXPECT_EQ(changed.HandlerCount(), 0);
  changed.AddFunction(&log, [&](int value) { log.Add("f" + std::to_string(value)); });
  changed.Raise(2);
  EXPECT_EQ(log.text, "f2");
  EXPECT_EQ(changed.HandlerCount(), 1);
}

// --- changes during a raise, on an event its handlers may destroy -------------------------

/// What the first handler does while the event is being raised.
enum class DuringRaise { Nothing, RemovesEveryHandler, AddsBeyondTheFirstBlock, DestroysTheSender, RemovesAllOfOneOwner };

struct RaiseCase : testsupport::NamedCase {
  DuringRaise change;
  const char* firstRaise;
  const char* secondRaise;  // null: the sender is gone
  bool listenedAfter;
};

class RaiseChangeTest : public ::testing::TestWithParam<RaiseCase> {
 protected:
  Log log;
  Listener a{log, "a"};
  Listener b{log, "b"};
  Listener c{log, "c"};
  std::unique_ptr<Event<int>> sender = std::make_unique<Event<int>>();
};

// The raise under way runs every handler it began with and the event's list changes for the
// next: the list the raise holds stays whole and alive, also when the sender itself goes.
TEST_P(RaiseChangeTest, TheRaiseKeepsItsListAndTheNextSeesTheChange) {
  const RaiseCase& param = GetParam();
  sender->Add(&a, &Listener::Handle);
  sender->AddFunction(&log, [this](int value) { log.Add("f" + std::to_string(value)); });
  sender->Add(&b, &Listener::Handle);
  sender->Add(&c, &Listener::Handle);
  a.onHandle = [this, &param] {
    a.onHandle = nullptr;
    switch (param.change) {
      case DuringRaise::Nothing: break;
      case DuringRaise::RemovesEveryHandler:
        sender->Remove(&c, &Listener::Handle);
        sender->Remove(&a, &Listener::Handle);
        sender->RemoveAll(&log);
        sender->Remove(&b, &Listener::Handle);
        break;
      case DuringRaise::AddsBeyondTheFirstBlock:
        for (int i = 0; i < 5; ++i) sender->Add(&c, &Listener::Other);
        break;
      case DuringRaise::DestroysTheSender: sender.reset(); break;
      case DuringRaise::RemovesAllOfOneOwner: sender->RemoveAll(&log); break;
    }
  };
  sender->Raise(1);
  EXPECT_EQ(log.text, param.firstRaise);
  if (param.secondRaise == nullptr) {
    EXPECT_EQ(sender, nullptr);
    return;
  }
  log.text.clear();
  sender->Raise(2);
  EXPECT_EQ(log.text, param.secondRaise);
  EXPECT_EQ(sender->HasHandlers(), param.listenedAfter);
  EXPECT_EQ(sender->HandlerCount() > 0, param.listenedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Events, RaiseChangeTest,
    ::testing::Values(RaiseCase{{"Nothing"}, DuringRaise::Nothing, "a1 f1 b1 c1", "a2 f2 b2 c2", true},
                      RaiseCase{{"RemovesEveryHandler"}, DuringRaise::RemovesEveryHandler, "a1 f1 b1 c1", "", false},
                      RaiseCase{{"AddsBeyondTheFirstBlock"}, DuringRaise::AddsBeyondTheFirstBlock, "a1 f1 b1 c1",
                                "a2 f2 b2 c2 cother2 cother2 cother2 cother2 cother2", true},
                      RaiseCase{{"DestroysTheSender"}, DuringRaise::DestroysTheSender, "a1 f1 b1 c1", nullptr, false},
                      RaiseCase{{"RemovesAllOfOneOwner"}, DuringRaise::RemovesAllOfOneOwner, "a1 f1 b1 c1", "a2 b2 c2", true}),
    testsupport::CaseName());

// The only handler leaving during its raise: the raise ends as it began, and the event is
// left with nobody listening.
TEST_F(EventTest, TheOnlyHandlerLeavingDuringItsRaiseEmptiesTheEvent) {
  changed.Add(&a, &Listener::Handle);
  a.onHandle = [&] {
    changed.Remove(&a, &Listener::Handle);
    EXPECT_FALSE(changed.HasHandlers());
  };
  changed.Raise(1);
  changed.Raise(2);
  EXPECT_EQ(log.text, "a1");
  changed.Add(&b, &Listener::Handle);
  changed.Raise(3);
  EXPECT_EQ(log.text, "a1 b3");
}

// An event whose last handler went answers "nobody listens" as one never listened to, and
// takes listeners again; removals keep the order of the rest, across a grown list.
TEST_F(EventTest, TheLastRemovalEmptiesTheEventAndOrderSurvivesGrowth) {
  Listener* listeners[] = {&a, &b, &c};
  for (int round = 0; round < 3; ++round) {
    for (Listener* listener : listeners) changed.Add(listener, &Listener::Handle);
  }
  EXPECT_EQ(changed.HandlerCount(), 9);
  changed.Remove(&b, &Listener::Handle);
  changed.Remove(&a, &Listener::Handle);
  changed.Raise(1);
  EXPECT_EQ(log.text, "a1 b1 c1 a1 b1 c1 c1");
  for (int i = 0; i < 3; ++i) changed.Remove(&c, &Listener::Handle);
  changed.RemoveAll(&a);
  changed.Remove(&b, &Listener::Handle);
  EXPECT_TRUE(changed.HasHandlers());
  changed.Remove(&b, &Listener::Handle);
  EXPECT_FALSE(changed.HasHandlers());
  EXPECT_EQ(changed.HandlerCount(), 0);
  log.text.clear();
  changed.Raise(2);
  changed.Add(&b, &Listener::Other);
  changed.Raise(3);
  EXPECT_EQ(log.text, "bother3");
}

// A method of a base class reached through a derived target that holds it at an offset, and
// a virtual method, run on the right object and dispatch as a call would.
struct Padding {
  virtual ~Padding() = default;
  int bytes[5] = {};
};
struct Counting {
  virtual ~Counting() = default;
  int counted = 0;
  void Count(int value) { counted += value; }
  virtual void Report(int value) { counted -= value; }
};
struct Derived : Padding, Counting {
  void Report(int value) override { counted += 100 * value; }
};

TEST(EventHandlers, BaseClassAndVirtualMethodsRunOnTheirObject) {
  Derived target;
  Counting plain;
  Event<int> changed;
  changed.Add(&target, &Counting::Count);
  changed.Add(&target, &Counting::Report);
  changed.Add(&plain, &Counting::Report);
  changed.Raise(2);
  EXPECT_EQ(target.counted, 202);
  EXPECT_EQ(plain.counted, -2);
  changed.Remove(&target, &Counting::Report);  // the virtual one only
  changed.Raise(1);
  EXPECT_EQ(target.counted, 203);
  EXPECT_EQ(plain.counted, -3);
}

// --- raising helpers --------------------------------------------------------------------

struct NotifyCase : testsupport::NamedCase {
  bool needed;
  bool listened;
  bool expectCall;
};

class NotifyTest : public ::testing::TestWithParam<NotifyCase> {};

TEST_P(NotifyTest, RaisesOnlyWhenNeededAndListened) {
  const NotifyCase& param = GetParam();
  Log log;
  Listener listener(log, "x");
  int plainCalls = 0;
  Event<> plain;
  Event<int> withArgument;
  Event<int, const std::string&, float> withThree;
  if (param.listened) {
    plain.AddFunction(&listener, [&] { ++plainCalls; });
    withArgument.Add(&listener, &Listener::Handle);
    withThree.AddFunction(&listener, [&](int n, const std::string& s, float f) {
      log.Add(std::to_string(n) + s + std::to_string(static_cast<int>(f)));
    });
  }

  EventUtilities::NotifyIfNeeded(param.needed, plain);
  EventUtilities::Notify(param.needed, withArgument, 7);
  EventUtilities::Notify(param.needed, withThree, 1, std::string("-"), 2.0f);
  EXPECT_EQ(plainCalls, param.expectCall ? 1 : 0);
  EXPECT_EQ(log.text, param.expectCall ? "x7 1-2" : "");

  // The unconditional forms raise exactly when someone listens.
  log.text.clear();
  plainCalls = 0;
  EventUtilities::Notify(plain);
  EventUtilities::Notify(withArgument, 8);
  EXPECT_EQ(plainCalls, param.listened ? 1 : 0);
  EXPECT_EQ(log.text, param.listened ? "x8" : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, NotifyTest,
                         ::testing::Values(NotifyCase{"NeededAndListened", true, true, true},
                                           NotifyCase{"NotNeeded", false, true, false},
                                           NotifyCase{"NoHandler", true, false, false},
                                           NotifyCase{"Neither", false, false, false}),
                         testsupport::CaseName());

// --- handlers of scene components ----------------------------------------------------------

class EventTestReceiver : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<EventTestReceiver>& type) { type.Base<engine::Component>(); }
  int calls = 0;
  void Handle(int) { ++calls; }
};
engine::Registration<EventTestReceiver> receiverRegistration("EventTestReceiver");

TEST(EventTargets, HandlerOfADestroyedComponentIsSkipped) {
  engine::World world({});
  engine::WorldScope scope(world);
  auto* kept = world.CreateObject("Kept")->AddComponent<EventTestReceiver>();
  auto* doomed = world.CreateObject("Doomed")->AddComponent<EventTestReceiver>();
  Event<int> changed;
  changed.Add(kept, &EventTestReceiver::Handle);
  changed.Add(doomed, &EventTestReceiver::Handle);

  world.Destroy(&doomed->GetSceneObject());
  EventUtilities::Notify(changed, 1);  // destruction is deferred: still delivered
  EXPECT_EQ(doomed->calls, 1);
  world.Step();
  EventUtilities::Notify(changed, 2);
  EXPECT_EQ(kept->calls, 2);
}

}  // namespace
