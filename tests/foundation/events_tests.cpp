// Multicast events and the raising helpers: order, snapshots, duplicates, dead targets.

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "foundation/Event.h"
#include "foundation/EventUtilities.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <functional>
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
