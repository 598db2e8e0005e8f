/*
 * Provides what the concrete builders share: the link to the previous builder in the ring and the
 * raising of events, with empty hooks for placing, removing and taking turns.
 */
#include "battle/build/Builder.h"

#include "foundation/EventUtilities.h"

#include "engine/core/Reflection.h"

namespace velmorra {

static engine::Registration<Builder> registration("Builder");

void Builder::Reflect(engine::TypeBuilder<Builder>& type) {
  // The string must stay equal to the one passed to Invoke and CancelInvoke by builders that delay
  // this call.
  type.Base<engine::Component>().Method("NotifyBuilderIsReady", &Builder::NotifyBuilderIsReady);
}

ICombatZone* Builder::Zone() const { return nullptr; }

void Builder::Build() {}

// Unsubscribing reads the stored builder, so it has to run before the assignment; otherwise the
// old builder would keep its subscriptions to this one. Passing null just unlinks.
void Builder::SetPreviousBuilder(Builder* value) {
  EndListeningToPreviousBuilderEvents();
  previousBuilder = value;
  BeginListeningToPreviousBuilderEvents();
}

void Builder::BeginListeningToPreviousBuilderEvents() {
  Builder* previous = PreviousBuilder();
  if (previous == nullptr) return;
  // Through the member pointers of the virtual handlers, so that subclasses hear them.
  previous->BuildingProgressed.Add(this, &Builder::ListenedBuilderBuildingProgressed);
  previous->BuildingFinished.Add(this, &Builder::ListenedBuilderBuildingFinished);
}

void Builder::EndListeningToPreviousBuilderEvents() {
  Builder* previous = PreviousBuilder();
  if (previous == nullptr) return;
  previous->BuildingProgressed.Remove(this, &Builder::ListenedBuilderBuildingProgressed);
  previous->BuildingFinished.Remove(this, &Builder::ListenedBuilderBuildingFinished);
}

void Builder::AddActor(Actor* /*actorPrefab*/) {}

void Builder::RemoveActor(Actor* /*actor*/) {}

void Builder::ListenedBuilderBuildingProgressed(Builder& /*builder*/) {}

void Builder::ListenedBuilderBuildingFinished(Builder& /*builder*/) {}

// The builder passes itself along, which lets listeners compare its address with the builder they
// expect.
void Builder::NotifyBuildingProgressed() { EventUtilities::Notify(BuildingProgressed, *this); }

void Builder::NotifyAutoBuildingFinished() { EventUtilities::Notify(AutoBuildingFinished, *this); }

void Builder::NotifyBuildingFinished() { EventUtilities::Notify(BuildingFinished, *this); }

void Builder::NotifyZoneChanged() { EventUtilities::Notify(ZoneChanged, *this); }

void Builder::NotifyBuilderIsReady() { EventUtilities::Notify(BuilderReady, *this); }

void Builder::OnDestroy() { EndListeningToPreviousBuilderEvents(); }

}  // namespace velmorra
