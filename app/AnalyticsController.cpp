/*
 * Wraps the engine's analytics client: each Send method reads the stored consent afresh, looks up
 * the client and passes on at most two events, doing nothing when the client is null. The client
 * is started at creation if consent is already stored, otherwise through ConsentChanged once the
 * answer is in. The event name prefixes are reflected fields filled from template data; callers
 * read them through the getters and hand them back to SendDesignEvent, while SendMatchResultEvent
 * uses its own prefix directly.
 */
#include "app/AnalyticsController.h"

#include "app/ConsentController.h"
#include "foundation/EventUtilities.h"
#include "foundation/SingletonUtility.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/DeviceServices.h"

namespace velmorra {

static engine::Registration<AnalyticsController> registration("AnalyticsController");

void AnalyticsController::Reflect(engine::TypeBuilder<AnalyticsController>& type) {
  type.Base<engine::Component>()
      .Field("blockUnlockedEventName", &AnalyticsController::blockUnlockedEventName)
      .Field("masteryLevelUpgradedEventName", &AnalyticsController::masteryLevelUpgradedEventName)
      .Field("sigilBoughtEventName", &AnalyticsController::sigilBoughtEventName)
      .Field("matchResultEventName", &AnalyticsController::matchResultEventName)
      .Field("valorPointsEventName", &AnalyticsController::valorPointsEventName);
}

AnalyticsController* AnalyticsController::SharedController() {
  return SingletonUtility::Shared<AnalyticsController>(SharedControllerName);
}

void AnalyticsController::CreateSharedController() { SharedController(); }

bool AnalyticsController::IsSharedControllerCreated() { return SingletonUtility::IsCreated<AnalyticsController>(); }

void AnalyticsController::OnCreate() {
  GetWorld().KeepAlive(&GetSceneObject());
  // Covers a run in which consent was stored earlier; without consent this does nothing, and
  // ConsentChanged tries again later.
  InitializeIfNeeded();
}

engine::AnalyticsClient* AnalyticsController::Client() const { return engine::DeviceServices::Of(GetWorld()).analytics.get(); }

bool AnalyticsController::IsConsentGiven() const { return ConsentController::IsConsentGiven(); }

void AnalyticsController::InitializeIfNeeded() {
  if (!IsConsentGiven() || isInitialized) return;
  // Set once and not cleared here, so a later answer cannot start the client a second time.
  isInitialized = true;
  if (engine::AnalyticsClient* client = Client()) client->Start(true);
}

void AnalyticsController::ConsentChanged() {
  // Starting comes first, so that the IsStarted test below can already see a client started by
  // this same answer. After a first refusal the client is still unstarted and SetConsentGiven is
  // skipped.
  InitializeIfNeeded();
  const bool given = IsConsentGiven();
  // A started service keeps running after a refusal; its own gate drops the events too.
  if (engine::AnalyticsClient* client = Client(); client != nullptr && client->IsStarted()) client->SetConsentGiven(given);
  EventUtilities::Notify(ConsentWasChanged, given);
}

std::string AnalyticsController::EventItemName(std::string_view objectName) {
  std::string name(objectName);
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name;
}

std::string AnalyticsController::CategoryName(int category) {
  // These numbers must match the MatchCategory values that callers cast to int.
  switch (category) {
    case 1: return "Tutorial";
    case 2: return "Quickmatch";
    case 3: return "Story";
    case 4: return "Multiplayer";
    default: return "None";
  }
}

void AnalyticsController::SendValorPointGainedEvents(int valorPointsGained, std::string_view itemType, std::string_view itemId) {
  // Zero and negative amounts are dropped, so the client gets positive amounts and the direction
  // comes from Source or Sink alone.
  if (!IsConsentGiven() || valorPointsGained <= 0) return;
  if (engine::AnalyticsClient* client = Client()) {
    client->ResourceEvent(engine::ResourceFlow::Source, ValorCurrency, static_cast<float>(valorPointsGained), itemType, itemId);
  }
}

void AnalyticsController::SendValorPointPaidEvents(int valorPointsPaid, std::string_view itemType, std::string_view itemId) {
  if (!IsConsentGiven() || valorPointsPaid <= 0) return;
  if (engine::AnalyticsClient* client = Client()) {
    client->ResourceEvent(engine::ResourceFlow::Sink, ValorCurrency, static_cast<float>(valorPointsPaid), itemType, itemId);
  }
}

void AnalyticsController::SendDesignEvent(std::string_view prefix, std::string_view name, float value) {
  if (!IsConsentGiven()) return;
  if (engine::AnalyticsClient* client = Client()) client->DesignEvent(std::string(prefix) + ":" + std::string(name), value);
}

void AnalyticsController::SendMatchResultEvent(int category, bool playerWon) {
  // Lets through 2 to 4, so the name below cannot be "None". With the prefix "Result", category 2
  // and a win, the event is "Result:Quickmatch:Won" with value 1.
  if (!IsConsentGiven() || category <= 1 || category > 4) return;
  const std::string categoryName = CategoryName(category);
  const char* outcome = playerWon ? "Won" : "Lost";
  if (engine::AnalyticsClient* client = Client()) client->DesignEvent(matchResultEventName + ":" + categoryName + ":" + outcome, 1.0f);
  engine::Log::Info("[Velmorra] SendMatchResultEvent() category = {}, outcome = {}", categoryName, outcome);
}

void AnalyticsController::SendProgressionEvent(int previousLevel, int currentLevel) {
  if (!IsConsentGiven()) return;
  engine::AnalyticsClient* client = Client();
  if (client == nullptr) return;
  // Going from 2 to 3 sends Complete "2" and then Start "3". Going from 0 to 3 sends Start "3"
  // alone, which the first report of an account relies on.
  if (previousLevel != 0) client->ProgressionEvent(engine::ProgressionStatus::Complete, std::to_string(previousLevel));
  if (currentLevel != 0) client->ProgressionEvent(engine::ProgressionStatus::Start, std::to_string(currentLevel));
}

}  // namespace velmorra
