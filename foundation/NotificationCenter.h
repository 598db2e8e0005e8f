#pragma once
/// `NotificationCenter`: delivers a `Notification` by name to every subscriber registered for
/// that name, for announcers and listeners that cannot hold references to each other (they
/// live in different scenes or come and go with scene loads). A long-lived singleton of the
/// current world, reached through `DefaultCenter()`. Delivery is synchronous.
///
/// Handler convention: a subscriber registers (subscriber, notification name, message name);
/// on publication every component on the subscriber's scene object whose type registered a
/// method of that message name is called with the notification, through
/// `SceneObject::SendMessage(messageName, std::any(static_cast<Notification*>(notification)))`.
/// So a handler takes exactly `Notification*` (or `Notification&`) — not a subclass pointer,
/// which the message would not match — tests it for null, and downcasts to its payload type:
///
///     void MatchController::GameplayControllerDidLoad(Notification* notification) {
///       auto* loaded = dynamic_cast<GameplayNotification*>(notification);
///       if (loaded == nullptr) return;
///       ...
///     }
///     // in Reflect: type.Method("GameplayControllerDidLoad", &MatchController::GameplayControllerDidLoad);
///
/// A subscriber object without such a method is not an error.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "foundation/Notification.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// One registration: the subscribing component and the message name to call on its object.
/// Registrations compare by identity: the same pair registered twice is two registrations.
class NotificationSubscriptionInfo {
 public:
  /// A registration of `messageName` on `subscriber`.
  NotificationSubscriptionInfo(engine::Component* subscriber, std::string messageName);

  /// The subscribing component (null once destroyed).
  engine::Component* Subscriber() const { return subscriber_.Get(); }
  /// Replaces the subscriber.
  void SetSubscriber(engine::Component* subscriber) { subscriber_ = subscriber; }
  /// The name of the handler method to call.
  const std::string& MessageName() const { return messageName_; }
  /// Replaces the message name.
  void SetMessageName(std::string messageName) { messageName_ = std::move(messageName); }

 private:
  engine::Ref<engine::Component> subscriber_;
  std::string messageName_;
};

/// The shared notification center (a component on the object "Notification Center").
class NotificationCenter : public engine::Component {
 public:
  /// The name of the center's object and object template.
  static constexpr std::string_view DefaultCenterName = "Notification Center";

  /// The current world's center, found in the scene or created from its template when no
  /// live center exists (also again after one was destroyed). Null without a world or
  /// template.
  static NotificationCenter* DefaultCenter();
  /// True when the current world has a live center. Teardown tests it before unsubscribing,
  /// so that teardown never creates a center.
  static bool DefaultCenterCreated();

  /// Registers (subscriber, messageName) under `notificationName`, with no duplicate test.
  /// Ignored for a null or destroyed subscriber or an empty message name (no method has an
  /// empty name).
  void AddSubscriber(engine::Component* subscriber, std::string_view notificationName, std::string_view messageName);
  /// Removes every registration of this subscriber with this message name under the name.
  /// Same guards as AddSubscriber.
  void RemoveSubscriber(engine::Component* subscriber, std::string_view notificationName, std::string_view messageName);
  /// True when such a registration exists; false under AddSubscriber's guards.
  bool ContainsSubscriber(engine::Component* subscriber, std::string_view notificationName, std::string_view messageName);

  /// Delivers `notification` to every live registration of its name, over a snapshot taken
  /// now, so handlers may subscribe, unsubscribe and publish freely. Registrations whose
  /// subscriber was destroyed are skipped and kept. A null notification does nothing.
  void PublishNotification(Notification* notification);

  /// The registrations by notification name. A name's list is created, empty, on its first
  /// lookup by any operation (a publish included) and is never removed.
  const std::map<std::string, std::vector<NotificationSubscriptionInfo>, std::less<>>& SubscriptionInfoByNotificationName() const {
    return subscriptionInfoByNotificationName_;
  }

  /// Reflection: the type "NotificationCenter" (no serialized fields).
  static void Reflect(engine::TypeBuilder<NotificationCenter>& type);

 private:
  static bool IsUsableSubscriber(const engine::Component* subscriber, std::string_view messageName);
  std::vector<NotificationSubscriptionInfo>& SubscriptionsFor(std::string_view notificationName);

  std::map<std::string, std::vector<NotificationSubscriptionInfo>, std::less<>> subscriptionInfoByNotificationName_;
};

}  // namespace velmorra
