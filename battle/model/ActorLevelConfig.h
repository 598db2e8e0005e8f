#pragma once
/// The configuration of one level of an actor: bonuses that raise a stat or the toughness
/// when the level is applied. An actor's configurations are listed in natural name order and
/// the position in that list is the level.

#include "battle/fwd.h"
#include "foundation/ChildComponentList.h"

#include "engine/core/Component.h"

#include <memory>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// One level's bonuses.
class ActorLevelConfig : public engine::Component {
 public:
  /// No bonus container yet.
  ActorLevelConfig();

  /// The parent of the bonus objects.
  engine::SceneObject* BonusContainer() const { return bonusContainer.Get(); }
  /// Configures the bonus container and forgets the list built so far.
  void SetBonusContainer(engine::SceneObject* container);
  /// The bonuses by position and object name.
  ChildComponentList<ActorLevelBonus>& Bonuses();

  /// Applies every bonus to the actor, in list order.
  void Apply(Actor* actor);

  /// Registers the serialized fields ("bonusContainer").
  static void Reflect(engine::TypeBuilder<ActorLevelConfig>& type);

 protected:
  /// Only the scene destroys configurations.
  ~ActorLevelConfig() override;

 private:
  engine::Ref<engine::SceneObject> bonusContainer;
  std::unique_ptr<ChildComponentList<ActorLevelBonus>> bonuses;
};

}  // namespace velmorra
