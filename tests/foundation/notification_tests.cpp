// The notification center: delivery by message name, snapshots, guards and the shared center.

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "foundation/Notification.h"
#include "foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using velmorra::Notification;
using velmorra::NotificationCenter;

// Joins the entries with single spaces, so one string comparison checks who was called, with which
// name and in which order.
struct DeliveryLog {
  std::string text;
  void Add(const std::string& entry) { text += text.empty() ? entry : " " + entry; }
};

// Handles "Handle" (by pointer) and "HandleByReference"; `onHandle` may act during delivery.
class NotificationTestSubscriber : public engine::Component {
 public:
  // The center is given handler names as text, so a method can be reached by a subscription once
  // it is listed here under that name.
  static void Reflect(engine::TypeBuilder<NotificationTestSubscriber>& type) {
    type.Base<engine::Component>()
        .Method("Handle", &NotificationTestSubscriber::Handle)
        .Method("HandleByReference", &NotificationTestSubscriber::HandleByReference);
  }
  // Subscriber() in the fixture sets this before any delivery. Both handlers write through it
  // without a null check.
  DeliveryLog* log = nullptr;
  std::string label;
  std::function<void(Notification&)> onHandle;

  // Logs before it calls onHandle, so whatever a callback publishes appears in the log after the
  // notification that caused it.
  void Handle(Notification* notification) {
    if (notification == nullptr) return;
    log->Add(label + ":" + notification->Name());
    if (onHandle) onHandle(*notification);
  }
  // The "&" in the entry tells this handler apart from Handle when both are subscribed to one
  // name.
  void HandleByReference(Notification& notification) { log->Add(label + "&:" + notification.Name()); }
};
// A namespace-scope object, so the type is registered before the tests run.
engine::Registration<NotificationTestSubscriber> subscriberRegistration("NotificationTestSubscriber");

// A component without any handler method.
class NotificationTestBystander : public engine::Component {
 public:
  // Names the base but no methods, so a lookup of a handler by name finds nothing on this
  // component.
  static void Reflect(engine::TypeBuilder<NotificationTestBystander>& type) { type.Base<engine::Component>(); }
};
engine::Registration<NotificationTestBystander> bystanderRegistration("NotificationTestBystander");

// The order of the members matters. The world comes first, then the scope that makes it current,
// then the objects created in it. Destruction runs in reverse, so the scope ends before its world
// does.
struct NotificationCenterTest : ::testing::Test {
  DeliveryLog log;
  engine::World world{{}};
  engine::WorldScope scope{world};
  NotificationCenter* center = world.CreateObject("Center")->AddComponent<NotificationCenter>();
  engine::Component* publisher = world.CreateObject("Publisher")->AddComponent<NotificationTestBystander>();

  NotificationTestSubscriber* Subscriber(const std::string& label, engine::SceneObject* object = nullptr) {
    // Without an object the subscriber gets one of its own, named after the label. Passing an
    // object puts several subscribers on it.
    if (object == nullptr) object = world.CreateObject(label);
    auto* subscriber = object->AddComponent<NotificationTestSubscriber>();
    subscriber->log = &log;
    subscriber->label = label;
    return subscriber;
  }
  void Publish(const std::string& name) {
    // The notification lives on the stack and ends with this call, so handlers must not keep a
    // pointer to it.
    Notification notification(publisher, name);
    center->PublishNotification(&notification);
  }
  std::size_t Registrations(const std::string& name) const {
    // The name must already have a set, which subscribing or publishing creates. Tests call this
    // after one of the two.
    return center->SubscriptionInfoByNotificationName().at(name).size();
  }
};

// A subscription names one component, but the message goes to the components of its object that
// have the method. The single registration of "first" therefore also reaches "second", which was
// not subscribed itself.
TEST_F(NotificationCenterTest, DeliversByMessageNameToEveryComponentOfTheSubscribersObject) {
  NotificationTestSubscriber* first = Subscriber("first");
  Subscriber("second", &first->GetSceneObject());  // same object, also has "Handle"
  first->GetSceneObject().AddComponent<NotificationTestBystander>();  // no handler: skipped
  NotificationTestSubscriber* other = Subscriber("other");
  center->AddSubscriber(first, "Ping", "Handle");
  center->AddSubscriber(other, "Ping", "HandleByReference");
  center->AddSubscriber(other, "Pong", "Handle");

  Publish("Ping");
  EXPECT_EQ(log.text, "first:Ping second:Ping other&:Ping");
  log.text.clear();
  Publish("Pong");
  EXPECT_EQ(log.text, "other:Pong");
  log.text.clear();
  center->AddSubscriber(other, "Ping", "NoSuchMethod");  // a missing handler is no error
  // Started just before the publish, so the empty capture speaks for this delivery and not for the
  // setup.
  engine::LogCapture capture;
  Publish("Ping");
  EXPECT_EQ(log.text, "first:Ping second:Ping other&:Ping");
  EXPECT_TRUE(capture.Lines().empty()) << capture.Text();
}

TEST_F(NotificationCenterTest, DeliversThePublishedObjectWithItsPublisherAndPayload) {
  NotificationTestSubscriber* subscriber = Subscriber("s");
  center->AddSubscriber(subscriber, "ArchiveBlockUnlock", "Handle");
  auto* fakeItem = reinterpret_cast<velmorra::BlockArchiveItem*>(&log);  // never dereferenced
  // Declared in the test body rather than sent through Publish, so the pointer kept by the handler
  // is still valid when it is checked below.
  velmorra::ValorBlockUnlockNotification unlock(publisher, "ArchiveBlockUnlock", fakeItem);
  const Notification* received = nullptr;
  subscriber->onHandle = [&](Notification& n) { received = &n; };
  center->PublishNotification(&unlock);
  // Compares addresses: handlers get the published object itself, not a copy. A copy made as the
  // base type would lose the payload, and the cast below would yield null.
  ASSERT_EQ(received, &unlock);
  auto* payload = dynamic_cast<const velmorra::ValorBlockUnlockNotification*>(received);
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(payload->BlockItem(), fakeItem);
  EXPECT_EQ(payload->Publisher(), publisher);
}

// Registrations are not merged, so two equal ones deliver twice. Removal matches subscriber, name
// and method together and takes out both equal entries, while the one for HandleByReference stays.
TEST_F(NotificationCenterTest, DuplicatesDeliverTwiceAndOneRemovalRemovesBoth) {
  NotificationTestSubscriber* subscriber = Subscriber("s");
  center->AddSubscriber(subscriber, "Ping", "Handle");
  center->AddSubscriber(subscriber, "Ping", "Handle");
  center->AddSubscriber(subscriber, "Ping", "HandleByReference");
  Publish("Ping");
  EXPECT_EQ(log.text, "s:Ping s:Ping s&:Ping");

  log.text.clear();
  center->RemoveSubscriber(subscriber, "Ping", "Handle");
  EXPECT_FALSE(center->ContainsSubscriber(subscriber, "Ping", "Handle"));
  EXPECT_TRUE(center->ContainsSubscriber(subscriber, "Ping", "HandleByReference"));
  Publish("Ping");
  EXPECT_EQ(log.text, "s&:Ping");
}

TEST_F(NotificationCenterTest, ChangesMadeDuringDeliveryApplyFromTheNextPublish) {
  NotificationTestSubscriber* leaver = Subscriber("leaver");
  NotificationTestSubscriber* stayer = Subscriber("stayer");
  NotificationTestSubscriber* latecomer = Subscriber("latecomer");
  center->AddSubscriber(leaver, "Ping", "Handle");
  center->AddSubscriber(stayer, "Ping", "Handle");
  // Removes itself and a subscriber whose turn is still to come, and adds a new one, all while
  // "Ping" is being delivered.
  leaver->onHandle = [&](Notification&) {
    center->RemoveSubscriber(leaver, "Ping", "Handle");
    center->RemoveSubscriber(stayer, "Ping", "Handle");
    center->AddSubscriber(latecomer, "Ping", "Handle");
    leaver->onHandle = nullptr;
  };
  Publish("Ping");
  // Delivery walks a snapshot taken before the first handler ran. "stayer" is still called
  // although it was just removed, and "latecomer" is not called yet. Walking the live set would
  // break the loop or change who hears this publish.
  EXPECT_EQ(log.text, "leaver:Ping stayer:Ping");
  log.text.clear();
  Publish("Ping");
  EXPECT_EQ(log.text, "latecomer:Ping");
}

// Publishing is synchronous and may nest. "relay" logs Outer and publishes Inner, which is
// delivered in full before the outer delivery goes on to "listener".
TEST_F(NotificationCenterTest, PublishingFromAHandlerDeliversTheInnerNotificationFirst) {
  NotificationTestSubscriber* relay = Subscriber("relay");
  NotificationTestSubscriber* listener = Subscriber("listener");
  center->AddSubscriber(relay, "Outer", "Handle");
  center->AddSubscriber(listener, "Inner", "Handle");
  center->AddSubscriber(listener, "Outer", "Handle");
  relay->onHandle = [&](Notification&) { Publish("Inner"); };
  Publish("Outer");
  EXPECT_EQ(log.text, "relay:Outer listener:Inner listener:Outer");
}

TEST_F(NotificationCenterTest, DestroyedSubscribersAreSkippedAndKept) {
  NotificationTestSubscriber* gone = Subscriber("gone");
  NotificationTestSubscriber* alive = Subscriber("alive");
  center->AddSubscriber(gone, "Ping", "Handle");
  center->AddSubscriber(alive, "Ping", "Handle");
  world.Destroy(&gone->GetSceneObject());
  // The destruction requested above is carried out in a frame, so one step has to pass before the
  // subscriber counts as gone.
  world.Step();

  engine::LogCapture capture;
  Publish("Ping");
  EXPECT_EQ(log.text, "alive:Ping");
  // Publishing does not prune dead entries, so the registration of the destroyed subscriber still
  // counts.
  EXPECT_EQ(Registrations("Ping"), 2u);
  EXPECT_TRUE(capture.Lines().empty()) << capture.Text();
}

TEST_F(NotificationCenterTest, IgnoresMissingArguments) {
  NotificationTestSubscriber* subscriber = Subscriber("s");
  center->AddSubscriber(nullptr, "Ping", "Handle");
  // The subscriber is valid here and the empty method name alone makes the center ignore the call.
  center->AddSubscriber(subscriber, "Ping", "");
  EXPECT_FALSE(center->ContainsSubscriber(nullptr, "Ping", "Handle"));
  EXPECT_FALSE(center->ContainsSubscriber(subscriber, "Ping", ""));
  center->RemoveSubscriber(nullptr, "Ping", "Handle");
  center->PublishNotification(nullptr);
  // No registration was accepted above, so even a valid publish reaches nobody.
  Publish("Ping");
  EXPECT_EQ(log.text, "");
}

TEST_F(NotificationCenterTest, PublishingAnUnknownNameLeavesAnEmptySet) {
  // Has to come before the publish, which adds a set for the unknown name as a side effect.
  EXPECT_FALSE(center->SubscriptionInfoByNotificationName().contains("Nobody"));
  Publish("Nobody");
  EXPECT_EQ(Registrations("Nobody"), 0u);
  // Removal of the last registration keeps the name's set too.
  NotificationTestSubscriber* subscriber = Subscriber("s");
  center->AddSubscriber(subscriber, "Ping", "Handle");
  center->RemoveSubscriber(subscriber, "Ping", "Handle");
  EXPECT_EQ(Registrations("Ping"), 0u);
}

// --- the shared center -------------------------------------------------------------------------

engine::World::Options RealData() {
  // Points the world at the project's data folder, where the template of the shared center is
  // found. A world with default options has none, and DefaultCenter then returns null.
  engine::World::Options options;
  options.dataFolder = VELMORRA_SOURCE_DATA_DIR;
  return options;
}

int CountObjectsNamed(engine::World& world, const std::string& name) {
  int count = 0;
  world.ForEachRoot([&](engine::SceneObject& root) {
    // The comparison adds 1 for a match and 0 otherwise. Each root is walked with its whole tree,
    // so a nested object with the name would be counted too.
    root.ForEachInTree([&](const engine::SceneObject& o) { count += o.Name() == name; });
  });
  return count;
}

TEST(DefaultCenter, IsCreatedOnceFromItsTemplateAndAgainAfterDestruction) {
  engine::World world(RealData());
  engine::WorldScope scope(world);
  // Asking whether the center exists must not create it. This has to precede the first call of
  // DefaultCenter, which does.
  EXPECT_FALSE(NotificationCenter::DefaultCenterCreated());  // the test creates nothing

  NotificationCenter* center = NotificationCenter::DefaultCenter();
  ASSERT_NE(center, nullptr);
  EXPECT_TRUE(NotificationCenter::DefaultCenterCreated());
  EXPECT_EQ(center->Name(), "Notification Center");
  EXPECT_EQ(NotificationCenter::DefaultCenter(), center);
  EXPECT_EQ(CountObjectsNamed(world, "Notification Center"), 1);
  // The center is placed in the scene of kept-alive objects, not in an ordinary one.
  EXPECT_EQ(center->GetSceneObject().GetScene(), &world.KeptAliveScene());

  world.Destroy(&center->GetSceneObject());
  world.Step();
  EXPECT_FALSE(NotificationCenter::DefaultCenterCreated());
  // The old center is gone after the step, so this call builds a new one. The two pointers are not
  // compared, since the new object could get the old address.
  NotificationCenter* again = NotificationCenter::DefaultCenter();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->IsAlive());
  EXPECT_EQ(CountObjectsNamed(world, "Notification Center"), 1);
}

TEST(DefaultCenter, EachWorldHasItsOwn) {
  engine::World first(RealData());
  engine::World second(RealData());
  NotificationCenter* firstCenter = nullptr;
  {
    // This scope closes before the second world becomes current, so the two lookups each see one
    // world.
    engine::WorldScope scope(first);
    firstCenter = NotificationCenter::DefaultCenter();
  }
  engine::WorldScope scope(second);
  // The center of the first world still exists at this point, so a flag or pointer shared by all
  // worlds would make this check fail.
  EXPECT_FALSE(NotificationCenter::DefaultCenterCreated());
  NotificationCenter* secondCenter = NotificationCenter::DefaultCenter();
  ASSERT_NE(secondCenter, nullptr);
  EXPECT_NE(secondCenter, firstCenter);
  EXPECT_EQ(secondCenter->GetSceneObject().GetWorld(), &second);
}

TEST(DefaultCenter, IsNullWithoutATemplateOrWorld) {
  EXPECT_EQ(NotificationCenter::DefaultCenter(), nullptr);  // no current world
  engine::World world({});
  engine::WorldScope scope(world);
  // Has to exist before the call, because the missing template is reported in the log during it.
  engine::LogCapture capture;
  EXPECT_EQ(NotificationCenter::DefaultCenter(), nullptr);
  // A failed attempt must not leave the center marked as created.
  EXPECT_FALSE(NotificationCenter::DefaultCenterCreated());
  EXPECT_TRUE(capture.Contains("Notification Center"));
}

}  // namespace
