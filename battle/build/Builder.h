#pragma once
/// Builders fill the combat zones before a battle: turret builders stack blocks floor by
/// floor, a neutral zone builder places the neutral actors. The ordered builders of a match
/// form a ring in which each listens to the one before it, so that picks alternate between
/// the players; the block selection screen drives a player's builder through the operations
/// and events declared here.

#include "battle/fwd.h"
#include "foundation/Event.h"

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// A builder of one zone. The base builds nothing; its subclasses decide what a placement,
/// a removal and a turn of the previous builder mean.
class Builder : public engine::Component {
 public:
  /// The zone this builder fills; null in the base.
  virtual ICombatZone* Zone() const;
  /// Starts building the zone; the base does nothing.
  virtual void Build();

  /// Subscribes to the previous builder's BuildingProgressed and BuildingFinished (nothing
  /// without one); the subscriptions reach the overrides of the listened handlers.
  virtual void BeginListeningToPreviousBuilderEvents();
  /// Removes the two subscriptions that BeginListeningToPreviousBuilderEvents made.
  virtual void EndListeningToPreviousBuilderEvents();

  /// Places an actor made from the object template `actorPrefab`; the base does nothing.
  virtual void AddActor(Actor* actorPrefab);
  /// Takes `actor` out of the zone; the base does nothing.
  virtual void RemoveActor(Actor* actor);

  /// The previous builder progressed; the base does nothing.
  virtual void ListenedBuilderBuildingProgressed(Builder& builder);
  /// The previous builder finished; the base does nothing.
  virtual void ListenedBuilderBuildingFinished(Builder& builder);

  /// Raises BuildingProgressed.
  virtual void NotifyBuildingProgressed();
  /// Raises AutoBuildingFinished.
  virtual void NotifyAutoBuildingFinished();
  /// Raises BuildingFinished.
  virtual void NotifyBuildingFinished();
  /// Raises ZoneChanged.
  virtual void NotifyZoneChanged();
  /// Raises BuilderReady (also the delayed call "NotifyBuilderIsReady").
  virtual void NotifyBuilderIsReady();

  /// The zone is complete: no further pick is expected.
  bool BuilderCompleted() const { return builderCompleted; }
  /// The builder before this one in the ring, or null.
  Builder* PreviousBuilder() const { return previousBuilder.Get(); }
  /// Stops listening to the old previous builder, stores `value` and listens to it.
  void SetPreviousBuilder(Builder* value);

  /// (builder) a block was placed or removed by a builder that reports it, or a pick was
  /// confirmed; the next builder of the ring takes its turn on it.
  Event<Builder&> BuildingProgressed;
  /// (builder) the builder has completed its zone.
  Event<Builder&> BuildingFinished;
  /// (builder) every automatic template is placed.
  Event<Builder&> AutoBuildingFinished;
  /// (builder) a builder of player picks placed a block, picked or automatic.
  Event<Builder&> ZoneChanged;
  /// (builder) the builder waits for the next pick.
  Event<Builder&> BuilderReady;

  /// Registers the named method "NotifyBuilderIsReady" for delayed calls.
  static void Reflect(engine::TypeBuilder<Builder>& type);

 protected:
  /// Marks the zone complete (or not).
  void SetBuilderCompleted(bool value) { builderCompleted = value; }
  /// Stops listening to the previous builder when the builder goes away.
  void OnDestroy() override;

 private:
  bool builderCompleted = false;
  engine::Ref<Builder> previousBuilder;
};

}  // namespace velmorra
