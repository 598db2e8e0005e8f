#pragma once
/// The only code that talks to the analytics service. It starts the service once the player
/// has consented, composes the event names from the template's prefixes and drops every event
/// while consent is missing. Nothing about the player is sent beyond the amounts, item types,
/// item ids, event names and levels below.

#include "foundation/Event.h"

#include "engine/core/Component.h"

#include <string>
#include <string_view>

namespace engine {
class AnalyticsClient;
template <typename T>
class TypeBuilder;
}  // namespace engine

namespace velmorra {

class BlockArchiveEntry;
class SigilArchiveEntry;

/// The analytics controller ("Analytics Controller").
class AnalyticsController : public engine::Component {
 public:
  static constexpr std::string_view SharedControllerName = "Analytics Controller";
  static constexpr std::string_view ValorCurrency = "ValorPoints";
  static constexpr std::string_view MatchRewardItemType = "MatchReward";
  static constexpr std::string_view BlockItemType = "Block";
  static constexpr std::string_view SigilItemType = "Sigil";
  static constexpr std::string_view MasteryLevelItemType = "MasteryLevel";

  /// Creates the shared instance when needed and returns it.
  static AnalyticsController* SharedController();
  /// Loads the shared instance from "Prefabs/Analytics Controller" when none exists.
  static void CreateSharedController();
  static bool IsSharedControllerCreated();

  /// The stored consent.
  bool IsConsentGiven() const;
  /// True once the service was started.
  bool IsInitialized() const { return isInitialized; }
  /// Starts the service once, when consent is given.
  void InitializeIfNeeded();
  /// The consent was answered: start the service if now allowed and tell the listeners.
  void ConsentChanged();

  const std::string& BlockUnlockedEventName() const { return blockUnlockedEventName; }
  const std::string& MasteryLevelUpgradedEventName() const { return masteryLevelUpgradedEventName; }
  const std::string& SigilBoughtEventName() const { return sigilBoughtEventName; }
  const std::string& MatchResultEventName() const { return matchResultEventName; }
  const std::string& ValorPointsEventName() const { return valorPointsEventName; }

  void SendValorPointGainedEvents(int valorPointsGained, std::string_view itemType, std::string_view itemId);
  void SendValorPointPaidEvents(int valorPointsPaid, std::string_view itemType, std::string_view itemId);
  /// "<prefix>:<name>" with value 1 (block unlocked, sigil bought) or the given value.
  void SendDesignEvent(std::string_view prefix, std::string_view name, float value);
  /// The match result of a category above Tutorial (`category` as the enumeration's number).
  void SendMatchResultEvent(int category, bool playerWon);
  /// Level completed (previous level not None), then level started (new level not None);
  /// levels as their numbers, 0 being None.
  void SendProgressionEvent(int previousLevel, int currentLevel);

  /// (consent now given) after every answer.
  Event<bool> ConsentWasChanged;

  /// A block's or sigil's name in event names: its object name with blanks as "_".
  static std::string EventItemName(std::string_view objectName);
  /// The name of a match category number ("Quickmatch"); "None" outside the enumeration.
  static std::string CategoryName(int category);

  static void Reflect(engine::TypeBuilder<AnalyticsController>& type);

 protected:
  void OnCreate() override;

 private:
  engine::AnalyticsClient* Client() const;

  bool isInitialized = false;
  std::string blockUnlockedEventName;
  std::string masteryLevelUpgradedEventName;
  std::string sigilBoughtEventName;
  std::string matchResultEventName;
  std::string valorPointsEventName;
};

}  // namespace velmorra
