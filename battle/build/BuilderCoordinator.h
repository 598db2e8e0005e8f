#pragma once
/// Runs every builder of a battlefield once, when the battle's controller is ready for
/// building, and reports their progress and the end of building back to it. The ordered
/// builders form a ring and decide when building is over; extra builders only build.

#include "battle/fwd.h"
#include "foundation/Event.h"

#include "engine/core/Component.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// One per match template instance.
class BuilderCoordinator : public engine::Component {
 public:
  /// The delay between the last ordered builder's finish and the end-of-building test.
  static constexpr float FinishTestDelay = 0.1f;

  /// The controller whose ReadyForBuilding starts building, or null.
  GameplayControllerBase* GameplayController() const { return gameplayController.Get(); }
  /// Stops listening to the old controller's ReadyForBuilding, stores `value` and listens to it.
  void SetGameplayController(GameplayControllerBase* value);
  /// The builders that form the ring and decide the end of building, in order.
  const std::vector<engine::Ref<Builder>>& OrderedBuilders() const { return orderedBuilders; }
  /// Configures the ordered builders (templates built in code).
  void SetOrderedBuilders(std::vector<engine::Ref<Builder>> value) { orderedBuilders = std::move(value); }
  /// Builders that build alongside, neither listened to nor waited for.
  const std::vector<engine::Ref<Builder>>& ExtraBuilders() const { return extraBuilders; }
  /// Configures the extra builders (templates built in code).
  void SetExtraBuilders(std::vector<engine::Ref<Builder>> value) { extraBuilders = std::move(value); }
  /// True once Build has run.
  bool BuildingStarted() const { return buildersFinished.has_value(); }

  /// The first ordered builder whose zone is that very zone, else null.
  Builder* GetBuilder(const ICombatZone* zone) const;
  /// Starts building once: links the ring, listens to and builds every ordered builder, then
  /// builds the extra builders. Later calls do nothing.
  void Build();
  /// Raises BuildingFinished when every ordered builder has finished (the delayed call
  /// armed 0.1 s after each finish).
  void FinishBuildingIfNeeded();

  /// (coordinator) an ordered builder progressed.
  Event<BuilderCoordinator&> BuildingProgressed;
  /// (coordinator) every ordered builder has finished.
  Event<BuilderCoordinator&> BuildingFinished;
  /// (coordinator) an ordered builder changed its zone.
  Event<BuilderCoordinator&> BuildingZoneChanged;

  /// Registers the serialized fields ("orderedBuilders", "extraBuilders") and the named
  /// method "FinishBuildingIfNeeded".
  static void Reflect(engine::TypeBuilder<BuilderCoordinator>& type);

 protected:
  /// Listens to a controller set before creation.
  void OnCreate() override;
  /// Stops listening to the controller and the builders.
  void OnDestroy() override;

 private:
  void GameplayControllerReadyForBuilding(GameplayControllerBase& controller);
  void BuilderBuildingProgressed(Builder& builder);
  void BuilderBuildingFinished(Builder& builder);
  void BuilderZoneChanged(Builder& builder);
  bool IsOrderedBuilder(const Builder& builder) const;
  void BeginListeningToBuilder(Builder& builder);
  void EndListeningToBuilder(Builder& builder);
  void BeginListeningToGameplayController();
  void EndListeningToGameplayController();

  engine::Ref<GameplayControllerBase> gameplayController;
  // The controller whose ReadyForBuilding this coordinator is subscribed to.
  engine::Ref<GameplayControllerBase> listenedController;
  std::vector<engine::Ref<Builder>> orderedBuilders;
  std::vector<engine::Ref<Builder>> extraBuilders;
  // Exists from the start of building; holds the instance ids of the ordered builders that
  // finished.
  std::optional<std::set<std::uint64_t>> buildersFinished;
};

}  // namespace velmorra
