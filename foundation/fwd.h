#pragma once
/// Forward declarations of the foundation types of events, notifications, linear
/// attributes, child lists, the singleton loader and JSON records, for headers that only
/// name them.

#include <memory>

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
class JSONObject;
using JSONObjectPtr = std::shared_ptr<JSONObject>;
template <typename Representation>
class Serializer;
template <typename Model, typename Representation>
class SerializationAdapter;
template <typename Model>
class HashedSerializationAdapter;
class PlayerPrefsJSONSerializer;
class ByteArrayJSONSerializer;

}  // namespace velmorra
