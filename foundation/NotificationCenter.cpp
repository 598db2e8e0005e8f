/*
 * Keeps lists of subscriber and message name pairs in a map keyed by notification name, and turns
 * a publication into SendMessage calls on the subscribers' scene objects. Adding, removing,
 * testing and publishing all reach their list through SubscriptionsFor, so even a query may insert
 * an empty list. The three subscriber operations pass IsUsableSubscriber first; publishing instead
 * checks each subscriber at the moment of its delivery.
 */
#include "foundation/NotificationCenter.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "foundation/SingletonUtility.h"

#include <algorithm>
#include <any>

namespace velmorra {

static engine::Registration<NotificationCenter> registration("NotificationCenter");

void NotificationCenter::Reflect(engine::TypeBuilder<NotificationCenter>& type) { type.Base<engine::Component>(); }

NotificationSubscriptionInfo::NotificationSubscriptionInfo(engine::Component* subscriber, std::string messageName)
    : subscriber_(subscriber), messageName_(std::move(messageName)) {}

NotificationCenter* NotificationCenter::DefaultCenter() {
  return SingletonUtility::Shared<NotificationCenter>(DefaultCenterName);
}

bool NotificationCenter::DefaultCenterCreated() { return SingletonUtility::IsCreated<NotificationCenter>(); }

bool NotificationCenter::IsUsableSubscriber(const engine::Component* subscriber, std::string_view messageName) {
  return subscriber != nullptr && subscriber->IsAlive() && !messageName.empty();
}

// The map's transparent std::less<> lets find take the view directly, so a string key is built
// only for a new name. Map nodes do not move, so the returned reference stays valid while other
// names are added.
std::vector<NotificationSubscriptionInfo>& NotificationCenter::SubscriptionsFor(std::string_view notificationName) {
  auto it = subscriptionInfoByNotificationName_.find(notificationName);
  if (it == subscriptionInfoByNotificationName_.end()) {
    it = subscriptionInfoByNotificationName_.emplace(std::string(notificationName), std::vector<NotificationSubscriptionInfo>()).first;
  }
  return it->second;
}

void NotificationCenter::AddSubscriber(engine::Component* subscriber, std::string_view notificationName,
                                       std::string_view messageName) {
  if (!IsUsableSubscriber(subscriber, messageName)) return;
  SubscriptionsFor(notificationName).emplace_back(subscriber, std::string(messageName));
}

void NotificationCenter::RemoveSubscriber(engine::Component* subscriber, std::string_view notificationName,
                                          std::string_view messageName) {
  if (!IsUsableSubscriber(subscriber, messageName)) return;
  // A registration whose subscriber was destroyed reads as null, which never equals the live
  // subscriber asked for, so it stays in the list.
  std::erase_if(SubscriptionsFor(notificationName), [&](const NotificationSubscriptionInfo& info) {
    return info.Subscriber() == subscriber && info.MessageName() == messageName;
  });
}

bool NotificationCenter::ContainsSubscriber(engine::Component* subscriber, std::string_view notificationName,
                                            std::string_view messageName) {
  if (!IsUsableSubscriber(subscriber, messageName)) return false;
  return std::ranges::any_of(SubscriptionsFor(notificationName), [&](const NotificationSubscriptionInfo& info) {
    return info.Subscriber() == subscriber && info.MessageName() == messageName;
  });
}

void NotificationCenter::PublishNotification(Notification* notification) {
  if (notification == nullptr) return;
  const std::vector<NotificationSubscriptionInfo>& subscriptions = SubscriptionsFor(notification->Name());
  if (subscriptions.empty()) return;
  // Handlers may change the registrations (or publish again); this delivery keeps its own copy.
  const std::vector<NotificationSubscriptionInfo> snapshot = subscriptions;
  const std::any argument(notification);
  for (const NotificationSubscriptionInfo& info : snapshot) {
    // Resolved at each step rather than before the loop, because an earlier handler may have
    // destroyed this subscriber. Two registrations with the same message name on one scene object
    // send it that message twice.
    if (engine::Component* subscriber = info.Subscriber()) {
      subscriber->GetSceneObject().SendMessage(info.MessageName(), argument);
    }
  }
}

}  // namespace velmorra
