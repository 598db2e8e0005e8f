#pragma once
/// Forward declarations of the foundation types of events, notifications, linear
/// attributes, child lists and the singleton loader, for headers that only name them.

namespace velmorra {

template <typename... Args>
class Event;
class Notification;
class ValorBlockUnlockNotification;
class NotificationSubscriptionInfo;
class NotificationCenter;
template <typename AttributeType>
class LinearAttribute;
class FloatLinearAttribute;
class Vector3LinearAttribute;
class FloatLinearPoolAttribute;
template <typename ComponentType>
class ChildComponentList;
class NaturalSortComparer;
class SingletonUtility;

}  // namespace velmorra
